/*
 * Encodes the settled task once, lets worker threads claim chain numbers from a shared counter,
 * and has each chain search a decoded copy and leave its classes and evaluation in a result slot
 * of its own. Meanwhile the calling thread only reports progress and watches for a cancel or an
 * overrun. Once every worker is joined, it compares the results and moves the task's own students
 * into the winning division. The task is untouched while chains run, so stopping early leaves
 * either the default division or a complete better one.
 */
#include "engine/BestMode.h"

#include "engine/DivisionRunReport.h"
#include "engine/EVAttainable.h"
#include "engine/ExchangeSearch.h"
#include "engine/KeepApart.h"
#include "engine/PartnerOrder.h"
#include "engine/SearchRandom.h"
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "model/TaskSnapshot.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace fb {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one chain ended with: the class of each movable student, and the evaluation of that
// division recomputed whole (so that chains compare by the division alone).
struct ChainResult {
    bool done = false;
    std::vector<int> classOf;
    double evaluation = 0.0;
    long long triedPairs = 0;
    long long exchanges = 0;
    QString error;
};

// Marking comes first, so that CalcEvaluation works out every item again instead of only those
// touched since the last call.
double freshEvaluation(TEVBook &book)
{
    book.MarkAllDirty();
    book.CalcEvaluation();
    return book.Evaluation();
}

// Using chain + 1 keeps chain 0 from multiplying by zero, which would hand it the run's seed
// unchanged. The generator's first draw then serves as the chain's seed.
std::uint64_t chainSeed(std::uint64_t seed, int chain)
{
    SearchRandom mix(seed ^ (0xA24BAED4963EE407ull * std::uint64_t(chain + 1)));
    return mix.next();
}

// Runs on a worker thread and touches nothing of the caller's task: it decodes its own copy, so
// students are passed as indices rather than pointers. Results go back the same way, with
// classOf[p] being the class index of the student at indices[p].
ChainResult runChain(const QByteArray &snapshot, const std::vector<int> &indices, std::uint64_t seed,
                     const BestPlan &plan, const CancelToken &stop)
{
    ChainResult result;
    Result<std::unique_ptr<TInst>> copy = decodeTask(snapshot);
    // A failed decode returns with done still false, so the caller warns about this chain and
    // cannot choose it.
    if (!copy) {
        result.error = copy.message();
        return result;
    }
    TInst &task = **copy;
    TStudentList movable;
    for (const int index : indices)
        movable.Add(task.Students()->at(index));
    const KeepApart keepApart(task);
    ExchangeSearch search(task, movable, keepApart);
    SearchRandom random(seed);
    // A private report, because the run's report belongs to the calling thread and chains may run
    // at once.
    DivisionRunReport counts;
    search.polish(plan.tries, plan.steered, random, stop, counts);
    result.classOf.reserve(indices.size());
    for (const TStudent *s : movable)
        result.classOf.push_back(s->SettledBan()->Index());
    result.evaluation = freshEvaluation(*task.EVBook());
    result.triedPairs = counts.triedPairs;
    result.exchanges = counts.exchanges;
    result.done = true;
    return result;
}

} // namespace

// Turns the time budget into a fixed number of tries. For 10 seconds, 1000 students, 20 classes
// and 4 strata, a chain has 8.5 seconds and a try costs 8.6e-8, giving about 98.8 million tries.
// The 12.5 candidates per class and stratum stay below 16, so none is steered.
BestPlan BestPlan::make(int students, int classes, int strata, int items, double seconds)
{
    BestPlan plan;
    // The plan returned here has zero chains, which runBestPhase takes as nothing to do.
    if (students < 2 || items < 1 || seconds <= 0.0)
        return plan;
    plan.chains = kChains;
    const double chainSeconds = kTrying * seconds * kPlannedCores / plan.chains;
    double perTry = kSecondsPerTry + kSecondsPerTryPerClass * double(std::max(1, classes));
    const double candidates = double(students) / double(std::max(1, classes) * std::max(1, strata));
    // At 10,000 students, 100 classes and 4 strata there are 25 candidates. A try then costs
    // 1.5e-7 plus 0.3 × 2.4e-8 × 25, or 3.3e-7 seconds, so steering lowers the number of tries to
    // keep the time.
    if (classes > 1 && candidates >= kSteeredFrom) {
        plan.steered = kSteeredShare;
        perTry += kSteeredShare * kSecondsPerCandidate * candidates;
    }
    plan.tries = std::max(1LL, std::llround(chainSeconds / perTry));
    return plan;
}

void runBestPhase(TInst &inst, const TStudentList &movable, std::uint64_t seed, ProgressSink &progress,
                  const CancelToken &cancel, DivisionRunReport &report)
{
    const Clock::time_point start = Clock::now();
    const EngineSettings &settings = inst.Settings();
    TEVBook &book = *inst.EVBook();
    // The bar a chain has to beat, recomputed whole like the chains' own figures. The report shows
    // attainableEvaluation instead, so its numbers are not the ones compared below.
    const double before = freshEvaluation(book);
    report.best = true;
    report.bestEvaluationBefore = attainableEvaluation(book);
    // Stays equal to the figure before unless a chain wins.
    report.bestEvaluationAfter = report.bestEvaluationBefore;
    const std::vector<TStudent *> free(movable.begin(), movable.end());
    const BestPlan plan = BestPlan::make(movable.Count(), inst.TrackCount(), PartnerOrder::countStrata(inst, free),
                                         book.Count(), settings.BestSeconds);
    report.bestChains = plan.chains;
    report.bestSteered = plan.steered;
    const int tenths = int(std::lround(settings.BestSeconds * 10.0));
    progress.begin(QString::fromUtf8(kBestStageTitle), tenths);
    progress.advance(0);
    if (plan.chains == 0 || cancel.isCancelled()) {
        report.cancelled = report.cancelled || cancel.isCancelled();
        report.secondsBest = secondsSince(start);
        return;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one. More
    // threads than chains would find nothing to claim, hence the upper clamp.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = std::clamp(settings.BestThreads > 0 ? settings.BestThreads : int(cores), 1, plan.chains);
    report.bestThreads = threads;

    const QByteArray snapshot = encodeTask(inst);
    std::vector<int> indices;
    indices.reserve(std::size_t(movable.Count()));
    for (const TStudent *s : movable)
        indices.push_back(s->Index());

    // Sized before any thread starts and never resized, so each worker can write its claimed slot
    // without a lock.
    std::vector<ChainResult> results(std::size_t(plan.chains));
    // Separate from `cancel`, so that an overrun can stop the chains without the run counting as
    // cancelled.
    CancelToken stop;
    std::atomic<int> next{0};
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // The atomic increment gives each chain number to one worker. A chain not yet claimed
            // when the stop comes keeps its empty result, with done false.
            for (int c = next++; c < plan.chains && !stop.isCancelled(); c = next++) {
                // An exception leaving a thread's function would end the whole program, so it
                // becomes the chain's error text.
                try {
                    results[std::size_t(c)] = runChain(snapshot, indices, chainSeed(seed, c), plan, stop);
                } catch (const std::exception &e) {
                    results[std::size_t(c)].error = QString::fromUtf8(e.what());
                }
            }
            --running;
        });
    }
    // The progress and the guards live on this thread: the sink need not be thread-safe.
    const double guard = settings.BestSeconds * BestPlan::kOverrun + 1.0;
    // Even after a stop the loop goes on until every worker has counted itself out, since chains
    // end only when they notice the token. With a budget of 10 seconds the guard is 31.
    while (running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double elapsed = secondsSince(start);
        progress.advance(std::min(tenths, int(elapsed * 10.0)));
        if (cancel.isCancelled() || elapsed > guard) {
            // Only an overrun sets this, and it stays set if the user cancels afterwards.
            report.bestCutShort = report.bestCutShort || !cancel.isCancelled();
            stop.cancel();
        }
    }
    for (std::thread &w : workers)
        w.join();

    // The best over the chains in their order; the default division stays unless beaten.
    int bestChain = -1;
    double bestEvaluation = before;
    for (int c = 0; c < plan.chains; ++c) {
        const ChainResult &r = results[std::size_t(c)];
        report.triedPairs += r.triedPairs;
        if (!r.error.isEmpty())
            report.warnings << QStringLiteral("极限模式第%1条搜索失败: %2").arg(c + 1).arg(r.error);
        // The strict comparison leaves a tie with the earlier chain, or with the default division,
        // whichever thread finished first.
        if (r.done && r.evaluation > bestEvaluation) {
            bestEvaluation = r.evaluation;
            bestChain = c;
        }
    }
    if (bestChain >= 0) {
        // Exchanges count those the kept division was made with; tries count every chain's.
        report.exchanges += results[std::size_t(bestChain)].exchanges;
        // Class indices carry over from the copy to this task, and p counts through `movable` in
        // the order in which `indices` was filled.
        const std::vector<int> &classOf = results[std::size_t(bestChain)].classOf;
        for (int p = 0; p < movable.Count(); ++p) {
            TStudent *s = movable.at(p);
            TBan *ban = inst.Bans()->at(classOf[std::size_t(p)]);
            if (s->SettledBan() != ban)
                s->MoveTo(ban);
        }
        // The book has to be current before attainableEvaluation reads it.
        freshEvaluation(book);
        report.bestEvaluationAfter = attainableEvaluation(book);
    }
    if (report.bestCutShort)
        report.warnings << QStringLiteral("极限模式远超预定时间，已提前结束：同一种子再分未必得到同样的结果");
    report.cancelled = report.cancelled || cancel.isCancelled();
    report.secondsBest = secondsSince(start);
    progress.advance(std::min(tenths, int(report.secondsBest * 10.0)));
}

QString bestModeSummary(const DivisionRunReport &report)
{
    if (!report.best)
        return {};
    // The C locale keeps the decimal point the same whatever the system's language settings.
    const QLocale c = QLocale::c();
    return QStringLiteral("极限模式：评价 %1 → %2，用时 %3 秒")
        .arg(c.toString(report.bestEvaluationBefore, 'f', 4), c.toString(report.bestEvaluationAfter, 'f', 4),
             c.toString(report.secondsBest, 'f', 1));
}

} // namespace fb
