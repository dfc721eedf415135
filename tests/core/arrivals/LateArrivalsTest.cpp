// Late arrivals join a divided task: nobody placed before moves, sizes stay within the
// limit, a newcomer twin joins its siblings' class and a sound-alike name is kept apart.

#include "arrivals/LateArrivals.h"
#include "common/Progress.h"
#include "import/NewTaskBuilder.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "results/DivisionReport.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace fb {
namespace {

constexpr int kEarlier = 120;
constexpr int kClasses = 6;

StudentRecord person(const QString &name, const QString &reading, int chinese, int maths, const QString &sex,
                     const QString &twins = {})
{
    StudentRecord r;
    r.xingming = name;
    r.xingmingYin = reading;
    r.marks = {QString::number(chinese), QString::number(maths)};
    r.divisions = {sex};
    r.notes = {twins};
    return r;
}

// 120 students in 6 classes, divided: marks, 性别, a 多胞胎 column whose pairs are kept
// together, readings on; student 0 is 张三 (ZHang San), 10 and 11 are the twins T1.
std::unique_ptr<TInst> dividedTask()
{
    EngineSettings settings;
    settings.XingmingYinEnabled = true;
    test::TaskBuilder b(settings);
    b.tracks(kClasses).subject("语文").subject("数学").division("性别").note("多胞胎");
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> mark(40, 100);
    for (int i = 0; i < kEarlier; ++i) {
        const QString twins = i == 10 || i == 11 ? QStringLiteral("T1") : i == 20 || i == 21 ? QStringLiteral("T2") : QString();
        b.record(person(i == 0 ? QStringLiteral("张三") : QStringLiteral("学生%1").arg(i), i == 0 ? QStringLiteral("ZHang San") : QString(),
                        mark(gen), mark(gen), i % 2 ? QStringLiteral("男") : QStringLiteral("女"), twins));
    }
    auto inst = b.build();
    for (const auto &[value, members] : groupsByNote(*inst, 0))
        inst->Jus()->Add(members);
    test::run(*inst, 3);
    return inst;
}

// 12 newcomers: 0 sounds like 张三, 1 is the third of the twins T1, 2 the third of T2.
std::vector<StudentRecord> newcomers()
{
    std::vector<StudentRecord> list;
    list.push_back(person(QStringLiteral("臧三"), QStringLiteral("Zang San"), 70, 70, QStringLiteral("男")));
    list.push_back(person(QStringLiteral("新甲"), {}, 90, 60, QStringLiteral("女"), QStringLiteral("T1")));
    list.push_back(person(QStringLiteral("新乙"), {}, 55, 85, QStringLiteral("男"), QStringLiteral("T2")));
    for (int i = 3; i < 12; ++i)
        list.push_back(person(QStringLiteral("新生%1").arg(i), {}, 50 + 4 * i, 95 - 3 * i,
                              i % 2 ? QStringLiteral("男") : QStringLiteral("女")));
    return list;
}

Result<LateArrivalOutcome> place(const TInst &task, const std::vector<StudentRecord> &list,
                                 const LateArrivalOptions &options = {})
{
    RandomSource random = RandomSource::seeded(3);
    NullProgress progress;
    CancelToken cancel;
    return placeLateArrivals(task, list, options, random, progress, cancel);
}

TEST(LateArrivals, JoinWithoutMovingAnyone)
{
    auto task = dividedTask();
    const std::vector<int> before = test::classesOf(*task);
    const auto outcome = place(*task, newcomers());
    ASSERT_TRUE(outcome) << outcome.message().toStdString();
    const TInst &done = *outcome->task;

    ASSERT_EQ(done.Students()->Count(), kEarlier + 12);
    EXPECT_TRUE(done.Executed());
    const std::vector<int> after = test::classesOf(done);
    for (int i = 0; i < kEarlier; ++i)
        EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << "earlier student " << i << " moved";
    EXPECT_EQ(test::classesOf(*task), before) << "the divided task itself changed";
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(after[std::size_t(kEarlier + i)] + 1, outcome->newcomerClasses[std::size_t(i)]);

    EXPECT_EQ(outcome->sizesBefore, std::vector<int>(kClasses, kEarlier / kClasses));
    EXPECT_EQ(outcome->sizesAfter, std::vector<int>(kClasses, (kEarlier + 12) / kClasses));
    EXPECT_TRUE(outcome->notices.isEmpty()) << outcome->notices.join('\n').toStdString();

    // The twins' column is found from the task's own groups; the newcomers join them.
    EXPECT_EQ(groupColumnsOf(*task).first, QStringList{QStringLiteral("多胞胎")});
    EXPECT_EQ(after[std::size_t(kEarlier + 1)], after[10]);
    EXPECT_EQ(after[std::size_t(kEarlier + 2)], after[20]);
    EXPECT_EQ(done.Jus()->Count(), task->Jus()->Count()) << "the twins' groups grow, none is added";
    // The sound-alike newcomer is kept out of 张三's class, by a group of the two.
    EXPECT_NE(after[std::size_t(kEarlier)], after[0]);
    ASSERT_EQ(done.Sans()->Count(), task->Sans()->Count() + 1);
    const TStudentList &pair = done.Sans()->at(done.Sans()->Count() - 1)->Members();
    ASSERT_EQ(pair.Count(), 2);
    EXPECT_EQ(pair[0]->Index(), 0);
    EXPECT_EQ(pair[1]->Index(), kEarlier);
    // Earlier students keep their own presets: none is held in its class afterwards.
    for (int i = 0; i < kEarlier; ++i)
        EXPECT_EQ(done.Students()->at(i)->BWK(), task->Students()->at(i)->BWK());
}

// The 评价 before and after are the ones the division report shows for each task, also when
// whole students cannot fill the classes evenly (11 newcomers: 131 students in 6 classes).
TEST(LateArrivals, EvaluationsAreTheReportsOwn)
{
    auto task = dividedTask();
    std::vector<StudentRecord> list = newcomers();
    list.pop_back();
    const auto outcome = place(*task, list);
    ASSERT_TRUE(outcome) << outcome.message().toStdString();
    EXPECT_DOUBLE_EQ(outcome->evaluationBefore, results::buildDivisionReport(*task).evaluation);
    EXPECT_DOUBLE_EQ(outcome->evaluationAfter, results::buildDivisionReport(*outcome->task).evaluation);
}

TEST(LateArrivals, SizesStayWithinTheLimitWhenClassesDiffer)
{
    auto task = dividedTask();
    // Three students moved by hand from class 1 to class 2: sizes 17 / 23 / 20 ….
    TBan *first = task->Bans()->at(0);
    TBan *second = task->Bans()->at(1);
    for (int k = 0; k < 3; ++k) {
        for (TStudent *s : first->Students()) {
            if (task->Jus()->GroupsOf(s).empty()) {
                s->MoveTo(second);
                break;
            }
        }
    }
    auto outcome = place(*task, newcomers());
    ASSERT_TRUE(outcome) << outcome.message().toStdString();
    const auto [lo, hi] = std::minmax_element(outcome->sizesAfter.begin(), outcome->sizesAfter.end());
    EXPECT_LE(*hi - *lo, 2) << "newcomers should fill the small classes first";
    EXPECT_GE(outcome->sizesAfter[0], 19);

    // A limit the earlier classes already break is said, not hidden.
    LateArrivalOptions tight;
    tight.maxSizeGap = 0;
    outcome = place(*task, newcomers(), tight);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->notices.size(), 1);
    EXPECT_TRUE(outcome->notices[0].contains(QStringLiteral("超过限度 0 人"))) << outcome->notices[0].toStdString();
}

TEST(LateArrivals, Refusals)
{
    auto task = dividedTask();
    auto undivided = test::TaskBuilder().tracks(2).subject("语文").division("性别").note("多胞胎")
                         .student("甲", {"1"}, {"男"})
                         .build();
    std::vector<StudentRecord> presetElsewhere = newcomers();
    // The T1 newcomer preset to a class its twins are not in.
    const int twinsClass = task->Students()->at(10)->SettledBan()->SN1();
    presetElsewhere[1].bwk = QStringLiteral("限定");
    presetElsewhere[1].wantBan = QString::number(twinsClass % kClasses + 1);

    struct Case {
        const char *what;
        const TInst *task;
        std::vector<StudentRecord> list;
        QString message;
    };
    const Case cases[] = {
        {"undivided task", undivided.get(), newcomers(), QStringLiteral("任务尚未分班")},
        {"no newcomer", task.get(), {}, QStringLiteral("新生名单中没有学生")},
        {"twin preset elsewhere", task.get(), presetElsewhere, QStringLiteral("同班组")},
    };
    for (const Case &c : cases) {
        const auto outcome = place(*c.task, c.list);
        ASSERT_FALSE(outcome) << c.what;
        EXPECT_TRUE(outcome.message().contains(c.message)) << c.what << ": " << outcome.message().toStdString();
    }
}

TEST(LateArrivals, NewcomerRecordsMatchColumnsByName)
{
    auto task = dividedTask();
    // The newcomers' list has its columns in another order, an extra column and no 多胞胎.
    auto list = test::TaskBuilder().tracks(kClasses).subject("数学").subject("语文").division("性别").note("电话")
                    .student("新甲", {"61", "92"}, {"女"})
                    .build();
    QStringList ignored;
    auto records = newcomerRecords(*task, *list, ignored);
    ASSERT_TRUE(records) << records.message().toStdString();
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].marks, (QStringList{"92", "61"}));
    EXPECT_EQ((*records)[0].divisions, QStringList{"女"});
    EXPECT_EQ((*records)[0].notes, QStringList{QString()});
    EXPECT_EQ(ignored, QStringList{"电话"});

    auto lacking = test::TaskBuilder().tracks(kClasses).subject("语文").student("新乙", {"70"}).build();
    records = newcomerRecords(*task, *lacking, ignored);
    ASSERT_FALSE(records);
    EXPECT_EQ(records.message(), QStringLiteral("新生名单缺少任务中的列：数学、性别"));
}

} // namespace
} // namespace fb
