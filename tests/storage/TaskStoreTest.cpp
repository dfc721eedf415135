// Saved tasks on both engines: save, reopen exactly, list, delete; a save killed half-way;
// a store of the previous schema; on PostgreSQL, one teacher against another's tasks.

#include "StoreFixture.h"

#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TaskFile.h"
#include "storage/CoreAdapters.h"
#include "storage/Messages.h"
#include "storage/Schema.h"
#include "storage/TableNames.h"
#include "support/TaskBuilder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace fb::storage::test {
namespace {

using fb::test::classesOf;

// Only OTCK is set here; every other setting keeps its default. All tasks from dividedTask carry
// these settings, so they are stored and reopened along with the task.
EngineSettings quickSettings()
{
    EngineSettings s;
    s.OTCK = 20000;
    return s;
}

// Builds a task and divides it with a random source seeded with 4 and a token that nobody cancels.
// A failed division is recorded but the task is still returned, because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::unique_ptr<TInst> dividedTask(int students = 60, int tracks = 4)
{
    auto inst = fb::test::variedTask(23, students, tracks, pvs计数, quickSettings());
    inst->SetTaskBrief(QStringLiteral("2026新生.Sheet1"));
    auto random = RandomSource::seeded(4);
    CancelToken never;
    EXPECT_TRUE(inst->Execute(0, random, NullProgress::instance(), never).isOk());
    return inst;
}

// Exchanges the first student with the first free one in another class.
void exchangeOne(TInst &inst)
{
    TStudent *a = inst.Students()->at(0);
    for (const auto &s : *inst.Students()) {
        // The partner must sit in another class, or the exchange would change nothing to save, and
        // must have no preset (bwkUnmeaning).
        if (s->SettledBan() != a->SettledBan() && s->BWK() == bwkUnmeaning) {
            a->ExchangeWithAnother(s.get());
            return;
        }
    }
    // Reached only when no student qualifies; the task is then unchanged, and the test fails here
    // instead of passing on a save of the same state.
    ADD_FAILURE() << "no partner for an exchange";
}

class TaskStoreTest : public StoreWithUserTest {
protected:
    // The store as the account t001 uses it (on PostgreSQL through its own role).
    Server account(const QString &code = QStringLiteral("t001"), const QString &password = QStringLiteral("pw"))
    {
        // The SQLite run has no login of its own: code and password go unused and the caller gets
        // a copy of the fixture's server.
        if (GetParam() == DbEngine::SQLite)
            return server();
        // The login is tried before switching to the account, so wrong credentials show up here
        // with their message and not as a puzzling failure of a later operation.
        auto user = server().TryLogin(code, password);
        EXPECT_TRUE(user.isOk()) << user.message().toStdString();
        return server().as(code, password);
    }

    // Registers the task for t001 whatever account `store` works as, and hands back the new id. A
    // failure is recorded without stopping the test, so the id is only meaningful when the status
    // was good.
    QString registered(const Server &store, TInst &inst)
    {
        const RegistrationOutcome outcome = registerNewInst(store, QStringLiteral("t001"), inst, NullProgress::instance());
        EXPECT_TRUE(outcome.status.isOk()) << outcome.status.message().toStdString();
        return outcome.InstID;
    }

    // Opens the stored task as t001 and compares it with the one in memory. The evaluation is
    // compared without a tolerance, so the store has to give back exactly the same number. The
    // ASSERT leaves only this helper: after a failed open the calling test goes on.
    void expectSame(const Server &store, const QString &id, const TInst &expected)
    {
        auto opened = store.openTask(QStringLiteral("t001"), id);
        ASSERT_TRUE(opened.isOk()) << opened.message().toStdString();
        EXPECT_EQ((*opened)->ID(), id);
        EXPECT_EQ(classesOf(**opened), classesOf(expected));
        EXPECT_EQ((*opened)->EVBook()->Evaluation(), expected.EVBook()->Evaluation());
        EXPECT_EQ((*opened)->TaskBrief(), expected.TaskBrief());
        EXPECT_EQ((*opened)->Executed(), expected.Executed());
    }
};

TEST_P(TaskStoreTest, ASavedTaskReopensExactlyListsAndIsDeleted)
{
    // From here on the test works through the account's own view of the store; the fixture's
    // server() is left for the administrator's work.
    const Server store = account();
    auto inst = dividedTask();
    const QString id = registered(store, *inst);
    ASSERT_FALSE(id.isEmpty());

    // Listed before any call of saveTask, so what is found here comes from the registration alone.
    auto listed = store.listSavedTasks(QStringLiteral("t001"));
    ASSERT_TRUE(listed.isOk()) << listed.message().toStdString();
    ASSERT_EQ(listed->size(), 1);
    // The creation stored the task's state with its registration.
    EXPECT_TRUE(listed->at(0).Saved);
    EXPECT_EQ(listed->at(0).StudentCount, 60);
    expectSame(store, id, *inst);

    // Saving the same state again must succeed and change nothing that a reopened task shows.
    ASSERT_TRUE(store.saveTask(QStringLiteral("t001"), id, *inst).isOk());
    expectSame(store, id, *inst);

    // A hand exchange and a new brief, saved over the first state.
    exchangeOne(*inst);
    inst->SetTaskBrief(QStringLiteral("2026新生（调整后）"));
    const Status saved = store.saveTask(QStringLiteral("t001"), id, *inst);
    ASSERT_TRUE(saved.isOk()) << saved.message().toStdString();
    // The exchange altered the classes and the brief altered the text, so leftovers of the first
    // state would show in this comparison.
    expectSame(store, id, *inst);

    listed = store.listSavedTasks(QStringLiteral("t001"));
    ASSERT_TRUE(listed.isOk());
    // Still one entry after a registration and two saves: a save replaces the stored state under
    // its id and adds no second task.
    ASSERT_EQ(listed->size(), 1);
    const SavedTaskInfo &t = listed->at(0);
    EXPECT_EQ(t.InstID, id);
    EXPECT_EQ(t.TaskBrief, QStringLiteral("2026新生（调整后）"));
    EXPECT_TRUE(t.Saved);
    EXPECT_TRUE(t.Executed);
    EXPECT_EQ(t.StudentCount, 60);
    EXPECT_EQ(t.TrackCount, 4);
    ASSERT_TRUE(t.CreatedAt.isValid());
    ASSERT_TRUE(t.ChangedAt.isValid());
    // Compared in whole seconds and with equality allowed, because creation and last change can
    // fall within the same second.
    EXPECT_LE(t.CreatedAt.toSecsSinceEpoch(), t.ChangedAt.toSecsSinceEpoch());
    // Two minutes either way leave room for a slow run or a server clock slightly off, while local
    // time stored as UTC would miss by far more in zones away from UTC.
    EXPECT_LE(qAbs(t.ChangedAt.secsTo(QDateTime::currentDateTimeUtc())), 120);

    const Status deleted = store.deleteTask(QStringLiteral("t001"), id);
    ASSERT_TRUE(deleted.isOk()) << deleted.message().toStdString();
    EXPECT_TRUE(store.listSavedTasks(QStringLiteral("t001"))->isEmpty());
    // Opening a deleted task must fail with the operation's fixed text on the first line and name
    // the id further on.
    auto gone = store.openTask(QStringLiteral("t001"), id);
    ASSERT_FALSE(gone.isOk());
    EXPECT_EQ(firstLine(gone.message()), msg::kOpenTaskFailed);
    EXPECT_TRUE(gone.message().contains(id));
    // Deletion has to drop the task's own roster table as well as its list entry; a raw session
    // looks for it because the operations no longer reach the task.
    EXPECT_FALSE(raw()->hasTable(instStudentsTable(QStringLiteral("t001"), id)));
    // Deleting is not repeatable: the second call finds no task and reports failure.
    EXPECT_EQ(firstLine(store.deleteTask(QStringLiteral("t001"), id).message()), msg::kDeleteTaskFailed);
}

TEST_P(TaskStoreTest, UnknownBadOrDamagedTasksAreRefusedWithTheOperationsText)
{
    const Server store = account();
    auto inst = dividedTask(20, 2);
    const QString id = registered(store, *inst);
    ASSERT_TRUE(store.saveTask(QStringLiteral("t001"), id, *inst).isOk());

    // Fourteen digits, the same length as an id such as 20240901080000, so the refusal is about a
    // task that does not exist and not about the form of the id.
    const Status unknown = store.saveTask(QStringLiteral("t001"), QStringLiteral("99999999999999"), *inst);
    EXPECT_EQ(firstLine(unknown.message()), msg::kSaveTaskFailed);
    EXPECT_TRUE(unknown.message().contains(QStringLiteral("没有编号为99999999999999的任务")));
    // Three malformed ids: one carrying SQL, an empty one, and one of fifteen digits, one longer
    // than the ids used here. Save, open and delete must each answer with their own fixed text.
    for (const QString &bad : {QStringLiteral("1; DROP TABLE x"), QString(), QStringLiteral("123456789012345")}) {
        EXPECT_EQ(firstLine(store.saveTask(QStringLiteral("t001"), bad, *inst).message()), msg::kSaveTaskFailed);
        EXPECT_EQ(firstLine(store.openTask(QStringLiteral("t001"), bad).message()), msg::kOpenTaskFailed);
        EXPECT_EQ(firstLine(store.deleteTask(QStringLiteral("t001"), bad).message()), msg::kDeleteTaskFailed);
    }

    // The statement has no WHERE and overwrites the snapshot of every saved task of t001, which is
    // just the one registered above. The row itself stays, so the next open finds the task and
    // fails on its content.
    exec(QStringLiteral("UPDATE ") + raw()->quoted(userSavedInstsTable(QStringLiteral("t001"))) +
             QStringLiteral(" SET \"Snapshot\" = ?"),
         {QByteArray("not a task")});
    auto damaged = store.openTask(QStringLiteral("t001"), id);
    ASSERT_FALSE(damaged.isOk());
    EXPECT_EQ(firstLine(damaged.message()), msg::kOpenTaskFailed);
    EXPECT_TRUE(damaged.message().contains(QStringLiteral("任务数据无法读取"))) << damaged.message().toStdString();
}

TEST_P(TaskStoreTest, AnImportedTaskFileBecomesANewTaskOfTheUser)
{
    const Server store = account();
    auto original = dividedTask(30, 3);
    // The trip through the file's bytes gives a separate task object, so registering the copy
    // leaves the original untouched for the comparison.
    auto copy = taskFromFileBytes(taskFileBytes(*original));
    ASSERT_TRUE(copy.isOk());
    auto id = store.registerImportedTask(QStringLiteral("t001"), **copy);
    ASSERT_TRUE(id.isOk()) << id.message().toStdString();
    // Registration also writes the new id into the task it was given.
    EXPECT_EQ((*copy)->ID(), *id);
    // Compared with the original and not with the copy, so this covers both the file format and
    // the import.
    expectSame(store, *id, *original);
    // The same bytes imported once more must become a second task with its own id; equal content
    // is not taken for the same task.
    auto again = taskFromFileBytes(taskFileBytes(*original));
    auto second = store.registerImportedTask(QStringLiteral("t001"), **again);
    ASSERT_TRUE(second.isOk());
    EXPECT_NE(*second, *id);
    EXPECT_EQ(store.listSavedTasks(QStringLiteral("t001"))->size(), 2);
}

// A child saves a large task in a loop; killed at some moment, it leaves the state of the
// save before or of the save it was in, whole.
TEST_P(TaskStoreTest, ASaveKilledHalfWayLeavesTheTaskWhole)
{
    const Server store = account();
    // Twenty students against the child's 4000: the roster size checked after each kill shows that
    // the child's state replaced this one.
    auto inst = dividedTask(20, 2);
    const QString id = registered(store, *inst);
    ASSERT_TRUE(store.saveTask(QStringLiteral("t001"), id, *inst).isOk());

    // The child inherits the whole environment and the FB_CHILD_ variables are laid over it; they
    // are its only way to find this test's store.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const DbConfig c = store.config();
    env.insert(QStringLiteral("FB_CHILD_ENGINE"),
               c.engine == DbEngine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"));
    env.insert(QStringLiteral("FB_CHILD_SQLITE"), c.sqlitePath);
    env.insert(QStringLiteral("FB_CHILD_HOST"), c.host);
    env.insert(QStringLiteral("FB_CHILD_PORT"), QString::number(c.port));
    env.insert(QStringLiteral("FB_CHILD_DATABASE"), c.database);
    env.insert(QStringLiteral("FB_CHILD_USER"), c.user);
    // Without a password in the configuration, a PGPASSWORD already in the environment is passed
    // on as it is.
    if (!c.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), c.password);

    // Kills spread over one round of the child (measured from its first reports), so some
    // land in the connection, some in the encoding, some inside the transaction.
    for (double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        // Adds the share to every failure message of this pass, so a failing moment of the kill
        // can be told from the others.
        SCOPED_TRACE(share);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(FB_TASK_SAVE_CHILD), {QStringLiteral("t001"), id});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        // Waits for three reports. The clock starts with the first output, which leaves the
        // child's start and the building of its task out of the measured time.
        while (out.count('\n') < 3) {
            ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
            out += child.readAllStandardOutput();
            if (!clock.isValid())
                clock.start();
        }
        // From the first report to the third are two rounds, hence the half. With 900 ms measured
        // a round is 450 ms, and a share of 0.3 kills 135 ms after the third report was read.
        const qint64 roundMs = clock.elapsed() / 2;
        const qint64 killAfterMs = qint64(double(roundMs) * share);
        QThread::msleep(static_cast<unsigned long>(killAfterMs));
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child must be gone before its output is read to the end and before the store is
        // opened.
        ASSERT_TRUE(child.waitForFinished(10000));
        // Picks up reports printed between the third one and the kill; without them lastReported
        // would be too low and the upper bound below could fail for a good store.
        out += child.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // "saved " is six characters long, so "saved 12" gives 12; "round " in the brief has the
        // same length and is cut the same way.
        const int lastReported = lines.last().mid(6).toInt();
        ASSERT_GE(lastReported, 3);

        auto opened = store.openTask(QStringLiteral("t001"), id);
        ASSERT_TRUE(opened.isOk()) << opened.message().toStdString();
        const QString brief = (*opened)->TaskBrief();
        ASSERT_TRUE(brief.startsWith(QStringLiteral("round "))) << brief.toStdString();
        const int round = brief.mid(6).toInt();
        // The child reports a round only after its save returned, so the store cannot be behind
        // the last report. It can be one ahead when the kill falls between the commit and the
        // report: after "saved 7" the store may hold round 7 or 8.
        EXPECT_GE(round, lastReported);
        EXPECT_LE(round, lastReported + 1);
        // A whole state has the child's full roster, and every student in it has a class index
        // that is not negative.
        EXPECT_EQ((*opened)->Students()->Count(), 4000);
        for (int c2 : classesOf(**opened))
            EXPECT_GE(c2, 0);
    }
}

TEST_P(TaskStoreTest, TasksOfAStoreOfThePreviousSchemaStillListAndSayWhyTheyCannotOpen)
{
    // This replaces the store that SetUp made, account t001 included, so both branches below make
    // the account again.
    recreateStoreAt(3);
    QString id;
    if (GetParam() == DbEngine::SQLite) {
        // What a version-3 program leaves: the account, its task list and one roster.
        exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES ('t001', '')"));
        // The old layout is spelled out as literal SQL, so later changes to the program's own
        // statements cannot alter what this test upgrades from.
        exec(QStringLiteral("CREATE TABLE \"User(t001).Insts\" (\"InstID\" TEXT PRIMARY KEY, \"TaskBrief\" TEXT NOT NULL, "
                            "\"TrackCount\" INTEGER NOT NULL, \"PBStyle\" TEXT NOT NULL, \"PVStyle\" TEXT NOT NULL, "
                            "\"XingmingYinEnabled\" INTEGER NOT NULL, \"CreatedAt\" TEXT NOT NULL DEFAULT "
                            "(strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))"));
        id = QStringLiteral("20240901080000");
        // CreatedAt is left to the column's default; the check of a valid creation time further
        // down relies on it.
        exec(QStringLiteral("INSERT INTO \"User(t001).Insts\" (\"InstID\", \"TaskBrief\", \"TrackCount\", \"PBStyle\", "
                            "\"PVStyle\", \"XingmingYinEnabled\") VALUES (?, '旧任务', 6, '分值', '计数', 1)"),
             {id});
        exec(QStringLiteral("CREATE TABLE \"User(t001).Inst(20240901080000).Students\" (\"SN1\" INTEGER PRIMARY KEY "
                            "AUTOINCREMENT, \"Xingming\" TEXT NOT NULL, \"Mark\" REAL)"));
        // Two rows, one without a mark: the student count of 2 expected below comes from this
        // roster.
        exec(QStringLiteral("INSERT INTO \"User(t001).Inst(20240901080000).Students\" (\"Xingming\", \"Mark\") "
                            "VALUES ('张三', 600), ('李四', NULL)"));
    } else {
        // Today's account code writes the account columns later versions added: they stand
        // in while the account is made, and go again before the upgrade brings them back.
        const QStringList later = {QStringLiteral("CK_Mspread_班SD"), QStringLiteral("PC0E_Mspread")};
        for (const QString &column : later)
            exec(QStringLiteral("ALTER TABLE \"Users\" ADD COLUMN \"%1\" double precision NOT NULL DEFAULT 1")
                     .arg(column));
        addUser(QStringLiteral("t001"), QStringLiteral("pw"));
        for (const QString &column : later)
            exec(QStringLiteral("ALTER TABLE \"Users\" DROP COLUMN \"%1\"").arg(column));
        auto user = server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw"));
        ASSERT_TRUE(user.isOk()) << user.message().toStdString();
        // Brief, track count and number of students match the SQLite branch, because both branches
        // share the checks that follow.
        const RegistrationOutcome outcome = server().as(QStringLiteral("t001"), QStringLiteral("pw")).TrySaveNewInstToDB(
            {QStringLiteral("t001"), QStringLiteral("旧任务"), 6, QStringLiteral("分值"), QStringLiteral("计数"), true},
            Roster::namesAndMarks({QStringLiteral("张三"), QStringLiteral("李四")}, {600.0, std::nullopt}),
            NullProgress::instance());
        ASSERT_TRUE(outcome.status.isOk()) << outcome.status.message().toStdString();
        id = outcome.InstID;
        // Makes sure that registering did not upgrade the store by itself; otherwise the upgrade
        // below would have nothing to prove.
        ASSERT_EQ(server().schemaVersion().value(), 3);
        // A server is upgraded by its administrator.
        const Status upgraded = server().createOrUpgradeSchema(builtInSeeds().value());
        ASSERT_TRUE(upgraded.isOk()) << upgraded.message().toStdString();
    }

    const Server store = account();
    // The SQLite branch has made no explicit upgrade, so there the version check after this call
    // shows that ordinary use brings the store up to kSchemaVersion.
    auto listed = store.listSavedTasks(QStringLiteral("t001"));
    ASSERT_TRUE(listed.isOk()) << listed.message().toStdString();
    EXPECT_EQ(server().schemaVersion().value(), kSchemaVersion);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->at(0).InstID, id);
    EXPECT_EQ(listed->at(0).TaskBrief, QStringLiteral("旧任务"));
    EXPECT_EQ(listed->at(0).StudentCount, 2);
    EXPECT_EQ(listed->at(0).TrackCount, 6);
    // The old store kept the task's list entry and roster but no snapshot, so the task is listed
    // as not saved.
    EXPECT_FALSE(listed->at(0).Saved);
    EXPECT_TRUE(listed->at(0).CreatedAt.isValid());

    auto opened = store.openTask(QStringLiteral("t001"), id);
    ASSERT_FALSE(opened.isOk());
    // The whole message is compared, not only its first line: the user must be told that the task
    // was never saved.
    EXPECT_EQ(opened.message(), msg::withReason(msg::kOpenTaskFailed, msg::kTaskNeverSaved));

    // The old task can be deleted, and a new one saved, in the upgraded store.
    ASSERT_TRUE(store.deleteTask(QStringLiteral("t001"), id).isOk());
    auto inst = dividedTask(20, 2);
    const QString fresh = registered(store, *inst);
    ASSERT_TRUE(store.saveTask(QStringLiteral("t001"), fresh, *inst).isOk());
    expectSame(store, fresh, *inst);
}

TEST_P(TaskStoreTest, ATeacherCannotOpenListOrDeleteAnothersTasks)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "an embedded store belongs to one machine; accounts are kept apart on a server";
    // t001 already exists from SetUp; t002 is the second teacher who tries to reach its task.
    addUser(QStringLiteral("t002"), QStringLiteral("pw2"));
    const Server mine = account();
    auto inst = dividedTask(20, 2);
    const QString id = registered(mine, *inst);
    ASSERT_TRUE(mine.saveTask(QStringLiteral("t001"), id, *inst).isOk());

    const Server other = account(QStringLiteral("t002"), QStringLiteral("pw2"));
    auto listed = other.listSavedTasks(QStringLiteral("t001"));
    // A refusal and an empty list are both accepted, since neither shows anything of t001's tasks.
    EXPECT_TRUE(!listed.isOk() || listed->isEmpty());
    EXPECT_FALSE(other.openTask(QStringLiteral("t001"), id).isOk());
    EXPECT_FALSE(other.deleteTask(QStringLiteral("t001"), id).isOk());
    EXPECT_FALSE(other.saveTask(QStringLiteral("t001"), id, *inst).isOk());
    // Its own saved tasks are out of reach of plain statements too.
    {
        // Goes round the operations with a plain session on t002's configuration, so that the
        // server's own permissions have to refuse the statements.
        auto session = DbSession::openRaw(other.config());
        ASSERT_TRUE(session.isOk());
        EXPECT_FALSE((*session)->exec(QStringLiteral("SELECT \"Snapshot\" FROM \"User(t001).SavedInsts\"")).isOk());
        EXPECT_FALSE((*session)->exec(QStringLiteral("DELETE FROM \"User(t001).SavedInsts\"")).isOk());
    }
    // After all the refused attempts the owner still finds the task exactly as saved, and nothing
    // has appeared among t002's own tasks.
    expectSame(mine, id, *inst);
    EXPECT_TRUE(other.listSavedTasks(QStringLiteral("t002"))->isEmpty());
}

// TEST_P cases run only once instantiated; this runs each of them on SQLite and on PostgreSQL,
// with the engine in the test's name.
FB_STORE_TEST_SUITE(TaskStoreTest);

} // namespace
} // namespace fb::storage::test
