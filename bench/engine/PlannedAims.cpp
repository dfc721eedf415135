/*
 * Swaps the aims of a task by running each change through a plan: build it from the present state,
 * exchange its items, apply it, then pass the newly created objects to DoAfterApply. One random
 * source serves both sides in turn, so the second side's draws follow on from the first's.
 */
#include "PlannedAims.h"

#include "engine/TMexparasPlan.h"
#include "engine/TMextremeSide.h"
#include "engine/TSansPlan.h"
#include "engine/TentativeSchemes.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fb::bench {

namespace {

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

PlannedAimsReport planAims(TInst &inst, TPVStyle style, std::uint32_t seed)
{
    PlannedAimsReport report;
    // Set before segmenting, because autoMexparaInfos is not handed the style.
    inst.SetPVS(style);
    TMSubject *total = inst._总分MSubject();
    RandomSource random = RandomSource::seeded(seed);
    for (TMextremeKind kind : kMextremeSides) {
        TMextremeSide &side = *total->MextremeSide(kind);
        double start = cpuNow();
        Result<std::vector<TMexparaInfo>> infos = autoMexparaInfos(side, random);
        report.secondsSegmenting += cpuNow() - start;
        if (!infos) {
            std::fprintf(stderr, "segmenting failed: %s\n", qPrintable(infos.message()));
            std::exit(1);
        }
        (kind == meH ? report.highSegments : report.lowSegments) = int(infos->size());

        start = cpuNow();
        TMexparasPlan plan(&inst, total, kind);
        // Empties the plan from the front, so the segmenter's items replace the old segments
        // instead of joining them.
        while (plan.Count() > 0)
            plan.DelItem(plan.Item(0));
        for (const TMexparaInfo &info : *infos)
            plan.AddItem(info);
        std::vector<TMexpara *> added;
        side.Mexparas()->ApplyPlan(plan, added);
        plan.DoAfterApply(added);
        report.secondsApplying += cpuNow() - start;
    }

    const double start = cpuNow();
    TSansPlan groups(&inst);
    // Taken beforehand, as the loop adds and deletes. Each item is added again before its
    // deletion, while it can still be read.
    const int count = groups.Count();
    for (int i = 0; i < count; ++i) {
        groups.AddItem(*groups.Item(0));
        groups.DelItem(groups.Item(0));
    }
    std::vector<TSan *> added;
    inst.Sans()->ApplyPlan(groups, added);
    groups.DoAfterApply(added);
    report.secondsApplying += cpuNow() - start;
    report.groups = inst.Sans()->Count();
    return report;
}

} // namespace fb::bench
