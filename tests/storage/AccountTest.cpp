// Login, password change, the account switches and the user log, on both engines.

#include "StoreFixture.h"

#include "storage/Messages.h"
#include "storage/Passwords.h"

#include <functional>

namespace fb::storage::test {
namespace {

// Runs the account operations against a real store and checks what they leave behind. A test makes
// its accounts with addUser(), or writes raw rows with exec() when it needs a state the normal
// calls would not give, then calls server() and reads the effect back through a new login or
// straight from the tables. Tests branch on GetParam() because under PostgreSQL a role holds the
// password and the Users row keeps none, while the other engine keeps a hash in the row. The last
// test stands apart from the fixture and builds its own Server on stores that cannot be opened.
class AccountTest : public StoreTest {
protected:
    // Reads the column past the server's own calls, so a test can see whether a login or a
    // password change rewrote it. A login result alone would not show that.
    QString storedPassword(const QString &code)
    {
        return scalar(QStringLiteral("SELECT \"Password\" FROM \"Users\" WHERE \"UserCode\" = ?"), {code}).toString();
    }
};

TEST_P(AccountTest, LoginAcceptsOnlyTheRightPasswordOfAnEnabledAccount)
{
    // A server's account logs in with a role of its own, which cannot have an empty password.
    const bool onServer = GetParam() == DbEngine::PostgreSQL;
    // Chinese characters and ASCII letters are mixed so that 秘密PW1 below differs from the real
    // password in letter case alone.
    addUser(QStringLiteral("t001"), QStringLiteral("秘密pw1"));
    if (onServer) {
        EXPECT_FALSE(server().addUser(QStringLiteral("t002"), QString()).isOk());
    } else {
        // The empty password is valid here, so t002 exists on this engine but not on PostgreSQL.
        addUser(QStringLiteral("t002"), QString());
    }
    addUser(QStringLiteral("off"), QStringLiteral("pw"));
    // The account is disabled after it was made, and its case below gives the right password, so
    // the refusal can come from the switch alone.
    ASSERT_TRUE(server().setUserDisabled(QStringLiteral("off"), true).isOk());

    struct Case {
        const char *what;
        QString code;
        QString password;
        bool ok;
    };
    const Case cases[] = {
        {"right password", QStringLiteral("t001"), QStringLiteral("秘密pw1"), true},
        {"wrong password", QStringLiteral("t001"), QStringLiteral("秘密pw2"), false},
        {"password of another case", QStringLiteral("t001"), QStringLiteral("秘密PW1"), false},
        {"empty password of an empty-password account", QStringLiteral("t002"), QString(), true},
        {"something for an empty-password account", QStringLiteral("t002"), QStringLiteral("x"), false},
        {"unknown code", QStringLiteral("nobody"), QStringLiteral("秘密pw1"), false},
        {"code in another letter case", QStringLiteral("T001"), QStringLiteral("秘密pw1"), true},
        {"disabled account", QStringLiteral("off"), QStringLiteral("pw"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // t002 was refused above, so its first case could not succeed, and its second would fail
        // for being unknown rather than for a wrong password.
        if (onServer && c.code == QLatin1String("t002"))
            continue;
        auto user = server().TryLogin(c.code, c.password);
        EXPECT_EQ(user.isOk(), c.ok);
        if (user.isOk()) {
            // Typing T001 must return t001. Lowering the typed code gives the stored one because
            // the accounts here were all added in lower case.
            EXPECT_EQ(user->UserCode, c.code.toLower()); // the store's spelling
        } else {
            // The whole message is compared, not its first line: a wrong password, an unknown code
            // and a disabled account must read the same, with no detail added that tells them
            // apart.
            EXPECT_EQ(user.message(), msg::kLoginFailed);
        }
    }
}

// An older server stored PasswordDigest, which only covers the first half of the password's
// bytes ("abcd" and "abzz" share it). A login cannot tell the two apart, so it must not store
// a hash of what was typed: one mistyped login would replace the real password. The digest
// stays until the password is changed, after which only the exact password works.
TEST_P(AccountTest, LegacyDigestStaysUntilThePasswordIsChanged)
{
    if (GetParam() == DbEngine::PostgreSQL)
        GTEST_SKIP() << "a server's accounts log in with their roles; an older server's account gets one "
                        "when its password is reset (ServerRolesTest)";
    const QString digest = PasswordDigest(QStringLiteral("abcd"));
    // The digest is inserted by hand because a password set through the server would be stored as
    // an Argon2id hash.
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?)"),
         {QStringLiteral("old"), digest});
    // The half-matching password goes first on purpose. If this login stored a hash of "abzz", the
    // column check would fail, and so would the login with "abcd" that follows.
    ASSERT_TRUE(server().TryLogin(QStringLiteral("old"), QStringLiteral("abzz")).isOk());
    EXPECT_EQ(storedPassword(QStringLiteral("old")), digest);
    ASSERT_TRUE(server().TryLogin(QStringLiteral("old"), QStringLiteral("abcd")).isOk());
    EXPECT_EQ(storedPassword(QStringLiteral("old")), digest);

    // The password is changed to the same "abcd", so what differs afterwards is the stored form
    // and not the text. That makes the later refusal of "abzz" the work of the new hash.
    ASSERT_TRUE(server().TryChangePassword(QStringLiteral("old"), QStringLiteral("abcd")).isOk());
    EXPECT_TRUE(storedPassword(QStringLiteral("old")).startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(server().TryLogin(QStringLiteral("old"), QStringLiteral("abcd")).isOk());
    EXPECT_FALSE(server().TryLogin(QStringLiteral("old"), QStringLiteral("abzz")).isOk());
}

TEST_P(AccountTest, LegacyDigestInLowerCaseStillMatches)
{
    if (GetParam() == DbEngine::PostgreSQL)
        GTEST_SKIP() << "a server's accounts log in with their roles";
    // The digest is stored with its letters lowered, so the login has to ignore letter case when
    // it compares digests, though not when it compares passwords.
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?)"),
         {QStringLiteral("old"), PasswordDigest(QStringLiteral("张三12")).toLower()});
    EXPECT_TRUE(server().TryLogin(QStringLiteral("old"), QStringLiteral("张三12")).isOk());
}

TEST_P(AccountTest, CodeMatchingTwoRowsFailsLikeAWrongPassword)
{
    // A server made elsewhere may lack the unique indexes.
    exec(QStringLiteral("DROP INDEX \"Users_UserCode\""));
    // Both indexes must be gone before the loop, or the second "twin" row would be rejected as a
    // duplicate.
    exec(QStringLiteral("DROP INDEX \"Users_UserCode_lower\""));
    // Both rows get the same valid hash. Where the row holds the password, either one alone would
    // accept "pw", so the refusal comes from the double match.
    const QString hash = hashPassword(QStringLiteral("pw")).value();
    for (int i = 0; i < 2; ++i)
        exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?)"),
             {QStringLiteral("twin"), hash});
    auto user = server().TryLogin(QStringLiteral("twin"), QStringLiteral("pw"));
    ASSERT_FALSE(user.isOk());
    EXPECT_EQ(user.message(), msg::kLoginFailed);
}

TEST_P(AccountTest, ChangedPasswordReplacesTheOldOne)
{
    addUser(QStringLiteral("t001"), QStringLiteral("old"));
    ASSERT_TRUE(server().TryChangePassword(QStringLiteral("t001"), QStringLiteral("新密码")).isOk());
    // The old password is tried after the change: a change that added a second valid password
    // instead of replacing the first would show here.
    EXPECT_FALSE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("old")).isOk());
    EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("新密码")).isOk());
    if (GetParam() == DbEngine::PostgreSQL) {
        // The role holds the password, and a role cannot log in with an empty one.
        EXPECT_TRUE(storedPassword(QStringLiteral("t001")).isEmpty());
        EXPECT_FALSE(server().TryChangePassword(QStringLiteral("t001"), QString()).isOk());
        // The refused change to an empty password must leave the previous one working.
        EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QStringLiteral("新密码")).isOk());
    } else {
        EXPECT_TRUE(storedPassword(QStringLiteral("t001")).startsWith(QLatin1String("$argon2id$")));
        ASSERT_TRUE(server().TryChangePassword(QStringLiteral("t001"), QString()).isOk());
        EXPECT_TRUE(server().TryLogin(QStringLiteral("t001"), QString()).isOk());
    }

    // An update that matches no account must come back as a failure, not as a success that changed
    // nothing. Further detail may follow the first line, so that line alone is compared.
    const Status unknown = server().TryChangePassword(QStringLiteral("nobody"), QStringLiteral("x"));
    ASSERT_FALSE(unknown.isOk());
    EXPECT_EQ(firstLine(unknown.message()), msg::kOperationFailed);
}

TEST_P(AccountTest, SwitchesAndTrackCountsReachTheRecord)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    // Logs in anew on each call, so the switches are read back from the store and not from an
    // earlier UserInfo.
    const auto login = [&] { return server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).value(); };

    // One account operation with its own failure text and the test its effect must pass. The code
    // is a parameter of op so that the same call can run for a known and for an unknown account.
    struct Case {
        const char *what;
        std::function<Status(const QString &)> op;
        QString failureText;
        std::function<bool(const UserInfo &)> holds;
    };
    // The cases share one account, so order matters: "hidden" follows "visible" and therefore has
    // something to turn off. The track counts 3, 5, 7 differ from a new account's 4, 6, 8, 10, 12,
    // so finding them proves the save.
    const Case cases[] = {
        {"best mode", [&](const QString &c) { return server().TryEnableExecuteBest(c); },
         msg::kExecuteBestEnableFailed, [](const UserInfo &u) { return u.engine.ExecuteBest; }},
        {"preset classes visible", [&](const QString &c) { return server().TrySet预设班级Visible(c); },
         msg::k预设班级VisibleOnFailed, [](const UserInfo &u) { return u.预设班级可见; }},
        {"preset classes hidden", [&](const QString &c) { return server().TrySet预设班级UnVisible(c); },
         msg::k预设班级VisibleOffFailed, [](const UserInfo &u) { return !u.预设班级可见; }},
        {"track counts", [&](const QString &c) { return server().TrySaveMenuedTracks(c, {3, 5, 7}); },
         msg::kOperationFailed, [](const UserInfo &u) { return u.MenuedTracks == QList<int>{3, 5, 7}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Status done = c.op(QStringLiteral("t001"));
        ASSERT_TRUE(done.isOk()) << done.message().toStdString();
        EXPECT_TRUE(c.holds(login()));
        const Status unknown = c.op(QStringLiteral("nobody"));
        ASSERT_FALSE(unknown.isOk());
        EXPECT_EQ(firstLine(unknown.message()), c.failureText);
    }
}

TEST_P(AccountTest, TrackCountsBelowTwoAreRefusedAndNothingChanges)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    // The 4 is valid and the 1 is not. The list is refused whole rather than trimmed to {4}, and
    // the login below still gives a new account's counts.
    const Status refused = server().TrySaveMenuedTracks(QStringLiteral("t001"), {4, 1});
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(firstLine(refused.message()), msg::kOperationFailed);
    EXPECT_EQ(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw"))->MenuedTracks,
              (QList<int>{4, 6, 8, 10, 12}));
}

TEST_P(AccountTest, HandEditedTrackCountsLoseOnlyTheirBadPieces)
{
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
    // The text is written past TrySaveMenuedTracks, which would refuse it. Reading is lenient
    // where saving is strict: of "4, x,,1,9" the x is no number, the next piece is empty and 1 is
    // below two, which leaves {4, 9}.
    exec(QStringLiteral("UPDATE \"Users\" SET \"MenuedTracks\" = ? WHERE \"UserCode\" = ?"),
         {QStringLiteral("4, x,,1,9"), QStringLiteral("t001")});
    EXPECT_EQ(server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw"))->MenuedTracks, (QList<int>{4, 9}));
}

TEST_P(AccountTest, UserLogKeepsEveryFieldAsGiven)
{
    // The note holds a line break and a quote mark, which would break or alter a statement that
    // had the text pasted into it.
    const Status logged = server().WriteUserLog(QStringLiteral("t001"), QStringLiteral("203.0.113.5"),
                                                QStringLiteral("杭州"), QStringLiteral("留言"),
                                                QStringLiteral("多行\n留言'含引号"));
    ASSERT_TRUE(logged.isOk()) << logged.message().toStdString();
    const auto logs = rows(QStringLiteral("SELECT \"UserCode\", \"IP\", \"City\", \"Operation\", \"Note\" FROM \"UserLogs\""));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0], (QVariantList{QStringLiteral("t001"), QStringLiteral("203.0.113.5"), QStringLiteral("杭州"),
                                     QStringLiteral("留言"), QStringLiteral("多行\n留言'含引号")}));
}

// The public address comes from a web page; whatever it says, the row is written with as
// much of it as the column holds.
TEST_P(AccountTest, OverlongAddressAndCityAreCutToTheirColumns)
{
    const QString ip = QString(200, QLatin1Char('9'));
    // One Chinese character takes three bytes in UTF-8 but counts as one here, so the width has to
    // be counted in characters. Counting bytes would cut the city too short.
    const QString city = QString(300, QChar(0x676D));
    const Status logged = server().WriteUserLog(QStringLiteral("t001"), ip, city, QStringLiteral("Login"));
    ASSERT_TRUE(logged.isOk()) << logged.message().toStdString();
    const auto logs = rows(QStringLiteral("SELECT \"IP\", \"City\" FROM \"UserLogs\""));
    ASSERT_EQ(logs.size(), 1);
    // The cut keeps the start of the text and drops the end, up to the same width constants the
    // storage code exposes.
    EXPECT_EQ(logs[0][0].toString(), ip.left(kUserLogIPWidth));
    EXPECT_EQ(logs[0][1].toString(), city.left(kUserLogCityWidth));
}

// TEST_P bodies run once for each engine the suite is given. The plain TEST below is not part of
// that and chooses its own configurations.
FB_STORE_TEST_SUITE(AccountTest);

// A store that cannot be reached fails every operation with its own text first and the
// connection text after it.
TEST(UnreachableStore, OperationsFailWithTheirTextAndTheConnectionReason)
{
    DbConfig pg;
    pg.engine = DbEngine::PostgreSQL;
    pg.host = QStringLiteral("127.0.0.1");
    pg.port = 1; // nothing listens there
    pg.database = QStringLiteral("quenorfb");
    pg.user = QStringLiteral("nobody");
    DbConfig sqlite;
    // Folders cannot be created under /proc, so the store stays out of reach even if opening it
    // tries to make the missing folder.
    sqlite.sqlitePath = QStringLiteral("/proc/quenorfb-no-such-folder/store.sqlite");
    for (const DbConfig &config : {pg, sqlite}) {
        SCOPED_TRACE(config.describe().toStdString());
        // The constructor has no result to check, so the failure is looked for in the operations.
        const Server server(config);
        auto user = server.TryLogin(QStringLiteral("t001"), QStringLiteral("pw"));
        ASSERT_FALSE(user.isOk());
        const QStringList lines = user.message().split(QLatin1Char('\n'));
        // At least two lines, not exactly two: the engine's own reason may follow the connection
        // text.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], msg::kLoginFailed);
        EXPECT_EQ(lines[1], msg::kConnectFailed);
        // Each operation leads with its own text, so the user learns what failed before learning
        // why.
        EXPECT_EQ(firstLine(server.TryLoadEngineSettings(QStringLiteral("t001")).message()), msg::kCKLoadFailed);
        EXPECT_EQ(firstLine(server.TryLoad多音字常用音FromDB().message()), msg::kUsualReadingsLoadFailed);
    }
}

} // namespace
} // namespace fb::storage::test
