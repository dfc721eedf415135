/*
 * Signs users in, reads and writes their settings in the "Users" table, appends to the user log,
 * and loads or replaces the two shared lists. An operation checks its input first where it has
 * rules for it, then opens a session from m_config, runs its SQL and wraps a failure in its fixed
 * message text. The connection settings are the only state kept between calls, and nothing here
 * changes them. On PostgreSQL the account's role and password prove the user, so a caller signs in
 * with TryLogin and then works through the Server that as() returns. On the embedded store the
 * password is checked against the row instead, and as() gives back an equal Server. Changes to one
 * account go through updateUserColumns, and whole-list changes through replaceAllInTransaction.
 */
#include "storage/Server.h"

#include "model/EngineSettings.h"
#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/SeedFiles.h"
#include "storage/ServerRoles.h"
#include "storage/UsersColumns.h"

#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace fb::storage {

using namespace detail;

namespace {

// False for NaN and for both infinities.
bool isFinite(double v) { return std::isfinite(v); }

// Checks `rows`, then replaces a whole list with them in one transaction; on failure the
// server keeps the previous list and the message starts with `failureText`.
template <class Row>
Status replaceAllInTransaction(const DbConfig &config, const QString &failureText, const QList<Row> &rows,
                               Status (*check)(const QList<Row> &),
                               Status (*replace)(DbSession &, const QList<Row> &))
{
    // Gives each early exit below the same two-part message; it captures by reference and is used
    // only while this call runs.
    const auto fail = [&](const QString &reason) { return Status::error(msg::withReason(failureText, reason)); };
    // The check comes before the connection, so a bad list is reported even when the server cannot
    // be reached, and no row has been touched.
    if (Status ok = check(rows); !ok)
        return fail(ok.message());
    auto session = DbSession::open(config);
    if (!session)
        return fail(session.message());
    // Declared after the session, so it is destroyed first, while the connection it refers to
    // still exists. Keep this order.
    Transaction transaction(**session);
    if (!transaction.started())
        return fail(transaction.error());
    // `replace` works inside the caller's transaction and leaves the commit to the code below; its
    // removal of the old rows and its new rows take effect together.
    if (Status ok = replace(**session, rows); !ok)
        return fail(ok.message());
    // A commit can fail although every statement succeeded, so success is reported only after it.
    if (Status ok = transaction.commit(); !ok)
        return fail(ok.message());
    return Status::ok();
}

} // namespace

// ------------------------------------------------------------------------------------------
// The account

Server Server::as(const QString &userCode, const QString &password) const
{
    // The embedded store has no roles: the code and password are ignored and the copy has the same
    // settings.
    if (m_config.engine != DbEngine::PostgreSQL)
        return *this;
    // Engine, host, port and database carry over; only the user and password are exchanged, in a
    // copy, so this Server keeps its own login. Nothing connects here, and a wrong password shows
    // up at the next open.
    DbConfig account = m_config;
    account.user = roleOf(m_config, userCode);
    account.password = password;
    return Server(account);
}

// On a server the account's role logs in with the password; the row then tells whether the
// account is enabled and carries its settings (row-level security shows the role only its own).
Result<UserInfo> Server::loginWithRole(const QString &userCode, const QString &password) const
{
    // A role never has an empty password, and libpq would try PGPASSWORD in its place.
    if (password.isEmpty())
        return Result<UserInfo>::error(msg::kLoginFailed);
    // Opening the connection is itself the password check, which is why the query below does not
    // fetch "Password".
    auto session = DbSession::openRaw(as(userCode, password).config());
    if (!session) {
        // A refused login gets the bare text, the same as an unknown code. Other failures, such as
        // an unreachable server, add their reason so the user does not go looking for a typing
        // error.
        if (isLoginRefusal(session.message()))
            return Result<UserInfo>::error(msg::kLoginFailed);
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, session.message()));
    }
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT \"UserCode\", \"Disabled\", \"IsAdmin\", ") +
                             columnList(userInfoColumns()) + QStringLiteral(" FROM \"Users\" WHERE ") +
                             kUserCodeMatches,
                         {userCode});
    if (!rows)
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, rows.message()));
    const std::optional<QSqlRecord> row = pickUserRow(*rows, userCode);
    // The order matters: `row` may be empty and is read only after the first test. A disabled
    // account gets the same text as a wrong password, although its role could log in.
    if (!row || row->value(QStringLiteral("Disabled")).toBool())
        return Result<UserInfo>::error(msg::kLoginFailed);
    UserInfo user = readUserInfo(*row, row->value(QStringLiteral("UserCode")).toString());
    // "IsAdmin" is selected beside userInfoColumns(), so it is filled in here by name, as in
    // TryLogin.
    user.IsAdmin = row->value(QStringLiteral("IsAdmin")).toBool();
    return user;
}

Result<UserInfo> Server::TryLogin(const QString &userCode, const QString &password) const
{
    // On PostgreSQL the connection is made with the user's own role, not with the login held in
    // m_config.
    if (m_config.engine == DbEngine::PostgreSQL)
        return loginWithRole(userCode, password);
    auto session = open();
    if (!session)
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, session.message()));
    // "UserID" and "Password" are fetched for the rehash further down as well as for the check.
    const QString sql = QStringLiteral("SELECT \"UserID\", \"UserCode\", \"Password\", \"Disabled\", \"IsAdmin\", ") +
                        columnList(userInfoColumns()) + QStringLiteral(" FROM \"Users\" WHERE ") +
                        kUserCodeMatches;
    auto rows = fetchAll(**session, sql, {userCode});
    if (!rows)
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, rows.message()));
    // Two rows with one code (a server without the unique index) fail like a wrong password.
    const std::optional<QSqlRecord> picked = pickUserRow(*rows, userCode);
    if (!picked)
        return Result<UserInfo>::error(msg::kLoginFailed);
    // Refers into `picked`, which therefore has to outlive every use of `row` below.
    const QSqlRecord &row = *picked;
    const QString stored = row.value(QStringLiteral("Password")).toString();
    const PasswordMatch match = verifyPassword(password, stored);
    // Both cases return before the rehash, so a disabled account's row is never rewritten, even
    // when the password was right.
    if (match == PasswordMatch::NoMatch || row.value(QStringLiteral("Disabled")).toBool())
        return Result<UserInfo>::error(msg::kLoginFailed);
    // A legacy digest is kept (see Passwords.h); only an exactly verified Argon2id string is
    // rehashed with the current parameters.
    if (match == PasswordMatch::MatchNeedsRehash) {
        // The upgrade must not fail the login: a read-only server keeps the old form.
        if (auto hash = hashPassword(password)) {
            // The old string in the WHERE clause guards against a password change made since the
            // row was read: then no row matches and the newer password stays. That case is not an
            // error, so the row count is not looked at.
            auto updated = (*session)->exec(
                QStringLiteral("UPDATE \"Users\" SET \"Password\" = ? WHERE \"UserID\" = ? AND \"Password\" = ?"),
                {*hash, row.value(QStringLiteral("UserID")), stored});
            // Only logged; the user has already proved the password, and the next login can try
            // the rehash again.
            if (!updated)
                qWarning("storage: could not upgrade the stored password form: %s",
                         qUtf8Printable(updated.message()));
        }
    }
    // The store's spelling names the user's tables and rows from here on.
    UserInfo user = readUserInfo(row, row.value(QStringLiteral("UserCode")).toString());
    user.IsAdmin = row.value(QStringLiteral("IsAdmin")).toBool();
    return user;
}

// Shared by the single-account saves. `assignments` is put into the SQL as it stands, so it must
// be fixed text with one ? per entry of `values`, in the same order; anything from the user
// belongs in `values`. A single UPDATE changes its columns together or not at all, so no explicit
// transaction is needed.
Status Server::updateUserColumns(const QString &userCode, const QString &assignments,
                                 const QVariantList &values, const QString &failureText) const
{
    auto session = open();
    if (!session)
        return Status::error(msg::withReason(failureText, session.message()));
    QVariantList bound = values;
    // The code goes last because its placeholder follows the SET list. For a spread aim with
    // tolerance 0.5 and weight 2 the bound values are 0.5, 2, code.
    bound << userCode;
    // The comparison is a plain =, unlike the login's kUserCodeMatches, so callers pass the
    // store's spelling, as found in the UserInfo from TryLogin.
    auto q = (*session)->exec(QStringLiteral("UPDATE \"Users\" SET ") + assignments +
                                  QStringLiteral(" WHERE \"UserCode\" = ?"),
                              bound);
    if (!q)
        return Status::error(msg::withReason(failureText, q.message()));
    // An UPDATE that matches no row is no database error, so it is caught here. Saving a value
    // equal to the stored one still counts its row and succeeds. Qt's -1 for an unknown count also
    // ends here as a failure.
    if (q->numRowsAffected() < 1)
        return Status::error(msg::withReason(failureText, QStringLiteral("帐号%1不存在").arg(userCode)));
    return Status::ok();
}

Status Server::TryChangePassword(const QString &userCode, const QString &newPassword) const
{
    // The role's password is what counts on a server, so the "Users" row is left alone. m_config
    // is not changed either: a Server made by as() with the former password goes on holding that
    // one.
    if (m_config.engine == DbEngine::PostgreSQL) {
        auto session = open();
        if (!session)
            return Status::error(msg::withReason(msg::kOperationFailed, session.message()));
        if (Status set = setRolePassword(**session, roleOf(m_config, userCode), newPassword); !set)
            return Status::error(msg::withReason(msg::kOperationFailed, set.message()));
        return Status::ok();
    }
    // Hashing happens before any connection is opened, and only the resulting string goes to the
    // store.
    auto hash = hashPassword(newPassword);
    if (!hash)
        return Status::error(msg::withReason(msg::kOperationFailed, hash.message()));
    return updateUserColumns(userCode, QStringLiteral("\"Password\" = ?"), {*hash}, msg::kOperationFailed);
}

Status Server::TrySaveMenuedTracks(const QString &userCode, const QList<int> &tracks) const
{
    // The first unsuitable count stops the save and is named: with 2, 3, 1 the first two pass, 1
    // is reported and nothing is written. An empty list passes this loop.
    for (int n : tracks)
        if (n <= 1)
            return Status::error(msg::withReason(msg::kOperationFailed,
                                                 QStringLiteral("轨数%1不是大于1的整数").arg(n)));
    return updateUserColumns(userCode, QStringLiteral("\"MenuedTracks\" = ?"), {joinMenuedTracks(tracks)},
                             msg::kOperationFailed);
}

Status Server::TryEnableExecuteBest(const QString &userCode) const
{
    // The value is bound as a bool rather than written into the SQL, which leaves its form to the
    // database driver; the two switches below do the same.
    return updateUserColumns(userCode, QStringLiteral("\"ExecuteBest\" = ?"), {true},
                             msg::kExecuteBestEnableFailed);
}

Status Server::TrySet预设班级Visible(const QString &userCode) const
{
    return updateUserColumns(userCode, QStringLiteral("\"预设班级可见\" = ?"), {true},
                             msg::k预设班级VisibleOnFailed);
}

Status Server::TrySet预设班级UnVisible(const QString &userCode) const
{
    return updateUserColumns(userCode, QStringLiteral("\"预设班级可见\" = ?"), {false},
                             msg::k预设班级VisibleOffFailed);
}

Status Server::WriteUserLog(const QString &userCode, const QString &ip, const QString &city,
                            const QString &operation, const QString &note) const
{
    auto session = open();
    // Passed on without a fixed first line, unlike the other operations.
    if (!session)
        return session.status();
    // left() counts UTF-16 units, of which a character takes one or two, so the cut text never has
    // more characters than the width. `operation` and `note` are sent uncut.
    auto q = (*session)->exec(QStringLiteral("INSERT INTO \"UserLogs\" (\"UserCode\", \"IP\", \"City\", "
                                             "\"Operation\", \"Note\") VALUES (?, ?, ?, ?, ?)"),
                              {userCode, ip.left(kUserLogIPWidth), city.left(kUserLogCityWidth), operation, note});
    return q.status();
}

// ------------------------------------------------------------------------------------------
// Per-user settings

Result<EngineSettings> Server::TryLoadEngineSettings(const QString &userCode) const
{
    const auto fail = [](const QString &reason) {
        return Result<EngineSettings>::error(msg::withReason(msg::kCKLoadFailed, reason));
    };
    auto session = open();
    if (!session)
        return fail(session.message());
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT ") + columnList(engineColumns()) +
                             QStringLiteral(" FROM \"Users\" WHERE \"UserCode\" = ?"),
                         {userCode});
    if (!rows)
        return fail(rows.message());
    // Zero rows and several rows both fail. The test also has to come before rows->first(), which
    // needs a non-empty list.
    if (rows->size() != 1)
        return fail(QStringLiteral("帐号%1不是唯一的一行").arg(userCode));
    // Reading can fail on a stored value that does not convert, so its message is wrapped like the
    // database errors.
    auto settings = readEngineSettings(rows->first());
    if (!settings)
        return fail(settings.message());
    return settings;
}

Status Server::TrySaveUserSettingMEX(const QString &userCode, const UserSettingMEX &values) const
{
    // Checked before the write because TryLoadEngineSettings fails as a whole on a PBStyle it does
    // not know: one bad text stored here would block all of the account's engine settings.
    if (!isPBStyleText(values.PBStyle))
        return Status::error(msg::withReason(msg::kUserSettingMEXSaveFailed,
                                             QStringLiteral("StringToPBStyle(%1)").arg(values.PBStyle)));
    return updateUserColumns(userCode,
                             QStringLiteral("\"PBStyle\" = ?, \"AutoGenHMexparas\" = ?, \"AutoGenLMexparas\" = ?"),
                             {values.PBStyle, values.AutoGenHMexparas, values.AutoGenLMexparas},
                             msg::kUserSettingMEXSaveFailed);
}

Status Server::TrySaveSpreadAim(const QString &userCode, double tolerance, double weight) const
{
    // A scratch object, never stored: the defaults plus the two new values go through validate(),
    // so the limits are kept in one place. This relies on the default settings passing validate()
    // themselves; otherwise every save would fail.
    EngineSettings check;
    check.CK_Mspread_班SD = tolerance;
    check.PC0E_Mspread = weight;
    if (Status ok = check.validate(); !ok)
        return Status::error(msg::withReason(msg::kSpreadAimSaveFailed, ok.message()));
    return updateUserColumns(userCode, QStringLiteral("\"CK_Mspread_班SD\" = ?, \"PC0E_Mspread\" = ?"),
                             {tolerance, weight}, msg::kSpreadAimSaveFailed);
}

Result<MarkWarningValues> Server::LoadMarkWarningSetting(const QString &userCode) const
{
    auto session = open();
    if (!session)
        return Result<MarkWarningValues>::error(
            msg::withReason(msg::kMarkWarningLoadFailed, session.message()));
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT ") + columnList(markWarningColumns()) +
                             QStringLiteral(" FROM \"Users\" WHERE \"UserCode\" = ?"),
                         {userCode});
    if (!rows)
        return Result<MarkWarningValues>::error(
            msg::withReason(msg::kMarkWarningLoadFailed, rows.message()));
    // Not a failure here, in contrast to TryLoadEngineSettings, so a caller cannot conclude from a
    // success that the account exists.
    if (rows->size() != 1)
        return MarkWarningValues{};
    return readMarkWarning(rows->first());
}

Status Server::UpdateMarkWarningSetting(const QString &userCode, const MarkWarningValues &values) const
{
    // NaN compares false with every mark, and SQLite stores it as NULL, so neither it nor an
    // infinity may reach the columns.
    if (!isFinite(values.LowMarkCordon) || !isFinite(values.HighMarkCordon))
        return Status::error(msg::withReason(msg::kMarkWarningSaveFailed, QStringLiteral("警戒阀值不是有效数值")));
    return updateUserColumns(userCode,
                             QStringLiteral("\"LowMarkWarning\" = ?, \"LowMarkCordon\" = ?, "
                                            "\"HighMarkWarning\" = ?, \"HighMarkCordon\" = ?"),
                             {values.LowMarkWarning, values.LowMarkCordon, values.HighMarkWarning,
                              values.HighMarkCordon},
                             msg::kMarkWarningSaveFailed);
}

// ------------------------------------------------------------------------------------------
// Shared lists

Result<QList<FNMRuleRow>> Server::LoadRulesFromDB() const
{
    const auto fail = [](const QString &reason) {
        return Result<QList<FNMRuleRow>>::error(msg::withReason(msg::kRuleBookLoadFailed, reason));
    };
    auto session = open();
    if (!session)
        return fail(session.message());
    // The loop below reads by position, 0 to 4, so this column order and the value() indexes must
    // change together. "ItemIndex" only sorts: a rule's place in the returned list is its
    // priority.
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT \"Flag\", \"FlagPos\", \"DefaultFieldKind\", "
                                        "\"NoFlagWhenNotXBWB\", \"Enabled\" FROM \"FNMRules\" "
                                        "ORDER BY \"ItemIndex\" ASC"),
                         {});
    if (!rows)
        return fail(rows.message());
    QList<FNMRuleRow> rules;
    for (const QSqlRecord &r : *rows) {
        FNMRuleRow rule;
        rule.Flag = r.value(0).toString();
        rule.FlagPos = r.value(1).toString();
        rule.DefaultFieldKind = r.value(2).toString();
        // A null switch (a row written for 姓名 and the like on another server) reads as off.
        rule.NoFlagWhenNotXBWB = r.value(3).toBool() && !isXBWBFieldKindText(rule.DefaultFieldKind);
        rule.Enabled = r.value(4).toBool();
        rules << rule;
    }
    // The same check as before a save. One bad row fails the whole load, so a caller never works
    // with a book that has a rule missing.
    if (Status ok = checkRuleRows(rules); !ok)
        return fail(ok.message());
    return rules;
}

Status Server::UpdateRulesToDB(const QList<FNMRuleRow> &rules) const
{
    // The list's order becomes the priority: three rules are stored with ItemIndex 0, 1 and 2,
    // whatever places they had before.
    return replaceAllInTransaction(m_config, msg::kRuleBookSaveFailed, rules, checkRuleRows, replaceRules);
}

Result<QList<UsualReadingRow>> Server::TryLoad多音字常用音FromDB() const
{
    const auto fail = [](const QString &reason) {
        return Result<QList<UsualReadingRow>>::error(msg::withReason(msg::kUsualReadingsLoadFailed, reason));
    };
    auto session = open();
    if (!session)
        return fail(session.message());
    // Read by position below, in the order of UsualReadingRow's members.
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT \"HC\", \"作姓常用音\", \"作名常用音\" FROM \"多音字常用音\" "
                                        "ORDER BY \"HC\""),
                         {});
    if (!rows)
        return fail(rows.message());
    QList<UsualReadingRow> readings;
    // A NULL reading becomes an empty string, the form that stands for no usual reading.
    for (const QSqlRecord &r : *rows)
        readings << UsualReadingRow{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    return readings;
}

Status Server::TrySave多音字常用音ToDB(const QList<UsualReadingRow> &rows) const
{
    // `rows` is the complete new list, not a set of changes: a character left out of it loses its
    // stored readings.
    return replaceAllInTransaction(m_config, msg::kUsualReadingsSaveFailed, rows, checkUsualReadingRows,
                                   replaceUsualReadings);
}

} // namespace fb::storage
