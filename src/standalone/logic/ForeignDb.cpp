/*
 * Reads tables out of an Access or SQLite file as rows of strings. isAccessFile looks at the
 * file's header and so picks the route: Access files go through the mdbtools programs, whose
 * export parseCsv takes apart, and other files through a short-lived read-only Qt connection.
 * Either way readForeignTable first lists the tables and matches the wanted name against them, so
 * the export or query gets a name spelled as the file spells it.
 */
#include "logic/ForeignDb.h"

#include "logic/Messages.h"
#include "logic/Schema.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace fbqs {

namespace {

const QString kNoMdbTools =
    QStringLiteral("读取Access文件需要mdbtools（mdb-tables、mdb-export），请先安装。");

struct ToolOutput {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
};

// Arguments go to the program as a list without a shell, so paths with blanks need no quoting. A
// program that does not start leaves `started` false, which callers report as missing mdbtools; a
// crash gives exit code -1 and counts as a failed read.
ToolOutput runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolOutput output;
    output.started = process.waitForStarted(10000);
    if (!output.started)
        return output;
    // Closes the tool's standard input, so it meets end of file there instead of waiting for
    // input.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput();
    return output;
}

// Runs `work` on a read-only connection to an SQLite file, then removes the connection.
template <class Work>
auto withSqlite(const QString &path, Work work) -> decltype(work(QSqlDatabase()))
{
    // A fresh name for each call, since addDatabase replaces an existing connection of the same
    // name.
    const QString name = QStringLiteral("fbqs-foreign-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The inner lambda ends the life of `db` and of the queries made by `work` before
    // removeDatabase runs; Qt warns about a connection still in use otherwise. `work` must
    // therefore return plain data, not a query, and its return type must be constructible from a
    // failed Status.
    auto result = [&]() -> decltype(work(QSqlDatabase())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!QFile::exists(path) || !db.open())
            return Status::failure(msg::kConnectionError);
        auto value = work(db);
        db.close();
        return value;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

Result<QString> matchTable(const QStringList &tables, const QString &wanted)
{
    const QString trimmed = wanted.trimmed();
    // An exact match goes first, so a name differing only in case cannot take its place. The
    // second pass returns the file's own spelling.
    if (tables.contains(trimmed))
        return trimmed;
    for (const QString &table : tables)
        if (table.compare(trimmed, Qt::CaseInsensitive) == 0)
            return table;
    return Status::failure(msg::kNoSuchTable.arg(trimmed));
}

} // namespace

bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    // The signature fills bytes 4 to 18, 15 characters in both forms. A shorter file yields a
    // shorter piece and does not match; like an unreadable one, it is then tried as SQLite.
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

Result<QStringList> foreignTables(const QString &path, const MdbTools &tools)
{
    if (isAccessFile(path)) {
        // "-1" makes mdb-tables print one name per line, which the split below relies on.
        const ToolOutput output = runTool(tools.listTables, {QStringLiteral("-1"), path});
        if (!output.started)
            return Status::failure(kNoMdbTools);
        if (output.exitCode != 0)
            return Status::failure(msg::kConnectionError);
        QStringList tables;
        for (const QString &line : QString::fromUtf8(output.out).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                tables << line.trimmed();
        return tables;
    }
    return withSqlite(path, [](const QSqlDatabase &db) -> Result<QStringList> {
        QSqlQuery query(db);
        // SQLite examines a file's contents on first use, so a file that is no database can get
        // past open() and fail here.
        if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name")))
            return Status::failure(msg::kConnectionError);
        QStringList tables;
        while (query.next())
            tables << query.value(0).toString();
        return tables;
    });
}

Result<QList<QStringList>> readForeignTable(const QString &path, const QString &table, const MdbTools &tools,
                                            const ProgressFn &progress, QStringList *columnNames)
{
    Result<QStringList> tables = foreignTables(path, tools);
    if (!tables.ok())
        return tables.status;
    Result<QString> name = matchTable(*tables.value, table);
    if (!name.ok())
        return name.status;

    if (isAccessFile(path)) {
        // "-H" leaves out the header line, so the first CSV row is already data, and "-b strip"
        // drops binary column contents.
        const ToolOutput output = runTool(tools.exportTable,
                                          {QStringLiteral("-H"), QStringLiteral("-b"), QStringLiteral("strip"),
                                           path, *name.value});
        if (!output.started)
            return Status::failure(kNoMdbTools);
        if (output.exitCode != 0)
            return Status::failure(msg::kConnectionError);
        if (progress)
            progress(30);
        return parseCsv(QString::fromUtf8(output.out));
    }
    return withSqlite(path, [&](const QSqlDatabase &db) -> Result<QList<QStringList>> {
        QSqlQuery query(db);
        // Rows are read once from first to last, so the driver need not keep earlier ones in
        // memory.
        query.setForwardOnly(true);
        // A table name cannot be bound as a query parameter, so it is put in as a quoted
        // identifier.
        if (!query.exec(QStringLiteral("SELECT * FROM ") + quoteIdentifier(*name.value)))
            return Status::failure(msg::kConnectionError);
        QList<QStringList> rows;
        const int columns = query.record().count();
        if (columnNames) {
            columnNames->clear();
            for (int c = 0; c < columns; ++c)
                *columnNames << query.record().fieldName(c);
        }
        while (query.next()) {
            QStringList row;
            // A NULL turns into an empty string, so rows do not tell it from empty text.
            for (int c = 0; c < columns; ++c)
                row << query.value(c).toString();
            rows << row;
        }
        if (progress)
            progress(30);
        return rows;
    });
}

// Walks the text once, collecting `field` into `row` and `row` into `rows`. Inside quotes, commas
// and line breaks are ordinary characters, so one record may span several lines. Rows keep the
// number of fields they came with; nothing is padded.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Tells an empty field from no field at all: a line holding just "" gives a row with one empty
    // field, while a blank line gives no row.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote, and the extra step passes
                // over its second half: "a""b" is read as a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only while the field is empty; after other characters, as
        // in 5", it is kept as text.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            // Marks the field after the comma as begun, so "a," ends as two fields, the second
            // empty.
            fieldStarted = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A carriage return followed by a line feed is taken as one line end.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Stores the last row when the text does not end with a line break; after a final line break
    // nothing is pending and no extra row appears.
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

} // namespace fbqs
