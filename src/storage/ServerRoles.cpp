/*
 * Manages the PostgreSQL roles behind the accounts: their names, passwords, login right and
 * administrator membership. The statements run on the caller's session and so take part in a
 * transaction open there. ALTER ROLE, GRANT and REVOKE take no bound parameters, which is why
 * names go through session.quoted and the verifier through literal(). isLoginRefusal stands apart
 * and only sorts connection error texts.
 */
#include "storage/ServerRoles.h"

#include <QSqlDriver>

#include <libpq-fe.h>

namespace fb::storage::detail {

// Database "quenorfb" and code "T01" give "quenorfb:t01"; codes differing only in case share one
// role.
QString roleOf(const DbConfig &config, const QString &userCode)
{
    return config.database + QLatin1Char(':') + userCode.toLower();
}

// Compares with the English wording, so a message in another language counts as no refusal.
bool isLoginRefusal(const QString &connectError)
{
    for (const char *phrase : {"password authentication failed", "no password supplied", "is not permitted to log in",
                               "permission denied for database"})
        if (connectError.contains(QLatin1String(phrase)))
            return true;
    // Both halves are needed, because a missing database is also reported as "does not exist".
    return connectError.contains(QLatin1String("role \"")) && connectError.contains(QLatin1String("does not exist"));
}

namespace {

// A literal for a statement that takes no parameters (ALTER ROLE); the verifier holds no
// quote, but it is doubled all the same.
QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

Result<QString> scramVerifier(DbSession &session, const QString &role, const QString &password)
{
    const QVariant handle = session.db().driver()->handle();
    PGconn *connection = nullptr;
    // Qt names the type after libpq's struct ("pg_conn*"), older versions "PGconn*".
    const QByteArray type = handle.isValid() ? QByteArray(handle.typeName()) : QByteArray();
    // The cast is valid only for these pointer types; with any other driver `connection` stays
    // null and the error below is returned.
    if (type == "pg_conn*" || type == "PGconn*")
        connection = *static_cast<PGconn *const *>(handle.data());
    if (!connection)
        return Result<QString>::error(QStringLiteral("no PostgreSQL connection to make the password verifier (%1)")
                                          .arg(QString::fromLatin1(handle.typeName())));
    // Named variables keep the UTF-8 buffers alive while libpq reads them.
    const QByteArray user = role.toUtf8();
    const QByteArray secret = password.toUtf8();
    char *verifier = PQencryptPasswordConn(connection, secret.constData(), user.constData(), "scram-sha-256");
    if (!verifier)
        return Result<QString>::error(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    // Copied first, since PQfreemem then releases libpq's buffer.
    const QString text = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return text;
}

} // namespace

Status setRolePassword(DbSession &session, const QString &role, const QString &password, std::optional<bool> login)
{
    if (password.isEmpty())
        return Status::error(kEmptyPasswordOnServer);
    auto verifier = scramVerifier(session, role, password);
    if (!verifier)
        return verifier.status();
    // Builds, for example, ALTER ROLE "quenorfb:t01" LOGIN PASSWORD '...'; without `login` that
    // word is left out and the right stays unchanged.
    QString statement = QStringLiteral("ALTER ROLE ") + session.quoted(role);
    if (login)
        statement += *login ? QStringLiteral(" LOGIN") : QStringLiteral(" NOLOGIN");
    return session.exec(statement + QStringLiteral(" PASSWORD ") + literal(*verifier)).status();
}

Status setRoleLogin(DbSession &session, const QString &role, bool login)
{
    return session.exec(QStringLiteral("ALTER ROLE ") + session.quoted(role) +
                        (login ? QStringLiteral(" LOGIN") : QStringLiteral(" NOLOGIN")))
        .status();
}

Status setRoleAdmin(DbSession &session, const QString &role, bool admin)
{
    // The group's name comes from the database, so none is fixed here.
    auto group = session.exec(QStringLiteral("SELECT \"FbAdminsRole\"()"));
    if (!group)
        return group.status();
    if (!group->next())
        return Status::error(QStringLiteral("no administrators' group"));
    const QString admins = session.quoted(group->value(0).toString());
    const QString account = session.quoted(role);
    return session
        .exec(admin ? QStringLiteral("GRANT ") + admins + QStringLiteral(" TO ") + account
                    : QStringLiteral("REVOKE ") + admins + QStringLiteral(" FROM ") + account)
        .status();
}

} // namespace fb::storage::detail
