#include "storage/Server.h"

#include "storage/AccountDefaults.h"
#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/SeedFiles.h"
#include "storage/TableNames.h"

#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace fb::storage {

namespace {

// The "Users" columns of UserInfo, in the order of the record.
const QStringList &userInfoColumns()
{
    static const QStringList columns{
        QStringLiteral("MenuedTracks"), QStringLiteral("ExecuteFastTripCountUpperLimit"),
        QStringLiteral("ExecuteBest"), QStringLiteral("PBStyle"), QStringLiteral("AutoGenHMexparas"),
        QStringLiteral("AutoGenLMexparas"), QStringLiteral("XingmingYinEnabled"),
        QStringLiteral("自动分班时机"), QStringLiteral("牌名CH"), QStringLiteral("牌名EN"),
        QStringLiteral("系列EN"), QStringLiteral("Producer"), QStringLiteral("WelcomePage"),
        QStringLiteral("HelpPage"), QStringLiteral("HomePage"), QStringLiteral("PaikePage"),
        QStringLiteral("ServiceCall"), QStringLiteral("ServiceQQ"),
        QStringLiteral("LoginAfterMessage"), QStringLiteral("LoginAfterPage"),
        QStringLiteral("ExecuteAfterMessage"), QStringLiteral("ExecuteAfterPage"),
        QStringLiteral("ExportAfterMessage"), QStringLiteral("ExportAfterPage"),
        QStringLiteral("LogoutBeforeMessage"), QStringLiteral("LogoutBeforePage"),
        QStringLiteral("DivisionThreshold"), QStringLiteral("AutoZK"), QStringLiteral("预设班级可见"),
        QStringLiteral("OTCK")};
    return columns;
}

const QStringList &ckColumns()
{
    static const QStringList columns{
        QStringLiteral("PBStyle"), QStringLiteral("CK_WishMeet_失望率"), QStringLiteral("CK_Maverage_班均SD"),
        QStringLiteral("CK_HMexpara_班积SD增一基数"), QStringLiteral("CK_LMexpara_班积SD增一基数"),
        QStringLiteral("CK_DivisionItem_班积SD增一基数"), QStringLiteral("CK_San_班积SD增一基数")};
    return columns;
}

const QStringList &markWarningColumns()
{
    static const QStringList columns{QStringLiteral("LowMarkWarning"), QStringLiteral("LowMarkCordon"),
                                     QStringLiteral("HighMarkWarning"), QStringLiteral("HighMarkCordon")};
    return columns;
}

QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// "4,6,8": pieces that are not integers greater than 1 are left out, so a hand-edited row
// cannot lock its user out.
QList<int> parseMenuedTracks(const QString &text)
{
    QList<int> tracks;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n > 1)
            tracks << n;
    }
    return tracks;
}

QString joinMenuedTracks(const QList<int> &tracks)
{
    QStringList pieces;
    for (int n : tracks)
        pieces << QString::number(n);
    return pieces.join(QLatin1Char(','));
}

UserInfo readUserInfo(const QSqlRecord &r, const QString &userCode)
{
    UserInfo u;
    u.UserCode = userCode;
    u.MenuedTracks = parseMenuedTracks(r.value(QStringLiteral("MenuedTracks")).toString());
    u.ExecuteFastTripCountUpperLimit = r.value(QStringLiteral("ExecuteFastTripCountUpperLimit")).toInt();
    u.ExecuteBest = r.value(QStringLiteral("ExecuteBest")).toBool();
    u.PBStyle = r.value(QStringLiteral("PBStyle")).toString();
    u.AutoGenHMexparas = r.value(QStringLiteral("AutoGenHMexparas")).toBool();
    u.AutoGenLMexparas = r.value(QStringLiteral("AutoGenLMexparas")).toBool();
    u.XingmingYinEnabled = r.value(QStringLiteral("XingmingYinEnabled")).toBool();
    u.自动分班时机 = r.value(QStringLiteral("自动分班时机")).toInt();
    u.牌名CH = r.value(QStringLiteral("牌名CH")).toString();
    u.牌名EN = r.value(QStringLiteral("牌名EN")).toString();
    u.系列EN = r.value(QStringLiteral("系列EN")).toString();
    u.Producer = r.value(QStringLiteral("Producer")).toString();
    u.WelcomePage = r.value(QStringLiteral("WelcomePage")).toString();
    u.HelpPage = r.value(QStringLiteral("HelpPage")).toString();
    u.HomePage = r.value(QStringLiteral("HomePage")).toString();
    u.PaikePage = r.value(QStringLiteral("PaikePage")).toString();
    u.ServiceCall = r.value(QStringLiteral("ServiceCall")).toString();
    u.ServiceQQ = r.value(QStringLiteral("ServiceQQ")).toString();
    u.LoginAfterMessage = r.value(QStringLiteral("LoginAfterMessage")).toString();
    u.LoginAfterPage = r.value(QStringLiteral("LoginAfterPage")).toString();
    u.ExecuteAfterMessage = r.value(QStringLiteral("ExecuteAfterMessage")).toString();
    u.ExecuteAfterPage = r.value(QStringLiteral("ExecuteAfterPage")).toString();
    u.ExportAfterMessage = r.value(QStringLiteral("ExportAfterMessage")).toString();
    u.ExportAfterPage = r.value(QStringLiteral("ExportAfterPage")).toString();
    u.LogoutBeforeMessage = r.value(QStringLiteral("LogoutBeforeMessage")).toString();
    u.LogoutBeforePage = r.value(QStringLiteral("LogoutBeforePage")).toString();
    u.DivisionThreshold = r.value(QStringLiteral("DivisionThreshold")).toDouble();
    u.AutoZK = r.value(QStringLiteral("AutoZK")).toBool();
    u.预设班级可见 = r.value(QStringLiteral("预设班级可见")).toBool();
    u.OTCK = r.value(QStringLiteral("OTCK")).toInt();
    return u;
}

// The values of userInfoColumns(), in that order, for an INSERT.
QVariantList userInfoValues(const UserInfo &u)
{
    return {joinMenuedTracks(u.MenuedTracks), u.ExecuteFastTripCountUpperLimit, u.ExecuteBest,
            u.PBStyle, u.AutoGenHMexparas, u.AutoGenLMexparas, u.XingmingYinEnabled, u.自动分班时机,
            u.牌名CH, u.牌名EN, u.系列EN, u.Producer, u.WelcomePage, u.HelpPage, u.HomePage,
            u.PaikePage, u.ServiceCall, u.ServiceQQ, u.LoginAfterMessage, u.LoginAfterPage,
            u.ExecuteAfterMessage, u.ExecuteAfterPage, u.ExportAfterMessage, u.ExportAfterPage,
            u.LogoutBeforeMessage, u.LogoutBeforePage, u.DivisionThreshold, u.AutoZK, u.预设班级可见,
            u.OTCK};
}

CKBookValues readCK(const QSqlRecord &r)
{
    CKBookValues ck;
    ck.PBStyle = r.value(QStringLiteral("PBStyle")).toString();
    ck.WishMeet_失望率 = r.value(QStringLiteral("CK_WishMeet_失望率")).toDouble();
    ck.Maverage_班均SD = r.value(QStringLiteral("CK_Maverage_班均SD")).toDouble();
    ck.HMexpara_班积SD增一基数 = r.value(QStringLiteral("CK_HMexpara_班积SD增一基数")).toDouble();
    ck.LMexpara_班积SD增一基数 = r.value(QStringLiteral("CK_LMexpara_班积SD增一基数")).toDouble();
    ck.DivisionItem_班积SD增一基数 = r.value(QStringLiteral("CK_DivisionItem_班积SD增一基数")).toDouble();
    ck.San_班积SD增一基数 = r.value(QStringLiteral("CK_San_班积SD增一基数")).toDouble();
    return ck;
}

MarkWarningValues readMarkWarning(const QSqlRecord &r)
{
    return {r.value(QStringLiteral("LowMarkWarning")).toBool(),
            r.value(QStringLiteral("LowMarkCordon")).toDouble(),
            r.value(QStringLiteral("HighMarkWarning")).toBool(),
            r.value(QStringLiteral("HighMarkCordon")).toDouble()};
}

// Runs a query and collects its records.
Result<QList<QSqlRecord>> fetchAll(DbSession &session, const QString &sql, const QVariantList &values)
{
    auto q = session.exec(sql, values);
    if (!q)
        return q.status();
    QList<QSqlRecord> rows;
    while (q->next())
        rows << q->record();
    return rows;
}

bool isFinite(double v) { return std::isfinite(v); }

// Checks `rows`, then replaces a whole list with them in one transaction; on failure the
// server keeps the previous list and the message starts with `failureText`.
template <class Row>
Status replaceAllInTransaction(const DbConfig &config, const QString &failureText, const QList<Row> &rows,
                               Status (*check)(const QList<Row> &),
                               Status (*replace)(DbSession &, const QList<Row> &))
{
    const auto fail = [&](const QString &reason) { return Status::error(msg::withReason(failureText, reason)); };
    if (Status ok = check(rows); !ok)
        return fail(ok.message());
    auto session = DbSession::open(config);
    if (!session)
        return fail(session.message());
    Transaction transaction(**session);
    if (!transaction.started())
        return fail(transaction.error());
    if (Status ok = replace(**session, rows); !ok)
        return fail(ok.message());
    if (Status ok = transaction.commit(); !ok)
        return fail(ok.message());
    return Status::ok();
}

} // namespace

// ------------------------------------------------------------------------------------------
// The account

Result<UserInfo> Server::TryLogin(const QString &userCode, const QString &password) const
{
    auto session = open();
    if (!session)
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, session.message()));
    const QString sql = QStringLiteral("SELECT \"UserID\", \"Password\", \"Disabled\", ") +
                        columnList(userInfoColumns()) +
                        QStringLiteral(" FROM \"Users\" WHERE \"UserCode\" = ?");
    auto rows = fetchAll(**session, sql, {userCode});
    if (!rows)
        return Result<UserInfo>::error(msg::withReason(msg::kLoginFailed, rows.message()));
    // Two rows with one code (a server without the unique index) fail like a wrong password.
    if (rows->size() != 1)
        return Result<UserInfo>::error(msg::kLoginFailed);
    const QSqlRecord &row = rows->first();
    const QString stored = row.value(QStringLiteral("Password")).toString();
    const PasswordMatch match = verifyPassword(password, stored);
    if (match == PasswordMatch::NoMatch || row.value(QStringLiteral("Disabled")).toBool())
        return Result<UserInfo>::error(msg::kLoginFailed);
    if (match == PasswordMatch::MatchNeedsRehash) {
        // The upgrade must not fail the login: a read-only server keeps the old form.
        if (auto hash = hashPassword(password)) {
            auto updated = (*session)->exec(
                QStringLiteral("UPDATE \"Users\" SET \"Password\" = ? WHERE \"UserID\" = ? AND \"Password\" = ?"),
                {*hash, row.value(QStringLiteral("UserID")), stored});
            if (!updated)
                qWarning("storage: could not upgrade the stored password form: %s",
                         qUtf8Printable(updated.message()));
        }
    }
    return readUserInfo(row, userCode);
}

Status Server::updateUserColumns(const QString &userCode, const QString &assignments,
                                 const QVariantList &values, const QString &failureText) const
{
    auto session = open();
    if (!session)
        return Status::error(msg::withReason(failureText, session.message()));
    QVariantList bound = values;
    bound << userCode;
    auto q = (*session)->exec(QStringLiteral("UPDATE \"Users\" SET ") + assignments +
                                  QStringLiteral(" WHERE \"UserCode\" = ?"),
                              bound);
    if (!q)
        return Status::error(msg::withReason(failureText, q.message()));
    if (q->numRowsAffected() < 1)
        return Status::error(msg::withReason(failureText, QStringLiteral("帐号%1不存在").arg(userCode)));
    return Status::ok();
}

Status Server::TryChangePassword(const QString &userCode, const QString &newPassword) const
{
    auto hash = hashPassword(newPassword);
    if (!hash)
        return Status::error(msg::withReason(msg::kOperationFailed, hash.message()));
    return updateUserColumns(userCode, QStringLiteral("\"Password\" = ?"), {*hash}, msg::kOperationFailed);
}

Status Server::TrySaveMenuedTracks(const QString &userCode, const QList<int> &tracks) const
{
    for (int n : tracks)
        if (n <= 1)
            return Status::error(msg::withReason(msg::kOperationFailed,
                                                 QStringLiteral("轨数%1不是大于1的整数").arg(n)));
    return updateUserColumns(userCode, QStringLiteral("\"MenuedTracks\" = ?"), {joinMenuedTracks(tracks)},
                             msg::kOperationFailed);
}

Status Server::TryEnableExecuteBest(const QString &userCode) const
{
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
    if (!session)
        return session.status();
    auto q = (*session)->exec(QStringLiteral("INSERT INTO \"UserLogs\" (\"UserCode\", \"IP\", \"City\", "
                                             "\"Operation\", \"Note\") VALUES (?, ?, ?, ?, ?)"),
                              {userCode, ip, city, operation, note});
    return q.status();
}

// ------------------------------------------------------------------------------------------
// Per-user settings

Result<CKBookValues> Server::TryLoadCKBook(const QString &userCode) const
{
    const auto fail = [](const QString &reason) {
        return Result<CKBookValues>::error(msg::withReason(msg::kCKLoadFailed, reason));
    };
    auto session = open();
    if (!session)
        return fail(session.message());
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT ") + columnList(ckColumns()) +
                             QStringLiteral(" FROM \"Users\" WHERE \"UserCode\" = ?"),
                         {userCode});
    if (!rows)
        return fail(rows.message());
    if (rows->size() != 1)
        return fail(QStringLiteral("帐号%1不是唯一的一行").arg(userCode));
    CKBookValues ck = readCK(rows->first());
    if (!isPBStyleText(ck.PBStyle))
        return fail(QStringLiteral("StringToPBStyle(%1)").arg(ck.PBStyle));
    return ck;
}

Status Server::TrySaveUserSettingMEX(const QString &userCode, const UserSettingMEX &values) const
{
    if (!isPBStyleText(values.PBStyle))
        return Status::error(msg::withReason(msg::kUserSettingMEXSaveFailed,
                                             QStringLiteral("StringToPBStyle(%1)").arg(values.PBStyle)));
    return updateUserColumns(userCode,
                             QStringLiteral("\"PBStyle\" = ?, \"AutoGenHMexparas\" = ?, \"AutoGenLMexparas\" = ?"),
                             {values.PBStyle, values.AutoGenHMexparas, values.AutoGenLMexparas},
                             msg::kUserSettingMEXSaveFailed);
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
    if (rows->size() != 1)
        return MarkWarningValues{};
    return readMarkWarning(rows->first());
}

Status Server::UpdateMarkWarningSetting(const QString &userCode, const MarkWarningValues &values) const
{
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
    if (Status ok = checkRuleRows(rules); !ok)
        return fail(ok.message());
    return rules;
}

Status Server::UpdateRulesToDB(const QList<FNMRuleRow> &rules) const
{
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
    auto rows = fetchAll(**session,
                         QStringLiteral("SELECT \"HC\", \"作姓常用音\", \"作名常用音\" FROM \"多音字常用音\" "
                                        "ORDER BY \"HC\""),
                         {});
    if (!rows)
        return fail(rows.message());
    QList<UsualReadingRow> readings;
    for (const QSqlRecord &r : *rows)
        readings << UsualReadingRow{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    return readings;
}

Status Server::TrySave多音字常用音ToDB(const QList<UsualReadingRow> &rows) const
{
    return replaceAllInTransaction(m_config, msg::kUsualReadingsSaveFailed, rows, checkUsualReadingRows,
                                   replaceUsualReadings);
}

// ------------------------------------------------------------------------------------------
// Administration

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
    auto existing = (*session)->exec(QStringLiteral("SELECT 1 FROM \"Users\" WHERE \"UserCode\" = ?"), {userCode});
    if (!existing)
        return existing.status();
    if (existing->next())
        return Status::error(QStringLiteral("帐号%1已存在").arg(userCode));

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

Status Server::setUserDisabled(const QString &userCode, bool disabled) const
{
    Status done = updateUserColumns(userCode, QStringLiteral("\"Disabled\" = ?"), {disabled}, msg::kOperationFailed);
    return done;
}

Status Server::resetPassword(const QString &userCode, const QString &password) const
{
    return TryChangePassword(userCode, password);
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
        codes << userCode;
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
