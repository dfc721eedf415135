#pragma once
// The layout of table studscore and its two field lists.
//
// Columns, by position: 0 编号, 1 姓名, 2 性别, 3 班级, then the optional text columns 原学校 and
// 是否住宿 (when chosen), the chosen subjects in the fixed order, and 总分 last. The field list
// holds the names from position 4 on; its entry k is the column at position k + 4. The schema
// kind says which optional columns exist: 0 none, 1 原学校, 2 是否住宿, 3 both.

#include "logic/DataDir.h"
#include "logic/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fbqs {

namespace col {
inline const QString k编号 = QStringLiteral("编号");
inline const QString k姓名 = QStringLiteral("姓名");
inline const QString k性别 = QStringLiteral("性别");
inline const QString k班级 = QStringLiteral("班级");
inline const QString k原学校 = QStringLiteral("原学校");
inline const QString k是否住宿 = QStringLiteral("是否住宿");
inline const QString k总分 = QStringLiteral("总分");
} // namespace col

// The thirteen subjects a database may have, in their fixed column order.
const QStringList &allSubjects();

// Decimal: numbers to two decimals (the statistics' class means); studscore has none.
enum class ColumnType { Text, Integer, Decimal };

struct ColumnSpec {
    QString name;
    ColumnType type = ColumnType::Integer;
    int width = 0;  // characters, text columns only
};

// What the create-database panel ticks.
struct CreateOptions {
    bool school = false;    // 原学校
    bool boarding = false;  // 是否住宿
    QStringList subjects;   // any of allSubjects(); created in the fixed order whatever order is given
};

class Schema {
public:
    // Validates a field list: known names only, optional columns first, subjects in the fixed
    // order, no repeats, 总分 last. Fails with a message naming the offending line.
    static Result<Schema> fromFieldList(const QStringList &fields);
    static Schema fromOptions(const CreateOptions &options);

    // 0 none, 1 原学校, 2 是否住宿, 3 both.
    int kind() const;
    const QStringList &fields() const noexcept { return m_fields; }
    bool has(const QString &column) const { return m_fields.contains(column); }

    // Every column of studscore, positions 0 to last.
    QList<ColumnSpec> columns() const;
    int columnCount() const { return int(m_fields.size()) + 4; }
    // Number of optional text columns (names longer than two characters).
    int optionalCount() const;
    // Position of the first subject (4, 5, 5 or 6 for kinds 0 to 3); equals the position of
    // 总分 when there is no subject.
    int firstMarkPosition() const { return 4 + optionalCount(); }
    int totalPosition() const { return columnCount() - 1; }
    // The subjects present, in column order, without 总分.
    QStringList subjects() const;
    // The columns averaged by the statistics: every field-list name of two characters
    // (the subjects and 总分).
    QStringList averagedColumns() const;

private:
    QStringList m_fields;
};

// Reads ziduan2.txt and ziduan.txt. Fails with the connection message when a file is missing,
// and with a message of its own when they are damaged or disagree with each other.
Result<Schema> readSchema(const DataDir &dir);
// Writes both files, replacing them.
Status writeSchema(const DataDir &dir, const Schema &schema);

// A column or table name for a statement, between double quotes with inner quotes doubled.
// Callers pass only names they have checked: a field-list name or a table the file lists.
QString quoteIdentifier(const QString &name);

} // namespace fbqs
