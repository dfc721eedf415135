#pragma once
// Connections to the store: an embedded SQLite file (the default) or a PostgreSQL server.
// Every operation opens its own DbSession and closes it when done; nothing stays open between
// operations, so a server restart or a network change never leaves a dead connection behind.

#include "common/Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace fb::storage {

enum class DbEngine { SQLite, PostgreSQL };

struct DbConfig {
    DbEngine engine = DbEngine::SQLite;
    QString sqlitePath;            // SQLite: the database file (created on first use)
    QString host;                  // PostgreSQL: host name or address
    int port = 5432;
    QString database;
    QString user;
    QString password;              // empty: libpq's usual sources (PGPASSWORD, ~/.pgpass)
    int connectTimeoutSeconds = 5;

    // "SQLite /path/file" or "PostgreSQL user@host:port/database" (never the password).
    QString describe() const;
};

// <user data directory>/QuenorFB/quenorfb.sqlite. The store is readable by its owner alone
// (0600) and so is the program's folder holding it (0700).
QString defaultSqlitePath();

class DbSession {
public:
    // Opens a connection of its own. An embedded SQLite store is created with its schema and
    // seed data when the file is new, and upgraded when its schema is older; a PostgreSQL
    // server must have been prepared with `quenorfb-admin init`. On failure the message is
    // msg::kConnectFailed with the reason on the second line.
    static Result<std::unique_ptr<DbSession>> open(const DbConfig &config);
    // The same without creating or upgrading anything (the administrator command).
    static Result<std::unique_ptr<DbSession>> openRaw(const DbConfig &config);

    ~DbSession();
    DbSession(const DbSession &) = delete;
    DbSession &operator=(const DbSession &) = delete;

    DbEngine engine() const { return m_engine; }
    QSqlDatabase &db() { return m_db; }

    // A prepared query on this connection, its values bound in order. Returns the executed
    // query, or the driver's error text.
    Result<QSqlQuery> exec(const QString &sql, const QVariantList &values = {});
    // `name` quoted as one identifier (dots included). Callers validate names built from
    // outside values first (TableNames.h); quoting alone is the second fence.
    QString quoted(const QString &name) const;
    bool hasTable(const QString &name);

private:
    DbSession(DbEngine engine, QString connectionName);
    DbEngine m_engine;
    QString m_connectionName;
    QSqlDatabase m_db;
};

// A transaction that rolls back unless committed. SQLite takes its write lock at the start
// (BEGIN IMMEDIATE), so two writers never deadlock half-way.
class Transaction {
public:
    explicit Transaction(DbSession &session);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether the transaction started; false carries the driver's error in error().
    bool started() const { return m_started; }
    Status commit();
    void rollback();
    const QString &error() const { return m_error; }

private:
    DbSession &m_session;
    bool m_started = false;
    bool m_done = false;
    QString m_error;
};

// `value` ready for binding: a null QString (Qt's default for an unset text) is stored as the
// empty text, since the text columns are NOT NULL and "empty" is what the caller means.
QVariant bindable(const QVariant &value);

// The driver's message of the last error of `query`, never empty.
QString sqlErrorText(const QSqlQuery &query);

} // namespace fb::storage
