// quenorfb-bench: divides generated intakes of several sizes and prints how long it took and
// how good the division is, next to plain serpentine dealing of the same intake.
//
//   quenorfb-bench [--json] [--sizes 300x8x6,1000x20x6,3000x40x6] [--seed N] [--engine-seed N]
//                  [--otck N] [--trips N] [--best [SECONDS]] [--threads N] [--intakes N]
//                  [--ck-maverage X] [--ck-base X]
//                  [--ck-mspread X] [--weight-mspread X (0: no spread aim)]
//                  [--ck-wish X] [--threshold X] [--segments-every-k] [--auto-segments count|value]
//                  [--no-full] [--together N] [--cancel-at S,...]
//
// --engine-seed seeds the engine apart from the intake (by default both take --seed).
// --best runs the best mode with a budget of SECONDS (10 when not given), its chains on
// --threads N threads (0, the default: every core).
// --intakes N divides N intakes of every size (seeds --seed, --seed + 1, …) and closes each
// size with the medians over them of the ratios serpentine / engine of the worst subject's
// SD of class means and SD of class SDs (each subject in its own SD), of the times and of
// the best mode's evaluations, and the largest peak memory.
// --json prints one JSON object per size, one per line. Without --no-full every size up to
// kLargestFull students is divided a second time with the full recompute of the evaluation
// book, from the same seed, to measure what the incremental evaluation saves (the divisions
// must be identical); larger sizes would take minutes in that mode.
// --auto-segments cuts the total's segments with the automatic segmenter by count or by
// target value (the task balancing that way) and gives the groups through a plan.
// --together N adds N keep-together pairs (twins) to every intake.
// --cancel-at S,... divides every size once per delay, cancels after S seconds and prints how
// long the run took to stop (e.g. --sizes 100000x4x6 --cancel-at 2,10,30); nothing else is run.

#include "CancelTiming.h"
#include "PlannedAims.h"

#include "common/Progress.h"
#include "engine/BestMode.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "model/TBan.h"
#include "support/IntakeGenerator.h"
#include "support/Quality.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace fb;
using namespace fb::bench;
using namespace fb::test;

namespace {

const char *const kUsage =
    "usage: quenorfb-bench [--json] [--sizes NxKxS,...] [--seed N] [--engine-seed N] [--otck N] [--trips N]\n"
    "                      [--best [SECONDS]] [--threads N] [--intakes N]\n"
    "                      [--ck-maverage X] [--ck-mspread X] [--weight-mspread X] [--ck-base X]\n"
    "                      [--ck-wish X] [--threshold X]\n"
    "                      [--segments-every-k] [--auto-segments count|value] [--no-full]\n"
    "                      [--together N] [--cancel-at S,...]\n";

// Also the size above which main() measures with 2000 exchanges instead of 40000.
constexpr int kLargestFull = 3000;

struct Options {
    bool json = false;
    bool full = true;
    bool segmentsEveryK = false;
    int togetherPairs = 0;
    int intakes = 1;
    // Segments cut by the automatic segmenter of this style, groups given through a plan.
    std::optional<TPVStyle> autoSegments;
    std::vector<IntakeShape> sizes{{300, 8, 6, 0},     {1000, 20, 6, 0},    {3000, 40, 6, 0},
                                   {10000, 100, 6, 0}, {20000, 100, 6, 0}};
    std::uint64_t seed = 20240901;
    // The engine's random source; by default the intake's seed.
    std::optional<std::uint64_t> engineSeed;
    // Seconds after which runs are cancelled, to time the cancel alone.
    std::vector<double> cancelAt;
    EngineSettings settings;
};

// Peak resident memory of this process in MB since the last reset.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Where there is no such file, for example on a system without procfs, the result is -1
    // instead of a size.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the high-water mark in kB: "VmHWM: 204800 kB" is cut to 204800 and
        // becomes 200 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Writing 5 to clear_refs sets the kernel's peak back to the present use. Without it a small size
// run after a large one would report the larger peak. If the file cannot be opened, the old peak
// stands.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Class index per student in list order, -1 for a student without a class. Two tasks generated
// from the same shape list their students alike, so their vectors can be compared entry by entry.
std::vector<int> classesOf(const TInst &inst)
{
    std::vector<int> out;
    for (const auto &s : *inst.Students())
        out.push_back(s->SettledBan() ? s->SettledBan()->Index() : -1);
    return out;
}

// A finished division together with the task it was made in. The task is kept because its quality
// and evaluation speed are measured afterwards.
struct Run {
    std::unique_ptr<TInst> inst;
    DivisionRunReport report;
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // processor time of this process (the machine may be shared)
    PlannedAimsReport aims;  // with --auto-segments
};

// Counts the time of all threads of the process, in seconds. Only the difference of two readings
// means anything here.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Generates the intake, sets the planned aims if asked for, and runs the engine. The clocks cover
// Execute alone, so generating and planning are not in the division's time. A failed division ends
// the program.
Run divide(const IntakeShape &shape, const Options &o, bool fullRecompute)
{
    Run run;
    run.inst = generateIntake(shape, o.settings);
    // Seeded from the intake's seed, not the engine's, so changing --engine-seed alone leaves the
    // segments as they were.
    if (o.autoSegments)
        run.aims = planAims(*run.inst, *o.autoSegments, std::uint32_t(shape.seed));
    // Has to be set before Execute, whose evaluations are what the two modes are compared on.
    run.inst->EVBook()->SetFullRecompute(fullRecompute);
    // Made anew from the same seed on each call, so the incremental and the full run start with
    // the same random sequence. Only the low 32 bits count: 4294967297 seeds the engine like 1.
    RandomSource random = RandomSource::seeded(std::uint32_t(o.engineSeed.value_or(shape.seed)));
    // Nothing here cancels it, so the engine runs to its own end.
    CancelToken never;
    // A steady clock, so an adjustment of the system time during the run cannot distort the wall
    // time.
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuNow();
    Result<DivisionRunReport> result =
        run.inst->Execute(o.settings.轮回上限(), random, NullProgress::instance(), never);
    run.cpuSeconds = cpuNow() - cpuStart;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result) {
        std::fprintf(stderr, "division failed: %s\n", qPrintable(result.message()));
        std::exit(1);
    }
    run.report = *result;
    return run;
}

// Processor time of one evaluation after an exchange, in microseconds, incremental and
// with full recompute. The pairs are similar students (neighbours in the order of the
// total, as the search's near partners are) or, with `randomPairs`, random pairs; each is exchanged and exchanged back through the book alone (class lists
// untouched), each step followed by CalcEvaluation. The two modes run in alternating
// rounds and the best round of each counts, so that other work on a shared machine
// disturbs both alike and as little as possible.
std::pair<double, double> evaluationMicros(TInst &inst, bool randomPairs, int exchanges)
{
    TEVBook &book = *inst.EVBook();
    // Chosen before the clock starts, so that picking and sorting are not timed.
    std::vector<std::pair<const TStudent *, const TStudent *>> pairs;
    if (randomPairs) {
        // A fixed seed gives the same random pairs whenever the division is the same.
        RandomSource pick = RandomSource::seeded(99);
        const int n = inst.Students()->Count();
        // Half the number, as each pair is exchanged and exchanged back: 40000 exchanges need
        // 20000 pairs. Pairs may repeat. Students must sit in at least two classes, or no pair is
        // ever accepted.
        while (int(pairs.size()) < exchanges / 2) {
            const TStudent *a = inst.Students()->at(pick.RandomBelow(n));
            const TStudent *b = inst.Students()->at(pick.RandomBelow(n));
            if (a->SettledBan() != b->SettledBan())
                pairs.push_back({a, b});
        }
    } else {
        // Similar students of different classes: neighbours in the order of the total.
        std::vector<const TStudent *> order;
        for (const auto &s : *inst.Students())
            order.push_back(s.get());
        const int t = inst._总分MSubject()->Index();
        std::stable_sort(order.begin(), order.end(), [t](const TStudent *a, const TStudent *b) {
            return a->MSubjects()[std::size_t(t)].MarkValue < b->MSubjects()[std::size_t(t)].MarkValue;
        });
        // Yields at most one pair fewer than there are students, so 300 students give no more than
        // 299 even when 20000 are wanted. A student may be in two neighbouring pairs, which is
        // harmless because each exchange is undone before the next pair.
        for (std::size_t i = 1; i < order.size() && int(pairs.size()) < exchanges / 2; ++i) {
            if (order[i - 1]->SettledBan() != order[i]->SettledBan())
                pairs.push_back({order[i - 1], order[i]});
        }
    }
    // Brings the book fully up to date, so that the first timed evaluation has no earlier work to
    // catch up on and `before` is a sound reference.
    book.MarkAllDirty();
    book.CalcEvaluation();
    const double before = book.Evaluation();
    // Slot 0 is the incremental mode, slot 1 the full one. The huge start values give way to the
    // first measured round.
    double best[2] = {1e300, 1e300};
    // Five rounds for each mode: the even ones incremental, the odd ones full.
    for (int round = 0; round < 10; ++round) {
        const bool full = round % 2 == 1;
        book.SetFullRecompute(full);
        const double start = cpuNow();
        for (const auto &[a, b] : pairs) {
            // The book's exchange leaves SettledBan alone, so these indexes still describe the
            // starting classes when the exchange is undone.
            const int banA = a->SettledBan()->Index();
            const int banB = b->SettledBan()->Index();
            book.DoOnExchangeStudents(*a, banA, *b, banB);
            book.CalcEvaluation();
            // The same students with the class indexes swapped: a goes back from B to A and b from
            // A to B.
            book.DoOnExchangeStudents(*a, banB, *b, banA);
            book.CalcEvaluation();
        }
        // Two evaluations per pair, in microseconds: 0.5 s for 20000 pairs is 0.5 / 40000, or 12.5
        // us.
        best[full] = std::min(best[full], (cpuNow() - start) / double(2 * pairs.size()) * 1e6);
        // Compared exactly, without a tolerance. Every exchange was undone, so even a rounding
        // drift in the incremental sums would show, as would a difference between the two modes.
        if (book.Evaluation() != before) {
            std::fprintf(stderr, "evaluation changed by exchanges undone\n");
            std::exit(1);
        }
    }
    // The last round ran in full mode; later users of this book get the incremental one back.
    book.SetFullRecompute(false);
    return {best[0], best[1]};
}

bool parse(const QStringList &args, Options &o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&](double &v) {
            bool ok = false;
            v = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
            return ok;
        };
        double v = 0;
        if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--no-full")) {
            o.full = false;
        } else if (a == QLatin1String("--segments-every-k")) {
            o.segmentsEveryK = true;
        } else if (a == QLatin1String("--auto-segments") && i + 1 < args.size()) {
            const QString style = args[++i];
            if (style != QLatin1String("count") && style != QLatin1String("value"))
                return false;
            o.autoSegments = style == QLatin1String("count") ? pvs计数 : pvs拟值;
        } else if (a == QLatin1String("--best")) {
            o.settings.ExecuteBest = true;
            // An optional budget: the next argument when it is a number.
            bool ok = false;
            const double seconds = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0.0;
            if (ok) {
                o.settings.BestSeconds = seconds;
                ++i;
            }
        } else if (a == QLatin1String("--threads") && next(v)) {
            o.settings.BestThreads = int(v);
        } else if (a == QLatin1String("--intakes") && next(v) && v >= 1) {
            o.intakes = int(v);
        } else if (a == QLatin1String("--sizes") && i + 1 < args.size()) {
            o.sizes.clear();
            for (const QString &size : args[++i].split(QLatin1Char(','))) {
                const QStringList parts = size.split(QLatin1Char('x'));
                if (parts.size() != 3)
                    return false;
                o.sizes.push_back({parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), 0});
            }
        } else if (a == QLatin1String("--cancel-at") && i + 1 < args.size()) {
            for (const QString &delay : args[++i].split(QLatin1Char(','))) {
                bool ok = false;
                o.cancelAt.push_back(delay.toDouble(&ok));
                if (!ok || o.cancelAt.back() < 0)
                    return false;
            }
        } else if (a == QLatin1String("--together") && next(v)) {
            o.togetherPairs = int(v);
        } else if (a == QLatin1String("--seed") && next(v)) {
            o.seed = std::uint64_t(v);
        } else if (a == QLatin1String("--engine-seed") && next(v)) {
            o.engineSeed = std::uint64_t(v);
        } else if (a == QLatin1String("--otck") && next(v)) {
            o.settings.OTCK = int(v);
        } else if (a == QLatin1String("--trips") && next(v)) {
            o.settings.ExecuteFastTripCountUpperLimit = int(v);
        } else if (a == QLatin1String("--ck-maverage") && next(v)) {
            o.settings.CK_Maverage_班均SD = v;
        } else if (a == QLatin1String("--ck-mspread") && next(v)) {
            o.settings.CK_Mspread_班SD = v;
        } else if (a == QLatin1String("--weight-mspread") && next(v)) {
            o.settings.PC0E_Mspread = v;
        } else if (a == QLatin1String("--ck-wish") && next(v)) {
            o.settings.CK_WishMeet_失望率 = v;
        } else if (a == QLatin1String("--ck-base") && next(v)) {
            o.settings.CK_HMexpara_班积SD增一基数 = o.settings.CK_LMexpara_班积SD增一基数 = v;
            o.settings.CK_DivisionItem_班积SD增一基数 = o.settings.CK_San_班积SD增一基数 = v;
        } else if (a == QLatin1String("--threshold") && next(v)) {
            o.settings.DivisionThreshold = v;
        } else {
            return false;
        }
    }
    // The generated segments are ranges of ranks.
    o.settings.PBStyle = pbs名次;
    for (IntakeShape &s : o.sizes) {
        s.seed = o.seed;
        s.segmentsEveryK = o.segmentsEveryK;
        s.togetherPairs = o.togetherPairs;
    }
    return o.settings.validate().isOk();
}

QJsonObject shapeJson(const IntakeShape &shape)
{
    QJsonObject j;
    j[QStringLiteral("students")] = shape.students;
    j[QStringLiteral("classes")] = shape.classes;
    j[QStringLiteral("subjects")] = shape.subjects;
    return j;
}

// What the medians over intakes are taken of.
struct IntakeFigures {
    double meansOverSerpentine = 0;   // serpentine / engine, worst subject's SD of class means
    double spreadsOverSerpentine = 0; // … SD of class SDs
    double seconds = 0;
    double peakMb = 0;
    double bestBefore = 0;            // the best mode's 评价 before and after its phase
    double bestAfter = 0;
    double secondsBest = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

template<typename F>
double medianOf(const std::vector<IntakeFigures> &figures, F field)
{
    std::vector<double> v;
    for (const IntakeFigures &f : figures)
        v.push_back(field(f));
    return median(v);
}

// Divides one intake and prints its figures; returns those the medians are taken of.
IntakeFigures benchIntake(const IntakeShape &shape, const Options &o)
{
    resetPeak();
    Run fast = divide(shape, o, false);
    const Quality q = measure(*fast.inst);
    const double peak = peakMb();
    const DivisionRunReport &r = fast.report;

    double fullOverFast = 0, tripsFullOverFast = 0;
    // The full recompute of a large intake's hundreds of items is slow: fewer exchanges.
    const int measured = shape.students <= kLargestFull ? 40000 : 2000;
    // Over many intakes the division's figures count, not the book's timing.
    const auto [fastMicros, fullMicros] =
        o.intakes > 1 ? std::pair{0.0, 0.0} : evaluationMicros(*fast.inst, false, measured);
    const auto [fastRandomMicros, fullRandomMicros] =
        o.intakes > 1 ? std::pair{0.0, 0.0} : evaluationMicros(*fast.inst, true, measured);
    bool identical = true;
    const bool withFull = o.full && shape.students <= kLargestFull;
    if (withFull) {
        Run full = divide(shape, o, true);
        // Processor time: other work on a shared machine does not distort the ratio.
        fullOverFast = full.cpuSeconds / fast.cpuSeconds;
        const double fastCore = r.secondsFirstPlacement + r.secondsTrips;
        const double fullCore = full.report.secondsFirstPlacement + full.report.secondsTrips;
        tripsFullOverFast = fullCore / fastCore;
        identical = classesOf(*full.inst) == classesOf(*fast.inst)
            && full.report.evaluation == r.evaluation;
    }

    auto serpentine = generateIntake(shape, o.settings);
    if (o.autoSegments)
        planAims(*serpentine, *o.autoSegments, std::uint32_t(shape.seed));
    dealSerpentine(*serpentine, *serpentine->_总分MSubject());
    const Quality s = measure(*serpentine);
    const IntakeFigures figures{s.worstSubjectSdZ / q.worstSubjectSdZ, s.worstSubjectSdOfSdsZ / q.worstSubjectSdOfSdsZ,
                                fast.seconds, peak, r.bestEvaluationBefore, r.bestEvaluationAfter, r.secondsBest};

    if (o.json) {
        QJsonObject j = shapeJson(shape);
        j[QStringLiteral("seconds")] = fast.seconds;
        j[QStringLiteral("cpu_seconds")] = fast.cpuSeconds;
        j[QStringLiteral("seconds_forced")] = r.secondsForced;
        j[QStringLiteral("seconds_first_placement")] = r.secondsFirstPlacement;
        j[QStringLiteral("seconds_pair_list")] = r.secondsPairList;
        j[QStringLiteral("seconds_trips")] = r.secondsTrips;
        j[QStringLiteral("evaluation")] = q.evaluation;
        j[QStringLiteral("items")] = q.items;
        j[QStringLiteral("evaluation_per_item")] = q.items ? q.evaluation / q.items : 0.0;
        j[QStringLiteral("worst_subject_sd")] = q.worstSubjectSd;
        j[QStringLiteral("worst_subject_range")] = q.worstSubjectRange;
        j[QStringLiteral("worst_subject_sd_of_sds")] = q.worstSubjectSdOfSds;
        j[QStringLiteral("serpentine_worst_subject_sd_of_sds")] = s.worstSubjectSdOfSds;
        j[QStringLiteral("worst_subject_sd_z")] = q.worstSubjectSdZ;
        j[QStringLiteral("serpentine_worst_subject_sd_z")] = s.worstSubjectSdZ;
        j[QStringLiteral("worst_subject_sd_of_sds_z")] = q.worstSubjectSdOfSdsZ;
        j[QStringLiteral("serpentine_worst_subject_sd_of_sds_z")] = s.worstSubjectSdOfSdsZ;
        j[QStringLiteral("worst_category_spread")] = q.worstCategorySpread;
        j[QStringLiteral("worst_segment_spread")] = q.worstSegmentSpread;
        j[QStringLiteral("groups_broken")] = q.groupsBroken;
        j[QStringLiteral("together_groups")] = shape.togetherPairs;
        j[QStringLiteral("together_groups_broken")] = q.togetherBroken;
        j[QStringLiteral("serpentine_together_groups_broken")] = s.togetherBroken;
        j[QStringLiteral("worst_entered_subject_sd")] = q.worstEnteredSubjectSd;
        j[QStringLiteral("serpentine_worst_entered_subject_sd")] = s.worstEnteredSubjectSd;
        j[QStringLiteral("worst_entered_subject_sd_of_sds")] = q.worstEnteredSubjectSdOfSds;
        j[QStringLiteral("serpentine_worst_entered_subject_sd_of_sds")] = s.worstEnteredSubjectSdOfSds;
        j[QStringLiteral("wish_students")] = q.wishStudents;
        j[QStringLiteral("wishes_met")] = q.wishesMet;
        j[QStringLiteral("serpentine_wishes_met")] = s.wishesMet;
        j[QStringLiteral("serpentine_evaluation")] = s.evaluation;
        j[QStringLiteral("serpentine_worst_subject_sd")] = s.worstSubjectSd;
        j[QStringLiteral("serpentine_worst_subject_range")] = s.worstSubjectRange;
        j[QStringLiteral("serpentine_worst_category_spread")] = s.worstCategorySpread;
        j[QStringLiteral("serpentine_worst_segment_spread")] = s.worstSegmentSpread;
        j[QStringLiteral("serpentine_groups_broken")] = s.groupsBroken;
        j[QStringLiteral("full_over_fast")] = fullOverFast;
        j[QStringLiteral("placement_trips_full_over_fast")] = tripsFullOverFast;
        j[QStringLiteral("evaluation_full_over_fast")] = fullMicros / fastMicros;
        j[QStringLiteral("evaluation_us_fast")] = fastMicros;
        j[QStringLiteral("evaluation_us_full")] = fullMicros;
        j[QStringLiteral("random_pairs_evaluation_full_over_fast")] = fullRandomMicros / fastRandomMicros;
        j[QStringLiteral("identical")] = identical;
        j[QStringLiteral("peak_mb")] = peak;
        j[QStringLiteral("pairs")] = double(r.pairs);
        j[QStringLiteral("trips")] = r.trips;
        j[QStringLiteral("tried_pairs")] = double(r.triedPairs);
        j[QStringLiteral("exchanges")] = double(r.exchanges);
        j[QStringLiteral("paired_exchanges")] = double(r.pairedExchanges);
        j[QStringLiteral("otck")] = o.settings.OTCK;
        j[QStringLiteral("trip_limit")] = o.settings.轮回上限();
        if (r.best) {
            j[QStringLiteral("best_evaluation_before")] = r.bestEvaluationBefore;
            j[QStringLiteral("best_evaluation_after")] = r.bestEvaluationAfter;
            j[QStringLiteral("seconds_best")] = r.secondsBest;
            j[QStringLiteral("best_chains")] = r.bestChains;
            j[QStringLiteral("best_threads")] = r.bestThreads;
            j[QStringLiteral("best_steered")] = r.bestSteered;
        }
        if (o.autoSegments) {
            j[QStringLiteral("auto_segments")] = *o.autoSegments == pvs计数 ? "count" : "value";
            j[QStringLiteral("segments_high")] = fast.aims.highSegments;
            j[QStringLiteral("segments_low")] = fast.aims.lowSegments;
            j[QStringLiteral("groups")] = fast.aims.groups;
            j[QStringLiteral("seconds_segmenting")] = fast.aims.secondsSegmenting;
            j[QStringLiteral("seconds_applying_plans")] = fast.aims.secondsApplying;
        }
        std::printf("%s\n", QJsonDocument(j).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return figures;
    }

    std::printf("== %d students x %d classes x %d subjects: %d evaluation items, %d free students, %lld near pairs\n",
                shape.students, shape.classes, shape.subjects, q.items, r.freeStudents, r.pairs);
    std::printf("division %.3f s (processor %.3f s): forced %.3f, first placement %.3f, near partners %.3f, trips %.3f "
                "(%d trips, %lld pairs tried, %lld exchanges kept, %lld of them in pairs)\n",
                fast.seconds, fast.cpuSeconds, r.secondsForced, r.secondsFirstPlacement, r.secondsPairList, r.secondsTrips,
                r.trips, r.triedPairs, r.exchanges, r.pairedExchanges);
    if (r.best)
        std::printf("%s (%d chains on %d threads, %.0f%% of the tries steered)\n", qPrintable(bestModeSummary(r)),
                    r.bestChains, r.bestThreads, r.bestSteered * 100.0);
    if (o.autoSegments)
        std::printf("aims through plans: segments by %s on the total, %d high and %d low (cut in %.3f s), "
                    "%d keep-apart groups (plans applied in %.3f s)\n",
                    *o.autoSegments == pvs计数 ? "count" : "target value", fast.aims.highSegments,
                    fast.aims.lowSegments, fast.aims.secondsSegmenting, fast.aims.groups,
                    fast.aims.secondsApplying);
    std::printf("%-28s %12s %12s\n", "", "engine", "serpentine");
    std::printf("%-28s %12.4f %12.4f\n", "evaluation", q.evaluation, s.evaluation);
    std::printf("%-28s %12.4f %12.4f\n", "evaluation / items", q.evaluation / std::max(1, q.items),
                s.evaluation / std::max(1, s.items));
    std::printf("%-28s %12.4f %12.4f\n", "worst subject SD of means", q.worstSubjectSd, s.worstSubjectSd);
    std::printf("%-28s %12.4f %12.4f\n", "worst subject max-min", q.worstSubjectRange, s.worstSubjectRange);
    std::printf("%-28s %12.4f %12.4f\n", "worst subject SD of SDs", q.worstSubjectSdOfSds, s.worstSubjectSdOfSds);
    std::printf("%-28s %12.4f %12.4f\n", "worst SD without the total", q.worstEnteredSubjectSd,
                s.worstEnteredSubjectSd);
    std::printf("%-28s %12.4f %12.4f\n", "SD of SDs without the total", q.worstEnteredSubjectSdOfSds,
                s.worstEnteredSubjectSdOfSds);
    std::printf("%-28s %12.5f %12.5f\n", "worst SD of means / mark SD", q.worstSubjectSdZ, s.worstSubjectSdZ);
    std::printf("%-28s %12.5f %12.5f\n", "worst SD of SDs / mark SD", q.worstSubjectSdOfSdsZ,
                s.worstSubjectSdOfSdsZ);
    std::printf("%-28s %9d/%-2d %9d/%-2d\n", "wishes met", q.wishesMet, q.wishStudents, s.wishesMet, s.wishStudents);
    for (std::size_t i = 0; i < q.categorySpreads.size(); ++i)
        std::printf("%-28s %12d %12d\n", qPrintable(QStringLiteral("spread ") + q.categorySpreads[i].first),
                    q.categorySpreads[i].second, s.categorySpreads[i].second);
    for (std::size_t i = 0; i < q.segmentSpreads.size(); ++i)
        std::printf("%-28s %12d %12d\n", qPrintable(QStringLiteral("spread ") + q.segmentSpreads[i].first),
                    q.segmentSpreads[i].second, s.segmentSpreads[i].second);
    std::printf("%-28s %12d %12d\n", "keep-apart groups broken", q.groupsBroken, s.groupsBroken);
    if (shape.togetherPairs > 0)
        std::printf("%-28s %12d %12d\n", qPrintable(QStringLiteral("keep-together broken (of %1)").arg(shape.togetherPairs)),
                    q.togetherBroken, s.togetherBroken);
    if (withFull)
        std::printf("full recompute / incremental: %.1fx whole run (processor time), %.1fx placement+trips "
                    "(identical division: %s)\n",
                    fullOverFast, tripsFullOverFast, identical ? "yes" : "NO");
    std::printf("evaluation after an exchange: %.3f us incremental, %.3f us full recompute (%.1fx); "
                "random pairs %.3f / %.3f us (%.1fx)\n",
                fastMicros, fullMicros, fullMicros / fastMicros, fastRandomMicros, fullRandomMicros,
                fullRandomMicros / fastRandomMicros);
    std::printf("peak memory %.1f MB\n\n", peak);
    if (qEnvironmentVariableIsSet("FB_BENCH_ITEMS")) {
        for (const auto &item : fast.inst->EVBook()->Items())
            std::printf("  item %d kind %d key %.4f pc0 %.4f eval %.4f\n", item->bookIndex(), int(item->kind()),
                        item->GetKeyValue(), item->PC0(), item->Evaluation());
    }
    std::fflush(stdout);
    return figures;
}

void printMedians(const IntakeShape &shape, const Options &o, const std::vector<IntakeFigures> &figures)
{
    const double means = medianOf(figures, [](const IntakeFigures &f) { return f.meansOverSerpentine; });
    const double spreads = medianOf(figures, [](const IntakeFigures &f) { return f.spreadsOverSerpentine; });
    const double seconds = medianOf(figures, [](const IntakeFigures &f) { return f.seconds; });
    double slowest = 0, peak = 0;
    for (const IntakeFigures &f : figures) {
        slowest = std::max(slowest, f.seconds);
        peak = std::max(peak, f.peakMb);
    }
    const double before = medianOf(figures, [](const IntakeFigures &f) { return f.bestBefore; });
    const double after = medianOf(figures, [](const IntakeFigures &f) { return f.bestAfter; });
    if (o.json) {
        QJsonObject j = shapeJson(shape);
        j[QStringLiteral("median_over")] = int(figures.size());
        j[QStringLiteral("means_below_serpentine")] = means;
        j[QStringLiteral("spreads_below_serpentine")] = spreads;
        j[QStringLiteral("seconds")] = seconds;
        j[QStringLiteral("slowest_seconds")] = slowest;
        j[QStringLiteral("peak_mb")] = peak;
        j[QStringLiteral("best")] = o.settings.ExecuteBest;
        if (o.settings.ExecuteBest) {
            j[QStringLiteral("best_seconds_budget")] = o.settings.BestSeconds;
            j[QStringLiteral("best_evaluation_before")] = before;
            j[QStringLiteral("best_evaluation_after")] = after;
        }
        std::printf("%s\n", QJsonDocument(j).toJson(QJsonDocument::Compact).constData());
    } else {
        std::printf("== median over %zu intakes of %d students x %d classes x %d subjects%s\n", figures.size(),
                    shape.students, shape.classes, shape.subjects, o.settings.ExecuteBest ? " (best mode)" : "");
        std::printf("worst subject SD of means %.2fx below serpentine, SD of SDs %.2fx below\n", means, spreads);
        std::printf("division %.3f s (slowest %.3f s), peak memory %.1f MB\n", seconds, slowest, peak);
        if (o.settings.ExecuteBest)
            std::printf("best mode: evaluation %.4f -> %.4f (budget %.1f s)\n", before, after, o.settings.BestSeconds);
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (!parse(app.arguments(), o)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }

    if (!o.cancelAt.empty()) {
        for (const IntakeShape &shape : o.sizes)
            printCancelTimes(shape, o.settings, std::uint32_t(o.engineSeed.value_or(shape.seed)), o.cancelAt, o.json);
        return 0;
    }

    for (const IntakeShape &size : o.sizes) {
        std::vector<IntakeFigures> figures;
        for (int k = 0; k < o.intakes; ++k) {
            IntakeShape shape = size;
            shape.seed = size.seed + std::uint64_t(k);
            figures.push_back(benchIntake(shape, o));
        }
        if (o.intakes > 1)
            printMedians(size, o, figures);
    }
    return 0;
}
