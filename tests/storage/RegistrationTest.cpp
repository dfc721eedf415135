// Registration of a new task and its roster, on both engines.

#include "StoreFixture.h"

#include "storage/Messages.h"
#include "storage/TableNames.h"

#include <thread>

namespace fb::storage::test {
namespace {

// Records what the upload reports, and cancels after `cancelAfter` rows when asked.
class RecordingProgress : public ProgressSink {
public:
    void begin(const QString &t, int n) override { title = t, total = n; }
    void advance(int completed) override
    {
        last = completed;
        // With 2, the first report of two or more rows cancels; the default of -1 never does.
        // Using >= still cancels when a report jumps past the number.
        if (cancelAfter >= 0 && completed >= cancelAfter)
            token.cancel();
    }
    void finish() override { finished = true; }

    QString title;
    // Starts at -1 so that a begin that never came differs from one announcing an empty roster of
    // 0 rows.
    int total = -1;
    int last = 0;
    bool finished = false;
    int cancelAfter = -1;
    // Cancelling has an effect only when a test also hands this token to the server, as the failed
    // upload test does.
    CancelToken token;
};

// Supplies one valid registration, which tests copy and spoil in a single field, and reads the
// results by SQL from the tables themselves, so that a wrong outcome object cannot hide a wrong
// store.
class RegistrationTest : public StoreWithUserTest {
protected:
    static TaskRegistration task(const QString &brief = QStringLiteral("2024新生.Sheet1"))
    {
        // The values go by position: user code, brief, track count, PBStyle, PVStyle and the
        // Xingming switch. Reordering the struct's fields would silently shift them wherever the
        // types still fit.
        return {QStringLiteral("t001"), brief, 8, QStringLiteral("分值"), QStringLiteral("计数"), true};
    }

    // The roster rows in SN1 order: SN1, name, mark (null when empty).
    QList<QVariantList> roster(const QString &id)
    {
        // The names need quotes because they hold capitals, dots and parentheses. The sort is
        // needed too: SQL promises no row order, and callers compare by index.
        return rows(QStringLiteral("SELECT \"SN1\", \"Xingming\", \"Mark\" FROM \"") +
                    instStudentsTable(QStringLiteral("t001"), id) + QStringLiteral("\" ORDER BY \"SN1\""));
    }

    // Tells a roster table that stands empty from one that was never made. It is also false when
    // no session could be opened.
    bool rosterTableExists(const QString &id)
    {
        auto session = raw();
        return session && session->hasTable(instStudentsTable(QStringLiteral("t001"), id));
    }
};

const QStringList kNames{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")};

TEST_P(RegistrationTest, RosterArrivesInTaskOrderWithEmptyMarksWhereThereAreNone)
{
    struct Case {
        const char *what;
        QList<std::optional<double>> marks;
        QVariantList expected;
    };
    // A default QVariant is null and stands for a row without a mark.
    const QVariant empty;
    // Zero is a mark and nullopt is none: of the four rows in the first case, the second must be
    // stored as null and the fourth as 0.0. An empty mark list leaves all four null.
    const Case cases[] = {
        {"with a total subject", {612.5, std::nullopt, 598, 0}, {612.5, empty, 598.0, 0.0}},
        {"without a total subject", {}, {empty, empty, empty, empty}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress;
        const RegistrationOutcome outcome =
            server().TrySaveNewInstToDB(task(), Roster::namesAndMarks(kNames, c.marks), progress);
        ASSERT_TRUE(outcome.status.isOk()) << outcome.status.message().toStdString();
        EXPECT_TRUE(outcome.registered);
        EXPECT_TRUE(isValidInstID(outcome.InstID));
        EXPECT_EQ(outcome.InstID.size(), 14);

        const QList<QVariantList> stored = roster(outcome.InstID);
        ASSERT_EQ(stored.size(), kNames.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // SN1 counts from 1, so 王五 at index 2 must carry SN1 3.
            EXPECT_EQ(stored[i][0].toInt(), i + 1);
            EXPECT_EQ(stored[i][1].toString(), kNames[i]);
            EXPECT_EQ(stored[i][2].isNull(), c.expected[i].isNull()) << "row " << i;
            // A null converts to 0.0, so only the null comparison above can tell a missing mark
            // from a real zero; the number is compared only where one is expected.
            if (!c.expected[i].isNull()) {
                EXPECT_DOUBLE_EQ(stored[i][2].toDouble(), c.expected[i].toDouble());
            }
        }
        EXPECT_EQ(progress.title, msg::kRosterScanTitle);
        EXPECT_EQ(progress.total, kNames.size());
        // The last report must reach the full count, 4 here, and not stop at some earlier step.
        EXPECT_EQ(progress.last, kNames.size());
        EXPECT_TRUE(progress.finished);
    }
}

// The second task differs from the first in every parameter but the user, so a value that was
// swapped, fixed or taken from the wrong task would show.
TEST_P(RegistrationTest, TaskListHoldsTheParametersUnderRisingIdentifiers)
{
    RecordingProgress progress;
    // An empty roster is valid: the task is registered and its roster reads back with no rows, as
    // the last check confirms.
    const auto first = server().TrySaveNewInstToDB(task(QStringLiteral("一班")), Roster::namesAndMarks({}), progress);
    const auto second = server().TrySaveNewInstToDB(
        {QStringLiteral("t001"), QStringLiteral("二班"), 12, QStringLiteral("名次"), QStringLiteral("拟值"), false},
        Roster::namesAndMarks(kNames), progress);
    ASSERT_TRUE(first.status.isOk()) << first.status.message().toStdString();
    ASSERT_TRUE(second.status.isOk()) << second.status.message().toStdString();
    EXPECT_LT(first.InstID, second.InstID); // same second: the next number

    // Sorting by InstID puts the first task at index 0 only because identifiers rise; this relies
    // on the comparison just made.
    const auto list = rows(QStringLiteral("SELECT \"InstID\", \"TaskBrief\", \"TrackCount\", \"PBStyle\", \"PVStyle\", "
                                          "\"XingmingYinEnabled\" FROM \"User(t001).Insts\" ORDER BY \"InstID\""));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0][1].toString(), QStringLiteral("一班"));
    EXPECT_EQ(list[1][0].toString(), second.InstID);
    EXPECT_EQ(list[1][1].toString(), QStringLiteral("二班"));
    EXPECT_EQ(list[1][2].toInt(), 12);
    EXPECT_EQ(list[1][3].toString(), QStringLiteral("名次"));
    EXPECT_EQ(list[1][4].toString(), QStringLiteral("拟值"));
    EXPECT_FALSE(list[1][5].toBool());
    EXPECT_TRUE(list[0][5].toBool());
    EXPECT_TRUE(roster(first.InstID).isEmpty());
}

// Two programs registering for one account at the same moment still get distinct
// identifiers (each operation also makes its own connection on its own thread).
TEST_P(RegistrationTest, SimultaneousRegistrationsGetDistinctIdentifiers)
{
    // This registration comes first so that the user's task list already exists and the threads
    // compete for identifiers alone. It is also the extra one in the final count: 2 * 3 + 1 = 7.
    ASSERT_TRUE(server().TrySaveNewInstToDB(task(), Roster::namesAndMarks(kNames), NullProgress::instance())
                    .status.isOk());
    constexpr int kPerThread = 3;
    // Each thread writes only to its own slot, so no lock is needed; the slots are read after both
    // threads have been joined.
    QStringList ids[2];
    QString errors[2];
    std::thread workers[2];
    for (int t = 0; t < 2; ++t) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        workers[t] = std::thread([&, t] {
            NullProgress quiet;
            for (int i = 0; i < kPerThread; ++i) {
                const auto outcome = server().TrySaveNewInstToDB(task(), Roster::namesAndMarks(kNames), quiet);
                if (outcome.status.isOk())
                    ids[t] << outcome.InstID;
                else
                    errors[t] += outcome.status.message() + QLatin1Char('\n');
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    QStringList all = ids[0] + ids[1];
    all.removeDuplicates();
    // Six identifiers are expected. One given out twice would leave five after the duplicates go,
    // and a failed registration would lower the number as well.
    EXPECT_EQ(all.size(), 2 * kPerThread);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"User(t001).Insts\"")).toInt(), 2 * kPerThread + 1);
}

// A user's first registrations at the same moment: every one succeeds, although each may be
// the one that creates the user's task list.
TEST_P(RegistrationTest, SimultaneousFirstRegistrationsOfAFreshUserAllSucceed)
{
    constexpr int kThreads = 12;
    // The race can only happen once per user, so each round starts again with a new code.
    for (int round = 0; round < 3; ++round) {
        const QString code = QStringLiteral("fresh%1").arg(round);
        addUser(code, QStringLiteral("pw"));
        QString errors[kThreads];
        std::thread workers[kThreads];
        for (int t = 0; t < kThreads; ++t)
            workers[t] = std::thread([&, t] {
                NullProgress quiet;
                // A copy for each thread, since the helper always names t001 and the code must be
                // the fresh user's.
                TaskRegistration r = task();
                r.UserCode = code;
                const auto outcome = server().TrySaveNewInstToDB(r, Roster::namesAndMarks(kNames), quiet);
                if (!outcome.status.isOk())
                    errors[t] = outcome.status.message();
            });
        for (std::thread &w : workers)
            w.join();
        for (const QString &e : errors)
            EXPECT_TRUE(e.isEmpty()) << code.toStdString() << ": " << e.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"User(%1).Insts\"").arg(code)).toInt(), kThreads);
    }
}

// A failed upload takes the registration back with it (nothing of the task stays), and says so.
TEST_P(RegistrationTest, FailedUploadLeavesNoTask)
{
    struct Case {
        const char *what;
        Roster roster;
        int cancelAfter;
    };
    Roster badMark = Roster::namesAndMarks(kNames, {600, 590, 580, 570});
    badMark.rows[2][1] = QStringLiteral("缺考");
    const Case cases[] = {
        {"a mark that is no number", badMark, -1},
        {"cancelled after two rows", Roster::namesAndMarks(kNames), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress;
        progress.cancelAfter = c.cancelAfter;
        const RegistrationOutcome outcome = server().TrySaveNewInstToDB(task(), c.roster, progress, &progress.token);
        ASSERT_FALSE(outcome.status.isOk());
        EXPECT_FALSE(outcome.registered);
        EXPECT_EQ(firstLine(outcome.status.message()), msg::kCreateTaskFailed);
        ASSERT_FALSE(outcome.InstID.isEmpty());
        EXPECT_TRUE(outcome.status.message().contains(outcome.InstID));
        EXPECT_TRUE(progress.finished);
        EXPECT_FALSE(rosterTableExists(outcome.InstID));
        if (raw()->hasTable(QStringLiteral("User(t001).Insts"))) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"User(t001).Insts\"")).toInt(), 0);
        }
        EXPECT_TRUE(server().listSavedTasks(QStringLiteral("t001"))->isEmpty());
    }
}

TEST_P(RegistrationTest, RefusedRegistrationsLeaveNothingBehind)
{
    ASSERT_TRUE(server().addUser(QStringLiteral("off"), QStringLiteral("pw")).isOk());
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("off"), true).isOk());
    struct Case {
        const char *what;
        TaskRegistration task;
        Roster roster;
        // True where the refusal comes from the step that makes the new task, which adds its own
        // second line to the message. For the others that line is not checked.
        bool reachesNewInst;
    };
    TaskRegistration unknown = task();
    unknown.UserCode = QStringLiteral("nobody");
    TaskRegistration disabled = task();
    disabled.UserCode = QStringLiteral("off");
    TaskRegistration badStyle = task();
    badStyle.PVStyle = QStringLiteral("计分");
    // One character over the limit of 255.
    TaskRegistration longBrief = task(QString(256, QLatin1Char('x')));
    Roster badColumns = Roster::namesAndMarks(kNames);
    // The quote inside this name would end the quoted identifier if it were joined into a
    // statement as it is. The user count at the end shows that the table still stands.
    badColumns.columns[1] = QStringLiteral("Mark\"; DROP TABLE \"Users");
    const Case cases[] = {
        {"unknown user", unknown, Roster::namesAndMarks(kNames), true},
        {"disabled user", disabled, Roster::namesAndMarks(kNames), true},
        {"unknown value style", badStyle, Roster::namesAndMarks(kNames), false},
        {"brief over 255 characters", longBrief, Roster::namesAndMarks(kNames), false},
        {"roster column that is not one", task(), badColumns, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress;
        const RegistrationOutcome outcome = server().TrySaveNewInstToDB(c.task, c.roster, progress);
        ASSERT_FALSE(outcome.status.isOk());
        EXPECT_FALSE(outcome.registered);
        EXPECT_TRUE(outcome.InstID.isEmpty());
        const QStringList lines = outcome.status.message().split(QLatin1Char('\n'));
        EXPECT_EQ(lines[0], msg::kCreateTaskFailed);
        if (c.reachesNewInst) {
            // value(1) gives an empty string when there is no second line, so a short message
            // fails the check instead of reading past the list.
            EXPECT_EQ(lines.value(1), msg::kNewInstFailed);
        }
    }
    auto session = raw();
    ASSERT_TRUE(session);
    // No task anywhere: a task list exists only where a server made it with the account.
    EXPECT_FALSE(session->hasTable(userInstsTable(QStringLiteral("nobody"))));
    for (const QString &code : {QStringLiteral("t001"), QStringLiteral("off")}) {
        if (session->hasTable(userInstsTable(code))) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + session->quoted(userInstsTable(code))).toInt(), 0)
                << code.toStdString();
        }
    }
    // Looks for roster tables of any user. Task lists such as User(t001).Insts do not match,
    // because the pattern wants a parenthesis right after Inst.
    for (const QString &t : session->db().tables())
        EXPECT_FALSE(t.contains(QLatin1String(").Inst("))) << t.toStdString();
    // The two are t001 and off; the refused registration for nobody must not have created an
    // account.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"Users\"")).toInt(), 2);
}

// The TEST_P bodies above are only patterns and run once the suite is instantiated with its
// engines.
FB_STORE_TEST_SUITE(RegistrationTest);

} // namespace
} // namespace fb::storage::test
