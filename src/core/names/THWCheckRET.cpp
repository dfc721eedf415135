/*
 * Groups names by exact reading text and then by sound pattern, in one pass over the input. Both
 * constructors end in inspect(), which finds or creates the reading entry and sound entry of a
 * name, adds its item and links the three by raw pointers. The unique_ptr vectors own these
 * objects; the lists and hashes only point at them. The look-up methods and autoSanGroups() read
 * what that pass left behind.
 */
#include "names/THWCheckRET.h"

#include "common/Result.h"

namespace fb {

THWCheckRET::THWCheckRET(const THanDict &dict, const QList<HWCheckInput> &inputs)
{
    inspect(dict, inputs);
}

THWCheckRET::THWCheckRET(const THanDict &dict, const QStringList &姓名List, const QStringList &读音List)
{
    // Checked first because the loop below uses positions of the first list to index the second.
    if (姓名List.size() != 读音List.size())
        throw FbError(QStringLiteral("THWCheckRET.Create(%1 names, %2 readings)")
                          .arg(姓名List.size()).arg(读音List.size()));
    QList<HWCheckInput> inputs;
    inputs.reserve(姓名List.size());
    for (int i = 0; i < 姓名List.size(); ++i)
        inputs.append(HWCheckInput{i, 姓名List.at(i), 读音List.at(i)});
    inspect(dict, inputs);
}

THWCheckRET::~THWCheckRET() = default;

void THWCheckRET::inspect(const THanDict &dict, const QList<HWCheckInput> &inputs)
{
    for (const HWCheckInput &input : inputs) {
        // A null result means the text has no entry yet. Accepted readings are resolved once per
        // distinct text; a rejected text is not stored, so each occurrence is resolved and listed
        // again.
        THWYinInfo *yinInfo = m_hwYinInfoByText.value(input.reading);
        if (!yinInfo) {
            const QList<int> yinMakeup = dict.GetMakeupOfHWYin(input.reading);
            // This test must precede the sound look-up, since GetSoundOfHCYin throws on −1.
            if (yinMakeup.contains(-1)) {
                HWCheckRejection rejection{input.studentIndex, input.name, input.reading, {}};
                for (const QString &syllable : input.reading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (dict.indexOfHCYin(syllable) < 0)
                        rejection.unknownSyllables.append(syllable);
                m_rejections.append(rejection);
                continue;
            }
            QList<int> soundMakeup;
            soundMakeup.reserve(yinMakeup.size());
            for (const int yin : yinMakeup)
                soundMakeup.append(dict.GetSoundOfHCYin(yin));
            // Different texts can meet in one sound entry, even two that differ only in the number
            // of blanks between syllables.
            THWSoundInfo *soundInfo = m_hwSoundInfoByMakeup.value(soundMakeup);
            if (!soundInfo)
                soundInfo = AddHWSoundInfo(soundMakeup);
            soundInfo->m_hwYins.append(input.reading);

            auto owned = std::make_unique<THWYinInfo>();
            yinInfo = owned.get();
            yinInfo->m_hwYin = input.reading;
            yinInfo->m_hwYinMakeup = yinMakeup;
            yinInfo->m_hwSoundInfo = soundInfo;
            m_ownedHWYinInfos.push_back(std::move(owned));
            m_hwYinInfos.append(yinInfo);
            m_hwYinInfoByText.insert(input.reading, yinInfo);
        }

        auto item = std::make_unique<TItem>();
        // The size before the append is the item's position; it falls behind the input position
        // once a name has been rejected.
        item->m_index = int(m_items.size());
        item->m_studentIndex = input.studentIndex;
        item->m_hw = input.name;
        item->m_hwYinInfo = yinInfo;
        yinInfo->m_items.append(item.get());
        yinInfo->m_hwSoundInfo->m_items.append(item.get());
        m_items.append(item.get());
        m_ownedItems.push_back(std::move(item));
    }
    // Groups reach their final size only after the whole pass, so the selection has to wait until
    // here.
    for (const THWSoundInfo *soundInfo : std::as_const(m_hwSoundInfos))
        if (soundInfo->m_items.size() >= 2)
            m_易混组List.append(soundInfo);
}

THWSoundInfo *THWCheckRET::AddHWSoundInfo(const QList<int> &HWSoundMakeup)
{
    // The object sits on the heap, so the raw pointers kept elsewhere stay valid when the owning
    // vector grows.
    auto owned = std::make_unique<THWSoundInfo>();
    THWSoundInfo *soundInfo = owned.get();
    soundInfo->m_index = int(m_hwSoundInfos.size());
    soundInfo->m_hwSoundMakeup = HWSoundMakeup;
    m_ownedHWSoundInfos.push_back(std::move(owned));
    m_hwSoundInfos.append(soundInfo);
    m_hwSoundInfoByMakeup.insert(HWSoundMakeup, soundInfo);
    return soundInfo;
}

const THWSoundInfo *THWCheckRET::FindHWSoundByMakeup(const QList<int> &HWSoundMakeup) const
{
    return m_hwSoundInfoByMakeup.value(HWSoundMakeup);
}

const THWSoundInfo &THWCheckRET::GetHWSoundInfo(const QList<int> &HWSoundMakeup) const
{
    const THWSoundInfo *soundInfo = FindHWSoundByMakeup(HWSoundMakeup);
    if (!soundInfo)
        throw FbError(QStringLiteral("THWCheckRET.GetHWSoundInfo"));
    return *soundInfo;
}

// Returns the callers' student indexes, not item positions. With the standard definitions, "Lin
// Na" for student 0, "Wang Bo" for 1 and "Ling La" for 2 give the single group {0, 2}.
QList<QList<int>> THWCheckRET::autoSanGroups() const
{
    QList<QList<int>> groups;
    for (const THWSoundInfo *soundInfo : m_易混组List) {
        // Students without a reading share the empty pattern; that is no homonym group.
        if (soundInfo->HWSoundMakeup().isEmpty())
            continue;
        QList<int> members;
        for (const TItem *item : soundInfo->Items())
            members.append(item->StudentIndex());
        groups.append(members);
    }
    return groups;
}

} // namespace fb
