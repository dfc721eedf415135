/*
 * Cuts a district's list into one sheet per school, reads each school's class count and derives a
 * seed per school. Both readers take row 0 as the titles, skip blank rows, count rows from 1 in
 * messages and trim school names, so the names from the two sheets can be matched. No state is
 * kept between calls.
 */
#include "district/District.h"

#include <QCryptographicHash>
#include <QHash>

namespace fb::district {
namespace {

bool rowIsBlank(const workbook::SheetContent &sheet, int row)
{
    // A cell holding only spaces counts as blank too.
    for (int c = 0; c < sheet.columnCount(); ++c)
        if (!sheet.cell(row, c).isBlank() && !sheet.text(row, c).trimmed().isEmpty())
            return false;
    return true;
}

void copyRow(const workbook::SheetContent &from, int row, workbook::SheetContent &to, int at)
{
    for (int c = 0; c < from.columnCount(); ++c)
        if (!from.cell(row, c).isBlank())
            to.setCell(at, c, from.cell(row, c));
}

QString joinedRows(const QList<int> &rows)
{
    QStringList list;
    for (int i = 0; i < rows.size() && i < 10; ++i)
        list << QString::number(rows[i]);
    // The number after the first ten rows is the total, not the rest: 12 rows give ten numbers and
    // then 12.
    return list.join(QStringLiteral("、")) + (rows.size() > 10 ? QStringLiteral(" 等 %1 行").arg(rows.size()) : QString());
}

int titleColumn(const QStringList &titles, const QStringList &names)
{
    // The leftmost matching title wins, whatever the order of names. Only the titles are trimmed
    // here, so callers trim their own names.
    for (int c = 0; c < titles.size(); ++c)
        if (names.contains(titles[c].trimmed()))
            return c;
    return -1;
}

} // namespace

Result<std::vector<SchoolRows>> splitBySchool(const workbook::SheetContent &list, const QString &column)
{
    const QStringList titles = list.columnTitles();
    const int at = titleColumn(titles, {column.trimmed()});
    if (at < 0)
        return Status::error(QStringLiteral("名单中没有列“%1”（第1行有：%2）").arg(column, titles.join(QStringLiteral("、"))));
    std::vector<SchoolRows> schools;
    // Holds indexes into schools, not pointers, since push_back may move the elements.
    QHash<QString, std::size_t> bySchool;
    QList<int> blank;
    for (int row = 1; row < list.rowCount(); ++row) {
        if (rowIsBlank(list, row))
            continue;
        const QString school = list.text(row, at).trimmed();
        if (school.isEmpty()) {
            blank << row + 1;
            continue;
        }
        auto found = bySchool.constFind(school);
        if (found == bySchool.constEnd()) {
            // The size before push_back is the index the new school is about to get.
            found = bySchool.insert(school, schools.size());
            SchoolRows s{school, workbook::SheetContent(list.name()), {}};
            copyRow(list, 0, s.sheet, 0);
            schools.push_back(std::move(s));
        }
        SchoolRows &s = schools[*found];
        s.listRows.push_back(row + 1);
        // listRows has just grown, so its size is the target row: a school's first student goes to
        // row 1, under the titles in row 0.
        copyRow(list, row, s.sheet, int(s.listRows.size()));
    }
    if (!blank.isEmpty())
        return Status::error(QStringLiteral("名单第 %1 行没有填写“%2”").arg(joinedRows(blank), column));
    if (schools.empty())
        return Status::error(QStringLiteral("名单中没有学生"));
    return schools;
}

Result<std::map<QString, int>> readClassCounts(const workbook::SheetContent &sheet, const QString &column)
{
    const QStringList titles = sheet.columnTitles();
    const int school = titleColumn(titles, {column.trimmed(), QStringLiteral("学校")});
    const int count = titleColumn(titles, {QStringLiteral("班数"), QStringLiteral("分班数"), QStringLiteral("班级数")});
    if (school < 0 || count < 0)
        return Status::error(QStringLiteral("班数表第1行须有“%1”和“班数”两列（有：%2）").arg(column, titles.join(QStringLiteral("、"))));
    std::map<QString, int> counts;
    for (int row = 1; row < sheet.rowCount(); ++row) {
        if (rowIsBlank(sheet, row))
            continue;
        const QString name = sheet.text(row, school).trimmed();
        bool ok = false;
        // Only whole-number text passes; "3.0" fails the conversion and is refused below.
        const int n = sheet.text(row, count).trimmed().toInt(&ok);
        if (name.isEmpty() || !ok || n < 1 || n > 200)
            return Status::error(QStringLiteral("班数表第 %1 行：须有学校名和 1 到 200 之间的班数（“%2”，“%3”）")
                                     .arg(row + 1)
                                     .arg(name, sheet.text(row, count)));
        // emplace leaves an existing entry alone and reports false, which is how a repeated school
        // is noticed.
        if (!counts.emplace(name, n).second)
            return Status::error(QStringLiteral("班数表第 %1 行：学校“%2”重复").arg(row + 1).arg(name));
    }
    return counts;
}

quint32 schoolSeed(quint32 districtSeed, const QString &school)
{
    QByteArray input(4, '\0');
    // Shifting fixes the byte order on any processor: 0x01020304 goes in as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        input[i] = char((districtSeed >> (8 * i)) & 0xFFu);
    input += school.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
    quint32 seed = 0;
    // char may be signed; without the quint8 cast a byte from 0x80 up would spread ones over the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        seed |= quint32(quint8(digest[i])) << (8 * i);
    return seed;
}

} // namespace fb::district
