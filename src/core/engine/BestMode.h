#pragma once
// Best mode: after the default run's search, independent chains search on from its division
// for about the time the user grants (EngineSettings::BestSeconds), and the best division
// any of them met replaces the default one when it is better.
//
// Each chain works on its own copy of the task (rebuilt from the task's snapshot, so the
// division, groups and book are the task's own) and draws from its own generator. A chain is
// rounds of the perturbation phase and the sweeps after it; each round starts again from the
// best division the chain has met, heated anew.
//
// A seeded run repeats on any machine and any number of threads: the work is planned from
// the budget and the intake's size alone (chains, rounds, tries per round), with constants
// measured for a machine of kPlannedCores cores, and each chain's seed is fixed by the run's
// seed and its number. The threads (EngineSettings::BestThreads, 0: every core) only decide
// how many chains run at once; the best is taken over the chains in their order. The clock
// only guards against a large overrun (kOverrun times the budget, on a machine much slower or
// with fewer cores than planned for): the chains are then stopped where they are, and the
// result no longer repeats. A cancel stops them likewise and keeps the best met so far.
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
    static constexpr int kPlannedCores = 2;
    static constexpr double kOverrun = 3.0;

    int chains = 0;
    int rounds = 0;
    long long tries = 0;  // exchange tries of each round's perturbation phase

    // The work for `seconds` on `students` free students in `classes` classes with `items`
    // evaluation items.
    static BestPlan make(int students, int classes, int items, double seconds);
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
