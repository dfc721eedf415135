/*
 * Teachers are matched to classes and representatives picked from each class, all derived from the
 * result fingerprint and the draw numbers. One fixed input is varied by a single field per test,
 * and the output is checked for being a valid matching, for repeating exactly, for reaching all
 * choices and for refusing impossible requests.
 */
#include "publicdivision/TeacherDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fb::publicdivision {
namespace {

// Eleven rows, 0 to 10, are dealt into classes of 4, 3 and 4. The uneven sizes matter: the class
// of 3 sets the limit for perClass.
TeacherDrawInput input(int perClass)
{
    TeacherDrawInput in;
    in.resultFingerprint = QByteArray(32, '\x11');
    in.draw = *parseDrawNumbers(QStringLiteral("8,2"));
    in.teachers = {QStringLiteral("王老师"), QStringLiteral("李老师"), QStringLiteral("张老师")};
    in.classMembers = {{0, 3, 6, 9}, {1, 4, 7}, {2, 5, 8, 10}};
    in.representativesPerClass = perClass;
    return in;
}

TEST(TeacherDraw, EveryTeacherGetsOneClassAndRepresentativesComeFromTheirClass)
{
    const TeacherDrawInput in = input(2);
    auto r = drawTeachers(in);
    ASSERT_TRUE(r) << r.message().toStdString();
    // A sorted copy equal to 0, 1, 2 proves that no teacher is missing or used twice; the drawing
    // order is tested the same way.
    std::vector<int> teachers = r->teacherOfClass;
    std::sort(teachers.begin(), teachers.end());
    EXPECT_EQ(teachers, (std::vector<int>{0, 1, 2}));
    std::vector<int> order = r->drawingOrder;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<int> &reps = r->representatives[k];
        ASSERT_EQ(reps.size(), 2u);
        EXPECT_NE(reps[0], reps[1]);
        for (int row : reps)
            EXPECT_NE(std::find(in.classMembers[k].begin(), in.classMembers[k].end(), row), in.classMembers[k].end());
    }
    auto again = drawTeachers(in);
    EXPECT_EQ(again->teacherOfClass, r->teacherOfClass);
    EXPECT_EQ(again->representatives, r->representatives);
}

// Over many draws every student of a class is picked now and then: no place is favoured.
TEST(TeacherDraw, EveryStudentCanBeARepresentative)
{
    std::set<int> picked;
    std::set<std::vector<int>> matchings;
    // Only the draw number varies, from 0 to 59, so the outcome is the same in every run and
    // cannot fail by chance. Three teachers can be matched to three classes in 3! = 6 ways, and
    // all of them have to turn up.
    for (quint32 n = 0; n < 60; ++n) {
        TeacherDrawInput in = input(1);
        in.draw.numbers = {n};
        auto r = drawTeachers(in);
        picked.insert(r->representatives[0][0]);
        matchings.insert(r->teacherOfClass);
    }
    EXPECT_EQ(picked, (std::set<int>{0, 3, 6, 9}));
    EXPECT_EQ(matchings.size(), 6u);
}

TEST(TeacherDraw, RefusesWhatCannotBeDrawn)
{
    TeacherDrawInput in = input(0);
    // Two teachers are left for three classes.
    in.teachers.removeLast();
    EXPECT_FALSE(drawTeachers(in));
    EXPECT_FALSE(drawTeachers(input(4)));  // the second class has 3 students
    // Three per class is the limit: it takes the whole second class and must still be accepted.
    EXPECT_TRUE(drawTeachers(input(3)));
}

} // namespace
} // namespace fb::publicdivision
