// The student views' group columns: one per kind of group the task has, each student's
// group numbers.

#include "ResultTaskFixture.h"

#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "results/StudentView.h"

#include <gtest/gtest.h>

using namespace fb;
using namespace fb::results;

// Membership is given by position in Students(), and the expected texts are the 1-based numbers of
// the groups in the order they were added.
TEST(StudentView, GroupColumnsShowEachStudentsGroups)
{
    auto inst = fb::test::makeResultTask();
    // Asks for the columns afresh on each call, so the titles reflect the groups held by the task
    // at that moment.
    auto titlesOf = [&] {
        QStringList titles;
        for (const StudentViewColumn &c : studentViewColumns(*inst, true))
            titles << c.title;
        return titles;
    };
    // A column for a kind of group that has no members in the task must be left out, not shown
    // empty.
    EXPECT_FALSE(titlesOf().contains(QStringLiteral("所在同班组")));
    EXPECT_FALSE(titlesOf().contains(QStringLiteral("所在互斥组")));

    auto info = [&](std::initializer_list<int> members) {
        TSanInfo out;
        for (int m : members)
            out.Add(inst->Students()->at(m));
        return out;
    };
    inst->Jus()->Add(info({0, 2}));
    inst->Jus()->Add(info({3, 4}));
    inst->Sans()->Add(info({0, 3}));
    inst->Sans()->Add(info({0, 5}));
    const std::vector<StudentViewColumn> columns = studentViewColumns(*inst, true);
    ASSERT_GE(columns.size(), 2u);
    // The two group columns are found by position at the end, 同班 before 互斥. The size check above
    // keeps the unsigned subtraction from wrapping.
    const StudentViewColumn &ju = columns[columns.size() - 2];
    const StudentViewColumn &san = columns.back();
    EXPECT_EQ(ju.title, QStringLiteral("所在同班组"));
    EXPECT_EQ(san.title, QStringLiteral("所在互斥组"));
    // Student 0 is in both 互斥 groups, hence "1,2" joined by a comma. Student 5 is only in the
    // second, and student 1 is in none and gets empty texts.
    const struct {
        int student;
        const char *jus;
        const char *sans;
    } cases[] = {{0, "1", "1,2"}, {3, "2", "1"}, {5, "", "2"}, {1, "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.student);
        const TStudent &s = *inst->Students()->at(c.student);
        EXPECT_EQ(studentViewValue(s, ju).toString(), QString::fromUtf8(c.jus));
        EXPECT_EQ(studentViewValue(s, san).toString(), QString::fromUtf8(c.sans));
    }
}
