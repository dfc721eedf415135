#pragma once
// The 分班评价 sheet of the result workbook: the division report as a table (one row per aim,
// unmet first, with reasons and advice), the comparison with the S-shaped deal, the figures
// behind the charts, and native charts over those figures (drawn in .xlsx files only).
//
// Layout, rows 0-based: row 0 the title, row 1 the evaluation ("评价 …（N 项目标中 M 项达到）"),
// row 3 the aim table's header (kReportTableHeader) and one row per aim from row 4; after a
// blank row the S-shape comparison; after another blank row the chart figures, each block
// a title row, a header row and one row per class. The charts stand to the right of the
// table, from column kReportChartColumn, one under another.

#include "results/DivisionReport.h"
#include "results/ReportChartData.h"

#include <QStringList>

namespace fb::workbook {
class Worksheet;
}

namespace fb::results {

QString reportSheetName();  // "分班评价"
QStringList reportTableHeader();
inline constexpr int kReportTableRow = 3;
inline constexpr int kReportChartColumn = 13;

// Fills an empty sheet; `trackCount` classes.
void fillReportSheet(const DivisionReport &report, const ReportChartData &charts, int trackCount,
                     workbook::Worksheet &sheet);

} // namespace fb::results
