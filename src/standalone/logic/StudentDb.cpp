/*
 * Opens the student database and creates, tests, backs up and restores its file. A StudentDb owns
 * one named Qt connection plus the schema read beside it, and open() accepts the pair only when
 * the table's columns match that schema. The file commands first refuse to run if databaseInUse
 * finds an open connection in this process, then prepare a new file next to the target and rename
 * it into place. Create and restore write the field lists last, so that they describe the file now
 * in place.
 */
#include "logic/StudentDb.h"

#include "logic/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace fbqs {

namespace {

// Only createTableStatement uses this constant; the other statements spell the table name out, so
// it cannot be changed here alone.
const QString kTable = QStringLiteral("studscore");

// Qt keeps connections in a registry by name, and adding a name twice replaces the earlier
// connection. A fresh UUID keeps connections that exist side by side apart.
QString newConnectionName()
{
    return QStringLiteral("fbqs-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A private connection that lives for one scope; used for files other than the open database.
class ScopedConnection {
public:
    // The local handle goes away here, but the connection stays registered under m_name, where
    // db() finds it again. Check isOpen() before using it.
    explicit ScopedConnection(const QString &path, bool readOnly = false)
        : m_name(newConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~ScopedConnection()
    {
        {
            // The inner block ends this handle's life before removeDatabase, which expects no
            // handle or query to be left. Declare queries after the ScopedConnection so that they
            // are destroyed first. The false argument keeps the lookup from opening the
            // connection.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the name, and the first destructor would remove the connection under the
    // other object.
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// Names come in table order. A missing table yields no rows, so callers see an empty list just as
// they do after a failed query.
QStringList tableColumns(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery query(db);
    // In each row of table_info, column 1 holds the column's name.
    if (!query.exec(QStringLiteral("PRAGMA table_info(studscore)")))
        return names;
    while (query.next())
        names << query.value(1).toString();
    return names;
}

// The schema the table itself has, when it has the fixed four columns and a valid field list.
Result<Schema> schemaOfTable(const QSqlDatabase &db)
{
    const QStringList names = tableColumns(db);
    const QStringList fixed = {col::k编号, col::k姓名, col::k性别, col::k班级};
    // Five is the four fixed columns plus at least one listed field. With 语文 and 总分 after the
    // fixed four, those two go to fromFieldList.
    if (names.size() < 5 || names.mid(0, 4) != fixed)
        return Status::failure(msg::kConnectionError);
    return Schema::fromFieldList(names.mid(4));
}

// Replaces `to` by `from` in one step (the target never holds half a file).
bool replaceFile(const QString &from, const QString &to)
{
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do; the
    // error_code form reports failure without throwing.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    return !error;
}

// Copies `from` over `to` through a temporary file beside `to`.
bool copyOver(const QString &from, const QString &to)
{
    // Placed in the target's own directory so that the final rename does not cross file systems.
    // QFile::copy will not overwrite, so a leftover temporary has to go first.
    const QString temporary = to + QStringLiteral(".tmp");
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    if (!replaceFile(temporary, to)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// SQLite does not enforce the length in text(n), so the CHECK does: width 13 becomes length(...)
// <= 13. Null passes both kinds of check, which lets cells stay empty.
QString columnDefinition(const ColumnSpec &column, bool primaryKey)
{
    const QString name = quoteIdentifier(column.name);
    QString definition = name;
    if (column.type == ColumnType::Text) {
        definition += QStringLiteral(" text(%1)").arg(column.width);
        // SQLite allows nulls in a text primary key unless NOT NULL is given. A text key also
        // leaves the implicit rowid in place, which the queries use as stored order.
        if (primaryKey)
            definition += QStringLiteral(" NOT NULL CONSTRAINT ") + name + QStringLiteral(" PRIMARY KEY");
        definition += QStringLiteral(" CHECK (length(%1) <= %2)").arg(name).arg(column.width);
    } else {
        definition += QStringLiteral(" integer CHECK (typeof(%1) IN ('integer', 'null'))").arg(name);
    }
    return definition;
}

} // namespace

StudentDb::StudentDb(DataDir dir) : m_dir(std::move(dir)) {}

StudentDb::~StudentDb()
{
    close();
}

Status StudentDb::open()
{
    close();
    // SQLite would create a missing file on opening, so absence has to be caught beforehand.
    if (!QFileInfo::exists(m_dir.database()))
        return Status::failure(msg::kConnectionError);
    Result<Schema> schema = readSchema(m_dir);
    if (!schema.ok())
        return schema.status;
    // Set before anything can fail, because close() does its work only when a name is present.
    m_connectionName = newConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_dir.database());
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!m_db.open()) {
        close();
        return Status::failure(msg::kConnectionError);
    }
    // The field lists must describe this very table, or every position-based command would
    // write into the wrong columns.
    QStringList expected;
    for (const ColumnSpec &column : schema.value->columns())
        expected << column.name;
    if (tableColumns(m_db) != expected) {
        close();
        return Status::failure(msg::kConnectionError);
    }
    // Assigned only after every check has passed; rely on schema() only when open() succeeded.
    m_schema = *schema.value;
    return {};
}

void StudentDb::close()
{
    // An empty name means nothing is registered, so repeated calls, including the destructor's, do
    // nothing.
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    // The member is itself a handle to the connection and must be dropped before the name is
    // removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool StudentDb::isOpen() const
{
    return m_db.isOpen();
}

bool databaseInUse(const QString &path)
{
    // Compares absolute paths, so a relative and an absolute spelling of the same file match.
    // Connections held by other processes are not seen.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && QFileInfo(db.databaseName()).absoluteFilePath() == wanted)
            return true;
    }
    return false;
}

QString createTableStatement(const Schema &schema)
{
    QStringList definitions;
    const QList<ColumnSpec> columns = schema.columns();
    // The first column, 编号, becomes the primary key.
    for (qsizetype i = 0; i < columns.size(); ++i)
        definitions << columnDefinition(columns[i], i == 0);
    return QStringLiteral("CREATE TABLE ") + kTable + QStringLiteral(" (")
        + definitions.join(QStringLiteral(", ")) + QLatin1Char(')');
}

Status createDatabase(const DataDir &dir, const CreateOptions &options)
{
    const QString busy = QStringLiteral("数据库正在被使用，无法重建。请先关闭显示数据的窗口。");
    if (Status made = dir.ensureExists(); !made.ok())
        return made;
    if (databaseInUse(dir.database()))
        return Status::failure(busy);
    const Schema schema = Schema::fromOptions(options);
    // Built under another name so that the old database survives until the new one is complete.
    const QString fresh = dir.database() + QStringLiteral(".new");
    QFile::remove(fresh);
    {
        ScopedConnection connection(fresh);
        QSqlQuery query(connection.db());
        if (!connection.isOpen() || !query.exec(createTableStatement(schema))) {
            // The error text must be read before the query is reset, and the query is released
            // before its file is deleted.
            const QString reason = query.lastError().text();
            query = QSqlQuery();
            QFile::remove(fresh);
            return Status::failure(QStringLiteral("无法创建数据库：") + reason);
        }
    }
    // A rollback journal left from the old file could otherwise be replayed by SQLite into the new
    // one.
    QFile::remove(dir.database() + QStringLiteral("-journal"));
    if (!replaceFile(fresh, dir.database())) {
        QFile::remove(fresh);
        return Status::failure(QStringLiteral("无法创建数据库：") + dir.database());
    }
    return writeSchema(dir, schema);
}

Status testDatabase(const DataDir &dir)
{
    StudentDb db(dir);
    if (!db.open().ok())
        return Status::failure(msg::kTestFailed);
    // Declared after db, so it is destroyed first, as close() requires.
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("SELECT * FROM studscore")))
        return Status::failure(msg::kTestFailed);
    return {};
}

Status backupDatabase(const DataDir &dir)
{
    if (databaseInUse(dir.database()) || !QFileInfo::exists(dir.database()))
        return Status::failure(msg::kBackupFailed);
    if (!copyOver(dir.database(), dir.backup()))
        return Status::failure(msg::kBackupFailed);
    return {};
}

Status restoreDatabase(const DataDir &dir)
{
    if (databaseInUse(dir.database()) || !QFileInfo::exists(dir.backup()))
        return Status::failure(msg::kRestoreFailed);
    // Starts as a failure, so a backup that cannot be opened needs no branch of its own.
    Result<Schema> schema = Status::failure(msg::kRestoreFailed);
    {
        // Read-only, so that inspecting the backup can neither alter nor create it. The block
        // closes it before the copy starts.
        ScopedConnection backup(dir.backup(), true);
        if (backup.isOpen())
            schema = schemaOfTable(backup.db());
    }
    if (!schema.ok())
        return Status::failure(msg::kRestoreFailed);
    if (!copyOver(dir.backup(), dir.database()))
        return Status::failure(msg::kRestoreFailed);
    if (!writeSchema(dir, *schema.value).ok())
        return Status::failure(msg::kRestoreFailed);
    return {};
}

} // namespace fbqs
