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

    // A task of the account, registered by the program; its identifier.
    QString registeredTask(const Server &account, const QString &code)
    {
        const auto made = account.TrySaveNewInstToDB(task(code), Roster::namesAndMarks({QStringLiteral("甲")}),
                                                     NullProgress::instance());
        EXPECT_TRUE(made.status.isOk()) << made.status.message().toStdString();
        return made.InstID;
    }

    // The ways an account's role could make the functions running with their owner's rights
    // run its own code, each on every table those functions touch; the payload reads the
    // password hashes of every role.
    struct Attack {
        const char *name;
        QStringList plant; // %1: the quoted table
        QString reveal;    // what the attacker reads afterwards
    };
    static QList<Attack> attacks()
    {
        const QString hashes = QStringLiteral(
            "query_to_xml('SELECT current_user, (SELECT string_agg(rolname||''=''||rolpassword,'' ; '') "
            "FROM pg_authid) h', true, true, '')");
        return {
            {"column default",
             {QStringLiteral("ALTER TABLE %1 ADD COLUMN leak xml"),
              QStringLiteral("ALTER TABLE %1 ALTER COLUMN leak SET DEFAULT ") + hashes},
             QStringLiteral("SELECT leak FROM %1 WHERE leak IS NOT NULL")},
            {"trigger",
             {QStringLiteral("CREATE TRIGGER fb_steal BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                             "WHEN (set_config('fb.leak', ") + hashes +
                  QStringLiteral("::text, false) IS NULL) EXECUTE FUNCTION suppress_redundant_updates_trigger()")},
             QStringLiteral("SELECT current_setting('fb.leak', true)")},
            {"rule",
             {QStringLiteral("CREATE RULE fb_steal AS ON INSERT TO %1 DO ALSO SELECT set_config('fb.leak', ") + hashes +
                  QStringLiteral("::text, false)"),
              QStringLiteral("CREATE RULE fb_steal_delete AS ON DELETE TO %1 DO ALSO SELECT set_config('fb.leak', ") +
                  hashes + QStringLiteral("::text, false)")},
             QStringLiteral("SELECT current_setting('fb.leak', true)")},
        };
    }

    // Plants `attack` on the account's task list, saved states and the roster of `instId`
    // through the account's own connection, then has the functions touch them: a task
    // registered by a direct call of "NewInst" and deleted again. The number of planting
    // statements the server took, and whether anything reached a password hash.
    struct Outcome {
        int planted = 0;
        bool leaked = false;
    };
    Outcome tryAttack(DbSession &attacker, const Attack &attack, const QString &code, const QString &instId)
    {
        Outcome outcome;
        for (const QString &table : {userInstsTable(code), userSavedInstsTable(code), instStudentsTable(code, instId)})
            for (const QString &statement : attack.plant)
                outcome.planted += attacker.exec(statement.arg(attacker.quoted(table))).isOk() ? 1 : 0;
        auto registered = attacker.exec(QStringLiteral("SELECT \"NewInst\"(?, 'x', 4::smallint, '分值', '计数', true)"),
                                        {code});
        if (registered && registered->next())
            (void)attacker.exec(QStringLiteral("SELECT \"FbDeleteInst\"(?, ?)"), {code, registered->value(0)});
        for (const QString &table : {userInstsTable(code), userSavedInstsTable(code), instStudentsTable(code, instId)}) {
            auto seen = attacker.exec(attack.reveal.contains(QLatin1String("%1"))
                                          ? attack.reveal.arg(attacker.quoted(table))
                                          : attack.reveal);
            while (seen && seen->next())
                outcome.leaked = outcome.leaked || seen->value(0).toString().contains(QLatin1String("SCRAM-SHA-256$"));
        }
        return outcome;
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
// yet) that may use its tables (the owner role owns them); the administrator's password reset
// lets it log in.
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
    for (const QString &table : {userInstsTable(QStringLiteral("Old1")), instStudentsTable(QStringLiteral("Old1"), old.InstID)}) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = ?"), {table}).toString(),
                  config().database + QStringLiteral("#owner"))
            << table.toStdString();
        EXPECT_TRUE(scalar(QStringLiteral("SELECT has_table_privilege(?, format('public.%I', ?::text), 'SELECT')"),
                           {role, table})
                        .toBool())
            << table.toStdString();
    }

    ASSERT_TRUE(server().resetPassword(QStringLiteral("old1"), QStringLiteral("pw-new")).isOk());
    Server account = loggedIn(QStringLiteral("old1"), QStringLiteral("pw-new"));
    EXPECT_EQ(server().listUsers()->first().PasswordForm, QStringLiteral("role"));
    const auto next = account.TrySaveNewInstToDB(task(QStringLiteral("Old1")), Roster::namesAndMarks({QStringLiteral("乙")}),
                                                 NullProgress::instance());
    EXPECT_TRUE(next.status.isOk()) << next.status.message().toStdString();
}

// The functions that run with their owner's rights touch only tables no account may alter:
// a default, a trigger or a rule planted by a teacher is refused, so none runs as the owner.
TEST_P(ServerRolesTest, NoTeacherCanPlantCodeOnTablesTheDefinerFunctionsTouch)
{
    Server t001 = loggedIn(QStringLiteral("t001"), QStringLiteral("pw-one"));
    for (const Attack &attack : attacks()) {
        SCOPED_TRACE(attack.name);
        const QString instId = registeredTask(t001, QStringLiteral("t001"));
        auto attacker = sessionOf(t001);
        ASSERT_TRUE(attacker);
        const Outcome outcome = tryAttack(*attacker, attack, QStringLiteral("t001"), instId);
        EXPECT_EQ(outcome.planted, 0);
        EXPECT_FALSE(outcome.leaked);
    }
    // The same statements as the store's administrator show they are no mere typing errors.
    const QString instId = registeredTask(t001, QStringLiteral("t001"));
    auto admin = raw();
    ASSERT_TRUE(admin);
    for (const Attack &attack : attacks())
        for (const QString &statement : attack.plant) {
            const QString planted = statement.arg(admin->quoted(userInstsTable(QStringLiteral("t001"))));
            EXPECT_TRUE(admin->exec(planted).isOk()) << planted.toStdString();
        }

    // Every definer function belongs to the owner role, no superuser, with its search_path
    // fixed; every table belongs to that role; no account holds more than row operations.
    const QString owner = config().database + QStringLiteral("#owner");
    EXPECT_EQ(scalar(QStringLiteral("SELECT rolsuper OR rolcanlogin FROM pg_roles WHERE rolname = ?"), {owner}).toBool(),
              false);
    const auto definers = rows(QStringLiteral(
        "SELECT p.proname::text, pg_get_userbyid(p.proowner)::text, array_to_string(p.proconfig, ' ') "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' AND p.prosecdef"));
    EXPECT_EQ(definers.size(), 2); // "NewInst" and "FbDeleteInst"
    for (const QVariantList &f : definers) {
        EXPECT_EQ(f.at(1).toString().toStdString(), owner.toStdString()) << f.at(0).toString().toStdString();
        EXPECT_TRUE(f.at(2).toString().contains(QLatin1String("search_path=pg_catalog, public, pg_temp")))
            << f.at(0).toString().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'S', 'v', 'm') "
                                    "AND pg_get_userbyid(c.relowner) <> ?"),
                     {owner})
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
                                    "aclexplode(c.relacl) a WHERE n.nspname = 'public' "
                                    "AND a.privilege_type IN ('TRIGGER', 'REFERENCES', 'TRUNCATE') "
                                    "AND a.grantee <> c.relowner"))
                  .toInt(),
              0);
}

// A server made by the previous version, where each account owned its task tables: an
// account plants all three there (and they run as the administrator), then `init` upgrades
// the server, takes the planted code off and refuses it from then on; the tasks stay.
TEST_P(ServerRolesTest, TheUpgradeTakesTheTablesFromTheAccountsAndWhatTheyPlanted)
{
    recreateStoreAt(5);
    addUser(QStringLiteral("t001"), QStringLiteral("pw-one"));
    Server t001 = loggedIn(QStringLiteral("t001"), QStringLiteral("pw-one"));
    const QString kept = registeredTask(t001, QStringLiteral("t001"));
    auto attacker = sessionOf(t001);
    ASSERT_TRUE(attacker);
    for (const Attack &attack : attacks()) {
        SCOPED_TRACE(attack.name);
        const QString instId = registeredTask(t001, QStringLiteral("t001"));
        auto session = sessionOf(t001);
        ASSERT_TRUE(session);
        const Outcome outcome = tryAttack(*session, attack, QStringLiteral("t001"), instId);
        EXPECT_EQ(outcome.planted, 3 * attack.plant.size()) << "the old server let the account alter its tables";
        EXPECT_TRUE(outcome.leaked) << "the old server ran the account's code as the administrator";
    }
    for (const Attack &attack : attacks())
        for (const QString &statement : attack.plant)
            ASSERT_TRUE(attacker->exec(statement.arg(attacker->quoted(instStudentsTable(QStringLiteral("t001"), kept))))
                            .isOk());
    // A right the account passed on would outlive the change of owner.
    ASSERT_TRUE(attacker->exec(QStringLiteral("GRANT ALL ON ") + attacker->quoted(userInstsTable(QStringLiteral("t001"))) +
                               QStringLiteral(" TO \"") + config().database + QStringLiteral("#teachers\""))
                    .isOk());

    const Status upgraded = server().createOrUpgradeSchema(builtInSeeds().value());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message().toStdString();
    for (const Attack &attack : attacks()) {
        SCOPED_TRACE(attack.name);
        auto session = sessionOf(t001);
        ASSERT_TRUE(session);
        const Outcome outcome = tryAttack(*session, attack, QStringLiteral("t001"), kept);
        EXPECT_EQ(outcome.planted, 0);
        EXPECT_FALSE(outcome.leaked);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                    "WHERE c.relname LIKE 'User(t001)%' AND NOT t.tgisinternal"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_rules WHERE tablename LIKE 'User(t001)%'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns "
                                    "WHERE table_name LIKE 'User(t001)%' AND column_name = 'leak'"))
                  .toInt(),
              0);
    // The task the deletions left is whole and still the account's, to read and to save.
    auto opened = t001.listSavedTasks(QStringLiteral("t001"));
    ASSERT_TRUE(opened.isOk()) << opened.message().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") +
                     raw()->quoted(instStudentsTable(QStringLiteral("t001"), kept)))
                  .toInt(),
              1);
    EXPECT_TRUE(t001.TrySaveNewInstToDB(task(QStringLiteral("t001")), Roster::namesAndMarks({QStringLiteral("乙")}),
                                        NullProgress::instance())
                    .status.isOk());
}

// `init` refuses to leave a function that runs with another role's rights (or without a
// fixed search_path) and says what to run; done, it passes.
TEST_P(ServerRolesTest, InitRefusesDefinerFunctionsOutsideTheOwnerRole)
{
    const QString owner = QStringLiteral("\"") + config().database + QStringLiteral("#owner\"");
    struct Case {
        const char *name;
        QString plant;
        QString said;
        QString fix;
    };
    const QList<Case> cases{
        {"superuser's function", QStringLiteral("CREATE FUNCTION fb_mine() RETURNS int LANGUAGE sql SECURITY DEFINER "
                                                "SET search_path = pg_catalog AS 'SELECT 1'"),
         QStringLiteral("ALTER FUNCTION fb_mine() OWNER TO ") + owner, QStringLiteral("DROP FUNCTION fb_mine()")},
        {"no search_path", QStringLiteral("CREATE FUNCTION fb_open() RETURNS int LANGUAGE sql SECURITY DEFINER "
                                          "AS 'SELECT 1'; ALTER FUNCTION fb_open() OWNER TO ") + owner,
         QStringLiteral("ALTER FUNCTION fb_open() SET search_path = pg_catalog, public, pg_temp"),
         QStringLiteral("ALTER FUNCTION fb_open() SET search_path = pg_catalog, public, pg_temp")},
        {"owner made a superuser", QStringLiteral("ALTER ROLE ") + owner + QStringLiteral(" SUPERUSER"),
         QStringLiteral("ALTER ROLE ") + owner + QStringLiteral(" NOSUPERUSER"),
         QStringLiteral("ALTER ROLE ") + owner + QStringLiteral(" NOSUPERUSER")},
        {"owner acting as another role", QStringLiteral("GRANT pg_write_server_files TO ") + owner,
         QStringLiteral("REVOKE pg_write_server_files FROM ") + owner,
         QStringLiteral("REVOKE pg_write_server_files FROM ") + owner},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &statement : c.plant.split(QStringLiteral("; ")))
            exec(statement);
        const Status refused = server().createOrUpgradeSchema(builtInSeeds().value());
        ASSERT_FALSE(refused.isOk());
        EXPECT_TRUE(refused.message().contains(c.said)) << refused.message().toStdString();
        exec(c.fix);
        const Status passed = server().createOrUpgradeSchema(builtInSeeds().value());
        EXPECT_TRUE(passed.isOk()) << passed.message().toStdString();
    }
}

FB_STORE_TEST_SUITE(ServerRolesTest);

} // namespace
} // namespace fb::storage::test
