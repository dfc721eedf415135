// Task creation: the server's "NewInst" (a PostgreSQL function; on SQLite the same steps
// here), the roster upload and the task's first save, all in one transaction, so a failure
// or a killed process leaves no half task behind.

#include "storage/Messages.h"
#include "storage/Server.h"
#include "storage/TableNames.h"
#include "storage/TaskState.h"

#include <QDateTime>

#include <csignal>
#include <cmath>
#include <limits>

namespace fb::storage {

namespace {

// The kill test stops the process dead at a named step of creation (QUENORFB_TEST_KILL_AT =
// registered, roster or saved), as a power cut or `kill -9` would, to see that nothing of
// the task stays.
void killPointForTests(const char *step)
{
    // The variable is read once, at the first call; changing it later in the same process has no
    // effect.
    static const QByteArray wanted = qgetenv("QUENORFB_TEST_KILL_AT");
    // SIGKILL cannot be caught, so no destructor runs and no rollback is sent; the database has to
    // discard the open transaction by itself.
    if (!wanted.isEmpty() && wanted == step)
        std::raise(SIGKILL);
}

const QString kXingming = QStringLiteral("Xingming");
const QString kMark = QStringLiteral("Mark");

// Runs before a connection is opened. It guards what later steps build on: the code becomes part
// of table names, and the roster's columns become the column list of the INSERT.
Status checkRegistration(const TaskRegistration &t, const Roster &roster)
{
    if (!isValidUserCode(t.UserCode))
        return Status::error(QStringLiteral("帐号\"%1\"不能用于任务表名（只允许1到10个字母、数字或 _ . - 字符）")
                                 .arg(t.UserCode));
    if (t.TaskBrief.size() > 255)
        return Status::error(QStringLiteral("任务名称超过255个字符"));
    // The upper limit is 32767, the largest smallint, so the cast in newInstPostgreSQL() cannot
    // overflow.
    if (t.TrackCount < 1 || t.TrackCount > std::numeric_limits<qint16>::max())
        return Status::error(QStringLiteral("分班轨数%1无效").arg(t.TrackCount));
    if (!isPBStyleText(t.PBStyle))
        return Status::error(QStringLiteral("StringToPBStyle(%1)").arg(t.PBStyle));
    if (!isPVStyleText(t.PVStyle))
        return Status::error(QStringLiteral("PVStyle %1 无效").arg(t.PVStyle));
    if (!roster.columns.contains(kXingming))
        return Status::error(QStringLiteral("名单缺少Xingming列"));
    // Only Xingming and Mark are accepted. indexOf() finds the first occurrence, so a repeat shows
    // as a different index: in Xingming, Mark, Mark the last one has i = 2 but is found at 1. Mark
    // may be left out.
    for (qsizetype i = 0; i < roster.columns.size(); ++i) {
        const QString &c = roster.columns.at(i);
        if ((c != kXingming && c != kMark) || roster.columns.indexOf(c) != i)
            return Status::error(QStringLiteral("名单列\"%1\"无效或重复").arg(c));
    }
    return Status::ok();
}

// The identifier is the local time as 14 digits, unless the last one is already as late, as with
// two tasks in one second or a clock set back. Then it is the last one plus one: after an id
// ending in 0959 comes 0960, which is no clock time but still unique and in order.
QString newInstIdAfter(const QString &lastId)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    bool numeric = false;
    const qint64 last = lastId.toLongLong(&numeric);
    // Comparing as text is correct because both sides have 14 digits. With no earlier task lastId
    // is empty, fails the length test, and the time stamp is used.
    if (lastId.size() == 14 && numeric && lastId >= stamp)
        return QStringLiteral("%1").arg(last + 1, 14, 10, QLatin1Char('0'));
    return stamp;
}

// The SQLite form of "NewInst", inside the caller's transaction.
Result<QString> newInstSQLite(DbSession &session, const TaskRegistration &t)
{
    auto user = session.exec(QStringLiteral("SELECT 1 FROM \"Users\" WHERE \"UserCode\" = ? AND \"Disabled\" = 0"),
                             {t.UserCode});
    if (!user)
        return user.status();
    if (!user->next())
        return Result<QString>::error(QStringLiteral("NewInst: no enabled user with this code"));
    const QString list = session.quoted(userInstsTable(t.UserCode));
    // The account's first task creates its list; later ones find it there. It has to exist before
    // the max() query below can run.
    auto made = session.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + list +
                             QStringLiteral(" (\"InstID\" TEXT PRIMARY KEY, \"TaskBrief\" TEXT NOT NULL, "
                                            "\"TrackCount\" INTEGER NOT NULL, \"PBStyle\" TEXT NOT NULL, "
                                            "\"PVStyle\" TEXT NOT NULL, \"XingmingYinEnabled\" INTEGER NOT NULL, "
                                            "\"CreatedAt\" TEXT NOT NULL DEFAULT "
                                            "(strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))"));
    if (!made)
        return made.status();
    auto last = session.exec(QStringLiteral("SELECT max(\"InstID\") FROM ") + list);
    if (!last)
        return last.status();
    // max() over an empty table still returns one row holding NULL, which becomes the empty string
    // newInstIdAfter() expects for a first task.
    const QString id = newInstIdAfter(last->next() ? last->value(0).toString() : QString());
    auto inserted = session.exec(QStringLiteral("INSERT INTO ") + list +
                                     QStringLiteral(" (\"InstID\", \"TaskBrief\", \"TrackCount\", \"PBStyle\", "
                                                    "\"PVStyle\", \"XingmingYinEnabled\") VALUES (?, ?, ?, ?, ?, ?)"),
                                 {id, t.TaskBrief, t.TrackCount, t.PBStyle, t.PVStyle, t.XingmingYinEnabled});
    if (!inserted)
        return inserted.status();
    // There is no IF NOT EXISTS here, so a leftover roster table of the same name makes creation
    // fail instead of mixing two rosters. SN1 numbers the students in upload order.
    auto roster = session.exec(QStringLiteral("CREATE TABLE ") + session.quoted(instStudentsTable(t.UserCode, id)) +
                               QStringLiteral(" (\"SN1\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "\"Xingming\" TEXT NOT NULL, \"Mark\" REAL)"));
    if (!roster)
        return roster.status();
    return id;
}

Result<QString> newInstPostgreSQL(DbSession &session, const TaskRegistration &t)
{
    // The cast is needed because PostgreSQL does not narrow an integer to smallint by itself when
    // it looks for a matching function.
    auto q = session.exec(QStringLiteral("SELECT \"NewInst\"(?, ?, CAST(? AS smallint), ?, ?, ?)"),
                          {t.UserCode, t.TaskBrief, t.TrackCount, t.PBStyle, t.PVStyle, t.XingmingYinEnabled});
    if (!q)
        return q.status();
    if (!q->next() || q->value(0).isNull())
        return Result<QString>::error(QStringLiteral("NewInst returned no identifier"));
    return q->value(0).toString();
}

// One row's values in the roster's column order, or why the row cannot be stored.
Result<QVariantList> rowValues(const Roster &roster, qsizetype index)
{
    const QVariantList &row = roster.rows.at(index);
    const auto fail = [&](const QString &what) {
        return Result<QVariantList>::error(QStringLiteral("第%1名学生: %2").arg(index + 1).arg(what));
    };
    // Values are bound by position, so a row that is too short or too long is refused before any
    // of it is bound.
    if (row.size() != roster.columns.size())
        return fail(QStringLiteral("应有%1个值, 实有%2个").arg(roster.columns.size()).arg(row.size()));
    QVariantList values;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QVariant &v = row.at(c);
        if (roster.columns.at(c) == kXingming) {
            values << (v.isNull() ? QString() : v.toString());
            continue;
        }
        // A missing or blank mark becomes a NULL of type double, which keeps "no mark" apart from
        // a mark of 0.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            values << QVariant(QMetaType::fromType<double>());
            continue;
        }
        bool ok = false;
        const double mark = v.toDouble(&ok);
        if (!ok || !std::isfinite(mark))
            return fail(QStringLiteral("总分\"%1\"不是数值").arg(v.toString()));
        values << mark;
    }
    return values;
}

// The INSERT is prepared once and run again for each student with new values. The caller owns the
// transaction and the progress sink's begin() and finish(); this function only advances the sink
// and stops at the first error.
Status uploadRoster(DbSession &session, const QString &table, const Roster &roster,
                    ProgressSink &progress, const CancelToken *cancel)
{
    QStringList quotedColumns;
    QStringList marks;
    for (const QString &c : roster.columns) {
        quotedColumns << session.quoted(c);
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(session.db());
    if (!insert.prepare(QStringLiteral("INSERT INTO ") + session.quoted(table) + QStringLiteral(" (") +
                        quotedColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return Status::error(sqlErrorText(insert));
    for (qsizetype i = 0; i < roster.rows.size(); ++i) {
        // Cancelling is noticed between rows. It returns an error like any other, so the caller
        // never reaches the commit.
        if (cancel && cancel->isCancelled())
            return Status::error(QStringLiteral("上传已取消"));
        auto values = rowValues(roster, i);
        if (!values)
            return values.status();
        for (qsizetype c = 0; c < values->size(); ++c)
            insert.bindValue(int(c), bindable(values->at(c)));
        if (!insert.exec())
            return Status::error(QStringLiteral("第%1名学生: %2").arg(i + 1).arg(sqlErrorText(insert)));
        progress.advance(int(i + 1));
        // The kill point lies after the middle row has been inserted: with 5 students at i = 2,
        // the third. An empty roster never reaches it.
        if (i == roster.rows.size() / 2)
            killPointForTests("roster");
    }
    return Status::ok();
}

// Calls finish() on the sink however the upload ends.
struct ProgressScope {
    ProgressSink &sink;
    ~ProgressScope() { sink.finish(); }
};

} // namespace

// The names decide the number of rows. With 3 names and 2 marks the third student gets a NULL
// mark; surplus marks are ignored.
Roster Roster::namesAndMarks(const QStringList &names, const QList<std::optional<double>> &marks)
{
    Roster roster;
    roster.columns = {kXingming, kMark};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QVariant mark(QMetaType::fromType<double>());
        if (i < marks.size() && marks.at(i).has_value())
            mark = *marks.at(i);
        roster.rows.append(QVariantList{names.at(i), mark});
    }
    return roster;
}

RegistrationOutcome Server::TrySaveNewInstToDB(const TaskRegistration &task, const Roster &roster,
                                               ProgressSink &progress, const CancelToken *cancel,
                                               const TInst *firstSave) const
{
    QString instId;
    // instId is captured by reference, so failures before an identifier is accepted report an
    // empty one, and later failures report the identifier of the task that was withdrawn.
    const auto fail = [&instId](const QString &reason) {
        return RegistrationOutcome{Status::error(msg::withReason(msg::kCreateTaskFailed, reason)), instId, false};
    };
    if (Status ok = checkRegistration(task, roster); !ok)
        return fail(ok.message());
    auto session = open();
    if (!session)
        return fail(session.message());
    Transaction transaction(**session);
    if (!transaction.started())
        return fail(transaction.error());
    auto id = (*session)->engine() == DbEngine::SQLite ? newInstSQLite(**session, task)
                                                       : newInstPostgreSQL(**session, task);
    // The identifier is checked even when the call succeeded, because it becomes part of the
    // roster table's name next.
    if (!id || !isValidInstID(*id))
        return fail(msg::withReason(msg::kNewInstFailed,
                                    id ? QStringLiteral("NewInst returned \"%1\"").arg(*id) : id.message()));
    instId = *id;
    killPointForTests("registered");

    progress.begin(msg::kRosterScanTitle, int(roster.rows.size()));
    // Declared after begin(), so the earlier failures do not call finish() on a sink that was
    // never started. It lasts to the end of the method, which means finish() comes after the first
    // save and the commit.
    const ProgressScope scope{progress};
    if (Status uploaded = uploadRoster(**session, instStudentsTable(task.UserCode, *id), roster, progress, cancel);
        !uploaded)
        return fail(QStringLiteral("学生名单上传失败，任务(InstID:%1)已全部撤回：%2").arg(*id, uploaded.message()));
    // Without a first save the task is registered with its roster alone.
    if (firstSave) {
        if (Status saved = detail::writeTaskState(**session, task.UserCode, *id, *firstSave); !saved)
            return fail(QStringLiteral("任务保存失败，任务(InstID:%1)已全部撤回：%2").arg(*id, saved.message()));
    }
    // By now the whole task is written but not committed, so a process killed here must still
    // leave nothing behind.
    killPointForTests("saved");
    // Nothing counts as created until the commit succeeds; the outcome's last field is true on
    // this path alone.
    if (Status committed = transaction.commit(); !committed)
        return fail(QStringLiteral("任务(InstID:%1)未能登记：%2").arg(*id, committed.message()));
    return RegistrationOutcome{Status::ok(), instId, true};
}

} // namespace fb::storage
