// A district list split by school, the class-count sheet, and the school seeds.

#include "district/District.h"

#include <gtest/gtest.h>

namespace fb::district {
namespace {

using workbook::Cell;
using workbook::SheetContent;

// Builds a sheet from literal rows, which may differ in length. Empty strings set no cell, so {}
// stands for a blank row and "" for a cell left unfilled, while " " is stored as text.
SheetContent sheetOf(const std::vector<QStringList> &rows)
{
    SheetContent sheet(QStringLiteral("名单"));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[std::size_t(r)].size(); ++c)
            if (!rows[std::size_t(r)][c].isEmpty())
                sheet.setCell(r, c, Cell::fromText(rows[std::size_t(r)][c]));
    return sheet;
}

TEST(District, SplitsBySchoolInOrderOfFirstAppearance)
{
    // The blank fourth row and the spaces around 一小 are deliberate: the row must not become a
    // student, and the school name must come back trimmed.
    const SheetContent list = sheetOf({{"姓名", "学校", "语文"},
                                       {"甲", "二小", "90"},
                                       {"乙", " 一小 ", "80"},
                                       {},
                                       {"丙", "二小", "70"}});
    auto schools = splitBySchool(list, QStringLiteral("学校"));
    ASSERT_TRUE(schools) << schools.message().toStdString();
    ASSERT_EQ(schools->size(), 2u);
    // 二小 is at index 0 because its first student, 甲, comes before 乙 of 一小.
    const SchoolRows &second = (*schools)[0];
    EXPECT_EQ(second.school, QStringLiteral("二小"));
    // Row numbers count from 1 in the district list, heading and blank rows included: 甲 at index 1
    // is row 2, 丙 at index 4 is row 5.
    EXPECT_EQ(second.listRows, (std::vector<int>{2, 5}));
    EXPECT_EQ(second.sheet.columnTitles(), (QStringList{"姓名", "学校", "语文"}));
    // Rows in the school's own sheet count from 0 and close up: heading 0, 甲 1, 丙 2.
    EXPECT_EQ(second.sheet.rowTexts(2, 3), (QStringList{"丙", "二小", "70"}));
    EXPECT_EQ(second.sheet.rowCount(), 3);
    EXPECT_EQ((*schools)[1].school, QStringLiteral("一小"));
    EXPECT_EQ((*schools)[1].sheet.rowTexts(1, 1), QStringList{"乙"});
}

TEST(District, Refusals)
{
    struct Case {
        const char *what;
        SheetContent list;
        QString message;
    };
    // Messages are compared whole. An unset school cell and one holding only a space both count as
    // blank, and a single message names both rows, 3 and 4.
    const Case cases[] = {
        {"no school column", sheetOf({{"姓名", "语文"}, {"甲", "1"}}), QStringLiteral("名单中没有列“学校”（第1行有：姓名、语文）")},
        {"blank school", sheetOf({{"姓名", "学校"}, {"甲", "一小"}, {"乙", ""}, {"丙", " "}}),
         QStringLiteral("名单第 3、4 行没有填写“学校”")},
        {"no student", sheetOf({{"姓名", "学校"}}), QStringLiteral("名单中没有学生")},
    };
    for (const Case &c : cases) {
        auto schools = splitBySchool(c.list, QStringLiteral("学校"));
        ASSERT_FALSE(schools) << c.what;
        EXPECT_EQ(schools.message(), c.message) << c.what;
    }
}

TEST(District, ClassCounts)
{
    auto counts = readClassCounts(sheetOf({{"学校", "班数"}, {"一小", "6"}, {"二小", "4"}}), QStringLiteral("学校"));
    ASSERT_TRUE(counts) << counts.message().toStdString();
    EXPECT_EQ(*counts, (std::map<QString, int>{{"一小", 6}, {"二小", 4}}));

    // Each sheet breaks one rule: a missing 班数 column, a count that is not in digits, a count
    // below 1, a school listed twice. The repeat is reported at its second row, 3.
    const std::pair<std::vector<QStringList>, QString> bad[] = {
        {{{"学校", "人数"}, {"一小", "6"}}, QStringLiteral("班数表第1行须有“学校”和“班数”两列（有：学校、人数）")},
        {{{"学校", "班数"}, {"一小", "六"}}, QStringLiteral("班数表第 2 行：须有学校名和 1 到 200 之间的班数（“一小”，“六”）")},
        {{{"学校", "班数"}, {"一小", "0"}}, QStringLiteral("班数表第 2 行：须有学校名和 1 到 200 之间的班数（“一小”，“0”）")},
        {{{"学校", "班数"}, {"一小", "6"}, {"一小", "5"}}, QStringLiteral("班数表第 3 行：学校“一小”重复")},
    };
    for (const auto &[rows, message] : bad) {
        auto refused = readClassCounts(sheetOf(rows), QStringLiteral("学校"));
        ASSERT_FALSE(refused) << message.toStdString();
        EXPECT_EQ(refused.message(), message);
    }
}

TEST(District, SchoolSeedFollowsTheDocumentedRule)
{
    // SHA-256 of 05 00 00 00 + "城关一小" in UTF-8, first four bytes little-endian (Python's hashlib).
    EXPECT_EQ(schoolSeed(5, QStringLiteral("城关一小")), 808375602u);
    // The inputs are fixed, so these two checks cannot fail by chance: first only the school name
    // changes, then only the number.
    EXPECT_NE(schoolSeed(5, QStringLiteral("城关二小")), schoolSeed(5, QStringLiteral("城关一小")));
    EXPECT_NE(schoolSeed(6, QStringLiteral("城关一小")), schoolSeed(5, QStringLiteral("城关一小")));
}

} // namespace
} // namespace fb::district
