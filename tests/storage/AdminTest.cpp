// The administrator's operations, on both engines.

#include "StoreFixture.h"

#include "storage/Passwords.h"

namespace fb::storage::test {
namespace {

// Exercises account administration through server(): creating accounts, disabling and enabling
// them, resetting passwords, and listing users and tasks. Each test adds accounts with the
// fixture's helper, calls an administrator operation, then confirms the effect by another route,
// such as a login, a listing or a count read straight from the table. The tests that need a task
// register a small roster first, so the sizes they expect follow from the names given there.
class AdminTest : public StoreTest {};

TEST_P(AdminTest, AddUserRefusesDuplicatesAndCodesThatCannotNameTables)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    struct Case {
        const char *what;
        QString code;
    };
    // Only "duplicate" is a well-formed code; the others each break one rule of spelling or
    // length. The two line break cases matter because a pattern ending in $ can also match just
    // before a final line feed, which would let "t002\n" through.
    const Case cases[] = {
        {"duplicate", QStringLiteral("t001")},
        {"empty", QString()},
        {"eleven characters", QStringLiteral("abcdefghijk")},
        {"blank inside", QStringLiteral("a b")},
        {"Chinese", QStringLiteral("张老师")},
        {"parenthesis", QStringLiteral("a)b")},
        {"trailing line break", QStringLiteral("t002\n")},
        {"trailing carriage return and line break", QStringLiteral("t002\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Status refused = server().addUser(c.code, QStringLiteral("pw"));
        EXPECT_FALSE(refused.isOk());
        EXPECT_FALSE(refused.message().isEmpty());
    }
    // The one row is the t001 added at the start. A code that was reported as refused but still
    // inserted would raise the count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"Users\"")).toInt(), 1);
    // Upper case, digits, hyphen, dot and underscore are all allowed. This comes after the count
    // because it adds a second row.
    EXPECT_TRUE(server().addUser(QStringLiteral("A-1.x_9"), QStringLiteral("pw")).isOk());
}

// SQLite's table names ignore letter case, so "Abc" and "abc" would share one task list:
// codes are one account whatever their case, spelt as the account was made.
TEST_P(AdminTest, CodesDifferingInLetterCaseAreOneAccount)
{
    addUser(QStringLiteral("Abc"), QStringLiteral("pw"));
    const Status twin = server().addUser(QStringLiteral("abc"), QStringLiteral("other"));
    ASSERT_FALSE(twin.isOk());
    // contains() is case-sensitive by default, so the message has to quote the existing spelling
    // "Abc"; repeating the "abc" just typed would fail.
    EXPECT_TRUE(twin.message().contains(QStringLiteral("Abc"))) << twin.message().toStdString();

    auto user = server().TryLogin(QStringLiteral("ABC"), QStringLiteral("pw"));
    ASSERT_TRUE(user.isOk()) << user.message().toStdString();
    // The login hands back the stored spelling, not the typed "ABC", and the task below is
    // registered under that value.
    EXPECT_EQ(user->UserCode, QStringLiteral("Abc"));
    const auto registered = server().TrySaveNewInstToDB(
        {user->UserCode, QStringLiteral("初一"), 6, QStringLiteral("分值"), QStringLiteral("计数"), true},
        Roster::namesAndMarks({QStringLiteral("甲"), QStringLiteral("乙")}), NullProgress::instance());
    ASSERT_TRUE(registered.status.isOk()) << registered.status.message().toStdString();
    auto tasks = server().listTasks(QStringLiteral("Abc"));
    ASSERT_TRUE(tasks.isOk()) << tasks.message().toStdString();
    ASSERT_EQ(tasks->size(), 1);
    EXPECT_EQ(tasks->first().StudentCount, 2);

    // Disabling, enabling and resetting each use a different spelling, and the logins use the
    // stored one, so every step has to find the same row.
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("aBC"), true).isOk());
    EXPECT_FALSE(server().TryLogin(QStringLiteral("Abc"), QStringLiteral("pw")).isOk());
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("ABC"), false).isOk());
    ASSERT_TRUE(server().resetPassword(QStringLiteral("abc"), QStringLiteral("new")).isOk());
    EXPECT_TRUE(server().TryLogin(QStringLiteral("Abc"), QStringLiteral("new")).isOk());
}

TEST_P(AdminTest, DisableEnableAndResetPassword)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("t001"), true).isOk());
    EXPECT_FALSE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).isOk());
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("t001"), false).isOk());
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).isOk());
    ASSERT_TRUE(server().resetPassword(QStringLiteral("t001"), QStringLiteral("new")).isOk());
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("new")).isOk());
    // An UPDATE that matches no row is not an error in SQL, so an unknown code has to be noticed
    // and reported separately.
    EXPECT_FALSE(server().setUserDisabled(QStringLiteral("nobody"), true).isOk());
    EXPECT_FALSE(server().resetPassword(QStringLiteral("nobody"), QStringLiteral("x")).isOk());
}

TEST_P(AdminTest, ListsShowUsersTasksAndRosterSizes)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    addUser(QStringLiteral("t002"), QStringLiteral("pw"));
    // Written directly to the table with the old digest, since accounts made by addUser are
    // expected not to be flagged as legacy.
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?)"),
         {QStringLiteral("legacy"), PasswordDigest(QStringLiteral("pw"))});
    const auto registered = server().TrySaveNewInstToDB(
        {QStringLiteral("t002"), QStringLiteral("初一"), 6, QStringLiteral("分值"), QStringLiteral("计数"), true},
        Roster::namesAndMarks({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}),
        NullProgress::instance());
    ASSERT_TRUE(registered.status.isOk()) << registered.status.message().toStdString();

    auto users = server().listUsers();
    ASSERT_TRUE(users.isOk()) << users.message().toStdString();
    ASSERT_EQ(users->size(), 3);
    // The list is ordered by code, not by insertion: "legacy" was added last but comes first, then
    // t001 without tasks and t002 with one.
    EXPECT_EQ((*users)[0].UserCode, QStringLiteral("legacy"));
    EXPECT_TRUE((*users)[0].LegacyPassword);
    EXPECT_FALSE((*users)[1].LegacyPassword);
    EXPECT_EQ((*users)[1].TaskCount, 0);
    EXPECT_EQ((*users)[2].TaskCount, 1);

    // An empty code lists the tasks of all users. Only t002 has one, so both passes expect the
    // same single entry.
    for (const QString &code : {QString(), QStringLiteral("t002")}) {
        auto tasks = server().listTasks(code);
        ASSERT_TRUE(tasks.isOk()) << tasks.message().toStdString();
        ASSERT_EQ(tasks->size(), 1);
        const TaskSummary &t = tasks->first();
        EXPECT_EQ(t.UserCode, QStringLiteral("t002"));
        EXPECT_EQ(t.InstID, registered.InstID);
        EXPECT_EQ(t.TaskBrief, QStringLiteral("初一"));
        EXPECT_EQ(t.TrackCount, 6);
        EXPECT_EQ(t.StudentCount, 3);
    }
    EXPECT_TRUE(server().listTasks(QStringLiteral("t001"))->isEmpty());
}

FB_STORE_TEST_SUITE(AdminTest);

} // namespace
} // namespace fb::storage::test
