/*
 * Builds an index of characters, syllables and sounds from the character table and answers
 * look-ups between them. The constructor runs LoadConsts() before SoundPrepare(), which needs the
 * lists the first one fills. Sounds arise in two stages: for initials and finals separately, then
 * for syllables as pairs of those two. Text lists and info lists run in parallel under the same
 * index, and hashes lead from text back to index. The query methods only read this state.
 */
#include "names/THanDict.h"

#include "common/Result.h"

namespace fb {

namespace {

// The position here is the initial's index in the info lists. Z and ZH cannot be mixed up in
// matching, because splitHCYin takes the whole run of capitals before the look-up.
const QStringList &initials()
{
    static const QStringList list = QStringLiteral(
        "B P M F D T N L G K H J Q X ZH CH SH R Z C S Y W").split(QLatin1Char(' '));
    return list;
}

// "uan" stands at 24 and again at 33. Since indexOf returns 24, no syllable refers to entry 33,
// but removing it would shift the indexes of the finals after it.
const QStringList &finals()
{
    static const QStringList list = QStringLiteral(
        "a o e i u v ai ei ui ao ou iu ie ve er an en in un vn ang eng ing ong uan van n ng "
        "iang ian iao ua ia uan uang uai uo iong").split(QLatin1Char(' '));
    return list;
}

// Why a similar-sound definition is faulty, or an empty text when it is sound.
QString definitionFault(const TXMSoundsDefine &define, const QStringList &members, const QString &memberKind)
{
    if (define.Count() == 0)
        return QStringLiteral("no group");
    QStringList seen;
    for (int g = 0; g < define.Count(); ++g) {
        const QStringList &group = define.Items().at(g);
        // A list of one empty string counts as empty too; that is what QString::split makes of an
        // empty text.
        if (group.isEmpty() || (group.size() == 1 && group.first().isEmpty()))
            return QStringLiteral("group %1 is empty").arg(g + 1);
        for (const QString &member : group) {
            if (!members.contains(member))
                return QStringLiteral("\"%1\" is not %2").arg(member, memberKind);
            // The list of seen members spans all groups, so a member belongs to one group at most.
            // Otherwise buildSounds would overwrite its SoundIndex while the earlier sound still
            // listed it.
            if (seen.contains(member))
                return QStringLiteral("\"%1\" is named twice").arg(member);
            seen.append(member);
        }
    }
    return {};
}

// Members in no group get a sound of their own, in list order; then one merged sound per group.
void buildSounds(const TXMSoundsDefine &define, const QStringList &members, QList<TYinInfo> &infos,
                 QList<TYinSoundInfo> &sounds)
{
    // Needs a definition that passed definitionFault, as an unknown member would give index −1
    // here. Example: members B, Z, P, ZH with the group {Z, ZH} give B sound 0, P sound 1, and Z
    // and ZH the merged sound 2 with YinIndexes {1, 3}.
    QList<bool> grouped(members.size(), false);
    for (const QStringList &group : define.Items())
        for (const QString &member : group)
            grouped[members.indexOf(member)] = true;
    for (int i = 0; i < members.size(); ++i) {
        if (grouped.at(i))
            continue;
        infos[i].SoundIndex = int(sounds.size());
        sounds.append(TYinSoundInfo{TSoundKind::sk单, {i}});
    }
    for (const QStringList &group : define.Items()) {
        TYinSoundInfo sound{TSoundKind::sk混, {}};
        for (const QString &member : group) {
            const int i = int(members.indexOf(member));
            // The merged sound is appended only after this loop, so the current size is already
            // its index for every member.
            infos[i].SoundIndex = int(sounds.size());
            sound.YinIndexes.append(i);
        }
        sounds.append(sound);
    }
}

} // namespace

THanDict::THanDict(const TXMSoundsDefine &SMSoundsDefine, const TXMSoundsDefine &YMSoundsDefine,
                   std::span<const HanziTableRow> table)
{
    LoadConsts(table);
    SoundPrepare(SMSoundsDefine, YMSoundsDefine);
}

const THanDict &THanDict::standard()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const THanDict dict(TXMSoundsDefine::standardSM(), TXMSoundsDefine::standardYM());
    return dict;
}

void THanDict::LoadConsts(std::span<const HanziTableRow> table)
{
    m_smYinList = initials();
    m_ymYinList = finals();
    m_smYinInfoList.resize(m_smYinList.size());
    m_ymYinInfoList.resize(m_ymYinList.size());

    auto fail = [](const QString &what) {
        throw FbError(QStringLiteral("THanDict.LoadConsts(%1)").arg(what));
    };
    for (const HanziTableRow &row : table) {
        const QString syllable = QString::fromUtf16(row.syllable);
        const auto [sm, ym] = splitHCYin(syllable);
        THCYinInfo info;
        // −1 stands both for an absent part and for an unknown one; the test below tells them
        // apart by whether the text is empty. "ZHuang" gives 14 and 34, "ng" gives −1 and 27, and
        // an empty syllable fails.
        info.SMYinIndex = sm.isEmpty() ? -1 : int(m_smYinList.indexOf(sm));
        info.YMYinIndex = ym.isEmpty() ? -1 : int(m_ymYinList.indexOf(ym));
        if ((!sm.isEmpty() && info.SMYinIndex < 0) || (!ym.isEmpty() && info.YMYinIndex < 0)
            || (info.SMYinIndex < 0 && info.YMYinIndex < 0))
            fail(syllable);
        if (m_hcYinIndex.contains(syllable))
            fail(syllable + QStringLiteral(" twice"));

        // The index this row will have once it is appended below; the characters record it before
        // that.
        const int j = int(m_hcYinList.size());
        // The characters end at a zero unit, and each 16-bit unit is taken as one character.
        for (const char16_t *p = row.characters; *p; ++p) {
            const QChar c(*p);
            int index = m_hcIndex.value(c, -1);
            if (index < 0) {
                index = int(m_hcList.size());
                m_hcList.append(c);
                m_hcIndex.insert(c, index);
                m_hcInfoList.append(THCInfo{});
            } else if (m_hcInfoList.at(index).YinIndexes.constLast() == j) {
                // Rows are handled in order, so a character already met in this row has j as its
                // last syllable; checking the last entry is enough.
                fail(syllable + QLatin1Char(' ') + c + QStringLiteral(" twice"));
            }
            info.HCIndexes.append(index);
            m_hcInfoList[index].YinIndexes.append(j);
        }
        m_hcYinIndex.insert(syllable, j);
        m_hcYinList.append(syllable);
        m_hcYinInfoList.append(info);
    }
}

void THanDict::SoundPrepare(const TXMSoundsDefine &SMSoundsDefine, const TXMSoundsDefine &YMSoundsDefine)
{
    // Both definitions are checked before any sound is built, and a fault in the initials is
    // reported first.
    const QString smFault = definitionFault(SMSoundsDefine, m_smYinList, QStringLiteral("an initial"));
    if (!smFault.isEmpty())
        throw FbError(QStringLiteral("Check混SMSoundsDefine(%1)").arg(smFault));
    const QString ymFault = definitionFault(YMSoundsDefine, m_ymYinList, QStringLiteral("a final"));
    if (!ymFault.isEmpty())
        throw FbError(QStringLiteral("Check混YMSoundsDefine(%1)").arg(ymFault));

    buildSounds(SMSoundsDefine, m_smYinList, m_smYinInfoList, m_smSoundInfoList);
    buildSounds(YMSoundsDefine, m_ymYinList, m_ymYinInfoList, m_ymSoundInfoList);

    // Every syllable's sound is settled now, so the dictionary never changes afterwards.
    for (int j = 0; j < m_hcYinInfoList.size(); ++j) {
        THCYinInfo &info = m_hcYinInfoList[j];
        // An absent initial keeps −1 as its sound, so such a syllable shares a sound only with
        // others that have no initial.
        const int smSound = info.SMYinIndex < 0 ? -1 : m_smYinInfoList.at(info.SMYinIndex).SoundIndex;
        const int ymSound = info.YMYinIndex < 0 ? -1 : m_ymYinInfoList.at(info.YMYinIndex).SoundIndex;
        int sound = -1;
        if (!FindHCSound(smSound, ymSound, sound))
            sound = AddHCSound(smSound, ymSound);
        // The first syllable of a pair leaves the sound sk单; the second turns it into sk混. With
        // Lin and Ling merged, whichever comes later in the table makes the change.
        m_hcSoundInfoList[sound].HCYinIndexes.append(j);
        if (m_hcSoundInfoList.at(sound).HCYinIndexes.size() > 1)
            m_hcSoundInfoList[sound].SoundKind = TSoundKind::sk混;
        info.SoundIndex = sound;
    }
}

bool THanDict::FindHCSound(int SMSoundIndex, int YMSoundIndex, int &AHCSoundIndex) const
{
    // On a miss the output argument is left untouched.
    const auto it = m_hcSoundIndex.constFind({SMSoundIndex, YMSoundIndex});
    if (it == m_hcSoundIndex.cend())
        return false;
    AHCSoundIndex = it.value();
    return true;
}

int THanDict::AddHCSound(int SMSoundIndex, int YMSoundIndex)
{
    // Starts without syllables; SoundPrepare adds the first one right after the call.
    const int index = int(m_hcSoundInfoList.size());
    m_hcSoundInfoList.append(THCSoundInfo{TSoundKind::sk单, SMSoundIndex, YMSoundIndex, {}});
    m_hcSoundIndex.insert({SMSoundIndex, YMSoundIndex}, index);
    return index;
}

int THanDict::GetSoundOfHCYin(int HCYinIndex) const
{
    if (HCYinIndex < 0 || HCYinIndex >= m_hcYinInfoList.size())
        throw FbError(QStringLiteral("THanDict.GetSoundOfHCYin(%1)").arg(HCYinIndex));
    return m_hcYinInfoList.at(HCYinIndex).SoundIndex;
}

QList<int> THanDict::GetMakeupOfHW(const QString &HW) const
{
    // The result can be shorter than the name, so its positions need not match those of the
    // characters.
    QList<int> makeup;
    for (const QChar c : HW) {
        const int index = indexOfHC(c);
        if (index >= 0)
            makeup.append(index);
    }
    return makeup;
}

QStringList THanDict::GetYinsOfHW(const QString &HW) const
{
    const QList<int> makeup = GetMakeupOfHW(HW);
    if (makeup.isEmpty())
        return {};
    // Counting before building avoids creating huge lists, and stopping inside the loop keeps the
    // product small. Twelve characters with two syllables each give 4096 and pass; a thirteenth
    // gives 8192 and the result is empty.
    qint64 count = 1;
    for (const int hc : makeup) {
        count *= m_hcInfoList.at(hc).YinIndexes.size();
        if (count > kMaxHWYins)
            return {};
    }

    // Starts from one empty combination, because starting from none would leave nothing to extend.
    // Characters with 2 and then 3 syllables grow the list from 1 to 2 to 6.
    QList<QList<int>> combinations{QList<int>{}};
    for (const int hc : makeup) {
        QList<QList<int>> extended;
        extended.reserve(combinations.size() * m_hcInfoList.at(hc).YinIndexes.size());
        // The new character's syllables form the outer loop, so the choices for earlier characters
        // vary fastest.
        for (const int yin : m_hcInfoList.at(hc).YinIndexes)
            for (const QList<int> &combination : std::as_const(combinations))
                extended.append(combination + QList<int>{yin});
        combinations = std::move(extended);
    }
    QStringList yins;
    yins.reserve(combinations.size());
    for (const QList<int> &combination : std::as_const(combinations))
        yins.append(MakeupToHWYin(combination));
    return yins;
}

bool THanDict::hasAllHC(const QString &HW) const
{
    // Without this test an empty name would pass the loop and count as fully known.
    if (HW.isEmpty())
        return false;
    for (const QChar c : HW)
        if (indexOfHC(c) < 0)
            return false;
    return true;
}

QString THanDict::MakeupToHWYin(const QList<int> &Makeup) const
{
    QStringList syllables;
    syllables.reserve(Makeup.size());
    for (const int index : Makeup) {
        // Catches the −1 that GetMakeupOfHWYin leaves for an unknown syllable.
        if (index < 0 || index >= m_hcYinList.size())
            throw FbError(QStringLiteral("THanDict.MakeupToHWYin(%1)").arg(index));
        syllables.append(m_hcYinList.at(index));
    }
    return syllables.join(QLatin1Char(' '));
}

QList<int> THanDict::GetMakeupOfHWYin(const QString &HWYin) const
{
    QList<int> makeup;
    // An unknown syllable keeps its place as −1, so the list lines up with the syllables of the
    // text.
    for (const QString &syllable : HWYin.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        makeup.append(indexOfHCYin(syllable));
    return makeup;
}

QStringList THanDict::yinsOfHC(QChar HC) const
{
    QStringList yins;
    const int index = indexOfHC(HC);
    if (index >= 0)
        for (const int yin : m_hcInfoList.at(index).YinIndexes)
            yins.append(m_hcYinList.at(yin));
    return yins;
}

std::pair<QString, QString> THanDict::splitHCYin(const QString &HCYin)
{
    // Only capitals count, so "Zhang" stops at n = 1 and splits into "Z" and "hang", whereas
    // "ZHang" gives "ZH" and "ang".
    qsizetype n = 0;
    while (n < HCYin.size() && HCYin.at(n) >= QLatin1Char('A') && HCYin.at(n) <= QLatin1Char('Z'))
        ++n;
    return {HCYin.left(n), HCYin.mid(n)};
}

} // namespace fb
