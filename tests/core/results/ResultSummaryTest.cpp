/*
 * Checks the table of class averages and counts built from a task, before and after a division.
 * Columns exist in both states, while rows and real footer values need a division. The columns are
 * looked up by title, and the cells of each row follow the same column order.
 */
#include "ResultTaskFixture.h"

#include "results/ResultSummary.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::results::buildResultSummary;
using fb::results::ResultSummary;

namespace {

QStringList titles(const ResultSummary &s)
{
    QStringList out;
    for (const auto &c : s.columns)
        out << c.title;
    return out;
}

int column(const ResultSummary &s, const QString &title)
{
    for (std::size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].title == title)
            return int(i);
    // Records the failure and returns 0, a usable index, so the remaining comparisons still run.
    ADD_FAILURE() << "no column " << title.toStdString();
    return 0;
}

} // namespace

TEST(ResultSummary, BeforeADivisionHasColumnsDashesAndNoRows)
{
    auto inst = test::makeResultTask();
    const ResultSummary s = buildResultSummary(*inst);
    EXPECT_FALSE(s.executed);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(titles(s), (QStringList{"班级", "语文", "数学", "总分", "性别|男", "性别|女", "人数"}));
    // The first column carries the footer labels, and the other columns hold the values beneath
    // them.
    EXPECT_EQ(s.columns[0].footers, (QStringList{"各班均差", "最大相差"}));
    EXPECT_EQ(s.columns[1].footers, (QStringList{"--", "--"}));
}

TEST(ResultSummary, RowsPerClassWithRoundedAveragesCountsAndFooters)
{
    // Class 1: 甲 丙 戊 (all 男); class 2: 乙 丁 己 (all 女; 乙 has no 数学 mark).
    auto inst = test::makeResultTask(test::kBoysAndGirls);
    test::divide(*inst);
    const ResultSummary s = buildResultSummary(*inst);
    ASSERT_TRUE(s.executed);
    ASSERT_EQ(s.rows.size(), 2u);

    struct Expect {
        const char *title;
        double class1, class2;
    } expected[] = {
        {"班级", 1, 2},
        {"语文", 82.667, 74.167},   // (90+70+88)/3, (85.5+60+77)/3
        {"数学", 80.333, 87.0},     // (80+95+66)/3, (75+99)/2: a missing mark does not count
        {"总分", 163.0, 155.5},
        {"性别|男", 3, 0},
        {"性别|女", 0, 3},
        {"人数", 3, 3},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.title);
        const int c = column(s, QString::fromUtf8(e.title));
        // The comparison is nearly exact, so averages must already be rounded: 248 / 3 must be
        // 82.667, not 82.6667. For 总分, class 2 gives (135 + 176) / 2 = 155.5, without the student
        // who has no total.
        EXPECT_DOUBLE_EQ(s.rows[0][std::size_t(c)], e.class1);
        EXPECT_DOUBLE_EQ(s.rows[1][std::size_t(c)], e.class2);
    }
    // Mean absolute deviation and largest difference of the class averages.
    EXPECT_EQ(s.columns[std::size_t(column(s, "语文"))].footers, (QStringList{"4.25", "8.50"}));
    // The averages differ by 6.667, and half of that is the deviation of each class.
    EXPECT_EQ(s.columns[std::size_t(column(s, "数学"))].footers, (QStringList{"3.33", "6.67"}));
}
