// The division run: forced students, first placement, the exchange search's trips,
// cancellation, and the manual-move suggestions.

#include "engine/CountedSets.h"
#include "engine/ExchangeSearch.h"
#include "engine/Restlessness.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <set>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::classesOf;
using fb::test::run;
using fb::test::settleAll;
using fb::test::variedTask;

namespace {


// Gives the names class by class in the order of each class's own list. Comparing two results
// therefore also catches a changed order within a class, which the class indices from classesOf
// cannot show.
std::vector<QStringList> classLists(const TInst &inst)
{
    std::vector<QStringList> out;
    for (const auto &ban : *inst.Bans()) {
        QStringList names;
        for (const TStudent *s : ban->Students())
            names << s->Xingming();
        out.push_back(names);
    }
    return out;
}

// Students without marks or division values, in a task without subjects. The evaluation book then
// has no item unless a test adds a group, so class sizes and random choice alone decide the
// placement.
std::unique_ptr<TInst> plainStudents(int n, int tracks, EngineSettings settings = {})
{
    TaskBuilder b(settings);
    b.tracks(tracks);
    for (int i = 0; i < n; ++i)
        b.student(QStringLiteral("s%1").arg(i), {});
    return b.build();
}

// Counts begin() calls and cancels the token at the `cancelAt`-th one.
class CancellingSink : public ProgressSink {
public:
    // The sink keeps a reference, so the token must outlive it. Counting starts at one: with
    // cancelAt 2 the first begin() passes and the second one cancels.
    CancellingSink(CancelToken &token, int cancelAt) : m_token(token), m_cancelAt(cancelAt) {}
    void begin(const QString &title, int) override
    {
        titles << title;
        // Testing for equality cancels once only; a later begin() leaves the token alone, even if
        // it has been reset in between.
        if (++m_begins == m_cancelAt)
            m_token.cancel();
    }
    void advance(int completed) override { lastCompleted = completed; }
    void finish() override { finished = true; }
    QStringList titles;
    int lastCompleted = -1;
    bool finished = false;

private:
    CancelToken &m_token;
    int m_cancelAt;
    int m_begins = 0;
};

} // namespace

TEST(DivisionRun, AllStudentsForced)
{
    auto inst = TaskBuilder().tracks(3).subject("语文")
                    .student("a", {"90"}, {}, "限定", "3").student("b", {"80"}, {}, "限定", "1")
                    .student("c", {"70"}, {}, "限定", "3").build();
    const DivisionRunReport report = run(*inst, 0);
    EXPECT_TRUE(inst->Executed());
    EXPECT_EQ(classesOf(*inst), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(report.forcedStudents, 3);
    EXPECT_EQ(report.freeStudents, 0);
    EXPECT_EQ(report.pairs, 0);
    EXPECT_EQ(report.trips, 0);
    // The evaluation is current although no free student was placed.
    EXPECT_EQ(report.evaluation, inst->EVBook()->Evaluation());
    EXPECT_NE(report.evaluation, 0.0);
}

TEST(DivisionRun, ForcedStudentIntoMissingClassIsRefused)
{
    auto inst = TaskBuilder().tracks(2).student("a", {}, {}, "限定", "3").student("b", {}).build();
    auto random = RandomSource::seeded(1);
    CancelToken never;
    const Result<DivisionRunReport> r = inst->Execute(0, random, NullProgress::instance(), never);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("预设班级3不存在"))) << r.message().toStdString();
    EXPECT_FALSE(inst->Executed());
    EXPECT_EQ(classesOf(*inst), (std::vector<int>{-1, -1}));
}

TEST(DivisionRun, OneClassTakesEveryone)
{
    auto inst = variedTask(2, 30, 1, pvs计数);
    const DivisionRunReport report = run(*inst, 0);
    EXPECT_EQ(classesOf(*inst), std::vector<int>(30, 0));
    EXPECT_EQ(report.exchanges, 0);  // every pair is in the same class
    EXPECT_EQ(inst->EVBook()->Evaluation(), double(inst->EVBook()->Count()));
}

TEST(DivisionRun, EmptyClassesAreFilledAtRandomWithoutComparing)
{
    // Both students wish for class 1; while classes are empty that does not count.
    std::set<std::vector<int>> outcomes;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        auto inst = TaskBuilder().tracks(2).student("a", {}, {}, "优先", "1").student("b", {}, {}, "优先", "1").build();
        run(*inst, 0, seed);
        const std::vector<int> classes = classesOf(*inst);
        EXPECT_NE(classes[0], classes[1]);
        outcomes.insert(classes);
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST(DivisionRun, EqualEvaluationsAreBrokenAtRandomAndSeedsRepeat)
{
    // No evaluation item: every candidate class scores the same.
    std::set<int> thirdStudentClass;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        auto a = plainStudents(3, 2);
        auto b = plainStudents(3, 2);
        run(*a, 0, seed);
        run(*b, 0, seed);
        EXPECT_EQ(classesOf(*a), classesOf(*b));
        thirdStudentClass.insert(a->Students()->at(2)->SettledBan()->Index());
    }
    EXPECT_EQ(thirdStudentClass.size(), 2u);
}

TEST(DivisionRun, RestlessStudentsFirstEqualOnesInTaskOrder)
{
    // One class: the class list shows the placement order. The two group members are
    // restless (and equally so); the others have no restlessness at all.
    auto inst = TaskBuilder().tracks(1).student("p0", {}).student("p1", {}).student("g2", {}).student("g3", {})
                    .student("p4", {}).build();
    TSanInfo group;
    group.Add(inst->Students()->at(2));
    group.Add(inst->Students()->at(3));
    inst->Sans()->Add(group);
    run(*inst, 0);
    EXPECT_EQ(classLists(*inst)[0], (QStringList{"g2", "g3", "p0", "p1", "p4"}));
}

TEST(DivisionRun, NoEvaluationItemMeansNoTrips)
{
    auto inst = plainStudents(20, 4);
    const DivisionRunReport report = run(*inst, 0);
    EXPECT_EQ(inst->EVBook()->Count(), 0);
    EXPECT_TRUE(inst->Executed());
    // Near pairs: without marks every student is equally near, so each takes the 12 closest
    // places in its stratum's order (6 on each side, more at the ends): 14 × 6 + 5 + 4 + 3 +
    // 2 + 1 pairs of neighbours within 6 places, and 42 more reaching 7 to 12 places from
    // the 6 students at each end.
    EXPECT_EQ(report.pairs, 141);
    EXPECT_EQ(report.trips, 0);
    for (const auto &ban : *inst->Bans())
        EXPECT_EQ(ban->NOS(), 5);
}

TEST(DivisionRun, BudgetAndTripLimitBoundTheSearch)
{
    struct Case {
        const char *name;
        int otck;
        int tripLimit;
    };
    const Case cases[] = {
        {"OTCK 0 tries nothing", 0, 0},
        {"no trip limit: sweeps until one keeps nothing", 2000000, 0},
        {"trip limit 1: the perturbation phase alone", 20000, 1},
        {"trip limit 2: one sweep after it", 2000000, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        settings.OTCK = c.otck;
        auto inst = variedTask(4, 40, 4, pvs计数, settings);
        const DivisionRunReport report = run(*inst, c.tripLimit);
        if (c.otck == 0) {
            EXPECT_EQ(report.trips, 0);
            EXPECT_EQ(report.triedPairs, 0);
            EXPECT_EQ(report.exchanges, 0);
            continue;
        }
        EXPECT_GT(report.exchanges, 0);
        // The perturbation phase tries OTCK / 20000 exchanges per free student, counting at
        // least kLeastSearched students: these 40 get more tries than their own share.
        if (c.tripLimit == 1) {
            EXPECT_LE(report.triedPairs, ExchangeSearch::kLeastSearched * (c.otck / 20000));
            EXPECT_GT(report.triedPairs, 40 * (c.otck / 20000));
        }
        if (c.tripLimit > 0) {
            EXPECT_EQ(report.trips, c.tripLimit);
        } else {
            EXPECT_GE(report.trips, 2);
        }
    }
}

TEST(DivisionRun, TripsAlwaysRaiseTheEvaluation)
{
    auto unoptimised = variedTask(6, 80, 4, pvs计数);
    EngineSettings none;
    none.OTCK = 0;
    auto sameStart = variedTask(6, 80, 4, pvs计数, none);
    const DivisionRunReport placedOnly = run(*sameStart, 0, 3);
    const DivisionRunReport optimised = run(*unoptimised, 0, 3);
    EXPECT_GT(optimised.exchanges, 0);
    EXPECT_GT(optimised.evaluation, placedOnly.evaluation);
    // Class sizes never change by exchanges: at most one apart, as placed.
    int least = 1000, most = 0;
    for (const auto &ban : *unoptimised->Bans()) {
        least = std::min(least, ban->NOS());
        most = std::max(most, ban->NOS());
    }
    EXPECT_LE(most - least, 1);
}

TEST(DivisionRun, IncrementalAndFullRecomputeGiveTheSameDivision)
{
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(int(style));
        auto fast = variedTask(9, 120, 5, style);
        auto full = variedTask(9, 120, 5, style);
        // Has to be set before the run, so that the whole search works with full recomputation and
        // not just its final figure.
        full->EVBook()->SetFullRecompute(true);
        const DivisionRunReport a = run(*fast, 10, 77);
        const DivisionRunReport b = run(*full, 10, 77);
        EXPECT_EQ(classesOf(*fast), classesOf(*full));
        EXPECT_EQ(classLists(*fast), classLists(*full));
        // Compared exactly, not within a tolerance. The search keeps an exchange on a strict
        // comparison, so a difference in the last bit could let the two ways of computing part at
        // a tie and end in different divisions.
        EXPECT_EQ(a.evaluation, b.evaluation);
        EXPECT_EQ(a.exchanges, b.exchanges);
        // Without a kept exchange the two runs would agree trivially, as the incremental updates
        // would hardly have been put to use.
        EXPECT_GT(a.exchanges, 0);
    }
}

TEST(DivisionRun, CancelledRunKeepsACompleteDivision)
{
    struct Case {
        const char *name;
        int cancelAtBegin;  // 1 run, 2 first placement, 3 strata and near partners, 4 first trip
        bool expectTrips;
    };
    const Case cases[] = {
        {"during the first placement", 2, false},
        {"while building the near partners", 3, false},
        {"in the first trip", 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto inst = variedTask(5, 300, 6, pvs计数);
        auto random = RandomSource::seeded(5);
        CancelToken token;
        CancellingSink sink(token, c.cancelAtBegin);
        const Result<DivisionRunReport> r = inst->Execute(0, random, sink, token);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->cancelled);
        EXPECT_TRUE(inst->Executed());
        EXPECT_TRUE(sink.finished);
        EXPECT_EQ(r->trips > 0, c.expectTrips);
        EXPECT_EQ(r->exchanges, 0);  // stopped before the first pair
        for (const auto &s : *inst->Students())
            EXPECT_NE(s->SettledBan(), nullptr);
        EXPECT_TRUE(sink.titles.contains(QStringLiteral("正在自动分班,请稍候...")));
    }
}

TEST(DivisionRun, RunningTwiceNeedsTurningBack)
{
    auto inst = plainStudents(4, 2);
    run(*inst, 0);
    EXPECT_THROW(run(*inst, 0), FbError);
    inst->TurnToUnexecuted();
    EXPECT_NO_THROW(run(*inst, 0));
}

TEST(Restlessness, PartsOfAStudent)
{
    EngineSettings settings;
    settings.CK_Maverage_班均SD = 1.0;
    settings.CK_WishMeet_失望率 = 0.1;
    // Two classes, marks 90/70 (average 80, one marked student per class ideal… two marked
    // students over two classes: ideal 1), values 男 ×3 / 女 ×1, one group of two.
    auto inst = TaskBuilder(settings).tracks(2).subject("语文").division("性别")
                    .student("a", {"90"}, {"男"}, "优先", "1").student("b", {"70"}, {"男"})
                    .student("c", {""}, {"男"}).student("d", {""}, {"女"}).build();
    TSanInfo group;
    group.Add(inst->Students()->at(0));
    group.Add(inst->Students()->at(3));
    // Must come before the book is built: the book gathers the figures of the whole task, and the
    // group's share enters a member's restlessness through it.
    inst->Sans()->Add(group);
    const TRSBook book = TRSBook::Build(*inst);

    // Comes to 20. The average of 80 is taken over the two marked students only; the empty marks
    // of c and d do not count as zero.
    const double mark = 10.0 / 1.0 * 2.0 / 1.0;                       // |90 − 80| / 1 × 2 / PC0
    const double wish = (1.0 - 1.0 / 2) / 1 / 0.1;                    // one wish student
    // Three of four students have this value, a share of 0.75, which gives 0.25 / 0.14375, about
    // 1.74. The rarer value below gives 0.75 / 0.13125, about 5.71: the rarer a value, the more
    // restless its holders.
    const double male = (1.0 - 0.75) * 2 / 2 / ((3.0 / 2 / 10 + 1) * 0.125);
    const double female = (1.0 - 0.25) * 2 / 2 / ((1.0 / 2 / 10 + 1) * 0.125);
    const double member = (1.0 - 0.5) * 2 / 2 / ((2.0 / 2 / 10 + 1) * 0.125);
    // The parts simply add up: 5 + 20 + 1.74 + 3.64, about 30.4. The comparison allows a few units
    // in the last place, so the order of adding does not matter.
    EXPECT_DOUBLE_EQ(inst->Students()->at(0)->CalcRS(book), wish + mark + male + member);
    EXPECT_DOUBLE_EQ(inst->Students()->at(1)->CalcRS(book), mark + male);
    // An empty mark adds no part of its own, which leaves this student with the part of the
    // division value alone.
    EXPECT_DOUBLE_EQ(inst->Students()->at(2)->CalcRS(book), male);
    EXPECT_DOUBLE_EQ(inst->Students()->at(3)->CalcRS(book), female + member);
}

TEST(Suggestions, BestFirstAndDivisionUntouched)
{
    auto inst = variedTask(12, 60, 3, pvs计数);
    run(*inst, 2);
    TStudent *mover = nullptr;
    for (const auto &s : *inst->Students()) {
        // Takes the first student without any preset in the first class. Someone with a wished or
        // forced class would not be a free candidate for a move, and the target below is a
        // different class.
        if (s->BWK() == bwkUnmeaning && s->SettledBan()->Index() == 0) {
            mover = s.get();
            break;
        }
    }
    ASSERT_NE(mover, nullptr);
    TBan *target = inst->Bans()->at(2);
    // Taken with the order inside the classes, so that asking for suggestions must not even leave
    // a student at another place in the list.
    const auto lists = classLists(*inst);
    const double evaluation = inst->EVBook()->Evaluation();

    const std::vector<TStudent *> suggestions = inst->Get已决学生调班回调建议名单(mover, target);
    EXPECT_EQ(classLists(*inst), lists);
    EXPECT_EQ(inst->EVBook()->Evaluation(), evaluation);
    int unpreset = 0;
    for (const TStudent *s : target->Students())
        unpreset += s->BWK() == bwkUnmeaning ? 1 : 0;
    // Each student of the target class without a preset has to be suggested, including those whose
    // exchange would make the division worse; the ranking tells them apart.
    ASSERT_EQ(int(suggestions.size()), unpreset);

    // Best first: check by carrying out each and measuring.
    std::vector<double> after;
    for (TStudent *t : suggestions) {
        mover->ExchangeWithAnother(t);
        after.push_back(inst->EVBook()->Evaluation());
        // Exchanging the same two again brings both back to their classes. Each candidate is thus
        // measured from the same division and not on top of the previous exchange.
        mover->ExchangeWithAnother(t);
    }
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_GE(after[i - 1], after[i]);

    // Carries out the top suggestion for good. The result must equal the figure measured by hand
    // exactly, so the evaluation has to be unaffected by the exchanges made and undone in between.
    inst->已决学生调班Execute(mover, suggestions.front());
    EXPECT_EQ(mover->SettledBan(), target);
    EXPECT_EQ(inst->EVBook()->Evaluation(), after.front());
}

TEST(Suggestions, EmptyWithoutUnpresetStudents)
{
    auto inst = TaskBuilder().tracks(2).subject("语文")
                    .student("a", {"90"}).student("b", {"80"}, {}, "优先", "2").student("c", {"70"}, {}, "限定", "2")
                    .build();
    settleAll(*inst, {0, 1, 1});
    // The second class holds one student with a wish and one forced. A wish alone is enough to
    // keep a student off the list, so nobody is left to come back in exchange.
    EXPECT_TRUE(inst->Get已决学生调班回调建议名单(inst->Students()->at(0), inst->Bans()->at(1)).empty());
    // Nor into the student's own class.
    EXPECT_TRUE(inst->Get已决学生调班回调建议名单(inst->Students()->at(0), inst->Bans()->at(0)).empty());
}

TEST(DivisionRun, EveryBalancedValueEndsWithinOneStudentPerClass)
{
    // Counted from the class lists. The placement deals the values out and the search
    // evens out what the placement could not; no exchange may spread them again.
    int worst = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        auto inst = variedTask(seed, 90, 7, pvs计数);
        run(*inst, 0, seed);
        for (const auto &subject : *inst->DSubjects()) {
            for (const auto &value : *subject->DivisionItems()) {
                if (!value->NeedEV())
                    continue;
                std::vector<int> counts(std::size_t(inst->TrackCount()), 0);
                for (const auto &s : *inst->Students()) {
                    if (s->DSubjects()[std::size_t(subject->Index())].DivisionedItem == value.get())
                        ++counts[std::size_t(s->SettledBan()->Index())];
                }
                const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
                EXPECT_LE(*hi - *lo, 1) << value->Division().toStdString();
                worst = std::max(worst, *hi - *lo);
            }
        }
    }
    EXPECT_EQ(worst, 1);
}

TEST(ExchangeSearch, MovingAMemberKeepsItsSetWithinOneOrItsSpread)
{
    // Every move between two classes, against the rule counted out in full: after the move
    // the counts are spread by no more than one student, or than they were.
    const std::vector<std::vector<int>> states = {
        {3, 3, 3, 3},     // even
        {3, 4, 3, 4},     // within one
        {2, 4, 3, 3},     // spread by two, left so by the placement or a wish
        {5, 2, 4, 2, 3},  // spread by three
        {0, 1},           // a set of one member
    };
    for (const std::vector<int> &counts : states) {
        const int classes = int(counts.size());
        const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
        const int spread = *most - *least;
        for (int from = 0; from < classes; ++from) {
            if (counts[std::size_t(from)] == 0)
                continue;
            for (int to = 0; to < classes; ++to) {
                if (to == from)
                    continue;
                std::vector<int> after = counts;
                --after[std::size_t(from)];
                ++after[std::size_t(to)];
                const auto [lo, hi] = std::minmax_element(after.begin(), after.end());
                SCOPED_TRACE(testing::Message() << "spread " << spread << ", " << from << " → " << to);
                EXPECT_EQ(CountedSets::movingKeepsEven(counts, spread, from, to),
                          *hi - *lo <= std::max(1, spread));
            }
        }
    }
}
