// The per-user settings (tolerances, extreme-mark defaults, mark warning) and the shared
// lists (rule book, usual readings), on both engines.

#include "StoreFixture.h"

#include "model/EngineSettingFields.h"
#include "storage/CoreAdapters.h"
#include "storage/Messages.h"
#include "support/DistinctSettings.h"

#include <limits>
#include <type_traits>
#include <variant>

namespace fb::storage::test {
namespace {

// Saves settings through server(), or plants raw values with exec(), then reads them back through
// the store or a fresh login. A refused save is followed by another load, so that a partly written
// change shows up as well as a wrong status. The tests rely on an account t001 with password pw,
// and use the code nobody for an account that does not exist.
class SettingsTest : public StoreWithUserTest {};

// A row as the schema stores it, every engine column set apart from its default and from
// the others, reads into the field of the same name.
TEST_P(SettingsTest, EngineSettingsReadEveryColumn)
{
    // The same struct supplies the bound values and the expected result. Values bind by position,
    // so the list must keep the order of the column names; two swapped entries would show, since
    // no two columns hold the same value.
    const EngineSettings want = fb::test::distinctSettings();
    exec(QStringLiteral("UPDATE \"Users\" SET \"PBStyle\" = ?, \"CK_WishMeet_失望率\" = ?, "
                        "\"CK_Maverage_班均SD\" = ?, \"CK_HMexpara_班积SD增一基数\" = ?, "
                        "\"CK_LMexpara_班积SD增一基数\" = ?, \"CK_DivisionItem_班积SD增一基数\" = ?, "
                        "\"CK_San_班积SD增一基数\" = ?, \"CK_Mspread_班SD\" = ?, \"PC0E_Mspread\" = ?, "
                        "\"AutoGenHMexparas\" = ?, \"AutoGenLMexparas\" = ?, \"XingmingYinEnabled\" = ?, "
                        "\"DivisionThreshold\" = ?, \"OTCK\" = ?, \"ExecuteFastTripCountUpperLimit\" = ?, "
                        "\"ExecuteBest\" = ? WHERE \"UserCode\" = 't001'"),
         {PBStyleToString(want.PBStyle), want.CK_WishMeet_失望率, want.CK_Maverage_班均SD,
          want.CK_HMexpara_班积SD增一基数, want.CK_LMexpara_班积SD增一基数, want.CK_DivisionItem_班积SD增一基数,
          want.CK_San_班积SD增一基数, want.CK_Mspread_班SD, want.PC0E_Mspread, want.AutoGenHMexparas,
          want.AutoGenLMexparas, want.XingmingYinEnabled, want.DivisionThreshold, want.OTCK,
          want.ExecuteFastTripCountUpperLimit, want.ExecuteBest});
    auto settings = server().TryLoadEngineSettings(QStringLiteral("t001"));
    ASSERT_TRUE(settings.isOk()) << settings.message().toStdString();
    EXPECT_EQ(*settings, want);
    // Logging in after the UPDATE matters: loadEngineSettings prefers some fields of the login
    // record to the row, so a record read earlier would bring back old values.
    const UserInfo user = server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).value();
    EXPECT_EQ(loadEngineSettings(server(), user).value(), want);
}

// The settings the windows change in the login record (loginRecord in the settings table)
// reach a task from there, each of them; the others come from the stored row.
TEST_P(SettingsTest, LoginRecordCopiesWinOverTheStoredRow)
{
    const EngineSettings stored = server().TryLoadEngineSettings(QStringLiteral("t001")).value();
    UserInfo user = server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).value();
    user.engine = stored;
    EngineSettings want = stored;
    // Walks the field table through pointers to members, so a setting added there is tested here
    // without a new line.
    for (const EngineSettingField &f : engineSettingFields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(stored.*member)>;
                // Gives the login copy a value that must differ from the stored one: a flag flips,
                // the style switches between its two values, a number grows by one (0.03 becomes
                // 1.03). The branches need if constexpr because the sum would not convert back to
                // the enum type.
                if constexpr (std::is_same_v<T, bool>)
                    user.engine.*member = !(stored.*member);
                else if constexpr (std::is_same_v<T, TPBStyle>)
                    user.engine.*member = stored.*member == pbs名次 ? pbs分值 : pbs名次;
                else
                    user.engine.*member = stored.*member + 1;
                // Only fields marked loginRecord move into the expectation. A field copied without
                // the mark, or marked but not copied, therefore breaks the comparison below.
                if (f.loginRecord)
                    want.*member = user.engine.*member;
            },
            f.member);
    }
    // The changed values exist only in user.engine and were not saved, so the row still holds the
    // old ones.
    EXPECT_EQ(loadEngineSettings(server(), user).value(), want);
}

// The spread aim is the one tolerance an account changes itself (in 优化调节); a new task
// of the account starts with what was saved.
TEST_P(SettingsTest, SpreadAimRoundTripReachesTheEngineSettings)
{
    const Status saved = server().TrySaveSpreadAim(QStringLiteral("t001"), 0.035, 0.5);
    ASSERT_TRUE(saved.isOk()) << saved.message().toStdString();
    const UserInfo user = server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).value();
    auto settings = loadEngineSettings(server(), user);
    ASSERT_TRUE(settings.isOk()) << settings.message().toStdString();
    // Exact comparison of doubles is fine here: the value is stored and read without arithmetic.
    EXPECT_EQ(settings->CK_Mspread_班SD, 0.035);
    EXPECT_EQ(settings->PC0E_Mspread, 0.5);
    // Weight 0 switches the aim off and is kept as such.
    ASSERT_TRUE(server().TrySaveSpreadAim(QStringLiteral("t001"), 0.035, 0).isOk());
    EXPECT_EQ(server().TryLoadEngineSettings(QStringLiteral("t001"))->PC0E_Mspread, 0.0);

    // NaN makes every ordered comparison false, so a plain test for tolerance <= 0 would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry has one fault: tolerance zero, negative or NaN, weight negative or infinite, or
    // an unknown account with good numbers. Zero is refused as a tolerance but, as shown above,
    // accepted as a weight.
    const struct {
        const char *code;
        double tolerance, weight;
    } refused[] = {{"t001", 0, 1}, {"t001", -0.02, 1}, {"t001", nan, 1}, {"t001", 0.02, -1},
                   {"t001", 0.02, std::numeric_limits<double>::infinity()}, {"nobody", 0.02, 1}};
    for (const auto &r : refused) {
        SCOPED_TRACE(testing::Message() << r.code << " " << r.tolerance << " " << r.weight);
        const Status status = server().TrySaveSpreadAim(QString::fromUtf8(r.code), r.tolerance, r.weight);
        ASSERT_FALSE(status.isOk());
        EXPECT_EQ(firstLine(status.message()), msg::kSpreadAimSaveFailed);
    }
    // The last successful save was 0.035 with weight 0. No refused entry uses either number, so a
    // half-done write of one column would be seen.
    const EngineSettings kept = server().TryLoadEngineSettings(QStringLiteral("t001")).value();
    EXPECT_EQ(kept.CK_Mspread_班SD, 0.035);
    EXPECT_EQ(kept.PC0E_Mspread, 0.0);
}

TEST_P(SettingsTest, EngineSettingsFailOnAnUnknownStyleOrUser)
{
    // Planted by SQL because TrySaveUserSettingMEX refuses a style text it does not know.
    exec(QStringLiteral("UPDATE \"Users\" SET \"PBStyle\" = '分数' WHERE \"UserCode\" = 't001'"));
    for (const QString &code : {QStringLiteral("t001"), QStringLiteral("nobody")}) {
        SCOPED_TRACE(code.toStdString());
        auto settings = server().TryLoadEngineSettings(code);
        ASSERT_FALSE(settings.isOk());
        EXPECT_EQ(firstLine(settings.message()), msg::kCKLoadFailed);
    }
}

TEST_P(SettingsTest, ExtremeMarkDefaultsReachLoginAndTolerances)
{
    // The two flags differ so that swapped columns cannot pass.
    const UserSettingMEX values{QStringLiteral("名次"), false, true};
    ASSERT_TRUE(server().TrySaveUserSettingMEX(QStringLiteral("t001"), values).isOk());
    const UserInfo user = server().TryLogin(QStringLiteral("t001"), QStringLiteral("pw")).value();
    // The login carries the style as text beside the engine settings and the flags inside them.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((UserSettingMEX{user.PBStyle, user.engine.AutoGenHMexparas, user.engine.AutoGenLMexparas}), values);
    EXPECT_EQ(server().TryLoadEngineSettings(QStringLiteral("t001"))->PBStyle, pbs名次);

    // The first pair has a space inside the style text; the second has a good style but no such
    // account.
    for (const auto &[code, style] : {std::pair{QStringLiteral("t001"), QStringLiteral("分 值")},
                                      std::pair{QStringLiteral("nobody"), QStringLiteral("分值")}}) {
        const Status refused = server().TrySaveUserSettingMEX(code, {style, true, true});
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(firstLine(refused.message()), msg::kUserSettingMEXSaveFailed);
    }
    // Both refused calls asked for a form of 分值, so 名次 proves that t001 was left alone.
    EXPECT_EQ(server().TryLoadEngineSettings(QStringLiteral("t001"))->PBStyle, pbs名次);
}

TEST_P(SettingsTest, MarkWarningRoundTripAndDefaultsForAnUnknownUser)
{
    const MarkWarningValues values{true, 0.6, true, 1.4};
    ASSERT_TRUE(server().UpdateMarkWarningSetting(QStringLiteral("t001"), values).isOk());
    EXPECT_EQ(server().LoadMarkWarningSetting(QStringLiteral("t001")).value(), values);

    // Loading for an unknown account succeeds with default values, unlike TryLoadEngineSettings,
    // which fails. Saving for one is still refused, as the loop below checks.
    auto unknown = server().LoadMarkWarningSetting(QStringLiteral("nobody"));
    ASSERT_TRUE(unknown.isOk());
    EXPECT_EQ(*unknown, MarkWarningValues{});

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto &[code, v] : {std::pair{QStringLiteral("t001"), MarkWarningValues{true, nan, true, 1.4}},
                                  std::pair{QStringLiteral("nobody"), values}}) {
        const Status refused = server().UpdateMarkWarningSetting(code, v);
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(firstLine(refused.message()), msg::kMarkWarningSaveFailed);
    }
    EXPECT_EQ(server().LoadMarkWarningSetting(QStringLiteral("t001")).value(), values);
}

TEST_P(SettingsTest, RuleBookKeepsOrderEnabledRulesAndSwitches)
{
    const QList<FNMRuleRow> book{
        {QStringLiteral("总分"), QStringLiteral("包含"), QStringLiteral("分值"), false, false},
        {QStringLiteral("分"), QStringLiteral("包含"), QStringLiteral("分值"), false, true},
        {QStringLiteral("成绩"), QStringLiteral("结尾为"), QStringLiteral("分值"), true, true},
        {QStringLiteral("XM"), QStringLiteral("等于"), QStringLiteral("姓名"), false, true},
    };
    ASSERT_TRUE(server().UpdateRulesToDB(book).isOk());
    // List equality checks the order as well as the contents.
    EXPECT_EQ(server().LoadRulesFromDB().value(), book);

    // For 姓名 and the like the switch is not stored: the column keeps its default.
    QList<FNMRuleRow> withSwitch = book;
    withSwitch[3].NoFlagWhenNotXBWB = true;
    ASSERT_TRUE(server().UpdateRulesToDB(withSwitch).isOk());
    EXPECT_EQ(server().LoadRulesFromDB().value(), book);
    // Two saves of four rules leave four rows numbered from 0, so a save replaces the earlier book
    // instead of adding to it.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"ItemIndex\" FROM \"FNMRules\" ORDER BY \"ItemIndex\"")),
              (QList<QVariantList>{{0}, {1}, {2}, {3}}));
}

TEST_P(SettingsTest, BadRuleTextsFailTheSaveAndTheLoad)
{
    const QList<FNMRuleRow> book{{QStringLiteral("语文"), QStringLiteral("包含"), QStringLiteral("分值"), false, true}};
    ASSERT_TRUE(server().UpdateRulesToDB(book).isOk());

    // 读音 is the text that is refused here. The rule also differs from the saved one in its first
    // text, so the load below would reveal a book that had been replaced before the failure.
    const Status refused = server().UpdateRulesToDB(
        {{QStringLiteral("数学"), QStringLiteral("包含"), QStringLiteral("读音"), false, true}});
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(firstLine(refused.message()), msg::kRuleBookSaveFailed);
    EXPECT_EQ(server().LoadRulesFromDB().value(), book);

    // One unreadable row fails the whole load; it is not skipped. The message must quote the bad
    // text after its fixed first line, so that the row can be found.
    exec(QStringLiteral("UPDATE \"FNMRules\" SET \"FlagPos\" = '含有'"));
    auto loaded = server().LoadRulesFromDB();
    ASSERT_FALSE(loaded.isOk());
    EXPECT_EQ(firstLine(loaded.message()), msg::kRuleBookLoadFailed);
    EXPECT_TRUE(loaded.message().contains(QStringLiteral("含有")));
}

TEST_P(SettingsTest, UsualReadingsAreReplacedAsAWhole)
{
    const QList<UsualReadingRow> first{{QStringLiteral("单"), QStringLiteral("SHan"), QStringLiteral("Dan")},
                                       {QStringLiteral("乐"), QString(), QStringLiteral("Le")}};
    ASSERT_TRUE(server().TrySave多音字常用音ToDB(first).isOk());
    auto loaded = server().TryLoad多音字常用音FromDB();
    ASSERT_TRUE(loaded.isOk());
    // Size plus contains leaves the row order open while still ruling out extra rows.
    EXPECT_EQ(loaded->size(), 2);
    EXPECT_TRUE(loaded->contains(first[0]));
    EXPECT_TRUE(loaded->contains(first[1]));

    // 曾 alone is accepted further down, so the second row causes the refusal. The count stays at
    // 2: neither the good row was added nor the old list cleared.
    const Status refused = server().TrySave多音字常用音ToDB(
        {{QStringLiteral("曾"), QStringLiteral("Zeng"), QString()}, {QStringLiteral("单单"), QString(), QString()}});
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(firstLine(refused.message()), msg::kUsualReadingsSaveFailed);
    EXPECT_EQ(server().TryLoad多音字常用音FromDB()->size(), 2);

    ASSERT_TRUE(server().TrySave多音字常用音ToDB({{QStringLiteral("曾"), QStringLiteral("Zeng"), QString()}}).isOk());
    // Only 曾 remains; 单 and 乐 are gone because the new list did not name them.
    EXPECT_EQ(server().TryLoad多音字常用音FromDB().value(),
              (QList<UsualReadingRow>{{QStringLiteral("曾"), QStringLiteral("Zeng"), QString()}}));
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters.
FB_STORE_TEST_SUITE(SettingsTest);

} // namespace
} // namespace fb::storage::test
