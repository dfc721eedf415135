/*
 * Builds the result workbook in memory and writes it to disk as the last step, so a run that is
 * cancelled or throws before then leaves no output. exportResult checks its inputs, copies the
 * template into a Workbook, and lets one Exporter fill the first template sheet and then the name
 * lists, which are inserted in front. The Exporter's methods share the task, the progress sink,
 * the cancel token and a running step count. A cancel request travels up as a Cancelled exception,
 * which exportResult turns into an error Status. Rows and columns are 0-based, and a class's
 * Index() picks its entry in the per-class vectors.
 */
#include "results/ResultExport.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "results/DivisionReport.h"
#include "results/ReportChartData.h"
#include "results/ReportSheet.h"
#include "results/StudentView.h"
#include "results/Rounding.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace fb::results {
namespace {

using workbook::CellFormat;
using workbook::CellRange;
using workbook::Worksheet;

const CellFormat kPlain = CellFormat().withSize(12);
const CellFormat kBold = CellFormat().withSize(12).withBold();
const CellFormat kHeader = CellFormat().withSize(14).withBold();
const CellFormat kBanNumber = CellFormat().withSize(14);
// The format only fixes how many places are shown; fillStatistics rounds the value itself before
// using it.
const CellFormat kTwoDecimals = CellFormat().withSize(12).withBold().withNumberFormat(QStringLiteral("0.00"));

// Marks and averages are written as a spreadsheet shows a typed number: 15 digits at most.
void putNumber(Worksheet &sheet, int row, int column, double value, const CellFormat &format)
{
    // toFifteenDigits hands NaN and infinity back unchanged, so they are replaced by 0 here before
    // they can reach a cell.
    sheet.setNumber(row, column, std::isfinite(value) ? toFifteenDigits(value) : 0.0, format);
}

// Does not derive from std::exception, so exportResult needs its own handler for it and can tell a
// cancel from a failure.
class Cancelled {};

// Holds references only, so the task, sink and token must outlive it. One instance has to serve
// the whole export, because m_done carries on from sheet to sheet towards the total given to
// progress.begin.
class Exporter {
public:
    Exporter(const TInst &inst, ProgressSink &progress, const CancelToken &cancel)
        : m_inst(inst), m_progress(progress), m_cancel(cancel)
    {
    }

    void fillStatistics(Worksheet &sheet);
    void fillBan(const TBan &ban, Worksheet &sheet);
    void fillAll(Worksheet &sheet);

private:
    // Called once after each finished class row or student row. The token is tested first, so a
    // cancelled run reports no further progress.
    void step()
    {
        if (m_cancel.isCancelled())
            throw Cancelled();
        m_progress.advance(++m_done);
    }
    int writeListTitles(Worksheet &sheet, int firstColumn);
    int writeStudentValues(Worksheet &sheet, int row, int firstColumn, const TStudent &student);
    // Returns a copy of the book's class means, to be indexed by TBan::Index().
    std::vector<double> meansOf(int mSubjectIndex) const
    {
        return m_inst.EVBook()->MSubject(mSubjectIndex)->Maverage->Settled各班均值Array();
    }

    const TInst &m_inst;
    ProgressSink &m_progress;
    const CancelToken &m_cancel;
    int m_done = 0;
};

// Per class, the number of students in `segment`.
std::vector<int> perBanCounts(const TInst &inst, const TStudentList &students)
{
    // One slot per class, indexed by TBan::Index(); students without a class are not counted.
    std::vector<int> counts(std::size_t(inst.TrackCount()), 0);
    for (const TStudent *s : students)
        if (s->SettledBan())
            ++counts[std::size_t(s->SettledBan()->Index())];
    return counts;
}

// Per class, the number of students holding this division value. Items are matched by address, so
// `item` must be the task's own object and not a copy.
std::vector<int> perBanCounts(const TInst &inst, const TDivisionItem &item)
{
    std::vector<int> counts(std::size_t(inst.TrackCount()), 0);
    const int d = item.DSubject()->Index();
    for (const auto &s : *inst.Students())
        if (s->SettledBan() && s->DSubjects()[std::size_t(d)].DivisionedItem == &item)
            ++counts[std::size_t(s->SettledBan()->Index())];
    return counts;
}

// Works in two passes: the columns and titles are collected first, since the number of columns to
// insert is known only afterwards, and then the sheet is widened and written. Cells written before
// the insertions would be shifted away from their computed positions.
void Exporter::fillStatistics(Worksheet &sheet)
{
    const int bans = m_inst.TrackCount();

    struct Column {
        // One value per class, indexed by TBan::Index(); averages and counts both end up here as
        // doubles.
        std::vector<double> perBan;
    };
    std::vector<Column> columns;

    // Header, rows 2 and 3 (indexes 1 and 2), from column 3 (index 2) on.
    int col = 2;
    std::vector<std::pair<int, int>> mergesOfRow2;  // first and last column of a row-2 title
    std::vector<std::pair<int, QString>> row2, row3;
    std::vector<int> mergedDown;  // columns whose rows 2-3 form one cell
    // The mark subjects must stay the first inserted columns, in index order: the averages and
    // deviations at the end of this method find their column as 2 + subject index.
    for (const auto &subject : *m_inst.MSubjects()) {
        row2.push_back({col, subject->Name()});
        mergedDown.push_back(col);
        const std::vector<double> means = meansOf(subject->Index());
        columns.push_back({means});
        ++col;
    }
    for (const auto &dSubject : *m_inst.DSubjects()) {
        std::vector<TDivisionItem *> items;
        dSubject->GetEVDivisionItems(items);
        // A subject with no evaluated values takes no column and no title, so `col` must not move.
        if (items.empty())
            continue;
        row2.push_back({col, dSubject->Name()});
        // A single value needs no merge. Two values starting at column 5 merge columns 5 to 6
        // under the subject's name.
        if (items.size() >= 2)
            mergesOfRow2.push_back({col, col + int(items.size()) - 1});
        for (TDivisionItem *item : items) {
            row3.push_back({col, item->Division()});
            const std::vector<int> counts = perBanCounts(m_inst, *item);
            columns.push_back({std::vector<double>(counts.begin(), counts.end())});
            ++col;
        }
        // Counting scans the whole student list for each value, so a cancel is also noticed here.
        // step() would be wrong, as these scans are not part of the progress total.
        if (m_cancel.isCancelled())
            throw Cancelled();
    }
    const TMSubject *total = m_inst._总分MSubject();
    // Segments are shown for the total subject alone, and only when the task balances by counting;
    // a task without a total subject gets none.
    if (total && m_inst.PVStyle() == pvs计数) {
        for (TMextremeKind side : kMextremeSides) {
            const TMexparas &params = *total->MextremeSide(side)->Mexparas();
            // An empty side would leave a title standing over the next side's column.
            if (params.Count() == 0)
                continue;
            row2.push_back({col, QString(MextremeKindToCHChar(side)) + QStringLiteral("分方向")});
            if (params.Count() >= 2)
                mergesOfRow2.push_back({col, col + params.Count() - 1});
            for (const auto &m : params) {
                row3.push_back({col, m->Title()});
                const std::vector<int> counts = perBanCounts(m_inst, m->Students());
                columns.push_back({std::vector<double>(counts.begin(), counts.end())});
                ++col;
            }
        }
    }
    // With three mark subjects and one division subject of two values, `col` ends at 7: five
    // columns are inserted, at indexes 2 to 6, and the class-size column moves from 2 to 7.
    const int inserted = col - 2;
    const int sizeColumn = col;  // the template's class-size column, moved along

    // Both insertions must precede the writes below, which use the shifted positions.
    sheet.insertColumns(2, inserted);
    sheet.insertRows(3, bans);
    for (const auto &[c, text] : row2)
        sheet.setText(1, c, text, kHeader);
    for (const auto &[c, text] : row3)
        sheet.setText(2, c, text, kHeader);
    // The range is given as first row, first column, last row, last column; the title text sits in
    // the upper cell.
    for (int c : mergedDown)
        sheet.mergeCells({1, c, 2, c});
    for (const auto &[first, last] : mergesOfRow2)
        sheet.mergeCells({1, first, 1, last});

    // Class k (1-based) in row 3 + k, i.e. index 2 + k.
    for (const auto &ban : *m_inst.Bans()) {
        const int row = 3 + ban->Index();
        sheet.setNumber(row, 1, ban->SN1(), kBanNumber);
        for (int i = 0; i < inserted; ++i) {
            const std::vector<double> &values = columns[std::size_t(i)].perBan;
            putNumber(sheet, row, 2 + i, values[std::size_t(ban->Index())], kPlain);
        }
        // The size goes into the template's own column, whose heading was shifted along by the
        // insertion.
        sheet.setNumber(row, sizeColumn, ban->NOS(), kPlain);
        step();
    }

    // The template's three label rows at indexes 3 to 5 were pushed down by the class rows. With 4
    // classes they stand at indexes 7, 8 and 9, where the overall average, mean deviation and
    // largest difference are written.
    for (const auto &subject : *m_inst.MSubjects()) {
        TEVMaverage *ev = m_inst.EVBook()->MSubject(subject->Index())->Maverage;
        const int c = 2 + subject->Index();
        putNumber(sheet, bans + 3, c, subject->Maverage(), kPlain);
        // Rounding the stored value makes a half go to the even digit here, instead of leaving
        // that choice to the spreadsheet's display format.
        sheet.setNumber(bans + 4, c, roundHalfEven(ev->GetADOfSettled各班均值Array(), 2), kTwoDecimals);
        sheet.setNumber(bans + 5, c, roundHalfEven(ev->GetMaxDValueOfSettled各班均值Array(), 2), kTwoDecimals);
    }
    for (int c = 2; c < sizeColumn; ++c)
        sheet.setColumnWidth(c, 10);
}

// Writes the titles of the list columns from `firstColumn` on and returns the column after the
// last one. The order and the conditions must match writeStudentValues, or values end up under the
// wrong title.
int Exporter::writeListTitles(Worksheet &sheet, int firstColumn)
{
    int c = firstColumn;
    for (const auto &subject : *m_inst.MSubjects())
        sheet.setText(0, c++, subject->Name(), kBold);
    for (const auto &dSubject : *m_inst.DSubjects())
        sheet.setText(0, c++, dSubject->Name(), kBold);
    for (const auto &note : *m_inst.Notes())
        sheet.setText(0, c++, note->Name(), kBold);
    // The group columns depend on whether the task has such groups at all, so they are the same on
    // each list sheet.
    if (!m_inst.Jus()->isEmpty())
        sheet.setText(0, c++, juColumnTitle(), kBold);
    if (!m_inst.Sans()->isEmpty())
        sheet.setText(0, c++, sanColumnTitle(), kBold);
    return c;
}

// Writes one student's cells in the column order of writeListTitles and returns the column after
// the last one. A missing value leaves its cell blank, but the column still advances, which keeps
// the later values under their titles.
int Exporter::writeStudentValues(Worksheet &sheet, int row, int firstColumn, const TStudent &student)
{
    int c = firstColumn;
    for (const TStudentMSubject &m : student.MSubjects()) {
        // A missing mark stays blank so that it cannot be read as a mark of 0.
        if (!m.MarkIsNull)
            putNumber(sheet, row, c, m.MarkValue, kPlain);
        ++c;
    }
    for (const TStudentDSubject &d : student.DSubjects()) {
        if (d.DivisionedItem)
            sheet.setText(row, c, d.DivisionedItem->Division(), kPlain);
        ++c;
    }
    for (const TStudentNote &n : student.Notes()) {
        if (!n.Value.isEmpty())
            sheet.setText(row, c, n.Value, kBold);
        ++c;
    }
    // Pairs each group column's condition with the function that produces its text. The condition
    // looks at the task and not at the student, so a student in no group still takes up the
    // column.
    for (const auto &[any, numbers] : {std::pair{!m_inst.Jus()->isEmpty(), &juNumbersOf},
                                       {!m_inst.Sans()->isEmpty(), &sanNumbersOf}}) {
        if (!any)
            continue;
        if (const QString text = numbers(student); !text.isEmpty())
            sheet.setText(row, c, text, kPlain);
        ++c;
    }
    return c;
}

// Writes one class sheet: titles in row 0, a row per student of the class, and the class averages
// below them. An empty class has its average row directly under the titles.
void Exporter::fillBan(const TBan &ban, Worksheet &sheet)
{
    sheet.setText(0, 0, m_inst.StudentFieldInfos()->XingmingItem()->Name(), kBold);
    writeListTitles(sheet, 1);
    int row = 1;
    // Students in the order of the task's list, not the order they reached the class.
    for (const auto &s : *m_inst.Students()) {
        // Students of other classes take neither a row nor a progress step; each is counted on its
        // own class's sheet.
        if (s->SettledBan() != &ban)
            continue;
        sheet.setText(row, 0, s->Xingming(), kPlain);
        writeStudentValues(sheet, row, 1, *s);
        ++row;
        step();
    }
    // After the loop `row` is the first free row, so the averages follow the last student without
    // a gap.
    sheet.setText(row, 0, QStringLiteral("全班"), kBold);
    for (const auto &subject : *m_inst.MSubjects()) {
        const std::vector<double> means = meansOf(subject->Index());
        // Mark columns start at 1, after the name, in the order writeStudentValues uses; hence 1 +
        // subject index.
        putNumber(sheet, row, 1 + subject->Index(), means[std::size_t(ban.Index())], kBold);
    }
    sheet.setFrozenRows(1);
    sheet.setColumnWidth(0, 10);
}

// Lists each student in task order, with the class number in column 0 and the name in column 1, so
// the shared value columns start at 2 here and not at 1.
void Exporter::fillAll(Worksheet &sheet)
{
    sheet.setText(0, 0, m_inst.StudentFieldInfos()->SettledBanItem()->Name(), kBold);
    sheet.setText(0, 1, m_inst.StudentFieldInfos()->XingmingItem()->Name(), kBold);
    writeListTitles(sheet, 2);
    int row = 1;
    for (const auto &s : *m_inst.Students()) {
        // A student without a class keeps the row, with a blank class cell.
        if (s->SettledBan())
            sheet.setNumber(row, 0, s->SettledBan()->SN1(), kPlain);
        sheet.setText(row, 1, s->Xingming(), kPlain);
        writeStudentValues(sheet, row, 2, *s);
        ++row;
        step();
    }
    sheet.setFrozenRows(1);
    sheet.setColumnWidth(1, 10);
}

// The template's sheets as texts and numbers; our template's own formats are known here:
// a title band in row 1, the header band in rows 2-3, labels in column 1.
bool loadTemplate(const QString &path, workbook::Workbook &book, QString &error)
{
    workbook::WorkbookReader reader;
    if (!reader.open(path)) {
        error = reader.errorString();
        return false;
    }
    for (int i = 0; i < reader.sheetCount(); ++i) {
        std::optional<workbook::SheetContent> content = reader.readSheet(i);
        // On failure the book may already hold some sheets; the caller drops it and returns the
        // error.
        if (!content) {
            error = reader.errorString();
            return false;
        }
        Worksheet *sheet = book.addSheet(content->name());
        for (int r = 0; r < content->rowCount(); ++r) {
            for (int c = 0; c < content->columnCount(); ++c) {
                const workbook::Cell &cell = content->cell(r, c);
                // Blank cells are not created, so the copy holds just the cells with content.
                if (cell.isBlank())
                    continue;
                // The format is chosen by position and not read from the template. On the first
                // sheet row 0 gets 16 bold, rows 1 and 2 get 14 bold and the rest 12 bold; on
                // later sheets only row 0 is a heading.
                CellFormat format = kPlain;
                if (i == 0)
                    format = r == 0 ? CellFormat().withSize(16).withBold() : r <= 2 ? kHeader : kBold;
                else if (r == 0)
                    format = kHeader;
                if (cell.type == workbook::CellType::Number)
                    sheet->setNumber(r, c, cell.number, format);
                else
                    sheet->setText(r, c, cell.text, format);
            }
        }
    }
    // exportResult takes sheet 0 as the statistics sheet, so a template without sheets has to be
    // refused here.
    if (book.sheetCount() == 0) {
        error = QStringLiteral("模板 %1 中没有工作表").arg(path);
        return false;
    }
    return true;
}

} // namespace

QString templateMissingMessage()
{
    return QStringLiteral("RETTMP丢失,无法执行导出操作！请联系软件服务商！");
}

Status exportResult(const TInst &inst, const QString &templatePath, const QString &outPath,
                    ProgressSink &progress, const CancelToken &cancel)
{
    // This check, the template check and the loading come before progress.begin, so their early
    // returns have no progress to finish.
    if (!inst.Executed())
        return Status::error(QStringLiteral("请先执行自动分班！"));
    if (!QFileInfo(templatePath).isFile())
        return Status::error(templateMissingMessage());

    workbook::Workbook book;
    QString error;
    if (!loadTemplate(templatePath, book, error))
        return Status::error(error);

    const int students = inst.Students()->Count();
    // One step per class row on the statistics sheet, plus each student once on a class sheet and
    // once on the full list. For 3 classes and 120 students that is 3 + 240 = 243 steps. A student
    // without a class skips the class-sheet step.
    progress.begin(QStringLiteral("正在导出分班结果..."), inst.TrackCount() + 2 * students);
    try {
        Exporter exporter(inst, progress, cancel);
        // Kept as a pointer because the lists inserted at position 0 move this sheet along: with 3
        // classes it ends up at index 4. It is needed again for setActiveSheet.
        Worksheet *statistics = book.sheet(0);
        exporter.fillStatistics(*statistics);
        // Each new sheet goes before the one added last, so the classes end up ascending
        // and 全体名单 first.
        for (int k = inst.TrackCount() - 1; k >= 0; --k) {
            const TBan &ban = *inst.Bans()->at(k);
            exporter.fillBan(ban, *book.insertSheet(0, ban.Name() + QStringLiteral("名单")));
        }
        exporter.fillAll(*book.insertSheet(0, QStringLiteral("全体名单")));
        // After the template's sheets, so the order above stays as it always was.
        fillReportSheet(buildDivisionReport(inst), buildReportChartData(inst), inst.TrackCount(),
                        *book.addSheet(reportSheetName()));
        book.setActiveSheet(statistics);
    } catch (const Cancelled &) {
        // The save comes after the try block, so leaving from here touches no file.
        progress.finish();
        return Status::error(QStringLiteral("导出已取消，没有写入文件。"));
    } catch (const std::exception &e) {
        progress.finish();
        return Status::error(QStringLiteral("导出失败：%1").arg(QString::fromUtf8(e.what())));
    }

    const bool saved = book.save(outPath);
    // Runs before the result is examined, so progress is closed whether the save worked or not.
    progress.finish();
    if (!saved)
        return Status::error(book.errorString());
    return Status::ok();
}

} // namespace fb::results
