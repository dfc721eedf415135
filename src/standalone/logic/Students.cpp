/*
 * Adds, deletes, imports and renumbers students in studscore. An import passes through
 * matchTitles, which maps sheet columns to table positions, then arrangeRows, which puts the cells
 * in that order, and finally replaceStudents, which swaps the table's contents in one transaction
 * and recomputes 总分. Problems met on the way are collected and worded by describeImportProblems.
 * numbersByTotal and storeClasses serve class assignment: one yields ranked numbers, the other
 * writes classes back by number.
 */
#include "logic/Students.h"

#include "logic/Cells.h"
#include "logic/Messages.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace fbqs {

namespace {

// Columns are named, so a subset can be inserted and the rest become null. Values must be bound in
// the order of `columns`; two columns give VALUES (?,?).
QString insertStatement(const QList<ColumnSpec> &columns)
{
    QStringList names;
    QStringList marks;
    for (const ColumnSpec &column : columns) {
        names << quoteIdentifier(column.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO studscore (") + names.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Two answers in one: ok() tells whether the query ran, the value whether the number was found.
// Test ok() before reading the value.
Result<bool> numberExists(StudentDb &db, const QString &number)
{
    QSqlQuery query(db.connection());
    query.prepare(QStringLiteral("SELECT 编号 FROM studscore WHERE 编号 = ?"));
    query.addBindValue(number);
    if (!query.exec())
        return Status::failure(msg::kConnectionError);
    return query.next();
}

Status addStudent(StudentDb &db, const EntryRow &row)
{
    Result<bool> exists = numberExists(db, row.number);
    if (!exists.ok())
        return exists.status;
    if (*exists.value)
        return Status::failure(msg::kRecordExists);

    const Schema &schema = db.schema();
    QList<ColumnSpec> columns = schema.columns().mid(0, 4);
    // texts runs parallel to columns, entry by entry. A new student starts in class 0.
    QStringList texts = {row.number, row.name, row.gender, QStringLiteral("0")};
    const QList<ColumnSpec> all = schema.columns();
    // Relies on 原学校, when present, being the first field after the fixed four.
    if (schema.has(col::k原学校)) {
        columns << all[4];
        texts << row.school;
    }
    if (schema.has(col::k是否住宿)) {
        // The size so far is the index of the next column: 5 when 原学校 was added, 4 when it was
        // not.
        columns << all[columns.size()];
        texts << row.boarder;
    }
    QSqlQuery query(db.connection());
    query.prepare(insertStatement(columns));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const std::optional<QVariant> value = cellValue(columns[i], texts[i]);
        // Returning here stores nothing, since the statement has not run yet.
        if (!value)
            return Status::failure(refusedCellMessage(columns[i], texts[i]));
        query.addBindValue(*value);
    }
    if (!query.exec())
        return Status::failure(msg::kConnectionError);
    return {};
}

Result<bool> deleteStudent(StudentDb &db, const QString &number)
{
    Result<bool> exists = numberExists(db, number);
    // Passes on either the failure or the plain false that says there was nothing to delete.
    if (!exists.ok() || !*exists.value)
        return exists;
    QSqlQuery query(db.connection());
    query.prepare(QStringLiteral("DELETE FROM studscore WHERE 编号 = ?"));
    query.addBindValue(number.trimmed());
    if (!query.exec())
        return Status::failure(msg::kConnectionError);
    return query.numRowsAffected() > 0;
}

Status computeTotals(StudentDb &db)
{
    QStringList terms;
    // In SQL a null term makes the whole sum null, so an empty score counts as 0: 80 and null give
    // 80.
    for (const QString &subject : db.schema().subjects())
        terms << QStringLiteral("coalesce(%1, 0)").arg(quoteIdentifier(subject));
    // With no subjects the statement still needs an expression; every total then becomes 0.
    if (terms.isEmpty())
        terms << QStringLiteral("0");
    // Opens no transaction of its own, so replaceStudents can run it inside the one it already
    // holds.
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("UPDATE studscore SET 总分 = ") + terms.join(QStringLiteral(" + "))))
        return Status::failure(msg::kConnectionError);
    return {};
}

namespace {

// Removes spaces inside the title as well as around it, so a title spread out as "总 分" still
// matches 总分.
QString titleKey(const QString &title)
{
    QString key;
    for (const QChar c : title)
        if (!c.isSpace())
            key += c;
    return key;
}

} // namespace

TitleMatch matchTitles(const QStringList &titles, const Schema &schema)
{
    // The studscore position of every title taken; 总分 maps to -1 (known, computed).
    QHash<QString, int> positions;
    const QList<ColumnSpec> columns = schema.columns();
    for (int position = 0; position < columns.size(); ++position)
        positions.insert(columns[position].name, position == schema.totalPosition() ? -1 : position);
    // Other captions accepted for three columns. Each is added only if the schema has its column,
    // and it shares that column's position.
    const QList<QPair<QString, QString>> captions = {{QStringLiteral("学号"), col::k编号},
                                                      {QStringLiteral("考生单位"), col::k原学校},
                                                      {QStringLiteral("是否住校"), col::k是否住宿}};
    for (const auto &[caption, column] : captions)
        if (positions.contains(column))
            positions.insert(caption, positions.value(column));

    TitleMatch match;
    // One entry per column except 总分, which is taken to be the last; -1 means no sheet column
    // supplies it.
    match.sourceOf = QList<int>(schema.columnCount() - 1, -1);
    for (int column = 0; column < titles.size(); ++column) {
        const QString title = titles[column].trimmed();
        if (title.isEmpty())
            continue;
        // -2 marks an unknown title, which differs from the -1 of 总分: that one counts as
        // recognised but is not imported.
        const int position = positions.value(titleKey(title), -2);
        if (position >= -1)
            match.recognised = true;
        if (position == -1)
            continue;
        // The first title for a column wins. With 学号, 姓名, 总分, 学号 the sources are 0 and 1, 总分 is
        // passed over and the second 学号 is reported as unmatched. Testing for a negative position
        // first protects the index.
        if (position < 0 || match.sourceOf[position] >= 0)
            match.unmatched << title;
        else
            match.sourceOf[position] = column;
    }
    return match;
}

QList<QStringList> arrangeRows(const QList<QStringList> &rows, const TitleMatch &match)
{
    QList<QStringList> arranged;
    for (const QStringList &row : rows) {
        QStringList cells;
        // Walks the table's order, not the sheet's, which is the layout replaceStudents expects.
        // Columns without a source and rows that end early give empty cells.
        for (const int column : match.sourceOf)
            cells << (column < 0 ? QString() : row.value(column));
        arranged << cells;
    }
    return arranged;
}

QString describeImportProblems(const ImportProblems &problems)
{
    // A long list helps nobody: the first few, and how many more.
    const auto listed = [](const QStringList &items, const QString &unit) -> QString {
        // The figure after 等 is the full count, not the remainder: 12 rows show ten numbers and
        // then 等12行.
        constexpr int kShown = 10;
        QString text = items.mid(0, kShown).join(QStringLiteral("、"));
        if (items.size() > kShown)
            text += QStringLiteral("等%1%2").arg(items.size()).arg(unit);
        return text + QStringLiteral("。");
    };
    QStringList lines;
    if (!problems.skippedRows.isEmpty()) {
        QStringList numbers;
        // A blank number would leave a gap in the list, so it is shown as （空）.
        for (const QString &number : problems.skippedRows)
            numbers << (number.isEmpty() ? QStringLiteral("（空）") : number);
        lines << QStringLiteral("下列编号的行没有导入（编号为空、重复或过长）：") + listed(numbers, QStringLiteral("行"));
    }
    if (!problems.refusedCells.isEmpty())
        lines << QStringLiteral("下列内容不符合字段的要求，已留空：") + listed(problems.refusedCells, QStringLiteral("处"));
    // With no problems the result is an empty string.
    return lines.join(QLatin1Char('\n'));
}

Result<int> replaceStudents(StudentDb &db, const QList<QStringList> &rows, const ProgressFn &progress,
                            ImportProblems *problems)
{
    // An import that brings no student must not empty the table.
    if (rows.isEmpty())
        return Status::failure(msg::kNoRowStored);
    QSqlDatabase connection = db.connection();
    // Leaves out the last column, 总分, which computeTotals fills in afterwards.
    const QList<ColumnSpec> columns = db.schema().columns().mid(0, db.schema().columnCount() - 1);
    if (!connection.transaction())
        return Status::failure(msg::kConnectionError);
    int stored = 0;
    {
        QSqlQuery query(connection);
        // Runs inside the transaction, so each rollback below brings the old students back.
        bool ok = query.exec(QStringLiteral("DELETE FROM studscore"));
        if (ok)
            ok = query.prepare(insertStatement(columns));
        ImportProblems found;
        // The statement is prepared once; every pass binds all positions again, so nothing carries
        // over from the previous row.
        for (qsizetype r = 0; ok && r < rows.size(); ++r) {
            const QStringList &cells = rows[r];
            const QString number = cells.value(0).trimmed();
            QStringList refused;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                // value() gives an empty text when the row has fewer cells than the table has
                // columns.
                const QString text = cells.value(c).trimmed();
                const std::optional<QVariant> value = cellValue(columns[c], text);
                if (!value)
                    refused << QStringLiteral("编号%1的“%2”（%3）").arg(number, columns[c].name, text);
                // A refused cell is stored as null, so one bad score does not cost the whole row.
                query.bindValue(int(c), value.value_or(QVariant()));
            }
            // A refused row (number missing or repeated) is left out; the import goes on.
            if (query.exec()) {
                // Refused cells are reported only for rows that went in; a skipped row appears by
                // its number alone. In SQLite a failed insert undoes just itself and leaves the
                // transaction open, and with a repeated number the first row is kept.
                ++stored;
                found.refusedCells += refused;
            } else {
                found.skippedRows << number;
            }
            if (progress)
                progress(int(10 + 90 * (r + 1) / rows.size()));
        }
        if (!ok || stored == 0) {
            // Releases the statement before the rollback.
            query = QSqlQuery();
            connection.rollback();
            return Status::failure(ok ? msg::kNoRowStored : msg::kConnectionError);
        }
        if (problems)
            *problems = found;
    }
    // Done before the commit, on the same connection, so the new rows are visible to it and are
    // never committed without totals.
    if (Status totals = computeTotals(db); !totals.ok()) {
        connection.rollback();
        return totals;
    }
    if (!connection.commit()) {
        connection.rollback();
        return Status::failure(msg::kConnectionError);
    }
    return stored;
}

Result<QStringList> numbersByTotal(StudentDb &db, const QString &condition, const QVariant &value)
{
    QSqlQuery query(db.connection());
    // `condition` becomes part of the statement, so it must be SQL text with one placeholder for
    // `value`; user input belongs in `value`. An empty condition selects everybody and leaves
    // `value` unused.
    QString statement = QStringLiteral("SELECT 编号 FROM studscore");
    if (!condition.isEmpty())
        statement += QStringLiteral(" WHERE ") + condition;
    query.prepare(statement + QStringLiteral(" ORDER BY 总分 DESC, rowid"));
    if (!condition.isEmpty())
        query.addBindValue(value);
    if (!query.exec())
        return Status::failure(msg::kConnectionError);
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

Status storeClasses(StudentDb &db, const QList<QPair<QString, int>> &classes, const ProgressFn &progress)
{
    QSqlDatabase connection = db.connection();
    if (!connection.transaction())
        return Status::failure(msg::kConnectionError);
    bool ok = true;
    {
        QSqlQuery update(connection);
        ok = update.prepare(QStringLiteral("UPDATE studscore SET 班级 = ? WHERE 编号 = ?"));
        for (qsizetype i = 0; ok && i < classes.size(); ++i) {
            // The placeholders are in the opposite order to the pair: the class goes first, then
            // the number.
            update.bindValue(0, classes[i].second);
            update.bindValue(1, classes[i].first);
            // A number that matches no row still counts as success, because the update simply
            // changes nothing.
            ok = update.exec();
            if (progress)
                progress(int(100 * (i + 1) / classes.size()));
        }
    }
    // A failure at any entry undoes the classes already written, so assignments are stored
    // together or not at all.
    if (!ok || !connection.commit()) {
        connection.rollback();
        return Status::failure(msg::kConnectionError);
    }
    // Reported after the commit; for an empty list this is the only progress call.
    if (progress)
        progress(100);
    return {};
}

QString surnamePattern(const QString &surname)
{
    QString escaped = surname.trimmed();
    // Backslashes must be doubled first, or those added for % and _ would be doubled as well. The
    // input 王_ becomes 王\_%, where only the final % acts as a wildcard.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace fbqs
