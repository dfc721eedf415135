#pragma once
// The two long core operations the main window starts: the division run and the export of
// a result workbook. Both run on a worker thread (BackgroundWork.h) and report through the
// progress sink; both may be cancelled.

#include "common/Progress.h"
#include "common/Result.h"
#include "model/Forward.h"

#include <QString>
#include <QStringList>

namespace fb::app {

// Divides the task (which must be unexecuted) with the given trip limit (−1: none).
// A cancelled run keeps the best division found so far. The progress is one bar over the
// whole run (DivisionProgress.h).
// `warnings` receives what the run could not keep (a keep-apart group left together);
// `bestSummary` what the best mode gained ("极限模式：评价 x → y，用时 n 秒"), empty when it
// did not run. In best mode (轮回上限 −1) a cancel stops the best phase with the best so far.
Status ExecuteDivision(TInst &inst, int 轮回上限, ProgressSink &progress, const CancelToken &cancel,
                       QStringList *warnings = nullptr, QString *bestSummary = nullptr);

// Writes the result workbook of a divided task from the template; .xlsx when `fileName`
// ends in .xlsx (any case), .xls otherwise. Nothing is left at `fileName` on failure.
Status ExportResultWorkbook(const TInst &inst, const QString &templatePath, const QString &fileName,
                            ProgressSink &progress, const CancelToken &cancel);

} // namespace fb::app
