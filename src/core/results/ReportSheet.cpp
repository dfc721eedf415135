/*
 * Lays the division report out on one worksheet: the title and evaluation, the table of aims, the
 * comparison with the S-shaped deal, then blocks of figures that feed the charts. A running row
 * number carries the position from one block to the next, so the blocks must be written in
 * sequence. Charts refer to the cells of their block instead of holding values, and are stacked in
 * a column of their own by a separate running index.
 */
#include "results/ReportSheet.h"

#include "workbook/Workbook.h"

#include <algorithm>

namespace fb::results {
namespace {

using workbook::CellFormat;
using workbook::CellRange;
using workbook::ChartKind;
using workbook::ChartSeries;
using workbook::Worksheet;
using workbook::WorksheetChart;

const CellFormat kPlain = CellFormat().withSize(11);
const CellFormat kBold = CellFormat().withSize(11).withBold();
const CellFormat kTitle = CellFormat().withSize(16).withBold();
const CellFormat kThree = CellFormat().withSize(11).withNumberFormat(QStringLiteral("0.000"));
const CellFormat kTwo = CellFormat().withSize(11).withNumberFormat(QStringLiteral("0.00"));

// Charts one under another: this many rows apart at the default row height.
constexpr int kChartRows = 16;
constexpr int kChartWidth = 560;
// Together with kChartRows this decides whether stacked charts overlap; a taller chart may need
// more rows between them.
constexpr int kChartHeight = 300;

// Takes a class index from 0 and shows it from 1, so callers holding a 1-based class number must
// subtract one first.
QString banLabel(int k)
{
    return QStringLiteral("%1班").arg(k + 1);
}

// One block of chart figures: a title row, a header row, one row per class. Returns the
// first class row.
int writeBlockHead(Worksheet &sheet, int row, const QString &title, const QStringList &header)
{
    sheet.setText(row, 0, title, kBold);
    for (int c = 0; c < header.size(); ++c)
        sheet.setText(row + 1, c, header[c], kBold);
    // With row 20 the title is in row 20, the header in 21 and the first class in 22.
    return row + 2;
}

WorksheetChart chartAt(int index, ChartKind kind, const QString &title, const QString &axis)
{
    WorksheetChart chart;
    chart.kind = kind;
    chart.title = title;
    chart.valueAxisTitle = axis;
    // The place depends on the index alone, not on where the figures stand: chart 0 starts at row
    // 0, chart 2 at row 32.
    chart.row = index * kChartRows;
    chart.column = kReportChartColumn;
    chart.width = kChartWidth;
    chart.height = kChartHeight;
    return chart;
}

ChartSeries seriesOf(const QString &name, int firstRow, int lastRow, int column)
{
    // Column 0 supplies the class labels and the given column the values, over the same rows. Both
    // row bounds are inclusive: four classes from row 22 give 22 to 25.
    return ChartSeries{name, CellRange{firstRow, 0, lastRow, 0}, CellRange{firstRow, column, lastRow, column}};
}

} // namespace

QString reportSheetName()
{
    return QStringLiteral("分班评价");
}

QStringList reportTableHeader()
{
    // The order here fixes the column numbers 0 to 11 that fillReportSheet writes to and sets
    // widths for; a column added in the middle shifts them all.
    return {QStringLiteral("目标"), QStringLiteral("种类"), QStringLiteral("容差"), QStringLiteral("实际"),
            QStringLiteral("达到"), QStringLiteral("权重"), QStringLiteral("最偏班级"), QStringLiteral("该班数值"),
            QStringLiteral("最大相差"), QStringLiteral("标准差"), QStringLiteral("原因"), QStringLiteral("建议")};
}

void fillReportSheet(const DivisionReport &report, const ReportChartData &charts, int trackCount, Worksheet &sheet)
{
    sheet.setText(0, 0, reportSheetName(), kTitle);
    sheet.setText(1, 0, evaluationText(report), kBold);

    const QStringList header = reportTableHeader();
    for (int c = 0; c < header.size(); ++c)
        sheet.setText(kReportTableRow, c, header[c], kBold);
    int row = kReportTableRow + 1;
    for (const AimRow &aim : report.aims) {
        QStringList reasons, advice;
        // Reasons and advice are collected in step, so the entries of the two cells come in the
        // same order.
        for (const AimReason &r : aim.reasons) {
            reasons << r.text;
            advice << r.advice;
        }
        sheet.setText(row, 0, aim.name, kPlain);
        sheet.setText(row, 1, aim.figures.measure, kPlain);
        sheet.setNumber(row, 2, aim.tolerance, kThree);
        sheet.setNumber(row, 3, aim.keyValue, kThree);
        sheet.setText(row, 4, metText(aim), aim.met ? kPlain : kBold);
        sheet.setNumber(row, 5, aim.weight, kPlain);
        // Without classes there is no worst one, and both cells stay blank instead of naming a
        // class that does not exist.
        if (aim.figures.worstClass > 0) {
            sheet.setText(row, 6, banLabel(aim.figures.worstClass - 1), kPlain);
            sheet.setNumber(row, 7, aim.figures.worstValue, kTwo);
        }
        sheet.setNumber(row, 8, aim.figures.spread, kTwo);
        sheet.setNumber(row, 9, aim.figures.sd, kThree);
        if (!reasons.isEmpty()) {
            sheet.setText(row, 10, reasons.join(QLatin1Char('\n')), kPlain);
            sheet.setText(row, 11, advice.join(QLatin1Char('\n')), kPlain);
        }
        ++row;
    }
    // A count, not an index: the added one includes the header row itself in the frozen part.
    sheet.setFrozenRows(kReportTableRow + 1);
    sheet.setColumnWidth(0, 28);
    for (int c = 1; c <= 9; ++c)
        sheet.setColumnWidth(c, 9);
    sheet.setColumnWidth(10, 50);
    sheet.setColumnWidth(11, 40);

    // The row number already points past the last aim, so this leaves one blank line. The blocks
    // further down do the same before their titles.
    ++row;
    row = writeBlockHead(sheet, row, QStringLiteral("与按总分S形分班相比"),
                         {QStringLiteral("科目"), QStringLiteral("本次班均分最大相差"), QStringLiteral("S形分班最大相差")});
    for (const SubjectComparison &c : report.serpentine) {
        sheet.setText(row, 0, c.subject, kPlain);
        sheet.setNumber(row, 1, c.spread, kTwo);
        sheet.setNumber(row, 2, c.serpentineSpread, kTwo);
        ++row;
    }

    // Shared by all three kinds of chart below, so that each new one lands under the last,
    // whichever kinds are present.
    int chartIndex = 0;
    const int lastClass = trackCount - 1;
    for (const SubjectMeans &m : charts.means) {
        ++row;
        const int first = writeBlockHead(sheet, row, m.subject + QStringLiteral(" 各班均分"),
                                         {QStringLiteral("班级"), QStringLiteral("班均分"), QStringLiteral("总均分"),
                                          QStringLiteral("容差上限"), QStringLiteral("容差下限")});
        for (int k = 0; k < trackCount; ++k) {
            // A class beyond the end of the means gets the overall mean, so that every row the
            // chart refers to holds a number.
            const double mean = std::size_t(k) < m.means.size() ? m.means[std::size_t(k)] : m.overall;
            sheet.setText(first + k, 0, banLabel(k), kPlain);
            sheet.setNumber(first + k, 1, mean, kThree);
            // The overall mean and both limits are repeated for each class because a line needs a
            // value at every label; equal values draw it flat. With mean 85.2 and tolerance 0.3
            // the limits are 85.5 and 84.9.
            sheet.setNumber(first + k, 2, m.overall, kThree);
            sheet.setNumber(first + k, 3, m.overall + m.tolerance, kThree);
            sheet.setNumber(first + k, 4, m.overall - m.tolerance, kThree);
        }
        WorksheetChart chart = chartAt(chartIndex++, ChartKind::Line, m.subject + QStringLiteral(" 各班均分"),
                                       QStringLiteral("均分"));
        chart.series = {seriesOf(QStringLiteral("班均分"), first, first + lastClass, 1),
                        seriesOf(QStringLiteral("总均分"), first, first + lastClass, 2),
                        seriesOf(QStringLiteral("容差上限"), first, first + lastClass, 3),
                        seriesOf(QStringLiteral("容差下限"), first, first + lastClass, 4)};
        // These indexes follow the order of the list above: 0 is the class means, 2 and 3 are the
        // limits. Reordering the series means changing them too.
        chart.series[0].markersOnly = true;
        chart.series[2].dashed = chart.series[3].dashed = true;
        sheet.addChart(std::move(chart));
        row = first + trackCount;
    }

    for (const CategoryCounts &c : charts.categories) {
        ++row;
        const int first = writeBlockHead(sheet, row, c.subject + QStringLiteral(" 各班人数"),
                                         QStringList{QStringLiteral("班级")} + c.values);
        WorksheetChart chart = chartAt(chartIndex++, ChartKind::Column, c.subject + QStringLiteral(" 各班人数"),
                                       QStringLiteral("人数"));
        for (int k = 0; k < trackCount; ++k)
            sheet.setText(first + k, 0, banLabel(k), kPlain);
        for (int v = 0; v < c.values.size(); ++v) {
            // Value v fills column 1 + v, matching its header and its series. The counts must hold
            // a row for each value with at least trackCount entries.
            for (int k = 0; k < trackCount; ++k)
                sheet.setNumber(first + k, 1 + v, c.counts[std::size_t(v)][std::size_t(k)], kPlain);
            chart.series.push_back(seriesOf(c.values[v], first, first + lastClass, 1 + v));
        }
        sheet.addChart(std::move(chart));
        row = first + trackCount;
    }

    if (!charts.spreads.empty()) {
        ++row;
        const int first = writeBlockHead(sheet, row, charts.spreadSubject + QStringLiteral(" 各班分布"),
                                         {QStringLiteral("班级"), QStringLiteral("标准差"), QStringLiteral("最低"),
                                          QStringLiteral("下四分位"), QStringLiteral("中位数"), QStringLiteral("上四分位"),
                                          QStringLiteral("最高")});
        // Stops at the shorter of the class count and the spreads, so no spread is read past the
        // end.
        for (int k = 0; k < trackCount && std::size_t(k) < charts.spreads.size(); ++k) {
            const MarkSpread &s = charts.spreads[std::size_t(k)];
            sheet.setText(first + k, 0, banLabel(k), kPlain);
            int c = 1;
            // Must keep the order of the header above, where the standard deviation comes first,
            // ahead of the five-number summary.
            for (double v : {s.sd, s.min, s.lowerQuartile, s.median, s.upperQuartile, s.max})
                sheet.setNumber(first + k, c++, v, kTwo);
        }
        WorksheetChart chart = chartAt(chartIndex++, ChartKind::Column, charts.spreadSubject + QStringLiteral(" 各班标准差"),
                                       QStringLiteral("标准差"));
        // Only column 1, the standard deviation, is drawn; the quartiles and extremes are there to
        // be read as figures.
        chart.series = {seriesOf(QStringLiteral("标准差"), first, first + lastClass, 1)};
        sheet.addChart(std::move(chart));
    }
}

} // namespace fb::results
