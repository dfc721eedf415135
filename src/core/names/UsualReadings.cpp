/*
 * Reads the table text in one pass over its lines, with the header as a gate: no row is accepted
 * before it. The first fault ends the parse with an error, so a caller gets the complete list of
 * rows or none.
 */
#include "names/UsualReadings.h"

#include <QStringDecoder>

namespace fb {

Result<QList<UsualReadingRecord>> parseUsualReadingsTsv(const QByteArray &text, const QString &sourceName)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return Result<QList<UsualReadingRecord>>::error(
            QStringLiteral("%1：不是 UTF-8 文本").arg(sourceName));

    const QString header = QStringLiteral("HC\t作姓常用音\t作名常用音");
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    QList<UsualReadingRecord> records;
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The header is compared exactly, so a byte order mark still at the front would make it
        // fail.
        if (!headerSeen && i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // This also skips a line of nothing but tabs, which would otherwise fail for want of a
        // character.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Skipped lines are counted too, so the number matches what a text editor shows.
        const QString where = QStringLiteral("%1 第%2行：").arg(sourceName).arg(i + 1);
        if (!headerSeen) {
            if (line != header)
                return Result<QList<UsualReadingRecord>>::error(
                    where + QStringLiteral("标题应为“HC、作姓常用音、作名常用音”三列，以制表符分隔"));
            headerSeen = true;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 3)
            return Result<QList<UsualReadingRecord>>::error(
                where + QStringLiteral("应有 3 列，实有 %1 列").arg(cells.size()));
        const QString hc = cells.at(0).trimmed();
        // size() counts UTF-16 units, so a character that needs two is refused; the manager keys
        // its tables by a single QChar.
        if (hc.size() != 1)
            return Result<QList<UsualReadingRecord>>::error(
                where + QStringLiteral("第一列应为一个汉字，实为“%1”").arg(cells.at(0)));
        records.append(UsualReadingRecord{hc, cells.at(1).trimmed(), cells.at(2).trimmed()});
    }
    if (!headerSeen)
        return Result<QList<UsualReadingRecord>>::error(
            QStringLiteral("%1：缺少标题行“HC、作姓常用音、作名常用音”").arg(sourceName));
    return records;
}

} // namespace fb
