// PostgreSQL only: every account logs in with a database role of its own, and what the server
// grants that role is all it can do. Two teachers try to read and change each other's tasks
// and settings, the shared lists and the password hashes, each through a connection of its
// own role, as a program (or anyone with the role's password and psql) would.

#include "StoreFixture.h"

#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/Schema.h"
#include "storage/TableNames.h"

namespace fb::storage::test {
namespace {

class ServerRolesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != DbEngine::PostgreSQL)
            GTEST_SKIP() << "database roles exist on PostgreSQL only";
        addUser(QStringLiteral("t001"), QStringLiteral("pw-one"));
        addUser(QStringLiteral("T002"), QStringLiteral("pw-two"));
    }

    // The server as the account sees it after logging in.
    Server loggedIn(const QString &code, const QString &password)
    {
        auto user = server().TryLogin(code, password);
        EXPECT_TRUE(user.isOk()) << code.toStdString() << ": " << user.message().toStdString();
        return server().as(user.isOk() ? user->UserCode : code, password);
    }

    // A connection of the account's own role, for statements the program never sends.
    std::unique_ptr<DbSession> sessionOf(const Server &account)
    {
        auto session = DbSession::openRaw(account.config());
        EXPECT_TRUE(session.isOk()) << session.message().toStdString();
        return session.isOk() ? std::move(*session) : nullptr;
    }

    static TaskRegistration task(const QString &code)
    {
        return {code, QStringLiteral("初一"), 4, QStringLiteral("分值"), QStringLiteral("计数"), true};
    }
};

TEST_P(ServerRolesTest, LoginIsTheRolesOwnPassword)
{
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw-one")).isOk());
    for (const auto &[code, password] : {std::pair{QStringLiteral("t001"), QStringLiteral("pw-two")},
                                         std::pair{QStringLiteral("t001"), QString()},
                                         std::pair{QStringLiteral("nobody"), QStringLiteral("pw-one")}}) {
        auto refused = server().TryLogin(code, password);
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(refused.message(), msg::kLoginFailed) << "a refusal is no connection problem";
    }
    // The role's password is a SCRAM verifier; the table keeps no hash of it.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"),
                       {QString(config().database + QStringLiteral(":t001"))})
                    .toString()
                    .startsWith(QLatin1String("SCRAM-SHA-256$")));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT \"Password\" FROM \"Users\" WHERE \"UserCode\" = 't001'"))
                    .toString()
                    .isEmpty());

    // A changed password is the new login; a disabled account's role cannot log in at all.
    Server t001 = loggedIn(QStringLiteral("t001"), QStringLiteral("pw-one"));
    ASSERT_TRUE(t001.TryChangePassword(QStringLiteral("t001"), QStringLiteral("pw-new")).isOk());
    EXPECT_FALSE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw-one")).isOk());
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw-new")).isOk());
    EXPECT_FALSE(t001.TryChangePassword(QStringLiteral("t001"), QString()).isOk());
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("t001"), true).isOk());
    EXPECT_FALSE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw-new")).isOk());
    EXPECT_FALSE(DbSession::openRaw(server().as(QStringLiteral("t001"), QStringLiteral("pw-new")).config()).isOk());
}

TEST_P(ServerRolesTest, TwoTeachersCannotReadOrChangeEachOthersTasksOrAccounts)
{
    Server t001 = loggedIn(QStringLiteral("t001"), QStringLiteral("pw-one"));
    Server t002 = loggedIn(QStringLiteral("T002"), QStringLiteral("pw-two"));
    const auto mine = t001.TrySaveNewInstToDB(task(QStringLiteral("t001")),
                                              Roster::namesAndMarks({QStringLiteral("张三"), QStringLiteral("李四")}),
                                              NullProgress::instance());
    ASSERT_TRUE(mine.status.isOk()) << mine.status.message().toStdString();
    const auto theirs = t002.TrySaveNewInstToDB(task(QStringLiteral("T002")),
                                                Roster::namesAndMarks({QStringLiteral("王五")}),
                                                NullProgress::instance());
    ASSERT_TRUE(theirs.status.isOk()) << theirs.status.message().toStdString();

    // Registering for the other account is refused by the server.
    EXPECT_FALSE(t002.TrySaveNewInstToDB(task(QStringLiteral("t001")), Roster::namesAndMarks({QStringLiteral("X")}),
                                         NullProgress::instance())
                     .status.isOk());

    auto intruder = sessionOf(t002);
    ASSERT_TRUE(intruder);
    const QString list = intruder->quoted(userInstsTable(QStringLiteral("t001")));
    const QString roster = intruder->quoted(instStudentsTable(QStringLiteral("t001"), mine.InstID));
    const QStringList refused{
        QStringLiteral("SELECT * FROM ") + list,
        QStringLiteral("SELECT * FROM ") + roster,
        QStringLiteral("INSERT INTO ") + roster + QStringLiteral(" (\"Xingming\") VALUES ('混进来')"),
        QStringLiteral("DELETE FROM ") + roster,
        QStringLiteral("UPDATE ") + list + QStringLiteral(" SET \"TaskBrief\" = 'x'"),
        QStringLiteral("DROP TABLE ") + roster,
        QStringLiteral("SELECT \"Password\" FROM \"Users\""),
        QStringLiteral("UPDATE \"Users\" SET \"Disabled\" = true"),
        QStringLiteral("UPDATE \"Users\" SET \"IsAdmin\" = true"),
        QStringLiteral("DELETE FROM \"Users\""),
        QStringLiteral("INSERT INTO \"Users\" (\"UserCode\") VALUES ('t003')"),
        QStringLiteral("DELETE FROM \"FNMRules\""),
        QStringLiteral("DELETE FROM \"多音字常用音\""),
        QStringLiteral("SELECT * FROM \"UserLogs\""),
        QStringLiteral("INSERT INTO \"UserLogs\" (\"UserCode\", \"Operation\") VALUES ('t001', 'Login')"),
        QStringLiteral("CREATE TABLE \"User(t003).Insts\" (x int)"),
        QStringLiteral("SELECT \"FbPrepareAccount\"('t003')"),
    };
    for (const QString &statement : refused)
        EXPECT_FALSE(intruder->exec(statement).isOk()) << statement.toStdString();

    // Row-level security: the other account's row is not there for this role.
    EXPECT_EQ(intruder->exec(QStringLiteral("SELECT count(*) FROM \"Users\"")).value().next(), true);
    auto seen = intruder->exec(QStringLiteral("SELECT \"UserCode\" FROM \"Users\""));
    ASSERT_TRUE(seen.isOk()) << seen.message().toStdString();
    QStringList codes;
    while (seen->next())
        codes << seen->value(0).toString();
    EXPECT_EQ(codes, QStringList{QStringLiteral("T002")});
    EXPECT_FALSE(t002.TrySaveMenuedTracks(QStringLiteral("t001"), {2, 3}).isOk());
    EXPECT_FALSE(t002.TryEnableExecuteBest(QStringLiteral("t001")).isOk());
    EXPECT_FALSE(t002.TrySaveSpreadAim(QStringLiteral("t001"), 0.05, 3).isOk());
    EXPECT_FALSE(t002.UpdateRulesToDB({}).isOk());
    EXPECT_FALSE(t002.WriteUserLog(QStringLiteral("t001"), {}, {}, QStringLiteral("Login")).isOk());

    // The own account works as before: settings, shared lists read, log written.
    EXPECT_TRUE(t002.TrySaveMenuedTracks(QStringLiteral("T002"), {4, 6}).isOk());
    EXPECT_TRUE(t002.TrySaveSpreadAim(QStringLiteral("T002"), 0.05, 3).isOk());
    EXPECT_EQ(t002.TryLoadEngineSettings(QStringLiteral("T002")).value().PC0E_Mspread, 3.0);
    EXPECT_TRUE(t002.LoadRulesFromDB().isOk());
    EXPECT_TRUE(t002.TryLoad多音字常用音FromDB().isOk());
    EXPECT_TRUE(t002.WriteUserLog(QStringLiteral("T002"), {}, {}, QStringLiteral("Login")).isOk());

    // Nothing of the first account changed; the administrator sees both accounts' tasks.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + list).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + roster).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"MenuedTracks\" FROM \"Users\" WHERE \"UserCode\" = 't001'")).toString(),
              QStringLiteral("4,6,8,10,12"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"UserLogs\" WHERE \"UserCode\" = 't001'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"PC0E_Mspread\" FROM \"Users\" WHERE \"UserCode\" = 't001'")).toDouble(), 1.0);
    auto tasks = server().listTasks();
    ASSERT_TRUE(tasks.isOk()) << tasks.message().toStdString();
    EXPECT_EQ(tasks->size(), 2);
}

// The shared lists are the administrators' (the flag on the account, a group on the server).
TEST_P(ServerRolesTest, OnlyAdministratorsChangeTheSharedLists)
{
    ASSERT_TRUE(server().setUserAdmin(QStringLiteral("t001"), true).isOk());
    Server t001 = loggedIn(QStringLiteral("t001"), QStringLiteral("pw-one"));
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw-one"))->IsAdmin);
    EXPECT_FALSE(server().TryLogin(QStringLiteral("T002"), QStringLiteral("pw-two"))->IsAdmin);
    auto rules = t001.LoadRulesFromDB();
    ASSERT_TRUE(rules.isOk());
    rules->removeLast();
    const Status saved = t001.UpdateRulesToDB(*rules);
    EXPECT_TRUE(saved.isOk()) << saved.message().toStdString();
    EXPECT_TRUE(t001.TrySave多音字常用音ToDB(t001.TryLoad多音字常用音FromDB().value()).isOk());

    ASSERT_TRUE(server().setUserAdmin(QStringLiteral("t001"), false).isOk());
    EXPECT_FALSE(t001.UpdateRulesToDB(*rules).isOk());
}

// An older server's accounts keep their rows and tasks: the upgrade gives each a role (no login
// yet) that owns its tables; the administrator's password reset lets it log in.
TEST_P(ServerRolesTest, OlderServersAccountsGetRolesOwningTheirTasks)
{
    recreateStoreAt(2);
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES ('Old1', ?)"),
         {PasswordDigest(QStringLiteral("pw-old"))});
    const auto old = server().TrySaveNewInstToDB(task(QStringLiteral("Old1")), Roster::namesAndMarks({QStringLiteral("甲")}),
                                                 NullProgress::instance());
    ASSERT_TRUE(old.status.isOk()) << old.status.message().toStdString();
    ASSERT_TRUE(server().createOrUpgradeSchema(builtInSeeds().value()).isOk());

    auto users = server().listUsers();
    ASSERT_TRUE(users.isOk()) << users.message().toStdString();
    ASSERT_EQ(users->size(), 1);
    EXPECT_EQ(users->first().PasswordForm, QStringLiteral("no-login"));
    EXPECT_EQ(users->first().TaskCount, 1);
    EXPECT_FALSE(server().TryLogin(QStringLiteral("Old1"), QStringLiteral("pw-old")).isOk());
    const QString role = config().database + QStringLiteral(":old1");
    for (const QString &table : {userInstsTable(QStringLiteral("Old1")), instStudentsTable(QStringLiteral("Old1"), old.InstID)})
        EXPECT_EQ(scalar(QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = ?"), {table}).toString(), role)
            << table.toStdString();

    ASSERT_TRUE(server().resetPassword(QStringLiteral("old1"), QStringLiteral("pw-new")).isOk());
    Server account = loggedIn(QStringLiteral("old1"), QStringLiteral("pw-new"));
    EXPECT_EQ(server().listUsers()->first().PasswordForm, QStringLiteral("role"));
    const auto next = account.TrySaveNewInstToDB(task(QStringLiteral("Old1")), Roster::namesAndMarks({QStringLiteral("乙")}),
                                                 NullProgress::instance());
    EXPECT_TRUE(next.status.isOk()) << next.status.message().toStdString();
}

FB_STORE_TEST_SUITE(ServerRolesTest);

} // namespace
} // namespace fb::storage::test
