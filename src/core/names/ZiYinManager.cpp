/*
 * Holds the syllables of the dictionary's characters and the usual readings of those with several,
 * and builds default name readings from both. The constructor fixes which characters are
 * polyphonic, and the settings hash has an entry for each of them from then on. Loading replaces
 * the values but keeps that set of keys, so the other methods look settings up without testing for
 * a missing one.
 */
#include "names/ZiYinManager.h"

namespace fb {

// The bytes of data/names/usual_readings.tsv, generated into the build tree (UsualReadingsSeed.cpp).
QByteArray usualReadingsSeedText();

T字音Manager::T字音Manager(const THanDict &dict)
{
    const QString &hcList = dict.HCList();
    for (const QChar hc : hcList) {
        const QStringList yins = dict.yinsOfHC(hc);
        m_hcYins.insert(hc, yins);
        if (yins.size() > 1) {
            m_多音字_常用音.insert(hc, T多音字常用音{});
            m_多音字List.append(hc);
        }
    }
}

Status T字音Manager::loadFromRecords(const QList<UsualReadingRecord> &rows)
{
    // Starts from a blank entry per polyphonic character and is moved into place only at the end,
    // so a character without a row loses its earlier setting and a faulty table changes nothing.
    QHash<QChar, T多音字常用音> loaded;
    for (const QChar hc : std::as_const(m_多音字List))
        loaded.insert(hc, T多音字常用音{});

    QStringList faults;
    for (int i = 0; i < rows.size(); ++i) {
        const UsualReadingRecord &row = rows.at(i);
        const QString where = QStringLiteral("多音字常用音第%1条：").arg(i + 1);
        if (row.HC.isEmpty()) {
            faults.append(where + QStringLiteral("缺少多音字"));
            continue;
        }
        const QChar hc = row.HC.at(0);
        if (!loaded.contains(hc)) {
            faults.append(where + QStringLiteral("“%1”不是多音字").arg(hc));
            continue;
        }
        // This lookup cannot insert a new key: the check above admits only characters the
        // constructor put in both hashes.
        const QStringList &yins = m_hcYins[hc];
        T多音字常用音 setting{row.作姓常用音.trimmed(), row.作名常用音.trimmed()};
        bool ok = true;
        for (const QString &yin : {setting.作姓常用音, setting.作名常用音}) {
            if (!yin.isEmpty() && !yins.contains(yin)) {
                faults.append(where + QStringLiteral("“%1”不是“%2”的读音（可选：%3）")
                                          .arg(yin, QString(hc), yins.join(QLatin1Char(' '))));
                ok = false;
            }
        }
        // When two valid rows name the same character, the later one wins.
        if (ok)
            loaded[hc] = setting;
    }
    if (!faults.isEmpty())
        return Status::error(faults.join(QLatin1Char('\n')));
    m_多音字_常用音 = std::move(loaded);
    return Status::ok();
}

QList<UsualReadingRecord> T字音Manager::toRecords() const
{
    QList<UsualReadingRecord> rows;
    for (const QChar hc : m_多音字List) {
        const T多音字常用音 &setting = m_多音字_常用音[hc];
        if (!setting.作姓常用音.isEmpty() || !setting.作名常用音.isEmpty())
            rows.append(UsualReadingRecord{QString(hc), setting.作姓常用音, setting.作名常用音});
    }
    return rows;
}

QString T字音Manager::Get姓名默认读音(const QString &姓名) const
{
    const QString name = 姓名.trimmed();
    QStringList parts;
    // p also counts characters the table lacks. If the first character is unknown, the second is
    // still read as part of the given name, and so is the second character of a two-character
    // surname.
    for (qsizetype p = 0; p < name.size(); ++p) {
        const auto yins = m_hcYins.constFind(name.at(p));
        if (yins == m_hcYins.cend())
            continue;
        if (yins->size() == 1) {
            parts.append(yins->first());
            continue;
        }
        const T多音字常用音 &setting = m_多音字_常用音[name.at(p)];
        const QString &yin = (p == 0 && !setting.作姓常用音.isEmpty()) ? setting.作姓常用音 : setting.作名常用音;
        if (!yin.isEmpty())
            parts.append(yin);
    }
    return parts.join(QLatin1Char(' '));
}

QList<UsualReadingRecord> T字音Manager::seedRecords()
{
    const Result<QList<UsualReadingRecord>> seed =
        parseUsualReadingsTsv(usualReadingsSeedText(), QStringLiteral("usual_readings.tsv"));
    // Only the format is checked here; whether the readings fit the dictionary shows when the rows
    // go through loadFromRecords.
    if (!seed)
        throw FbError(QStringLiteral("T字音Manager.seedRecords(%1)").arg(seed.message()));
    return seed.value();
}

} // namespace fb
