#include "storage/Database.h"

#include "storage/Messages.h"
#include "storage/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace fb::storage {

namespace {

// Qt registers connections by name, and adding one under a name in use replaces the earlier
// connection. fetch_add() returns the old value, so the first name ends in 1 and the next in 2,
// without repeats between threads.
QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("fb-storage-%1").arg(counter.fetch_add(1) + 1);
}

QString errorText(const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return text;
}

// Reads errno, so it has to be called straight after the failing system call, before another call
// can overwrite it.
QString systemError(const QString &path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The embedded store holds password hashes, the user log and every roster: it is made
// readable by its owner alone (0600), in a folder of the owner's alone (0700) when the
// program makes that folder or it is the program's own data folder. A store made earlier
// with wider permissions is narrowed on open; a file of another user is left alone (the
// open then fails or succeeds as the system decides).
Status makeStorePrivate(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const bool ownFolder = folder == QFileInfo(defaultSqlitePath()).absolutePath();
    if (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            return Status::error(QStringLiteral("cannot create the folder %1").arg(parent));
        // mkpath() would make this last folder with the process's default permissions, so only the
        // parents go through it. EEXIST means the folder appeared since the check above, which is
        // accepted.
        if (::mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST)
            return Status::error(systemError(folder));
    } else if (ownFolder) {
        struct stat info {};
        // The mask 077 picks the group and other bits: 0755 leaves 055 and is narrowed, 0700
        // leaves 0 and needs no change.
        if (::stat(nativeFolder.constData(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
            ::chmod(nativeFolder.constData(), 0700);
    }
    for (const QString &name : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QByteArray native = QFile::encodeName(name);
        if (name == path) {
            // Made empty here with owner-only permissions; SQLite gives its -wal and -shm files
            // the permissions of the database file.
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                ::close(fd);
                // A file just made needs no narrowing; the loop goes on to the side files, which
                // may remain from an earlier database.
                continue;
            }
            if (errno != EEXIST)
                return Status::error(systemError(name));
        }
        struct stat info {};
        // lstat() does not follow a symbolic link, so a link fails the regular-file test and is
        // skipped. A -wal or -shm file that does not exist fails lstat() and is skipped too.
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & 077) != 0)
            ::chmod(native.constData(), 0600);
    }
    return Status::ok();
}

} // namespace

// openRaw() puts this text into its failure messages, so the password must stay out of it.
QString DbConfig::describe() const
{
    if (engine == DbEngine::SQLite)
        return QStringLiteral("SQLite ") + QDir::toNativeSeparators(sqlitePath);
    return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString defaultSqlitePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("QuenorFB/quenorfb.sqlite"));
}

DbSession::DbSession(DbEngine engine, QString connectionName)
    : m_engine(engine), m_connectionName(std::move(connectionName))
{
}

// The order matters: Qt wants no QSqlDatabase handle left on a connection when it is removed, so
// m_db is replaced by an empty one first. Queries returned by exec() should be gone by then as
// well.
DbSession::~DbSession()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

Result<std::unique_ptr<DbSession>> DbSession::openRaw(const DbConfig &config)
{
    const auto failure = [&](const QString &reason) {
        return Result<std::unique_ptr<DbSession>>::error(
            msg::withReason(msg::kConnectFailed, config.describe() + QStringLiteral(": ") + reason));
    };
    const bool sqlite = config.engine == DbEngine::SQLite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return failure(QStringLiteral("the Qt SQL driver %1 is not installed").arg(driver));

    std::unique_ptr<DbSession> session(new DbSession(config.engine, nextConnectionName()));
    session->m_db = QSqlDatabase::addDatabase(driver, session->m_connectionName);
    QSqlDatabase &db = session->m_db;
    if (sqlite) {
        if (config.sqlitePath.isEmpty())
            return failure(QStringLiteral("no database file given"));
        // Has to run before db.open(): SQLite would otherwise create a missing file itself, with
        // permissions taken from the process's umask.
        if (Status privateStore = makeStorePrivate(config.sqlitePath); !privateStore)
            return failure(privateStore.message());
        db.setDatabaseName(config.sqlitePath);
        // Another process (the administrator command) may hold the write lock for a moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db.setHostName(config.host);
        db.setPort(config.port);
        db.setDatabaseName(config.database);
        db.setUserName(config.user);
        db.setPassword(config.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(config.connectTimeoutSeconds));
    }
    if (!db.open())
        return failure(errorText(db.lastError()));
    if (sqlite) {
        // SQLite keeps foreign_keys per connection, so each new session must switch it on again;
        // the WAL mode is recorded in the database file. Both need the connection to be open
        // already.
        for (const char *pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL"}) {
            auto done = session->exec(QString::fromLatin1(pragma));
            if (!done)
                return failure(done.message());
        }
    }
    return session;
}

Result<std::unique_ptr<DbSession>> DbSession::open(const DbConfig &config)
{
    auto session = openRaw(config);
    // A failed session goes back with its error, and a PostgreSQL one goes back without a look at
    // its schema.
    if (!session || config.engine != DbEngine::SQLite)
        return session;
    // The embedded store belongs to this program: create or upgrade it on first use.
    auto version = schemaVersion(**session);
    if (!version)
        return Result<std::unique_ptr<DbSession>>::error(
            msg::withReason(msg::kConnectFailed, version.message()));
    // Only an older schema is touched. The seeds are fetched before the upgrade starts, so a
    // failure to get them leaves the store's schema as it was.
    if (*version < kSchemaVersion) {
        auto seeds = builtInSeeds();
        if (!seeds)
            return Result<std::unique_ptr<DbSession>>::error(
                msg::withReason(msg::kConnectFailed, seeds.message()));
        if (Status made = createOrUpgradeSchema(**session, *seeds); !made)
            return Result<std::unique_ptr<DbSession>>::error(
                msg::withReason(msg::kConnectFailed, made.message()));
    }
    return session;
}

// Values are bound by position, the first to the first placeholder, after bindable() has replaced
// null texts. The result is forward-only, which must be set before execution: callers walk it with
// next() and cannot step back.
Result<QSqlQuery> DbSession::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // PostgreSQL cannot prepare utility statements (SET, CREATE DATABASE, DROP INDEX …);
    // a statement without values has nothing to bind and runs as it stands.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            return Result<QSqlQuery>::error(sqlErrorText(query));
        return query;
    }
    if (!query.prepare(sql))
        return Result<QSqlQuery>::error(sqlErrorText(query));
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), bindable(values.at(i)));
    if (!query.exec())
        return Result<QSqlQuery>::error(sqlErrorText(query));
    return query;
}

QString DbSession::quoted(const QString &name) const
{
    // Both engines take standard double quotes. The drivers' own escaping would split the
    // name at its dots ("User(x).Insts" is one table, not a schema and a table).
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A failed query also gives false, so the answer does not tell a missing table from a database
// error. On PostgreSQL only the current schema is searched.
bool DbSession::hasTable(const QString &name)
{
    if (m_engine == DbEngine::SQLite) {
        auto q = exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {name});
        return q && q->next();
    }
    auto q = exec(QStringLiteral("SELECT 1 FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND table_name = ?"),
                  {name});
    return q && q->next();
}

// Qt's own transaction() sends a plain BEGIN to SQLite, which takes no write lock yet, hence the
// explicit statement. A failed start does not throw; it leaves m_started false, and commit() then
// returns the stored error.
Transaction::Transaction(DbSession &session) : m_session(session)
{
    if (session.engine() == DbEngine::SQLite) {
        auto begun = session.exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_started = begun.isOk();
        if (!m_started)
            m_error = begun.message();
    } else {
        m_started = session.db().transaction();
        if (!m_started)
            m_error = errorText(session.db().lastError());
    }
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        rollback();
}

Status Transaction::commit()
{
    if (!m_started)
        return Status::error(m_error);
    m_done = true;
    bool ok = false;
    if (m_session.engine() == DbEngine::SQLite) {
        auto done = m_session.exec(QStringLiteral("COMMIT"));
        ok = done.isOk();
        if (!ok)
            m_error = done.message();
    } else {
        ok = m_session.db().commit();
        if (!ok)
            m_error = errorText(m_session.db().lastError());
    }
    if (!ok) {
        // rollback() returns at once when m_done is set, so the flag is cleared to let it run. It
        // leaves m_error alone, so the commit's own error is what the caller gets.
        m_done = false;
        rollback();
        return Status::error(m_error);
    }
    return Status::ok();
}

// Does nothing if the transaction did not start or has already ended, so an explicit call followed
// by the destructor rolls back once. The rollback's own failure is not reported.
void Transaction::rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    if (m_session.engine() == DbEngine::SQLite)
        (void)m_session.exec(QStringLiteral("ROLLBACK"));
    else
        m_session.db().rollback();
}

// Only null strings are changed; an invalid QVariant passes through and is bound as SQL NULL.
QVariant bindable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

QString sqlErrorText(const QSqlQuery &query)
{
    return errorText(query.lastError());
}

} // namespace fb::storage
