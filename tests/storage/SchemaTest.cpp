// The schema scripts of both engines: what a new store holds, and that it is created once.

#include "StoreFixture.h"

#include "storage/AccountDefaults.h"
#include "storage/Messages.h"
#include "storage/Passwords.h"
#include "storage/Schema.h"

#include <algorithm>

namespace fb::storage::test {
namespace {

class SchemaTest : public StoreTest {};

QList<UsualReadingRow> sortedByCharacter(QList<UsualReadingRow> rows)
{
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.HC < b.HC; });
    return rows;
}

TEST_P(SchemaTest, NewStoreHoldsTheSeedRulesAndReadings)
{
    auto version = server().schemaVersion();
    ASSERT_TRUE(version.isOk()) << version.message().toStdString();
    EXPECT_EQ(*version, kSchemaVersion);

    const SeedData seeds = builtInSeeds().value();
    auto rules = server().LoadRulesFromDB();
    ASSERT_TRUE(rules.isOk()) << rules.message().toStdString();
    EXPECT_EQ(*rules, seeds.rules);

    auto readings = server().TryLoad多音字常用音FromDB();
    ASSERT_TRUE(readings.isOk()) << readings.message().toStdString();
    EXPECT_FALSE(readings->isEmpty());
    EXPECT_EQ(sortedByCharacter(*readings), sortedByCharacter(seeds.readings));
}

TEST_P(SchemaTest, RunningTheScriptsAgainChangesNothing)
{
    // A user's change must survive a second "init": the seeds only go into a new store.
    ASSERT_TRUE(server().UpdateRulesToDB({{QStringLiteral("学号"), QStringLiteral("包含"),
                                           QStringLiteral("备注"), false, true}}).isOk());
    ASSERT_TRUE(server().createOrUpgradeSchema(builtInSeeds().value()).isOk());
    EXPECT_EQ(server().LoadRulesFromDB().value().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"FbSchema\"")).toInt(), 1);
}

// A store of the first version may hold two codes that differ in case alone; it upgrades and
// each still logs in with its exact spelling, while a third spelling is ambiguous.
TEST_P(SchemaTest, OlderStoreWithCodesDifferingInCaseUpgradesAndStaysUsable)
{
    recreateStoreAt(1);
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?), (?, ?)"),
         {QStringLiteral("Abc"), hashPassword(QStringLiteral("one")).value(), QStringLiteral("abc"),
          hashPassword(QStringLiteral("two")).value()});
    const Status upgraded = server().createOrUpgradeSchema(builtInSeeds().value());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message().toStdString();
    EXPECT_EQ(server().schemaVersion().value(), kSchemaVersion);
    EXPECT_FALSE(server().addUser(QStringLiteral("aBc"), QStringLiteral("three")).isOk());
    // A server's roles are named in lower case: such a pair has to be renamed there.
    if (GetParam() == DbEngine::PostgreSQL)
        return;
    EXPECT_EQ(server().TryLogin(QStringLiteral("Abc"), QStringLiteral("one")).value().UserCode, QStringLiteral("Abc"));
    EXPECT_EQ(server().TryLogin(QStringLiteral("abc"), QStringLiteral("two")).value().UserCode, QStringLiteral("abc"));
    EXPECT_FALSE(server().TryLogin(QStringLiteral("ABC"), QStringLiteral("one")).isOk());
}

// A first-version store without such pairs gets the case-insensitive index on upgrade.
TEST_P(SchemaTest, UpgradeMakesCodesUniqueWithoutRegardToCase)
{
    recreateStoreAt(1);
    ASSERT_TRUE(server().createOrUpgradeSchema(builtInSeeds().value()).isOk());
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\") VALUES ('Abc')"));
    auto session = raw();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\") VALUES ('aBC')")).isOk());
}

// Accounts of a version-3 store keep their settings and get the spread aim's defaults.
TEST_P(SchemaTest, AccountsOfAVersionThreeStoreGetTheSpreadAimDefaults)
{
    recreateStoreAt(3);
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"CK_Maverage_班均SD\") VALUES ('old1', 0.5)"));
    const Status upgraded = server().createOrUpgradeSchema(builtInSeeds().value());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message().toStdString();
    EXPECT_EQ(server().schemaVersion().value(), kSchemaVersion);
    auto settings = server().TryLoadEngineSettings(QStringLiteral("old1"));
    ASSERT_TRUE(settings.isOk()) << settings.message().toStdString();
    EXPECT_EQ(settings->CK_Maverage_班均SD, 0.5);
    EXPECT_EQ(settings->CK_Mspread_班SD, newAccountDefaults().engine.CK_Mspread_班SD);
    EXPECT_EQ(settings->PC0E_Mspread, newAccountDefaults().engine.PC0E_Mspread);
    EXPECT_TRUE(server().TrySaveSpreadAim(QStringLiteral("old1"), 0.01, 2).isOk());
}

TEST_P(SchemaTest, StoreOfANewerProgramIsRefusedUntouched)
{
    exec(QStringLiteral("UPDATE \"FbSchema\" SET \"Version\" = ?"), {kSchemaVersion + 1});
    const Status status = server().createOrUpgradeSchema(builtInSeeds().value());
    ASSERT_FALSE(status.isOk());
    EXPECT_EQ(firstLine(status.message()), msg::kSchemaFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Version\" FROM \"FbSchema\"")).toInt(), kSchemaVersion + 1);
}

// Accounts made by the administrator command and accounts made with plain SQL on the server
// (only code and password given) start with the same values.
TEST_P(SchemaTest, NewAccountsStartWithTheDocumentedDefaults)
{
    addUser(QStringLiteral("admin1"), QStringLiteral("pw"));
    exec(QStringLiteral("INSERT INTO \"Users\" (\"UserCode\", \"Password\") VALUES (?, ?)"),
         {QStringLiteral("plain1"), hashPassword(QStringLiteral("pw")).value()});
    // On a server the row alone has no role to log in with; the administrator's reset gives it one.
    if (GetParam() == DbEngine::PostgreSQL) {
        ASSERT_TRUE(server().resetPassword(QStringLiteral("plain1"), QStringLiteral("pw")).isOk());
    }

    const NewAccountValues &defaults = newAccountDefaults();
    for (const QString &code : {QStringLiteral("admin1"), QStringLiteral("plain1")}) {
        SCOPED_TRACE(code.toStdString());
        auto user = server().TryLogin(code, QStringLiteral("pw"));
        ASSERT_TRUE(user.isOk()) << user.message().toStdString();
        UserInfo expected = defaults.info;
        expected.UserCode = code;
        EXPECT_EQ(*user, expected);
        auto settings = server().TryLoadEngineSettings(code);
        ASSERT_TRUE(settings.isOk()) << settings.message().toStdString();
        EXPECT_EQ(*settings, defaults.engine);
        auto warning = server().LoadMarkWarningSetting(code);
        ASSERT_TRUE(warning.isOk());
        EXPECT_EQ(*warning, defaults.markWarning);
    }
    EXPECT_EQ(defaults.info.MenuedTracks, (QList<int>{4, 6, 8, 10, 12}));
    EXPECT_TRUE(defaults.info.AutoZK);
}

FB_STORE_TEST_SUITE(SchemaTest);

} // namespace
} // namespace fb::storage::test
