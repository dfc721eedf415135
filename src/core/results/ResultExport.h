#pragma once
// Export of a divided task to a result workbook, built from the template RETTMP.
//
// The workbook holds, in tab order: 全体名单 (every student with its class), one sheet per
// class "k班名单" in ascending order, then the template's sheets, the first of which becomes
// the statistics sheet and is the active one, and last the report 分班评价 (ReportSheet.h;
// with native charts in .xlsx files). On the statistics sheet the task's columns
// (mark subjects, evaluated division values, segments of the total when balancing by
// count) are inserted before the template's column 3 and one row per class before its row
// 4, so the template's labels move along to where the values stand:
//   class k in row 3 + k, the overall averages in row classes + 4, the mean deviations of
//   the class averages in row classes + 5 and their largest differences in row classes + 6.

#include "common/Progress.h"
#include "common/Result.h"
#include "model/Forward.h"

#include <QString>

namespace fb::results {

// The message when the template is missing.
QString templateMissingMessage();

// Writes the result of `inst` to `outPath` (.xlsx when the name ends in .xlsx, in any
// letter case; .xls otherwise), from the template at `templatePath`.
// Fails — writing nothing, leaving an existing file untouched, and finishing `progress` —
// when the task is not divided, the template is missing or unreadable, the work is
// cancelled, or the file cannot be written; the message says which and names the file.
Status exportResult(const TInst &inst, const QString &templatePath, const QString &outPath,
                    ProgressSink &progress, const CancelToken &cancel);

} // namespace fb::results
