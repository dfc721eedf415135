#include "app/CoreCalls.h"

#include "app/DivisionProgress.h"
#include "app/TrackCounts.h"

#include "engine/BestMode.h"
#include "engine/DivisionRunReport.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "results/ResultExport.h"

namespace fb::app {

Status ExecuteDivision(TInst &inst, int 轮回上限, ProgressSink &progress, const CancelToken &cancel,
                       QStringList *warnings, QString *bestSummary)
{
    // Said before the engine finds some other aim impossible because of it.
    if (inst.TrackCount() > inst.Students()->Count())
        return Status::error(TooManyTracksText(inst.Students()->Count(), inst.TrackCount()));
    // Users get a different division on every run, as the clock seeds every draw.
    RandomSource random = RandomSource::clockSeeded();
    DivisionProgress bar(progress, 轮回上限);
    auto report = inst.Execute(轮回上限, random, bar, cancel);
    if (report && warnings)
        *warnings = report->warnings;
    if (report && bestSummary)
        *bestSummary = bestModeSummary(*report);
    return report.status();
}

Status ExportResultWorkbook(const TInst &inst, const QString &templatePath, const QString &fileName,
                            ProgressSink &progress, const CancelToken &cancel)
{
    return results::exportResult(inst, templatePath, fileName, progress, cancel);
}

} // namespace fb::app
