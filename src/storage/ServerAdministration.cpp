// The administrator's operations (quenorfb-admin): schema, accounts, listings.

#include "storage/AccountDefaults.h"
#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/Server.h"
#include "storage/ServerRoles.h"
#include "storage/TableNames.h"
#include "storage/UsersColumns.h"

namespace fb::storage {

using namespace detail;

Status Server::createOrUpgradeSchema(const SeedData &seeds) const
{
    // This connects with openRaw(), as schemaVersion() and reseed() do; the account methods go
    // through open().
    auto session = DbSession::openRaw(m_config);
    if (!session)
        return session.status();
    // The storage:: prefix is needed: inside the member, the plain name would find the member
    // itself, which takes no session.
    return storage::createOrUpgradeSchema(**session, seeds);
}

Result<int> Server::schemaVersion() const
{
    auto session = DbSession::openRaw(m_config);
    if (!session)
        return session.status();
    return storage::schemaVersion(**session);
}

// The code, the password and the hash are dealt with before a connection is opened, so bad input
// costs no database work. The lookup, the insert and the role's setup then share one transaction,
// and each return before commit() leaves it uncommitted.
Status Server::addUser(const QString &userCode, const QString &password) const
{
    if (!isValidUserCode(userCode))
        return Status::error(QStringLiteral("帐号\"%1\"无效：须为1到10个字母、数字或 _ . - 字符").arg(userCode));
    const bool server = m_config.engine == DbEngine::PostgreSQL;
    // Only the PostgreSQL path refuses an empty password here, because there the password belongs
    // to a login role. On SQLite the value goes on to hashPassword().
    if (server && password.isEmpty())
        return Status::error(kEmptyPasswordOnServer);
    // On a server the role holds the password; the row keeps no hash of it.
    auto hash = server ? Result<QString>(QString()) : hashPassword(password);
    // On a server this Result holds an empty string rather than an error, so the test passes and
    // *hash can be used for the row on both engines.
    if (!hash)
        return hash.status();
    auto session = open();
    if (!session)
        return session.status();
    Transaction transaction(**session);
    if (!transaction.started())
        return Status::error(transaction.error());
    // Codes differing in letter case alone would share their task tables on SQLite.
    auto existing = (*session)->exec(QStringLiteral("SELECT \"UserCode\" FROM \"Users\" WHERE ") + kUserCodeMatches,
                                     {userCode});
    if (!existing)
        return existing.status();
    // The message shows the stored spelling, not the typed one. If "Abc" exists and "abc" is asked
    // for, the administrator reads "Abc" and sees which account is in the way.
    if (existing->next())
        return Status::error(QStringLiteral("帐号%1已存在").arg(existing->value(0).toString()));

    const NewAccountValues &d = newAccountDefaults();
    QStringList columns{QStringLiteral("UserCode"), QStringLiteral("Password")};
    // The engine's columns the login record does not already carry.
    QStringList engineOnly;
    // A column found in both lists would be named twice in the INSERT, which the database refuses.
    // It is therefore taken from the login record, and engineOnly keeps the rest in their own
    // order.
    for (const QString &c : engineColumns())
        if (!userInfoColumns().contains(c))
            engineOnly << c;
    // columns and values are parallel lists matched by position: code and password, login record,
    // engine-only columns, mark warnings. A change to one list needs the same change at the same
    // place in the other.
    columns << userInfoColumns() << engineOnly << markWarningColumns();
    QVariantList values{userCode, *hash};
    // engineValues() is given engineOnly, the same reduced list that went into columns, so that
    // names and values stay in step. The four warning values have to follow the order of
    // markWarningColumns().
    values << userInfoValues(d.info) << engineValues(d.engine, engineOnly)
           << QVariantList{d.markWarning.LowMarkWarning, d.markWarning.LowMarkCordon,
                           d.markWarning.HighMarkWarning, d.markWarning.HighMarkCordon};
    auto inserted = (*session)->exec(QStringLiteral("INSERT INTO \"Users\" (") + columnList(columns) +
                                         QStringLiteral(") VALUES (") + placeholders(columns.size()) +
                                         QLatin1Char(')'),
                                     values);
    if (!inserted)
        return inserted.status();
    // FbPrepareAccount runs before the role gets its password, the same order as in
    // resetPassword(). PostgreSQL treats role changes as part of the transaction, so they take
    // effect together with the new row at commit.
    if (server) {
        if (auto prepared = (*session)->exec(QStringLiteral("SELECT \"FbPrepareAccount\"(?)"), {userCode}); !prepared)
            return prepared.status();
        if (Status set = setRolePassword(**session, roleOf(m_config, userCode), password, true); !set)
            return set;
    }
    return transaction.commit();
}

Result<QString> Server::storedUserCode(const QString &userCode) const
{
    auto session = open();
    if (!session)
        return session.status();
    // The detail:: prefix reaches the free function that works on an open session; the unqualified
    // name would find this member.
    return detail::storedUserCode(**session, userCode);
}

// Shared body of setUserDisabled() and setUserAdmin(). It resolves the typed code to the stored
// one, writes the Users row, and on PostgreSQL then lets rolePart make the matching change to the
// account's role. The assignment is SQL text with one placeholder, which takes value; the callers
// pass fixed literals, so no input ends up in the statement text.
Status Server::changeAccount(const QString &userCode, const QString &assignment, const QVariant &value,
                             const std::function<Status(DbSession &, const QString &)> &rolePart) const
{
    const auto fail = [](const QString &reason) { return Status::error(msg::withReason(msg::kOperationFailed, reason)); };
    auto code = storedUserCode(userCode);
    if (!code)
        return fail(code.message());
    // This returns in two cases: the update failed, or it succeeded on an engine without roles,
    // where the row is the whole change. The failure is not wrapped by fail() because the
    // operation's message was already handed to updateUserColumns().
    if (Status updated = updateUserColumns(*code, assignment, {value}, msg::kOperationFailed);
        !updated || m_config.engine != DbEngine::PostgreSQL)
        return updated;
    auto session = open();
    if (!session)
        return fail(session.message());
    if (Status done = rolePart(**session, roleOf(m_config, *code)); !done)
        return fail(done.message());
    return Status::ok();
}

Status Server::setUserDisabled(const QString &userCode, bool disabled) const
{
    // The flag is inverted for the role: disabled = true stores "Disabled" = true and sets the
    // role's login to false.
    return changeAccount(userCode, QStringLiteral("\"Disabled\" = ?"), disabled,
                         [disabled](DbSession &session, const QString &role) { return setRoleLogin(session, role, !disabled); });
}

Status Server::setUserAdmin(const QString &userCode, bool admin) const
{
    return changeAccount(userCode, QStringLiteral("\"IsAdmin\" = ?"), admin,
                         [admin](DbSession &session, const QString &role) { return setRoleAdmin(session, role, admin); });
}

// The stored spelling of the code is found first, since the later query compares "UserCode"
// exactly. Without PostgreSQL the change is left to TryChangePassword(); with it, the role is
// prepared and given the password, and the Users row is read but not written here.
Status Server::resetPassword(const QString &userCode, const QString &password) const
{
    auto code = storedUserCode(userCode);
    if (!code)
        return Status::error(msg::withReason(msg::kOperationFailed, code.message()));
    if (m_config.engine != DbEngine::PostgreSQL)
        return TryChangePassword(*code, password);
    // The administrator's reset also gives an older server's account its role and lets it
    // log in (unless the account is disabled).
    const auto fail = [](const QString &reason) { return Status::error(msg::withReason(msg::kOperationFailed, reason)); };
    auto session = open();
    if (!session)
        return fail(session.message());
    auto disabled = (*session)->exec(QStringLiteral("SELECT \"Disabled\" FROM \"Users\" WHERE \"UserCode\" = ?"), {*code});
    // Two failures meet here: the query itself failed, or it ran and found no row, for example
    // because the account went away after the lookup above. The conditional picks the message that
    // fits.
    if (!disabled || !disabled->next())
        return fail(disabled ? QStringLiteral("帐号%1不存在").arg(*code) : disabled.message());
    // A reset must not reopen a disabled account. With "Disabled" set, login is false, so the role
    // gets the new password but stays barred from logging in.
    const bool login = !disabled->value(0).toBool();
    if (auto prepared = (*session)->exec(QStringLiteral("SELECT \"FbPrepareAccount\"(?)"), {*code}); !prepared)
        return fail(prepared.message());
    if (Status set = setRolePassword(**session, roleOf(m_config, *code), password, login); !set)
        return fail(set.message());
    return Status::ok();
}

Result<QList<UserSummary>> Server::listUsers() const
{
    auto session = open();
    if (!session)
        return session.status();
    // The LEFT JOIN keeps accounts that have no role yet, and coalesce turns their missing login
    // right into false. The fifth column exists only in the PostgreSQL query, so value(4) may be
    // read only on that engine.
    auto rows = fetchAll(**session,
                         (*session)->engine() == DbEngine::PostgreSQL
                             ? QStringLiteral("SELECT u.\"UserCode\", u.\"Disabled\", u.\"Password\", u.\"IsAdmin\", "
                                              "coalesce(r.rolcanlogin, false) FROM \"Users\" u LEFT JOIN pg_roles r "
                                              "ON r.rolname = \"FbRoleOf\"(u.\"UserCode\") ORDER BY u.\"UserCode\"")
                             : QStringLiteral("SELECT \"UserCode\", \"Disabled\", \"Password\", \"IsAdmin\" "
                                              "FROM \"Users\" ORDER BY \"UserCode\""),
                         {});
    if (!rows)
        return rows.status();
    QList<UserSummary> users;
    for (const QSqlRecord &r : *rows) {
        UserSummary u;
        u.UserCode = r.value(0).toString();
        u.Disabled = r.value(1).toBool();
        const QString stored = r.value(2).toString();
        // Anything stored that lacks the "$argon2" prefix counts as an old digest. An empty value
        // does not, which matters on a server, where addUser() stores no hash.
        u.LegacyPassword = !stored.isEmpty() && !stored.startsWith(QLatin1String("$argon2"));
        u.IsAdmin = r.value(3).toBool();
        // The condition groups as (can log in or disabled). A disabled account is expected to have
        // no login and so still shows "role"; "no-login" points out an enabled account whose role
        // is missing or barred.
        if ((*session)->engine() == DbEngine::PostgreSQL)
            u.PasswordForm = r.value(4).toBool() || u.Disabled ? QStringLiteral("role") : QStringLiteral("no-login");
        else
            u.PasswordForm = u.LegacyPassword ? QStringLiteral("legacy-digest") : QStringLiteral("argon2id");
        // userInstsTable() requires a valid code, so that test has to come first. An account may
        // well have no such table: on SQLite it is made along with the first task.
        if (isValidUserCode(u.UserCode) && (*session)->hasTable(userInstsTable(u.UserCode))) {
            auto count = (*session)->exec(QStringLiteral("SELECT count(*) FROM ") +
                                          (*session)->quoted(userInstsTable(u.UserCode)));
            if (!count)
                return count.status();
            if (count->next())
                u.TaskCount = count->value(0).toInt();
        }
        users << u;
    }
    return users;
}

Result<QList<TaskSummary>> Server::listTasks(const QString &userCode) const
{
    QStringList codes;
    // An empty code means the tasks of all accounts, in the order listUsers() gives them.
    if (userCode.isEmpty()) {
        auto users = listUsers();
        if (!users)
            return users.status();
        for (const UserSummary &u : *users)
            codes << u.UserCode;
    } else {
        auto stored = storedUserCode(userCode);
        // If the lookup fails, the typed code is used as it is and the table test below decides. A
        // well-formed code without a task table then gives an empty list instead of an error.
        codes << (stored ? *stored : userCode);
    }
    auto session = open();
    if (!session)
        return session.status();
    QList<TaskSummary> tasks;
    for (const QString &code : codes) {
        if (!isValidUserCode(code) || !(*session)->hasTable(userInstsTable(code)))
            continue;
        auto rows = fetchAll(**session,
                             QStringLiteral("SELECT \"InstID\", \"TaskBrief\", \"TrackCount\", \"PBStyle\", "
                                            "\"PVStyle\" FROM ") +
                                 (*session)->quoted(userInstsTable(code)) + QStringLiteral(" ORDER BY \"InstID\""),
                             {});
        if (!rows)
            return rows.status();
        for (const QSqlRecord &r : *rows) {
            // The fields are filled by position and must follow the SELECT's column order. The
            // closing 0 is the student count, which stays when the roster table does not exist.
            TaskSummary t{code, r.value(0).toString(), r.value(1).toString(), r.value(2).toInt(),
                          r.value(3).toString(), r.value(4).toString(), 0};
            // The identifier comes from a table row and is checked again before it becomes part of
            // a table name.
            if (isValidInstID(t.InstID) && (*session)->hasTable(instStudentsTable(code, t.InstID))) {
                auto count = (*session)->exec(QStringLiteral("SELECT count(*) FROM ") +
                                              (*session)->quoted(instStudentsTable(code, t.InstID)));
                if (!count)
                    return count.status();
                if (count->next())
                    t.StudentCount = count->value(0).toInt();
            }
            tasks << t;
        }
    }
    return tasks;
}

// An argument that is not set leaves its list alone, while a set but empty one is still passed on
// as the replacement. Both replacements share one transaction, so a failure in the readings also
// keeps the new rules from being committed.
Status Server::reseed(const std::optional<QList<FNMRuleRow>> &rules,
                      const std::optional<QList<UsualReadingRow>> &readings) const
{
    auto session = DbSession::openRaw(m_config);
    if (!session)
        return session.status();
    Transaction transaction(**session);
    if (!transaction.started())
        return Status::error(transaction.error());
    if (rules)
        if (Status ok = replaceRules(**session, *rules); !ok)
            return ok;
    if (readings)
        if (Status ok = replaceUsualReadings(**session, *readings); !ok)
            return ok;
    return transaction.commit();
}

} // namespace fb::storage
