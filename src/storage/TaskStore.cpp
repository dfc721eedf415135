// Saved tasks: each task's whole state (TaskSnapshot.h) in one row of the user's
// "User(<code>).SavedInsts", beside its registration in "User(<code>).Insts". A save is one
// statement pair in one transaction, so a killed program leaves the previous row or the new
// one, never a mixture.

#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TaskSnapshot.h"
#include "storage/CoreAdapters.h"
#include "storage/Messages.h"
#include "storage/Server.h"
#include "storage/TableNames.h"
#include "storage/TaskState.h"

#include <QSqlRecord>

namespace fb::storage {

namespace {

// The SQLite form; on PostgreSQL the account's table is made with its task list
// ("FbPrepareAccount"), owned by its role.
const QString kSavedColumnsSQLite = QStringLiteral(
    " (\"InstID\" TEXT PRIMARY KEY, \"Snapshot\" BLOB NOT NULL, \"StudentCount\" INTEGER NOT NULL, "
    "\"TrackCount\" INTEGER NOT NULL, \"Executed\" INTEGER NOT NULL, "
    "\"SavedAt\" TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')))");

// Both names end up inside table names, as in instStudentsTable(userCode, instId), and SQL cannot
// take a table name as a bound value. The public methods that work on one task therefore run this
// check before they open a session. The user code is tested first, so when both names are bad the
// message speaks of the code.
Status checkNames(const QString &userCode, const QString &instId)
{
    if (!isValidUserCode(userCode))
        return Status::error(QStringLiteral("帐号\"%1\"无效").arg(userCode));
    if (!isValidInstID(instId))
        return Status::error(QStringLiteral("任务编号\"%1\"无效").arg(instId));
    return Status::ok();
}

// One wording for a missing task list, a missing row in it and a server-side delete that removed
// nothing, so that the three look the same to the user.
QString noSuchTask(const QString &instId)
{
    return QStringLiteral("没有编号为%1的任务").arg(instId);
}

// A time column as UTC: PostgreSQL hands timestamps, the SQLite tables hold ISO texts.
QDateTime timeOf(const QVariant &value)
{
    // A null column and a text that is not an ISO date both come back as an invalid QDateTime, not
    // as an error.
    if (value.isNull())
        return {};
    // Either form ends in UTC: the text "2024-05-01T08:30:00.250Z" is already UTC through its Z,
    // while a timestamp handed over as 16:30 at +08:00 becomes 08:30.
    QDateTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                         : QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Ok when the user's task list holds `instId`; otherwise why not.
Status requireRegistered(DbSession &session, const QString &userCode, const QString &instId)
{
    // The table is looked for first because a SELECT on a missing table would come back as a
    // database error, whereas a user without a task list simply has no such task.
    if (!session.hasTable(userInstsTable(userCode)))
        return Status::error(noSuchTask(instId));
    auto q = session.exec(QStringLiteral("SELECT 1 FROM ") + session.quoted(userInstsTable(userCode)) +
                              QStringLiteral(" WHERE \"InstID\" = ?"),
                          {instId});
    if (!q)
        return q.status();
    // A query that ran but gave no row means the task is not in the list; a query that failed has
    // already returned its own status above.
    return q->next() ? Status::ok() : Status::error(noSuchTask(instId));
}

Status saveIn(DbSession &session, const QString &userCode, const QString &instId, const TInst &inst)
{
    // Opened before the registration check, so that the check and both writes belong to the same
    // transaction. Each early return below leaves without reaching commit().
    Transaction transaction(session);
    if (!transaction.started())
        return Status::error(transaction.error());
    if (Status known = requireRegistered(session, userCode, instId); !known)
        return known;
    // The check above must come first: writeTaskState() does not notice an unregistered task. Its
    // UPDATE of the brief would match no row and still succeed, and the inserted state would never
    // show in listIn(), which starts from the task list.
    if (Status written = detail::writeTaskState(session, userCode, instId, inst); !written)
        return written;
    return transaction.commit();
}

// Tells two failures apart: a task that is not registered, and one that is registered but has no
// stored state yet. It only reads, so it opens no transaction.
Result<std::unique_ptr<TInst>> openIn(DbSession &session, const QString &userCode, const QString &instId)
{
    if (Status known = requireRegistered(session, userCode, instId); !known)
        return known;
    const QString saved = userSavedInstsTable(userCode);
    // On SQLite this table appears with the user's first save, so its absence means that no task
    // of this user has been saved.
    if (!session.hasTable(saved))
        return Status::error(msg::kTaskNeverSaved);
    auto q = session.exec(QStringLiteral("SELECT \"Snapshot\" FROM ") + session.quoted(saved) +
                              QStringLiteral(" WHERE \"InstID\" = ?"),
                          {instId});
    if (!q)
        return q.status();
    // The table can exist because another task was saved, so a missing row still has to be told
    // apart from a failed query.
    if (!q->next())
        return Status::error(msg::kTaskNeverSaved);
    // The id is set from the argument after decoding, so the opened task carries the id it was
    // asked for, whatever the snapshot holds.
    auto inst = decodeTask(q->value(0).toByteArray());
    if (!inst)
        return inst.status();
    (*inst)->SetID(instId);
    return inst;
}

// On SQLite the saved state, the roster table and the registration go in that order within one
// transaction; on PostgreSQL one function call replaces the three statements. A failure on the way
// returns before commit().
Status deleteIn(DbSession &session, const QString &userCode, const QString &instId)
{
    Transaction transaction(session);
    if (!transaction.started())
        return Status::error(transaction.error());
    // Needed because the SQLite statements below also succeed when they match nothing, so deleting
    // an unknown task would otherwise be reported as done.
    if (Status known = requireRegistered(session, userCode, instId); !known)
        return known;
    // On a server only the owner role may drop the roster: its function removes all three.
    if (session.engine() == DbEngine::PostgreSQL) {
        auto removed = session.exec(QStringLiteral("SELECT \"FbDeleteInst\"(?, ?)"), {userCode, instId});
        if (!removed)
            return removed.status();
        // A call that ran is not yet a deletion: no row, or a first column that is false, is
        // reported as an unknown task and nothing is committed.
        if (!removed->next() || !removed->value(0).toBool())
            return Status::error(noSuchTask(instId));
        return transaction.commit();
    }
    // A user who never saved a task may lack this table, and a DELETE on a missing table would
    // fail and block the removal.
    if (session.hasTable(userSavedInstsTable(userCode))) {
        if (auto q = session.exec(QStringLiteral("DELETE FROM ") + session.quoted(userSavedInstsTable(userCode)) +
                                      QStringLiteral(" WHERE \"InstID\" = ?"),
                                  {instId});
            !q)
            return q.status();
    }
    // IF EXISTS lets a registered task without a roster table be deleted too. SQLite treats DROP
    // TABLE as part of the transaction, so the roster is not lost if the next statement fails.
    if (auto q = session.exec(QStringLiteral("DROP TABLE IF EXISTS ") +
                              session.quoted(instStudentsTable(userCode, instId)));
        !q)
        return q.status();
    if (auto q = session.exec(QStringLiteral("DELETE FROM ") + session.quoted(userInstsTable(userCode)) +
                                  QStringLiteral(" WHERE \"InstID\" = ?"),
                              {instId});
        !q)
        return q.status();
    return transaction.commit();
}

Result<QList<SavedTaskInfo>> listIn(DbSession &session, const QString &userCode)
{
    QList<SavedTaskInfo> tasks;
    // A user without a task list gets an empty list, not an error.
    if (!session.hasTable(userInstsTable(userCode)))
        return tasks;
    // A statement cannot join a table that does not exist, so this flag chooses between two forms
    // of the query. Columns 0 to 3 mean the same in both; columns 4 to 7 exist only in the joined
    // form.
    const bool anySaved = session.hasTable(userSavedInstsTable(userCode));
    // The LEFT JOIN keeps registered tasks that have no saved row and gives them nulls in the
    // columns of s. An inner join would drop them from the list.
    const QString sql = anySaved
        ? QString(QStringLiteral("SELECT i.\"InstID\", i.\"TaskBrief\", i.\"TrackCount\", i.\"CreatedAt\", s.\"SavedAt\", "
                         "s.\"StudentCount\", s.\"TrackCount\", s.\"Executed\" FROM ") +
              session.quoted(userInstsTable(userCode)) + QStringLiteral(" i LEFT JOIN ") +
              session.quoted(userSavedInstsTable(userCode)) +
              QStringLiteral(" s ON s.\"InstID\" = i.\"InstID\" ORDER BY i.\"InstID\""))
        : QString(QStringLiteral("SELECT \"InstID\", \"TaskBrief\", \"TrackCount\", \"CreatedAt\" FROM ") +
              session.quoted(userInstsTable(userCode)) + QStringLiteral(" ORDER BY \"InstID\""));
    auto q = session.exec(sql);
    if (!q)
        return q.status();
    while (q->next()) {
        SavedTaskInfo t;
        t.InstID = q->value(0).toString();
        t.TaskBrief = q->value(1).toString();
        t.TrackCount = q->value(2).toInt();
        t.CreatedAt = timeOf(q->value(3));
        // anySaved is tested first because the short query has no column 4. In the joined form
        // "SavedAt" is declared NOT NULL on SQLite, so a null there means the join found no saved
        // row.
        t.Saved = anySaved && !q->value(4).isNull();
        if (t.Saved) {
            t.ChangedAt = timeOf(q->value(4));
            t.StudentCount = q->value(5).toInt();
            // Replaces the count taken from the registration: a task registered with 6 tracks and
            // last saved with 8 is listed with 8.
            t.TrackCount = q->value(6).toInt();
            t.Executed = q->value(7).toBool();
        }
        tasks << t;
    }
    // A task never saved counts its roster.
    for (SavedTaskInfo &t : tasks) {
        // The id comes from the table here, not through checkNames(), and is about to become part
        // of a table name, so it is validated first. A task with an invalid id or no roster table
        // stays in the list; only its count is left at the default.
        if (t.Saved || !isValidInstID(t.InstID) || !session.hasTable(instStudentsTable(userCode, t.InstID)))
            continue;
        auto count = session.exec(QStringLiteral("SELECT count(*) FROM ") +
                                  session.quoted(instStudentsTable(userCode, t.InstID)));
        // One count that fails makes the whole listing fail, so the caller never gets a list with
        // some counts silently missing.
        if (!count)
            return count.status();
        if (count->next())
            t.StudentCount = count->value(0).toInt();
    }
    return tasks;
}

} // namespace

// Opens no transaction of its own: the state and the brief are two statements, and only the
// caller's transaction makes them take effect together.
Status detail::writeTaskState(DbSession &session, const QString &userCode, const QString &instId, const TInst &inst)
{
    // Refused before anything is written. QString::size() counts UTF-16 units, so 255 ordinary
    // Chinese characters pass, while a character outside the basic plane counts as two.
    if (inst.TaskBrief().size() > 255)
        return Status::error(QStringLiteral("任务名称超过255个字符"));
    const QByteArray snapshot = encodeTask(inst);
    const QString saved = session.quoted(userSavedInstsTable(userCode));
    // Runs on each save and does nothing once the table exists.
    if (session.engine() == DbEngine::SQLite) {
        if (auto made = session.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + saved + kSavedColumnsSQLite);
            !made)
            return made.status();
    }
    // This is SQL text that becomes part of the statement, not a bound value, so the time is taken
    // from the database's clock and not from this program's.
    const QString now = session.engine() == DbEngine::SQLite
        ? QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', 'now')")
        : QStringLiteral("now()");
    // Five values are bound to the five question marks; the sixth column takes the time
    // expression. On a second save the id conflicts, and the existing row takes over the new
    // values through "excluded", the row that could not be inserted. The counts are stored beside
    // the snapshot so that listIn() can show them without decoding it.
    auto written = session.exec(
        QStringLiteral("INSERT INTO ") + saved +
            QStringLiteral(" (\"InstID\", \"Snapshot\", \"StudentCount\", \"TrackCount\", \"Executed\", \"SavedAt\") "
                           "VALUES (?, ?, ?, ?, ?, ") + now +
            QStringLiteral(") ON CONFLICT (\"InstID\") DO UPDATE SET \"Snapshot\" = excluded.\"Snapshot\", "
                           "\"StudentCount\" = excluded.\"StudentCount\", \"TrackCount\" = excluded.\"TrackCount\", "
                           "\"Executed\" = excluded.\"Executed\", \"SavedAt\" = excluded.\"SavedAt\""),
        {instId, snapshot, inst.Students()->Count(), inst.TrackCount(), inst.Executed()});
    if (!written)
        return written.status();
    // The brief is shown from the task list, so it has to follow the name in the saved task;
    // otherwise a renamed task would keep its old name in listIn().
    return session
        .exec(QStringLiteral("UPDATE ") + session.quoted(userInstsTable(userCode)) +
                  QStringLiteral(" SET \"TaskBrief\" = ? WHERE \"InstID\" = ?"),
              {inst.TaskBrief(), instId})
        .status();
}

// Each failure, from the name check to the commit, passes through `fail`, so the user reads one
// heading for the operation followed by the particular reason.
Status Server::saveTask(const QString &userCode, const QString &instId, const TInst &inst) const
{
    const auto fail = [](const QString &why) { return Status::error(msg::withReason(msg::kSaveTaskFailed, why)); };
    if (Status ok = checkNames(userCode, instId); !ok)
        return fail(ok.message());
    auto session = open();
    if (!session)
        return fail(session.message());
    // The first star unwraps the Result, the second the session it holds. The session stays alive
    // until this method returns, after saveIn() has ended its transaction.
    if (Status saved = saveIn(**session, userCode, instId, inst); !saved)
        return fail(saved.message());
    return Status::ok();
}

Result<std::unique_ptr<TInst>> Server::openTask(const QString &userCode, const QString &instId) const
{
    const auto fail = [](const QString &why) {
        return Result<std::unique_ptr<TInst>>::error(msg::withReason(msg::kOpenTaskFailed, why));
    };
    if (Status ok = checkNames(userCode, instId); !ok)
        return fail(ok.message());
    auto session = open();
    if (!session)
        return fail(session.message());
    // Only the message of an inner failure is kept; it is wrapped into a new Result under the
    // heading for opening.
    auto inst = openIn(**session, userCode, instId);
    if (!inst)
        return fail(inst.message());
    return inst;
}

Status Server::deleteTask(const QString &userCode, const QString &instId) const
{
    const auto fail = [](const QString &why) { return Status::error(msg::withReason(msg::kDeleteTaskFailed, why)); };
    if (Status ok = checkNames(userCode, instId); !ok)
        return fail(ok.message());
    auto session = open();
    if (!session)
        return fail(session.message());
    if (Status deleted = deleteIn(**session, userCode, instId); !deleted)
        return fail(deleted.message());
    return Status::ok();
}

Result<QList<SavedTaskInfo>> Server::listSavedTasks(const QString &userCode) const
{
    const auto fail = [](const QString &why) {
        return Result<QList<SavedTaskInfo>>::error(msg::withReason(msg::kListTasksFailed, why));
    };
    // No task id is involved here, so the user code is checked directly and not through
    // checkNames().
    if (!isValidUserCode(userCode))
        return fail(QStringLiteral("帐号\"%1\"无效").arg(userCode));
    auto session = open();
    if (!session)
        return fail(session.message());
    auto tasks = listIn(**session, userCode);
    if (!tasks)
        return fail(tasks.message());
    return tasks;
}

// Leaves the work to registerNewInst(), passing a NullProgress for the progress argument it
// requires. On success the caller gets the id the task was registered under and needs it for later
// calls such as openTask().
Result<QString> Server::registerImportedTask(const QString &userCode, TInst &inst) const
{
    NullProgress progress;
    const RegistrationOutcome registered = registerNewInst(*this, userCode, inst, progress);
    if (!registered.status)
        return Result<QString>::error(msg::withReason(msg::kImportTaskFailed, registered.status.message()));
    return registered.InstID;
}

} // namespace fb::storage
