/*
 * Computes per-class averages and gender counts into table result, and reads that table and
 * studscore back as titled rows for display. The statistics are gathered in memory first and
 * written afterwards in one transaction. The readers differ in their SQL and in how they report
 * failure, but share one helper that runs a prepared query and collects its rows. Column names are
 * quoted into the statements, while values are bound.
 */
#include "logic/Statistics.h"

#include "logic/Cells.h"
#include "logic/Messages.h"
#include "logic/Students.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace fbqs {

namespace {

// Expects a prepared query with its values bound.
Result<Table> readQuery(QSqlQuery &query)
{
    if (!query.exec())
        return Status::failure(msg::kConnectionError);
    Table table;
    // The titles come from the executed query rather than from a row, so an empty result still has
    // its headers.
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        table.headers << record.fieldName(c);
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row << query.value(c);
        table.rows << row;
    }
    return table;
}

} // namespace

Status mystats(StudentDb &db, int classes)
{
    if (classes < 1)
        return Status::failure(msg::kCountBelowOne);
    const QStringList averaged = db.schema().averagedColumns();
    QSqlDatabase connection = db.connection();

    // averages[k][s]: class k + 1, column s; null where the class has no value.
    QList<QVariantList> averages;
    QList<std::pair<int, int>> genders;
    {
        for (int k = 1; k <= classes; ++k) {
            QVariantList row;
            for (const QString &column : averaged) {
                QSqlQuery query(connection);
                query.prepare(QStringLiteral("SELECT avg(%1) FROM studscore WHERE 班级 = ?")
                                  .arg(quoteIdentifier(column)));
                query.addBindValue(k);
                if (!query.exec() || !query.next())
                    return Status::failure(msg::kConnectionError);
                // SQL avg() skips empty marks: 80, empty and 90 give 85. Without any mark it
                // yields NULL, which is kept so that the cell stays empty instead of showing 0.
                const QVariant mean = query.value(0);
                row << (mean.isNull() ? QVariant() : QVariant(roundToHundredths(mean.toDouble())));
            }
            averages << row;

            QSqlQuery query(connection);
            query.prepare(QStringLiteral("SELECT 性别 FROM studscore WHERE 班级 = ?"));
            query.addBindValue(k);
            if (!query.exec())
                return Status::failure(msg::kConnectionError);
            int boys = 0;
            int others = 0;
            // The conditional picks which counter to raise; an empty 性别 therefore counts among the
            // others.
            while (query.next())
                (query.value(0).toString().trimmed() == QStringLiteral("男") ? boys : others) += 1;
            genders.append({boys, others});
        }
    }

    // The column order here is the order in which values are bound below: class, averages, boys,
    // others.
    QStringList definitions = {QStringLiteral("\"班级\" text(6)")};
    for (const QString &column : averaged)
        definitions << quoteIdentifier(column + QStringLiteral("平均分")) + QStringLiteral(" real");
    // Counts are numbers, so that a sheet made of them can add them up.
    definitions << QStringLiteral("\"男生数\" integer") << QStringLiteral("\"女生数\" integer");

    // All reading is finished by now. SQLite also rolls back DROP and CREATE, which is what lets
    // the old table survive a failure.
    if (!connection.transaction())
        return Status::failure(msg::kConnectionError);
    bool ok = true;
    {
        // The inner block destroys this query before the commit or rollback.
        QSqlQuery query(connection);
        ok = query.exec(QStringLiteral("DROP TABLE IF EXISTS result"))
            && query.exec(QStringLiteral("CREATE TABLE result (") + definitions.join(QStringLiteral(", "))
                          + QLatin1Char(')'));
        // One placeholder per column: three averaged columns give 1 + 3 + 2 = 6.
        QStringList marks(definitions.size(), QStringLiteral("?"));
        // The INSERT can be prepared only once the new table exists; it is then run again for each
        // class with fresh values.
        ok = ok && query.prepare(QStringLiteral("INSERT INTO result VALUES (") + marks.join(QLatin1Char(','))
                                 + QLatin1Char(')'));
        for (int k = 1; ok && k <= classes; ++k) {
            int at = 0;
            query.bindValue(at++, QString(QString::number(k) + QStringLiteral("班")));
            // Classes count from 1 and the lists from 0, so class 3 takes entry 2.
            for (const QVariant &mean : averages[k - 1])
                query.bindValue(at++, mean);
            query.bindValue(at++, genders[k - 1].first);
            query.bindValue(at++, genders[k - 1].second);
            ok = query.exec();
        }
    }
    if (!ok || !connection.commit()) {
        connection.rollback();
        return Status::failure(msg::kConnectionError);
    }
    return {};
}

Result<Table> readStatistics(StudentDb &db)
{
    QSqlQuery query(db.connection());
    // Row order is insertion order, hence class order. Sorting by the text 班级 would put "10班"
    // before "2班".
    query.prepare(QStringLiteral("SELECT * FROM result ORDER BY rowid"));
    Result<Table> table = readQuery(query);
    // A missing table makes the query fail, and that is reported as no statistics made.
    if (!table.ok())
        return Status::failure(msg::kNoStatistics);
    return table;
}

Result<QStringList> outputColumns(const StudentDb &db, const QStringList &chosen)
{
    QStringList available;
    for (const ColumnSpec &column : db.schema().columns())
        available << column.name;
    // Starting with 编号 and skipping repeats turns a choice of 姓名, 编号, 姓名 into 编号, 姓名.
    QStringList columns = {col::k编号};
    for (const QString &name : chosen) {
        if (!available.contains(name))
            return Status::failure(QStringLiteral("数据库中没有字段“%1”。").arg(name));
        if (!columns.contains(name))
            columns << name;
    }
    return columns;
}

Result<Table> readOutput(StudentDb &db, const QStringList &columns, std::optional<int> cls)
{
    QStringList quoted;
    for (const QString &name : columns)
        quoted << quoteIdentifier(name);
    QString statement = QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM studscore");
    if (cls)
        statement += QStringLiteral(" WHERE 班级 = ?");
    // The rowid settles equal totals in a fixed order; SQLite puts empty totals last when
    // descending.
    statement += QStringLiteral(" ORDER BY 总分 DESC, rowid");
    QSqlQuery query(db.connection());
    query.prepare(statement);
    if (cls)
        query.addBindValue(*cls);
    Result<Table> table = readQuery(query);
    // Only a requested class can fail for having no rows; an empty studscore gives a table with
    // titles alone.
    if (table.ok() && cls && table.value->rows.isEmpty())
        return Status::failure(msg::kNoSuchClass);
    return table;
}

Result<Table> readStudents(StudentDb &db, StudentOrder order)
{
    QString statement = QStringLiteral("SELECT * FROM studscore ORDER BY ");
    switch (order) {
    case StudentOrder::Stored:
        statement += QStringLiteral("rowid");
        break;
    case StudentOrder::ByClass:
        // Students not yet dealt have class 0 from addStudent() and so come first.
        statement += QStringLiteral("班级 ASC, rowid");
        break;
    case StudentOrder::ByTotal:
        statement += QStringLiteral("总分 DESC, rowid");
        break;
    }
    QSqlQuery query(db.connection());
    query.prepare(statement);
    return readQuery(query);
}

Result<Table> findBySurname(StudentDb &db, const QString &surname)
{
    QSqlQuery query(db.connection());
    // The doubled backslash is a single one in the SQL, matching the escapes surnamePattern()
    // writes, so a typed % or _ is matched literally.
    query.prepare(QStringLiteral("SELECT * FROM studscore WHERE 姓名 LIKE ? ESCAPE '\\' ORDER BY rowid"));
    query.addBindValue(surnamePattern(surname));
    return readQuery(query);
}

} // namespace fbqs
