// The seed data files: the shipped ones parse, and broken lines are reported by line.

#include "storage/Schema.h"
#include "storage/SeedFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace fb::storage {
namespace {

// Checks the tab-separated seed data from three sides: what the shipped rules decide for real
// column titles, whether the built-in seeds match the shipped rules file, and how the two parsers
// treat good and broken text. The shipped file is read from the test data path, while the parser
// tests pass text directly with a made-up file name. That name matters, because error messages
// must begin with it.
TEST(SeedFiles, ShippedRulesRecogniseWhatSchoolsWrite)
{
    auto rules = readRulesFile(test::dataPath(QStringLiteral("import/default-rules.tsv")));
    ASSERT_TRUE(rules.isOk()) << rules.message().toStdString();
    // The kind proposed by the first enabled rule whose flag matches exactly or by containment.
    const auto kindFor = [&](const QString &title) -> QString {
        for (const FNMRuleRow &r : *rules) {
            // A disabled rule is passed over, so a later one may still decide the title.
            if (!r.Enabled)
                continue;
            // The flag position picks one comparison; a position outside these four never matches.
            const bool hit = (r.FlagPos == QStringLiteral("等于") && title == r.Flag) ||
                             (r.FlagPos == QStringLiteral("开头为") && title.startsWith(r.Flag)) ||
                             (r.FlagPos == QStringLiteral("结尾为") && title.endsWith(r.Flag)) ||
                             (r.FlagPos == QStringLiteral("包含") && title.contains(r.Flag));
            if (hit)
                return r.DefaultFieldKind;
        }
        return QString();
    };
    // The order of the rules counts: 数学名次 contains 数学 but must come out as 备注, so a rule that
    // catches the rank has to stand before any that would match the subject by containment.
    const std::pair<const char *, const char *> expected[] = {
        {"姓名", "姓名"}, {"性别", "分类"}, {"语文", "分值"}, {"数学", "分值"}, {"英语", "分值"},
        {"物理", "分值"}, {"化学", "分值"}, {"生物", "分值"}, {"政治", "分值"}, {"历史", "分值"},
        {"地理", "分值"}, {"总分", "分值"}, {"预设班级", "预设班级"}, {"预设标识", "预设标识"},
        {"住宿", "分类"}, {"是否住宿", "分类"}, {"原学校", "备注"}, {"毕业学校", "备注"},
        {"学号", "备注"}, {"考号", "备注"}, {"语文成绩", "分值"}, {"数学名次", "备注"},
    };
    for (const auto &[title, kind] : expected)
        EXPECT_EQ(kindFor(QString::fromUtf8(title)), QString::fromUtf8(kind)) << title;
}

TEST(SeedFiles, BuiltInSeedsAreThoseOfTheFiles)
{
    auto seeds = builtInSeeds();
    ASSERT_TRUE(seeds.isOk()) << seeds.message().toStdString();
    // The rules must be equal row by row and in the same order; the readings are only checked for
    // being there.
    EXPECT_EQ(seeds->rules, readRulesFile(test::dataPath(QStringLiteral("import/default-rules.tsv"))).value());
    EXPECT_FALSE(seeds->readings.isEmpty());
}

TEST(SeedFiles, UsualReadingRowsAreReadPerCharacter)
{
    // Two tabs in a row leave the surname reading of 乐 empty, which is allowed, and the capitals
    // in SHan are kept as written.
    auto rows = parseUsualReadingsTsv(QStringLiteral("HC\t作姓常用音\t作名常用音\n单\tSHan\tDan\n乐\t\tLe\n"),
                                      QStringLiteral("r.tsv"));
    ASSERT_TRUE(rows.isOk()) << rows.message().toStdString();
    EXPECT_EQ(*rows, (QList<UsualReadingRow>{{QStringLiteral("单"), QStringLiteral("SHan"), QStringLiteral("Dan")},
                                             {QStringLiteral("乐"), QString(), QStringLiteral("Le")}}));
}

TEST(SeedFiles, BrokenLinesAreNamedByFileAndLine)
{
    const QString rulesHeader = QStringLiteral("ItemIndex\tFlag\tFlagPos\tDefaultFieldKind\tNoFlagWhenNotXBWB\tEnabled\n");
    struct Case {
        const char *what;
        bool rules;
        QString text;
        QString where;
    };
    const Case cases[] = {
        {"rules without header", true, QStringLiteral("0\t语文\t包含\t分值\t0\t1\n"), QStringLiteral("f.tsv:1:")},
        {"unknown position", true, rulesHeader + QStringLiteral("# c\n0\t语文\t含有\t分值\t0\t1\n"), QStringLiteral("f.tsv:3:")},
        {"unknown kind", true, rulesHeader + QStringLiteral("0\t语文\t包含\t成绩\t0\t1\n"), QStringLiteral("f.tsv:2:")},
        {"switch not 0/1", true, rulesHeader + QStringLiteral("0\t语文\t包含\t分值\tyes\t1\n"), QStringLiteral("f.tsv:2:")},
        {"missing field", true, rulesHeader + QStringLiteral("0\t语文\t包含\t分值\t0\n"), QStringLiteral("f.tsv:2:")},
        {"index out of order", true, rulesHeader + QStringLiteral("1\t语文\t包含\t分值\t0\t1\n"), QStringLiteral("f.tsv:2:")},
        {"readings without header", false, QStringLiteral("单\tSHan\tDan\n"), QStringLiteral("f.tsv")},
        {"missing column", false, QStringLiteral("HC\t作姓常用音\t作名常用音\n单\tSHan\n"), QStringLiteral("f.tsv 第2行")},
        {"two characters", false, QStringLiteral("HC\t作姓常用音\t作名常用音\n单单\tSHan\t\n"), QStringLiteral("f.tsv 第2行")},
        {"reading with tone", false, QStringLiteral("HC\t作姓常用音\t作名常用音\n单\tshàn\t\n"), QStringLiteral("f.tsv: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = c.rules ? parseRulesTsv(c.text, QStringLiteral("f.tsv")).message()
                                        : parseUsualReadingsTsv(c.text, QStringLiteral("f.tsv")).message();
        // Only the start is compared, which leaves the wording of the reason free to change.
        EXPECT_TRUE(message.startsWith(c.where)) << message.toStdString();
    }
}

} // namespace
} // namespace fb::storage
