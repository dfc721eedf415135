#pragma once
// The store's operations as the program uses them: the account, the per-user settings, the
// shared rule book and usual readings, task registration and administration. Each operation
// opens its own connection (DbSession), binds every value as a parameter, writes several
// statements in one transaction, and closes the connection before it returns.
//
// Failures return a Status/Result whose first message line is the operation's fixed text
// (Messages.h) and whose second line, when present, says why (the server unreachable with its
// reason, the database's error, the bad row). Successes return no text; the windows show the
// matching success text from Messages.h.
//
// A Server holds only its connection settings: it may be copied and shared, and its operations
// may run on any thread (each makes its own connection there), e.g. off the window's thread.

#include "common/Progress.h"
#include "common/Result.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/UserRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace fb {
class TInst;
}

namespace fb::storage {

// The parameters of a task's registration (the server's "NewInst").
struct TaskRegistration {
    QString UserCode;               // the logged-in user's code
    QString TaskBrief;              // at most 255 characters
    int TrackCount = 0;             // 1 … 32767
    QString PBStyle;                // "分值" or "名次"
    QString PVStyle;                // "计数" or "拟值"
    bool XingmingYinEnabled = false;
};

// A task's roster as uploaded: named columns of the roster table ("Xingming", the name, and
// "Mark", the total mark) and one row of values per student in task order. A null QVariant
// is an empty value (a student without a total mark). "Xingming" is required.
struct Roster {
    QStringList columns;
    QList<QVariantList> rows;

    // The usual roster: names, and total marks where the task has a total subject
    // (`marks` empty: every mark stays empty; otherwise one entry per name).
    static Roster namesAndMarks(const QStringList &names,
                                const QList<std::optional<double>> &marks = {});
};

struct RegistrationOutcome {
    Status status;
    QString InstID;          // the identifier obtained, also when a later step failed
    bool registered = false; // the task stands in the user's task list (only on success)
};

// The widths of "UserLogs"."IP" and "City".
inline constexpr int kUserLogIPWidth = 64;
inline constexpr int kUserLogCityWidth = 255;

struct UserSummary {
    QString UserCode;
    bool Disabled = false;
    bool LegacyPassword = false;   // still holds an older server's digest
    bool IsAdmin = false;
    // "argon2id" or "legacy-digest" (the embedded store); "role" or, for an account of an
    // older server whose password has not been set since, "no-login" (PostgreSQL).
    QString PasswordForm;
    int TaskCount = 0;
};

struct TaskSummary {
    QString UserCode;
    QString InstID;
    QString TaskBrief;
    int TrackCount = 0;
    QString PBStyle;
    QString PVStyle;
    int StudentCount = 0;
};

// One task of the user's list (打开任务, `quenorfb tasks`).
struct SavedTaskInfo {
    QString InstID;
    QString TaskBrief;
    QDateTime CreatedAt;      // the registration, UTC
    QDateTime ChangedAt;      // the last save, UTC; invalid when the task was never saved
    int StudentCount = 0;
    int TrackCount = 0;
    bool Executed = false;    // divided
    // The task's whole state is stored (a task registered by an older version has only
    // its roster and cannot be opened).
    bool Saved = false;
};

class Server {
public:
    explicit Server(DbConfig config) : m_config(std::move(config)) {}
    const DbConfig &config() const { return m_config; }

    // The same store as the account `userCode` reaches it once logged in: on a PostgreSQL
    // server every later operation connects with the account's own role and password (the
    // settings file names only host, port and database); the embedded store needs no login.
    Server as(const QString &userCode, const QString &password) const;

    // --- The account ---------------------------------------------------------------------
    // The user's record when exactly one enabled row has this code (letter case aside: the
    // record carries the store's spelling, which names the user's tables) and the password
    // matches it (on a server: the account's role logs in with it, ServerRoles.h); else
    // msg::kLoginFailed (unknown code, wrong password, disabled account, two rows
    // with the code, server unreachable — the last with the reason). An older server's digest
    // is kept until the password is changed (Passwords.h).
    Result<UserInfo> TryLogin(const QString &userCode, const QString &password) const;
    // Stores an Argon2id string of `newPassword` (empty allowed), or on a server sets the
    // role's password (empty refused); failure msg::kOperationFailed.
    Status TryChangePassword(const QString &userCode, const QString &newPassword) const;
    // Every count must be an integer greater than 1; failure msg::kOperationFailed.
    Status TrySaveMenuedTracks(const QString &userCode, const QList<int> &tracks) const;
    Status TryEnableExecuteBest(const QString &userCode) const;
    Status TrySet预设班级Visible(const QString &userCode) const;
    Status TrySet预设班级UnVisible(const QString &userCode) const;
    // One row of "UserLogs"; failure carries the reason only (the log is written silently).
    // The address and city are cut to their columns' widths.
    Status WriteUserLog(const QString &userCode, const QString &ip, const QString &city,
                        const QString &operation, const QString &note = {}) const;

    // --- Per-user settings ---------------------------------------------------------------
    // Every engine setting of the account (the columns of the settings table), not checked
    // further; failure msg::kCKLoadFailed (no single row, a PBStyle other than 分值/名次).
    Result<EngineSettings> TryLoadEngineSettings(const QString &userCode) const;
    // The spread aims' tolerance (finite, > 0) and the weight new tasks give them (finite,
    // ≥ 0); failure msg::kSpreadAimSaveFailed, naming a value that cannot be used.
    Status TrySaveSpreadAim(const QString &userCode, double tolerance, double weight) const;
    // The extreme-mark defaults, in one transaction; failure msg::kUserSettingMEXSaveFailed.
    Status TrySaveUserSettingMEX(const QString &userCode, const UserSettingMEX &values) const;
    // The abnormal-mark warning; a code without exactly one row gives the defaults (all off,
    // cordons 0). Failure msg::kMarkWarningLoadFailed.
    Result<MarkWarningValues> LoadMarkWarningSetting(const QString &userCode) const;
    // Failure msg::kMarkWarningSaveFailed (also for cordons that are not finite numbers or a
    // code without a row).
    Status UpdateMarkWarningSetting(const QString &userCode, const MarkWarningValues &values) const;

    // --- Shared lists --------------------------------------------------------------------
    // The rule book in ItemIndex order; a position or kind text outside the known words fails
    // the load with msg::kRuleBookLoadFailed and names the row.
    Result<QList<FNMRuleRow>> LoadRulesFromDB() const;
    // Replaces the whole book in one transaction (ItemIndex = position); failure
    // msg::kRuleBookSaveFailed and the server keeps the previous book.
    Status UpdateRulesToDB(const QList<FNMRuleRow> &rules) const;
    // Every row of "多音字常用音", ordered by character; failure msg::kUsualReadingsLoadFailed.
    Result<QList<UsualReadingRow>> TryLoad多音字常用音FromDB() const;
    // Replaces every row in one transaction; failure msg::kUsualReadingsSaveFailed.
    Status TrySave多音字常用音ToDB(const QList<UsualReadingRow> &rows) const;

    // --- Task registration ---------------------------------------------------------------
    // Registers the task (the server's "NewInst"; on SQLite the same steps), uploads the
    // roster, reporting one part per row to `progress` under msg::kRosterScanTitle, and,
    // when `firstSave` is given, stores that state as the task's first save (see saveTask),
    // all in one transaction: a failure or a killed process leaves no trace of the task.
    // `cancel`, when given and set, stops the upload like a failure. On failure the message's
    // first line is msg::kCreateTaskFailed, and InstID the identifier NewInst gave, if any.
    RegistrationOutcome TrySaveNewInstToDB(const TaskRegistration &task, const Roster &roster,
                                           ProgressSink &progress, const CancelToken *cancel = nullptr,
                                           const TInst *firstSave = nullptr) const;

    // --- Saved tasks (the user's own tables) ---------------------------------------------
    // Stores the whole task (TaskSnapshot.h) under its registered identifier `instId`,
    // replacing the previous state, in one transaction: a failure or a killed process
    // leaves the previous state whole. Failure msg::kSaveTaskFailed.
    Status saveTask(const QString &userCode, const QString &instId, const TInst &inst) const;
    // The task as last saved, its ID set to `instId`. Failure msg::kOpenTaskFailed, with the
    // reason (unknown identifier, never saved, damaged state).
    Result<std::unique_ptr<TInst>> openTask(const QString &userCode, const QString &instId) const;
    // Removes the task's registration, its roster and its saved state, in one transaction
    // (on a server through its "FbDeleteInst": only the owner role may drop the roster).
    // Failure msg::kDeleteTaskFailed (also for an identifier the user has not).
    Status deleteTask(const QString &userCode, const QString &instId) const;
    // The user's tasks, oldest first; empty for a user without tasks.
    // Failure msg::kListTasksFailed.
    Result<QList<SavedTaskInfo>> listSavedTasks(const QString &userCode) const;
    // Registers `inst` (e.g. read from a task file) as a new task of the user with its
    // roster and its first save in one transaction, and sets its ID; returns the
    // identifier. Failure msg::kImportTaskFailed, and nothing of the task stays.
    Result<QString> registerImportedTask(const QString &userCode, TInst &inst) const;

    // --- Administration (quenorfb-admin) -------------------------------------------------
    Status createOrUpgradeSchema(const SeedData &seeds) const;
    Result<int> schemaVersion() const;
    // A new enabled account with newAccountDefaults(); the code must satisfy isValidUserCode.
    Status addUser(const QString &userCode, const QString &password) const;
    // The administrator's commands take a code in any letter case.
    Result<QString> storedUserCode(const QString &userCode) const;
    Status setUserDisabled(const QString &userCode, bool disabled) const;
    // The account may edit the shared lists (on a server: its role joins the administrators'
    // group, which alone may change them).
    Status setUserAdmin(const QString &userCode, bool admin) const;
    Status resetPassword(const QString &userCode, const QString &password) const;
    Result<QList<UserSummary>> listUsers() const;
    // Every task of `userCode`, or of every user when empty, in identifier order.
    Result<QList<TaskSummary>> listTasks(const QString &userCode = {}) const;
    // Replaces the rule book and/or the usual readings (a null optional leaves it).
    Status reseed(const std::optional<QList<FNMRuleRow>> &rules,
                  const std::optional<QList<UsualReadingRow>> &readings) const;

private:
    Result<std::unique_ptr<DbSession>> open() const { return DbSession::open(m_config); }
    Result<UserInfo> loginWithRole(const QString &userCode, const QString &password) const;
    // The administrator's change of one column of an account named in any letter case; on a
    // server `rolePart` then changes the account's role to match.
    Status changeAccount(const QString &userCode, const QString &assignment, const QVariant &value,
                         const std::function<Status(DbSession &, const QString &role)> &rolePart) const;
    Status updateUserColumns(const QString &userCode, const QString &assignments,
                             const QVariantList &values, const QString &failureText) const;
    DbConfig m_config;
};

} // namespace fb::storage
