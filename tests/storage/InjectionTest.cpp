// Values that look like SQL change nothing but their own field, on both engines.

#include "StoreFixture.h"

#include "storage/Messages.h"
#include "storage/TableNames.h"

namespace fb::storage::test {
namespace {

// Sends each of these strings through logins, password changes, logs, task registration, the rule
// book and account creation, then checks that it was either refused or stored unchanged. The
// strings close quotes, brackets and parentheses, and one imitates a task table's name. The
// fixture records the accounts before each test; two tests compare against that record at the end,
// while the third adds rows itself and so counts them. Expected counts use the list's size, so a
// string added here is covered by all three tests.
const QStringList kHostile{
    QStringLiteral("x' OR '1'='1"),
    QStringLiteral("'); DROP TABLE \"Users\"; --"),
    QStringLiteral("a\"; DELETE FROM \"Users\"; --"),
    QStringLiteral("[User(t001).Insts]"),
    QStringLiteral("张'三]; UPDATE Users SET Password=''"),
    QStringLiteral("$$; SELECT 1; $$"),
};

class InjectionTest : public StoreWithUserTest {
protected:
    void SetUp() override
    {
        StoreWithUserTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the snapshot would query a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_usersBefore = usersSnapshot();
    }

    QList<QVariantList> usersSnapshot()
    {
        // The fixed order makes two snapshots comparable as plain lists, and including password
        // and disabled flag reveals a changed account as well as a lost one.
        return rows(QStringLiteral("SELECT \"UserCode\", \"Password\", \"Disabled\" FROM \"Users\" ORDER BY \"UserCode\""));
    }

    QList<QVariantList> m_usersBefore;
};

TEST_P(InjectionTest, LoginWithHostileCodeOrPasswordFindsNobody)
{
    for (const QString &text : kHostile) {
        SCOPED_TRACE(text.toStdString());
        // Comparing the message rather than only the status also catches a statement that broke
        // and reported some other error.
        EXPECT_EQ(server().TryLogin(text, text).message(), msg::kLoginFailed);
        // Here the account exists, so a condition such as OR '1'='1' taken from the password would
        // let the login through.
        EXPECT_EQ(server().TryLogin(QStringLiteral("t001"), text).message(), msg::kLoginFailed);
        EXPECT_FALSE(server().TryChangePassword(text, QStringLiteral("x")).isOk());
    }
    EXPECT_EQ(usersSnapshot(), m_usersBefore);
}

TEST_P(InjectionTest, HostileMessageBriefAndRuleFlagAreStoredVerbatim)
{
    for (const QString &text : kHostile) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(server().WriteUserLog(text, QString(), QString(), QStringLiteral("留言"), text).isOk());

        ProgressSink &quiet = NullProgress::instance();
        const auto outcome = server().TrySaveNewInstToDB(
            {QStringLiteral("t001"), text, 4, QStringLiteral("分值"), QStringLiteral("计数"), false},
            Roster::namesAndMarks({text}), quiet);
        ASSERT_TRUE(outcome.status.isOk()) << outcome.status.message().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"TaskBrief\" FROM \"User(t001).Insts\" WHERE \"InstID\" = ?"),
                         {outcome.InstID}).toString(), text);
        // The roster has a single student, so the one value read is that student's name.
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"Xingming\" FROM \"") +
                         instStudentsTable(QStringLiteral("t001"), outcome.InstID) + QLatin1Char('"')).toString(),
                  text);

        const QList<FNMRuleRow> book{{text, QStringLiteral("包含"), QStringLiteral("分值"), true, true}};
        ASSERT_TRUE(server().UpdateRulesToDB(book).isOk());
        // Equality with a one-row book on every pass also shows that an update replaces the
        // earlier rules instead of adding to them.
        EXPECT_EQ(server().LoadRulesFromDB().value(), book);
    }
    const auto logs = rows(QStringLiteral("SELECT \"UserCode\", \"Note\" FROM \"UserLogs\" ORDER BY \"LogID\""));
    // One log row is expected per string, in writing order, so row i belongs to string i. The size
    // is asserted first because the loop indexes both lists.
    ASSERT_EQ(logs.size(), kHostile.size());
    for (qsizetype i = 0; i < logs.size(); ++i)
        EXPECT_EQ(logs[i], (QVariantList{kHostile[i], kHostile[i]}));
    EXPECT_EQ(usersSnapshot(), m_usersBefore);
}

// A code that cannot name a table never reaches a statement that builds a table name, even
// when such a row exists on the server.
TEST_P(InjectionTest, HostileUserCodeCannotNameATable)
{
    for (const QString &text : kHostile) {
        SCOPED_TRACE(text.toStdString());
        // Inserted directly because addUser refuses these codes; the bound parameter stores the
        // text as it is.
        exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, '')"), {text});
        const auto outcome = server().TrySaveNewInstToDB(
            {text, QStringLiteral("brief"), 4, QStringLiteral("分值"), QStringLiteral("计数"), false},
            Roster::namesAndMarks({QStringLiteral("张三")}), NullProgress::instance());
        EXPECT_FALSE(outcome.status.isOk());
        EXPECT_FALSE(outcome.registered);
        EXPECT_FALSE(server().addUser(text, QStringLiteral("pw")).isOk());
    }
    auto session = raw();
    ASSERT_TRUE(session);
    const QStringList tables = session->db().tables();
    // Only the fixture's own account may have a task list and saved tasks (a server makes them
    // with the account).
    for (const QString &t : tables)
        EXPECT_FALSE(t.startsWith(QLatin1String("User(")) && t != userInstsTable(QStringLiteral("t001")) &&
                     t != userSavedInstsTable(QStringLiteral("t001")))
            << t.toStdString();
    // With six strings this is 1 + 6 = 7 rows: the fixture's account and the direct inserts, none
    // deleted and none added by the refused addUser calls.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"Users\"")).toInt(), 1 + kHostile.size());
}

FB_STORE_TEST_SUITE(InjectionTest);

} // namespace
} // namespace fb::storage::test
