#pragma once
// Best mode (a run with a negative trip limit, −1 from the ExecuteBest setting): after
// the default run's search, independent chains search on from its division for about the
// time the user grants (EngineSettings::BestSeconds), and the best division any of them met
// replaces the default one when it is better.
//
// Each chain works on its own copy of the task (rebuilt from the task's snapshot, so the
// division, groups and book are the task's own) and draws from its own generator. A chain is
// one long perturbation phase, heated as the default run's, and the sweeps after it. Where a
// class holds enough students of a stratum to choose from, a share of the tries is steered
// (see anneal).
//
// A seeded run repeats on any machine and any number of threads: the work is planned from
// the budget and the intake's shape alone (chains, their tries, the share steered), with constants
// measured for a machine of kPlannedCores cores, and each chain's seed is fixed by the run's
// seed and its number. The threads (EngineSettings::BestThreads, 0: every core) only decide
// how many chains run at once; the best is taken over the chains in their order. The clock
// only guards against a large overrun (kOverrun times the budget, on a machine much slower or
// with fewer cores than planned for): the chains are then stopped where they are, the
// report says so (bestCutShort, with a warning) and the result need not repeat. A cancel
// stops them likewise and keeps the best met so far.
//
// Memory: the task, its snapshot and one copy per running chain.

#include "common/Progress.h"
#include "model/Forward.h"

#include <QString>

#include <cstdint>

namespace fb {

struct DivisionRunReport;

// The title of the best phase's progress stage. Its total is the budget in tenths of a
// second and it advances by the tenths gone, so a window can count down.
inline constexpr char kBestStageTitle[] = "极限模式：正在寻找更好的分班...";

struct BestPlan {
    // Measured with quenorfb-bench --best over 16 intakes of 1000 × 20 × 6 and a few of
    // 10,000 × 100 × 6, on 2 threads. A long annealing from the default division, heated as
    // the first one is, pays: 40 million tries of one chain give the means 18× and the spreads
    // 25× below serpentine against 15× and 20× by default, as do four chains of half the
    // length. For the same tries, two rounds of reheating from the best division met did
    // worse (18× and 24×), so did tighter tolerances for the chains (the default division's
    // own evaluation then seldom rises), and a start at a tenth or three times the heat,
    // or a cooler end, changed nothing beyond the scatter of intakes. Ten times the budget
    // at 1000 × 20 gives only 19× and 26×: there the phase is close to what exchanges of two
    // students reach. Also measured and left out: two exchanges weighed together inside the
    // annealing, and a first half with the spreads at a lower weight (both worse).
    // Steered tries (see anneal) pay where a class holds many students of a stratum and cost
    // where it holds few. With the tries cut to keep the time, over 16 intakes (8 at 3000 and
    // 5000, 3 at 10,000) of 4 strata, the evaluation gained rose by a quarter at 10,000 × 100
    // (means 33× → 36×, spreads 46× → 52×), by a seventh at 5000 × 50 and by a twelfth at
    // 3000 × 40, stayed within the scatter at 2000 × 20, and fell at 1000 × 20 and 1500 × 30
    // (12 or 13 students of a stratum per class, so steering stays off there). 30 % of the
    // tries did about as well as a half or a fifth; weighing only some of a class's
    // candidates did worse.
    // The median over 16 intakes moves by up to a tenth between runs that differ only in the
    // chains' draws; the mean evaluation gained is the steadier figure to compare.
    // One chain per planned core, so that the phase takes about its budget on any machine
    // of at least that many cores (more chains would end early where more cores run them).
    static constexpr int kPlannedCores = 2;
    static constexpr int kChains = kPlannedCores;
    // Share of a chain's time its annealing gets; the sweeps after it, the copy of the task
    // and the choice of the best take the rest.
    static constexpr double kTrying = 0.85;
    // Seconds per annealing try of one chain: 1000 × 20 ran about 11 million tries a second,
    // 10,000 × 100 about 6.5 million.
    static constexpr double kSecondsPerTry = 7e-8;
    static constexpr double kSecondsPerTryPerClass = 8e-10;
    static constexpr double kOverrun = 3.0;
    // Tries are steered where a class holds this many students of a stratum on average.
    static constexpr double kSteeredFrom = 16.0;
    static constexpr double kSteeredShare = 0.3;
    // Seconds a steered try adds per candidate it weighs.
    static constexpr double kSecondsPerCandidate = 2.4e-8;

    int chains = 0;
    long long tries = 0;   // exchange tries of each chain's perturbation phase
    double steered = 0.0;  // the share of them steered

    // The work for `seconds` on `students` free students in `classes` classes and `strata`
    // strata, with `items` evaluation items.
    static BestPlan make(int students, int classes, int strata, int items, double seconds);
};

// Runs the best phase on the settled task: `movable` are the free students the search may
// move, `seed` fixes every chain. Progress is one stage titled kBestStageTitle; the report
// gets the phase's figures (best, bestEvaluationBefore/After, secondsBest, bestChains,
// bestThreads) and cancelled when a cancel stopped it. The task holds a complete division
// either way.
void runBestPhase(TInst &inst, const TStudentList &movable, std::uint64_t seed, ProgressSink &progress,
                  const CancelToken &cancel, DivisionRunReport &report);

// "极限模式：评价 x → y，用时 n 秒" for a report whose best phase ran; empty otherwise.
QString bestModeSummary(const DivisionRunReport &report);

} // namespace fb
