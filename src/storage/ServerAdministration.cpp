// The administrator's operations (quenorfb-admin): schema, accounts, listings.

#include "storage/AccountDefaults.h"
#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/Server.h"
#include "storage/TableNames.h"
#include "storage/UsersColumns.h"

namespace fb::storage {

using namespace detail;

Status Server::createOrUpgradeSchema(const SeedData &seeds) const
{
    auto session = DbSession::openRaw(m_config);
    if (!session)
        return session.status();
    return storage::createOrUpgradeSchema(**session, seeds);
}

Result<int> Server::schemaVersion() const
{
    auto session = DbSession::openRaw(m_config);
    if (!session)
        return session.status();
    return storage::schemaVersion(**session);
}

Status Server::addUser(const QString &userCode, const QString &password) const
{
    if (!isValidUserCode(userCode))
        return Status::error(QStringLiteral("帐号\"%1\"无效：须为1到10个字母、数字或 _ . - 字符").arg(userCode));
    auto hash = hashPassword(password);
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
    if (existing->next())
        return Status::error(QStringLiteral("帐号%1已存在").arg(existing->value(0).toString()));

    const NewAccountValues &d = newAccountDefaults();
    QStringList columns{QStringLiteral("UserCode"), QStringLiteral("Password")};
    columns << userInfoColumns() << ckColumns().mid(1) << markWarningColumns();
    QVariantList values{userCode, *hash};
    values << userInfoValues(d.info)
           << QVariantList{d.ck.WishMeet_失望率, d.ck.Maverage_班均SD, d.ck.HMexpara_班积SD增一基数,
                           d.ck.LMexpara_班积SD增一基数, d.ck.DivisionItem_班积SD增一基数, d.ck.San_班积SD增一基数}
           << QVariantList{d.markWarning.LowMarkWarning, d.markWarning.LowMarkCordon,
                           d.markWarning.HighMarkWarning, d.markWarning.HighMarkCordon};
    auto inserted = (*session)->exec(QStringLiteral("INSERT INTO \"Users\" (") + columnList(columns) +
                                         QStringLiteral(") VALUES (") + placeholders(columns.size()) +
                                         QLatin1Char(')'),
                                     values);
    if (!inserted)
        return inserted.status();
    return transaction.commit();
}

Result<QString> Server::storedUserCode(const QString &userCode) const
{
    auto session = open();
    if (!session)
        return session.status();
    return detail::storedUserCode(**session, userCode);
}

Status Server::setUserDisabled(const QString &userCode, bool disabled) const
{
    auto code = storedUserCode(userCode);
    if (!code)
        return Status::error(msg::withReason(msg::kOperationFailed, code.message()));
    return updateUserColumns(*code, QStringLiteral("\"Disabled\" = ?"), {disabled}, msg::kOperationFailed);
}

Status Server::resetPassword(const QString &userCode, const QString &password) const
{
    auto code = storedUserCode(userCode);
    if (!code)
        return Status::error(msg::withReason(msg::kOperationFailed, code.message()));
    return TryChangePassword(*code, password);
}

Result<QList<UserSummary>> Server::listUsers() const
{
    auto session = open();
    if (!session)
        return session.status();
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT \"UserCode\", \"Disabled\", \"Password\" FROM \"Users\" "
                                        "ORDER BY \"UserCode\""),
                         {});
    if (!rows)
        return rows.status();
    QList<UserSummary> users;
    for (const QSqlRecord &r : *rows) {
        UserSummary u;
        u.UserCode = r.value(0).toString();
        u.Disabled = r.value(1).toBool();
        u.LegacyPassword = !r.value(2).toString().startsWith(QLatin1String("$argon2"));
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
    if (userCode.isEmpty()) {
        auto users = listUsers();
        if (!users)
            return users.status();
        for (const UserSummary &u : *users)
            codes << u.UserCode;
    } else {
        auto stored = storedUserCode(userCode);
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
            TaskSummary t{code, r.value(0).toString(), r.value(1).toString(), r.value(2).toInt(),
                          r.value(3).toString(), r.value(4).toString(), 0};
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
