/*
 * Runs a public division from start to finish: fingerprint, digest, seed, engine, class order,
 * result fingerprint. The task is fingerprinted before Execute, so the seed depends on the state
 * before dividing, and runs that could not be repeated are turned into errors.
 */
#include "publicdivision/PublicRun.h"

#include "model/RandomSource.h"
#include "model/TInst.h"
#include "publicdivision/ClassOrder.h"
#include "publicdivision/PublicDraw.h"

namespace fb::publicdivision {

Result<PublicRunOutcome> runPublicDivision(TInst &inst, const DrawNumbers &draw, const QString &programVersion,
                                           ProgressSink &progress, const CancelToken &cancel)
{
    PublicRunOutcome outcome;
    PublicDivision &d = outcome.division;
    d.fingerprint = fingerprintTask(inst, programVersion);
    d.draw = draw;
    d.drawDigest = drawDigest(d.fingerprint.task, draw);
    RandomSource random = RandomSource::seeded(engineSeed(d.drawDigest));
    auto report = inst.Execute(inst.Settings().轮回上限(), random, progress, cancel);
    if (!report)
        return report.status();
    // A stopped run is the best division so far, which no one could reproduce.
    if (report->cancelled)
        return Result<PublicRunOutcome>::error(QStringLiteral("分班已中止：中止的分班不能作为公开分班的结果"));
    if (report->bestCutShort)
        return Result<PublicRunOutcome>::error(
            QStringLiteral("极限模式远超预定时间被提前结束，结果不能重现，不能作为公开分班的结果"));
    outcome.report = *report;
    // The classes are permuted before the result is fingerprinted, so the fingerprint stands for
    // the final class numbers. Both early returns above leave this step undone.
    d.classOrder = drawClassOrder(inst, d.drawDigest);
    applyClassOrder(inst, d.classOrder);
    d.result = resultFingerprint(inst, d.fingerprint.task);
    return outcome;
}

} // namespace fb::publicdivision
