// Best mode: the chains after the default run, what they keep, how they repeat and stop.
#include "engine/BestMode.h"
#include "engine/DivisionRunReport.h"
#include "engine/EVAttainable.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "support/IntakeGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace fb;

namespace {

// The best mode's settings on a task made with the defaults.
EngineSettings bestSettings(double seconds, int threads)
{
    EngineSettings s;
    s.ExecuteBest = true;
    s.BestSeconds = seconds;
    s.BestThreads = threads;
    return s;
}

// A generated intake of 300 students in 8 classes (or `classes`), made with `settings`.
std::unique_ptr<TInst> intake(std::uint64_t seed, const EngineSettings &settings = {}, int togetherPairs = 0,
                              int classes = 8)
{
    test::IntakeShape shape;
    shape.students = 300;
    shape.classes = classes;
    shape.seed = seed;
    shape.togetherPairs = togetherPairs;
    return test::generateIntake(shape, settings);
}

struct Divided {
    DivisionRunReport report;
    std::vector<int> classes;  // per student, in task order; −1 unplaced
};

Divided divide(TInst &inst, std::uint32_t seed, ProgressSink &progress = NullProgress::instance(),
               const CancelToken &cancel = CancelToken())
{
    RandomSource random = RandomSource::seeded(seed);
    Result<DivisionRunReport> report = inst.Execute(inst.Settings().轮回上限(), random, progress, cancel);
    EXPECT_TRUE(report.isOk()) << report.message().toStdString();
    Divided d;
    if (report)
        d.report = *report;
    for (const auto &s : *inst.Students())
        d.classes.push_back(s->SettledBan() ? s->SettledBan()->Index() : -1);
    return d;
}

// Records the best phase's stage: its total and every advance.
class StageRecorder : public ProgressSink {
public:
    void begin(const QString &title, int total) override
    {
        m_inBest = title == QString::fromUtf8(kBestStageTitle);
        if (m_inBest) {
            ++stages;
            this->total = total;
        }
    }
    void advance(int completed) override
    {
        if (!m_inBest)
            return;
        advances.push_back(completed);
        if (cancelAt >= 0 && completed >= cancelAt && !cancel.isCancelled()) {
            cancelledAt = std::chrono::steady_clock::now();
            cancel.cancel();
        }
    }

    int stages = 0;
    int total = -1;
    std::vector<int> advances;
    int cancelAt = -1;  // tenths into the phase at which to cancel; −1: never
    CancelToken cancel;
    std::chrono::steady_clock::time_point cancelledAt;

private:
    bool m_inBest = false;
};

} // namespace

TEST(BestMode, SeededRunsRepeatWhateverTheThreads)
{
    // The chains on one thread, on one each, and with threads to spare; keep-together pairs in
    // one intake, so that the chains' copies leave the blocks as they are in the task; classes
    // large enough for steered tries in another. Several seeds, so that not every chain-level
    // mix-up leaves the first chain the best.
    int improved = 0;
    for (const auto &[together, seed, classes] :
         {std::tuple{0, 5u, 8}, {0, 6u, 8}, {0, 7u, 8}, {6, 5u, 8}, {0, 5u, 4}}) {
        SCOPED_TRACE(testing::Message() << together << " pairs, seed " << seed << ", " << classes << " classes");
        std::vector<Divided> runs;
        for (const int threads : {1, BestPlan::kChains, BestPlan::kChains + 2}) {
            auto inst = intake(11, bestSettings(0.3, threads), together, classes);
            runs.push_back(divide(*inst, seed));
            // The clock's guard stops chains that run far slower than planned (a sanitizer
            // build, a crowded machine); what they leave need not repeat.
            if (runs.back().report.bestCutShort)
                GTEST_SKIP() << "the planned work overran its guard on this machine (" << threads << " threads)";
            EXPECT_EQ(runs.back().report.bestThreads, std::min(threads, BestPlan::kChains));
        }
        const DivisionRunReport &first = runs.front().report;
        ASSERT_TRUE(first.best);
        EXPECT_FALSE(first.cancelled);
        EXPECT_EQ(first.bestChains, BestPlan::kChains);
        EXPECT_EQ(first.bestSteered > 0.0, classes == 4);
        // The chains found something, so that the comparison says something.
        improved += first.bestEvaluationAfter > first.bestEvaluationBefore;
        for (const Divided &run : runs) {
            EXPECT_EQ(run.classes, runs.front().classes);
            EXPECT_EQ(run.report.evaluation, first.evaluation);
            EXPECT_EQ(run.report.bestEvaluationAfter, first.bestEvaluationAfter);
        }
    }
    EXPECT_GE(improved, 4);
}

TEST(BestMode, KeepsTheDefaultDivisionUnlessAChainBeatsIt)
{
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        auto plain = intake(seed);
        const Divided fast = divide(*plain, std::uint32_t(seed));
        auto inst = intake(seed, bestSettings(0.2, 2));
        const Divided best = divide(*inst, std::uint32_t(seed));
        ASSERT_TRUE(best.report.best);
        EXPECT_FALSE(fast.report.best);
        // The phase starts from the default run's division and ends no worse, as the report
        // and the task's book say.
        EXPECT_DOUBLE_EQ(best.report.bestEvaluationBefore, attainableEvaluation(*plain->EVBook()));
        EXPECT_GE(best.report.bestEvaluationAfter, best.report.bestEvaluationBefore);
        EXPECT_GE(best.report.evaluation, fast.report.evaluation);
        EXPECT_DOUBLE_EQ(attainableEvaluation(*inst->EVBook()), best.report.bestEvaluationAfter);
        for (const int c : best.classes)
            EXPECT_GE(c, 0);
    }
}

TEST(BestMode, TheStageCountsDownTheBudgetInTenths)
{
    auto inst = intake(3, bestSettings(0.5, 2));
    StageRecorder stage;
    const Divided d = divide(*inst, 3, stage);
    EXPECT_EQ(stage.stages, 1);
    EXPECT_EQ(stage.total, 5);
    ASSERT_FALSE(stage.advances.empty());
    EXPECT_EQ(stage.advances.front(), 0);
    for (std::size_t i = 1; i < stage.advances.size(); ++i) {
        EXPECT_GE(stage.advances[i], stage.advances[i - 1]);
        EXPECT_LE(stage.advances[i], stage.total);
    }
    EXPECT_GT(stage.advances.back(), 0);
    EXPECT_GT(d.report.secondsBest, 0.0);
    // A default run has no such stage.
    auto plain = intake(3);
    StageRecorder none;
    divide(*plain, 3, none);
    EXPECT_EQ(none.stages, 0);
}

TEST(BestMode, ACancelStopsTheChainsPromptlyAndKeepsACompleteDivision)
{
    // A minute's budget, cancelled a fifth of a second in.
    auto inst = intake(4, bestSettings(60.0, 2));
    StageRecorder stage;
    stage.cancelAt = 2;
    const Divided d = divide(*inst, 4, stage, stage.cancel);
    const double afterCancel =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stage.cancelledAt).count();
    ASSERT_TRUE(stage.cancel.isCancelled());
    EXPECT_LT(afterCancel, 5.0);
    EXPECT_TRUE(d.report.cancelled);
    EXPECT_TRUE(d.report.best);
    EXPECT_GE(d.report.bestEvaluationAfter, d.report.bestEvaluationBefore);
    for (const int c : d.classes)
        EXPECT_GE(c, 0);
    int placed = 0;
    for (const auto &ban : *inst->Bans())
        placed += ban->NOS();
    EXPECT_EQ(placed, inst->Students()->Count());
}

TEST(BestMode, TheSummaryLineSaysWhatThePhaseGained)
{
    DivisionRunReport report;
    EXPECT_TRUE(bestModeSummary(report).isEmpty());
    report.best = true;
    report.bestEvaluationBefore = 41.23456;
    report.bestEvaluationAfter = 42.5;
    report.secondsBest = 9.96;
    EXPECT_EQ(bestModeSummary(report), QStringLiteral("极限模式：评价 41.2346 → 42.5000，用时 10.0 秒"));
}

TEST(BestMode, SettingsRefuseBudgetsAndThreadsOutOfRange)
{
    struct Case {
        double seconds;
        int threads;
        bool ok;
    };
    for (const Case c : {Case{10.0, 0, true}, Case{0.1, 256, true}, Case{3600.0, 1, true}, Case{0.05, 0, false},
                         Case{3601.0, 0, false}, Case{std::nan(""), 0, false}, Case{10.0, -1, false},
                         Case{10.0, 257, false}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.threads << " threads");
        const Status status = bestSettings(c.seconds, c.threads).validate();
        EXPECT_EQ(status.isOk(), c.ok) << status.message().toStdString();
    }
}
