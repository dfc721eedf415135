/*
 * Holds a task's students as text cells in one flat row-major vector, with a column layout derived
 * from the task's fields. The layout is kept as lookups in both directions: from column to field
 * and mark subject, and from mark subject, division subject or note back to column, with -1 for
 * none. An import copies sheet rows into the cells through the column map and either completes or
 * leaves no records. Mark statistics live in a separate vector: the import writes cells directly
 * and does not touch it, so they are filled by a full pass afterwards, while setText adjusts them
 * by the difference of each edit. Grading compares a cell with the lines in those statistics, and
 * the current-record getters all read through one checked accessor.
 */
#include "import/TXMTable.h"

#include "import/ImportText.h"
#include "import/TMarkWarningSetting.h"
#include "import/WorkbookQueries.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "workbook/Cell.h"
#include "workbook/SheetContent.h"

#include <QFileInfo>

#include <algorithm>

namespace fb {

namespace {

// Only builds the error; the caller throws it. The number is whichever index was refused, so a bad
// record 7 in setText reads "TXMTable.setText(7)", and a bad column 7 reads the same.
FbError tableError(const char *operation, int index)
{
    return FbError(QStringLiteral("TXMTable.%1(%2)").arg(QString::fromUtf8(operation)).arg(index));
}

// The result workbook could not hold such a text; better said before anything is built.
QString tooLongText(int recordNumber, const QString &column, qsizetype length)
{
    return QStringLiteral("第%1条记录的“%2”有%3个字符，超过工作簿单元格的上限%4个字符")
        .arg(recordNumber)
        .arg(column)
        .arg(length)
        .arg(workbook::kMaxCellTextLength);
}

// "C2、C3、C4" or, for many, "C2、C3、C4 等 40 格".
QString listOfCells(const QStringList &cells)
{
    // Five cells are listed in full; with six, the first five are followed by the total, "等 6 格",
    // not by the one left over.
    constexpr int kShown = 5;
    if (cells.size() <= kShown)
        return cells.join(QStringLiteral("、"));
    return QStringLiteral("%1 等 %2 格").arg(cells.first(kShown).join(QStringLiteral("、"))).arg(cells.size());
}

QString uncalculatedFormulas(const QString &where, int count, const QStringList &cells)
{
    return QStringLiteral("%1中有 %2 个单元格的公式没有保存计算结果（%3），无法得知其值；"
                          "请在 Excel 或 WPS 中打开该文件，重新计算（按 F9）并保存后再导入")
        .arg(where)
        .arg(count)
        .arg(cells.join(QStringLiteral("；")));
}

} // namespace

TXMTable::TXMTable(TInst *inst, const TMarkWarningSetting *setting) : m_inst(inst), m_setting(setting)
{
    // Later methods dereference both pointers without a check, so a null one has to be refused
    // here.
    if (!m_inst || !m_setting)
        throw FbError(QStringLiteral("TXMTable.Create"));
}

TXMTable::~TXMTable() = default;

// ---- columns -------------------------------------------------------------------------------

void TXMTable::BuildFields()
{
    // The records go first because cell() uses the number of columns as its row stride; old cells
    // read with a new column count would land in the wrong records and fields.
    dropRecords();
    m_columnNames.clear();
    m_columnFields.clear();
    m_columnMSubject.clear();
    // These lists are sized by the task's own lists and start at -1, so a subject or note without
    // a field stays marked as having no column. The at() calls below throw if an index does not
    // fit.
    m_mSubjectColumns.assign(std::size_t(m_inst->MSubjects()->Count()), -1);
    m_dSubjectColumns.assign(std::size_t(m_inst->DSubjects()->Count()), -1);
    m_noteColumns.assign(std::size_t(m_inst->Notes()->Count()), -1);
    m_colSN1 = m_colXingming = m_colXingmingYin = m_colBWK = m_colWantBan = -1;

    for (const auto &field : *m_inst->StudentFieldInfos()) {
        const TStudentFieldKind kind = field->StudentFieldKind();
        // A skipped field uses up no column number, so field and column indexes can differ: when
        // the second of three fields is skipped, the third becomes column 1.
        if (kind == sfkSettledBan)
            continue;
        const QString name = field->Name();
        // columnIndex returns the first match, so a second column of the same name could never be
        // found by name.
        if (m_columnNames.contains(name))
            throw FbError(QStringLiteral("TXMTable.BuildFields(%1)").arg(name));
        const int column = int(m_columnNames.size());
        m_columnNames.append(name);
        m_columnFields.push_back(field.get());
        // Every column gets an entry to keep this list parallel to the names and fields; the mark
        // subject cases below overwrite it.
        m_columnMSubject.push_back(-1);
        switch (kind) {
        case sfkSN1: m_colSN1 = column; break;
        case sfkXingming: m_colXingming = column; break;
        case sfkXingmingYin: m_colXingmingYin = column; break;
        case sfkBWK: m_colBWK = column; break;
        case sfkWantBan: m_colWantBan = column; break;
        case sfkMSubjectDK:
        // Both links are set together: column to subject for setText and gradeCell, subject to
        // column for the statistics pass and gradeMark.
        case sfkMSubjectXK: {
            const int i = field->LinkedObjectAsMSubject()->Index();
            m_columnMSubject.back() = i;
            m_mSubjectColumns.at(std::size_t(i)) = column;
            break;
        }
        case sfkDSubject:
            m_dSubjectColumns.at(std::size_t(field->LinkedObjectAsDSubject()->Index())) = column;
            break;
        case sfkNote:
            m_noteColumns.at(std::size_t(field->LinkedObjectAsNote()->Index())) = column;
            break;
        // These kinds need no lookup of their own. The two group kinds still have a column,
        // reached by index or name, while the first was already skipped above.
        case sfkSettledBan:
        case sfk同班组:
        case sfk互斥组:
            break;
        }
    }
    // Other methods index cells with some of these members without testing for -1, as setText does
    // when it writes m_colBWK, so a missing field must stop the build.
    for (auto [column, word] : {std::pair{m_colSN1, sfkSN1}, {m_colXingming, sfkXingming},
                                {m_colXingmingYin, sfkXingmingYin}, {m_colBWK, sfkBWK}, {m_colWantBan, sfkWantBan}}) {
        if (column < 0)
            throw FbError(QStringLiteral("TXMTable.BuildFields: 缺少%1字段").arg(StudentFieldKindToString(word)));
    }
}

const QString &TXMTable::columnName(int column) const
{
    if (column < 0 || column >= columnCount())
        throw tableError("columnName", column);
    return m_columnNames[column];
}

TStudentFieldInfo *TXMTable::columnField(int column) const
{
    if (column < 0 || column >= columnCount())
        throw tableError("columnField", column);
    return m_columnFields[std::size_t(column)];
}

int TXMTable::columnIndex(const QString &name) const
{
    return int(m_columnNames.indexOf(name));
}

int TXMTable::columnMSubjectIndex(int column) const
{
    if (column < 0 || column >= columnCount())
        throw tableError("columnMSubjectIndex", column);
    return m_columnMSubject[std::size_t(column)];
}

int TXMTable::mSubjectColumn(int mSubjectIndex) const
{
    // An index out of range gives -1 here instead of an exception. The statistics pass skips such
    // a subject, while gradeMark and currentText turn the -1 into an error.
    if (mSubjectIndex < 0 || mSubjectIndex >= int(m_mSubjectColumns.size()))
        return -1;
    return m_mSubjectColumns[std::size_t(mSubjectIndex)];
}

// ---- statistics ----------------------------------------------------------------------------

void TXMTable::BuildMSubjects()
{
    // Until this has run, and again after ClearMSubjects, the list is empty: setText then changes
    // cells without statistics and gradeCell answers rkOK.
    m_stats.assign(std::size_t(m_inst->MSubjects()->Count()), TXMTableMSubject{});
}

void TXMTable::ClearMSubjects()
{
    m_stats.clear();
}

void TXMTable::导入后初步统计分值()
{
    // Starting from zero lets the pass be repeated without adding the same marks twice.
    for (TXMTableMSubject &stats : m_stats)
        stats = TXMTableMSubject{};
    for (std::size_t j = 0; j < m_stats.size(); ++j) {
        const int column = mSubjectColumn(int(j));
        if (column < 0)
            continue;
        TXMTableMSubject &stats = m_stats[j];
        for (int r = 0; r < m_recordCount; ++r) {
            double v = 0.0;
            // Text that is not a mark adds to neither figure. Cells of 80, 90 and one unparsable
            // text give SUM 170 and ValidCount 2, hence an average of 85.
            if (parseMarkText(cell(r, column), v)) {
                stats.SUM += v;
                ++stats.ValidCount;
            }
        }
    }
    recalcLines();
}

void TXMTable::recalcLines()
{
    for (TXMTableMSubject &stats : m_stats)
        recalcLines(stats);
}

void TXMTable::recalcLines(TXMTableMSubject &stats) const
{
    // Without a single mark there is no average; 0 keeps the figures finite, and a column
    // without marks has nothing to grade rkWarning.
    stats.AVG = stats.ValidCount > 0 ? stats.SUM / stats.ValidCount : 0.0;
    // The cordons are factors of the average: marks 60 and 100 average 80, so cordons of 0.5 and
    // 1.2 would put the lines at 40 and 96.
    stats.LowLine = m_setting->LowMarkCordon() * stats.AVG;
    stats.HighLine = m_setting->HighMarkCordon() * stats.AVG;
}

TXMTableMSubject &TXMTable::statsOf(int mSubjectIndex, const char *operation)
{
    if (mSubjectIndex < 0 || mSubjectIndex >= int(m_stats.size()))
        throw tableError(operation, mSubjectIndex);
    return m_stats[std::size_t(mSubjectIndex)];
}

const TXMTableMSubject &TXMTable::statsOf(int mSubjectIndex, const char *operation) const
{
    // The cast only shares the range check; the other overload changes nothing, and the result is
    // const again on return.
    return const_cast<TXMTable *>(this)->statsOf(mSubjectIndex, operation);
}

void TXMTable::DoOnMSubjectDKDataUpdate(int mSubjectIndex, int record, const QString &newText)
{
    TXMTableMSubject &stats = statsOf(mSubjectIndex, "DoOnMSubjectDKDataUpdate");
    const int column = mSubjectColumn(mSubjectIndex);
    double oldValue = 0.0;
    double newValue = 0.0;
    // The old value is read from the table itself, so this must run before the new text is stored.
    // Position and column are not checked here; setText has checked the position and passes a
    // subject taken from the column's own entry.
    const bool oldIsMark = parseMarkText(cell(record, column), oldValue);
    const bool newIsMark = parseMarkText(newText, newValue);
    if (!oldIsMark && !newIsMark)
        return;
    if (oldIsMark && newIsMark) {
        // The count stays the same when one mark replaces another: with 60, 80 and 100, changing
        // 100 to 70 turns SUM 240 into 210 and the average from 80 into 70.
        stats.SUM = stats.SUM - oldValue + newValue;
    } else if (newIsMark) {
        stats.SUM += newValue;
        ++stats.ValidCount;
    } else {
        stats.SUM -= oldValue;
        --stats.ValidCount;
    }
    // Removing the last mark leaves rounding residue; an empty column sums to exactly 0.
    if (stats.ValidCount == 0)
        stats.SUM = 0.0;
    // The average moves with each change of a mark, and both lines with it, so cells that were not
    // edited can change grade too.
    recalcLines(stats);
}

void TXMTable::clear()
{
    dropRecords();
    m_stats.clear();
    m_columnNames.clear();
    m_columnFields.clear();
    m_columnMSubject.clear();
    m_mSubjectColumns.clear();
    m_dSubjectColumns.clear();
    m_noteColumns.clear();
    // With m_colSN1 at -1, appendRecord and ImportFromSheet refuse to work until BuildFields has
    // run again.
    m_colSN1 = m_colXingming = m_colXingmingYin = m_colBWK = m_colWantBan = -1;
    m_xmap.ClearItems();
}

// ---- records -------------------------------------------------------------------------------

void TXMTable::dropRecords()
{
    // Columns and statistics stay as they are; only the records and what was said about their
    // import go. An import that fails through here therefore leaves no notices either.
    m_importNotices.clear();
    m_cells.clear();
    m_recordCount = 0;
    m_current = 0;
}

int TXMTable::appendRecord()
{
    if (m_colSN1 < 0)
        throw FbError(QStringLiteral("TXMTable.appendRecord: 未建立字段"));
    const int record = m_recordCount;
    // Keeps the rule that m_cells holds recordCount() × columnCount() texts: with 8 columns,
    // record 2 occupies cells 16 to 23. Growing the vector may move it, so references obtained
    // from cell() must not be kept across this call.
    m_cells.resize(m_cells.size() + std::size_t(columnCount()));
    ++m_recordCount;
    cell(record, m_colSN1) = QString::number(record + 1);
    return record;
}

void TXMTable::checkPosition(int record, int column, const char *operation) const
{
    // The record is tested first, so when both are out of range the error carries the record
    // number.
    if (record < 0 || record >= m_recordCount)
        throw tableError(operation, record);
    if (column < 0 || column >= columnCount())
        throw tableError(operation, column);
}

QString TXMTable::text(int record, int column) const
{
    checkPosition(record, column, "text");
    return cell(record, column);
}

Status TXMTable::setText(int record, int column, const QString &text)
{
    checkPosition(record, column, "setText");
    if (column == m_colSN1)
        return Status::error(QStringLiteral("序号由系统根据行号自动生成，不能修改！"));
    // Checked before anything changes, so a refused text leaves both the cell and the statistics
    // as they were.
    if (text.size() > workbook::kMaxCellTextLength)
        return Status::error(tooLongText(record + 1, m_columnNames[column], text.size()));
    // The statistics come before the assignment below because they need the old text. The upper
    // bound on j covers a table whose statistics have not been built or were cleared.
    const int j = m_columnMSubject[std::size_t(column)];
    if (j >= 0 && j < int(m_stats.size()))
        DoOnMSubjectDKDataUpdate(j, record, text);
    cell(record, column) = text;
    // Without an imported 预设标识 a preset class is a forced one, edited or imported.
    if (column == m_colWantBan && m_xmap.BWKColumn().isEmpty())
        cell(record, m_colBWK) = text.isEmpty() ? QString() : BWKToString(bwkForced);
    return Status::ok();
}

// ---- import --------------------------------------------------------------------------------

Result<int> TXMTable::ImportFromSheet(const workbook::SheetContent &sheet, const QString &fileName,
                                      ProgressSink &progress, const CancelToken &cancel)
{
    if (m_colSN1 < 0 || m_recordCount > 0)
        throw FbError(QStringLiteral("TXMTable.ImportFromSheet: 表未就绪"));
    const QStringList &titles = m_xmap.Columns();
    const int k = int(titles.size());
    const QString where = QStringLiteral("“%1”的工作表“%2”").arg(QFileInfo(fileName).fileName(), sheet.name());

    // The typing was made on the titles read when the sheet was chosen; a workbook changed
    // since then would put its cells into the wrong fields.
    for (int i = 0; i < k; ++i) {
        const QString now = sheet.text(0, i);
        if (now != titles[i])
            return Result<int>::error(QStringLiteral("%1第%2列的标题已由“%3”变为“%4”，请重新选择工作表")
                                          .arg(where).arg(i + 1).arg(titles[i], now));
    }

    // Sheet columns and table columns are ordered independently, so each sheet column is matched
    // by its field pointer: if sheet column 0 fills the field of table column 3, target[0] is 3. A
    // mapped field that has no column in this table is an error.
    std::vector<int> target(std::size_t(k), -1);
    for (int i = 0; i < k; ++i) {
        const auto it = std::find(m_columnFields.begin(), m_columnFields.end(), m_xmap.Fields()[std::size_t(i)]);
        if (it == m_columnFields.end())
            throw FbError(QStringLiteral("TXMTable.ImportFromSheet(%1)").arg(titles[i]));
        target[std::size_t(i)] = int(it - m_columnFields.begin());
    }
    // The same rule as in setText: the class implies the mark only when the sheet brought no 预设标识
    // of its own.
    const bool fillBWK = !m_xmap.WantBanColumn().isEmpty() && m_xmap.BWKColumn().isEmpty();
    const QString forced = BWKToString(bwkForced);
    const auto columns = static_cast<std::size_t>(k);
    std::vector<bool> isMark(columns);
    for (std::size_t i = 0; i < columns; ++i)
        isMark[i] = m_xmap.Fields()[i]->StudentFieldKind() == sfkMSubjectDK;
    // Like texts and target, these three lists are indexed by sheet column, not by table column.
    std::vector<QStringList> uncalculated(columns);  // per column: the cells
    std::vector<QStringList> percents(columns);      // per column: the cells
    std::vector<QString> firstPercent(columns);      // per column: what the first one showed

    m_importNotices.clear();
    // Row 0 holds the titles and is not counted; the max keeps the total from being -1 for a sheet
    // without rows.
    progress.begin(QStringLiteral("正在导入名单..."), std::max(0, sheet.rowCount() - 1));
    QStringList texts;
    int n = 0;
    int row = 1;
    // The loop has no row limit of its own and ends only at a blank row or a failure, so a sheet
    // filled to its last row relies on cells past the end reading as blank. With no mapped columns
    // the first row already counts as blank, and nothing is imported.
    for (;; ++row) {
        // Tested once per row; the rows already read are dropped, so a cancelled import leaves no
        // partial list.
        if (cancel.isCancelled()) {
            dropRecords();
            return Result<int>::error(QStringLiteral("导入已取消"));
        }
        texts.clear();
        bool allEmpty = true;
        for (int i = 0; i < k; ++i) {
            const workbook::Cell &cell = sheet.cell(row, i);
            QString text = trimImportedText(cell.percent ? cell.percentText() : cell.text);
            if (cell.type == workbook::CellType::Uncalculated) {
                uncalculated[std::size_t(i)] << workbook::cellReference(row, i);
                // Such a cell counts as content even if its text is blank. Otherwise a row holding
                // nothing else would end the scan, and the message could not name the cells in the
                // rows after it.
                allEmpty = false;
            }
            // A mark shown as 84% is the 84 the teacher typed into a percentage column.
            double mark = 0.0;
            // The sign is removed only when the rest is a mark: "84%" is stored as "84", while
            // other text ending in % is kept whole. The parsed number itself is not used.
            if (isMark[std::size_t(i)] && text.endsWith(QLatin1Char('%')) && parseMarkText(text.chopped(1), mark)) {
                if (percents[std::size_t(i)].isEmpty())
                    firstPercent[std::size_t(i)] = text;
                percents[std::size_t(i)] << workbook::cellReference(row, i);
                text = text.chopped(1).trimmed();
            }
            texts.append(text);
            allEmpty = allEmpty && texts.back().isEmpty();
        }
        // row stays on the blank row after the break; the count of unread rows and its notice
        // depend on that.
        if (allEmpty)
            break;
        for (int i = 0; i < k; ++i) {
            // The message gives two numbers, the sheet row as a spreadsheet counts it and the
            // record: at row 3 two records exist, so it names row 4 and record 3.
            if (texts[i].size() > workbook::kMaxCellTextLength) {
                dropRecords();
                return Result<int>::error(QStringLiteral("%1第%2行：").arg(where).arg(row + 1)
                                          + tooLongText(n + 1, titles[i], texts[i].size()));
            }
        }
        const int record = appendRecord();
        for (int i = 0; i < k; ++i)
            cell(record, target[std::size_t(i)]) = texts[i];
        // Runs after the whole row is stored, since the preset class may come from any of the
        // sheet columns.
        if (fillBWK && !cell(record, m_colWantBan).isEmpty())
            cell(record, m_colBWK) = forced;
        ++n;
        progress.advance(n);
    }
    // A formula's value is unknown until a spreadsheet calculates it: a blank in its place
    // would be a mark silently lost.
    QStringList unknown;
    int unknownCount = 0;
    for (int i = 0; i < k; ++i) {
        const QStringList &cells = uncalculated[std::size_t(i)];
        if (cells.isEmpty())
            continue;
        unknownCount += int(cells.size());
        unknown << QStringLiteral("列“%1”的 %2").arg(titles[i], listOfCells(cells));
    }
    // Judged only after the scan, so that one message covers the affected cells of all columns;
    // the rows stored meanwhile are discarded.
    if (unknownCount > 0) {
        dropRecords();
        return Result<int>::error(uncalculatedFormulas(where, unknownCount, unknown));
    }
    for (int i = 0; i < k; ++i) {
        const QStringList &cells = percents[std::size_t(i)];
        if (!cells.isEmpty())
            m_importNotices << QStringLiteral("列“%1”中 %2 显示为百分数（%3），已按显示的数字读作分数 %4")
                                   .arg(titles[i], listOfCells(cells), firstPercent[std::size_t(i)],
                                        firstPercent[std::size_t(i)].chopped(1));
    }
    // The import ends at the first blank row; what lies below it is said, not silently lost.
    int below = 0;
    // Each row is counted once, at its first cell with content, and further blank rows are not
    // counted. If row index 5 ended the import and only rows 6 and 8 hold something, the notice
    // names row 6 as blank and 2 rows as not imported.
    for (int r = row + 1; r < sheet.rowCount(); ++r) {
        for (int i = 0; i < k; ++i) {
            if (!trimImportedText(sheet.text(r, i)).isEmpty() || sheet.cell(r, i).type == workbook::CellType::Uncalculated) {
                ++below;
                break;
            }
        }
    }
    if (below > 0)
        m_importNotices << QStringLiteral("第%1行为空行，其后的%2行未导入").arg(row + 1).arg(below);
    return n;
}

Result<int> TXMTable::ImportFromXLS(const QString &xlsFileName, int sheetIndex, ProgressSink &progress,
                                    const CancelToken &cancel)
{
    Result<workbook::SheetContent> sheet = ReadXLSWorkSheet(xlsFileName, sheetIndex);
    if (!sheet)
        return sheet.status();
    return ImportFromSheet(*sheet, xlsFileName, progress, cancel);
}

// ---- grading -------------------------------------------------------------------------------

TXMFieldCRET TXMTable::grade(const QString &text, const TXMTableMSubject &stats) const
{
    // A missing mark is acceptable, so blank text is answered before the parser could make it an
    // error.
    if (text.isEmpty())
        return rkOK;
    double v = 0.0;
    if (!parseMarkText(text, v))
        return rkError;
    // Without valid marks both lines are 0, and a mark of 75 would count as too high when that
    // warning is on.
    if (stats.ValidCount == 0)
        return rkOK;
    const bool inRange = (!m_setting->LowMarkWarning() || v > stats.LowLine)
                         && (!m_setting->HighMarkWarning() || v < stats.HighLine);
    return inRange ? rkOK : rkWarning;
}

TXMFieldCRET TXMTable::CheckMSubjectDK(int mSubjectIndex) const
{
    // In a table without records the current index is 0, which the position check in gradeMark
    // refuses with an exception.
    return gradeMark(m_current, mSubjectIndex);
}

TXMFieldCRET TXMTable::gradeMark(int record, int mSubjectIndex) const
{
    const TXMTableMSubject &stats = statsOf(mSubjectIndex, "CheckMSubjectDK");
    const int column = mSubjectColumn(mSubjectIndex);
    if (column < 0)
        throw tableError("CheckMSubjectDK", mSubjectIndex);
    checkPosition(record, column, "CheckMSubjectDK");
    return grade(cell(record, column), stats);
}

TXMFieldCRET TXMTable::gradeCell(int record, int column) const
{
    checkPosition(record, column, "gradeCell");
    const int j = m_columnMSubject[std::size_t(column)];
    // Unlike gradeMark, which throws, this treats a column without statistics as having nothing to
    // grade.
    if (j < 0 || j >= int(m_stats.size()))
        return rkOK;
    return grade(cell(record, column), m_stats[std::size_t(j)]);
}

// ---- current record ------------------------------------------------------------------------

void TXMTable::goToRecord(int index)
{
    // Checked before the assignment, so a refused index leaves the current record unchanged.
    if (index < 0 || index >= m_recordCount)
        throw tableError("goToRecord", index);
    m_current = index;
}

QString TXMTable::currentText(int column, const char *operation, int index) const
{
    // A lookup that found no column arrives here as -1 and becomes an exception. index serves only
    // the error text, so the message names the subject or note asked for, not the column.
    if (column < 0 || m_current < 0 || m_current >= m_recordCount)
        throw tableError(operation, index);
    return cell(m_current, column);
}

QString TXMTable::SN1AsString() const { return currentText(m_colSN1, "SN1AsString", m_current); }

int TXMTable::SN1() const
{
    const QString text = SN1AsString();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw FbError(QStringLiteral("TXMTable.SN1(%1)").arg(text));
    return value;
}

QString TXMTable::XingmingAsString() const { return currentText(m_colXingming, "XingmingAsString", m_current); }
QString TXMTable::XingmingYinAsString() const { return currentText(m_colXingmingYin, "XingmingYinAsString", m_current); }
QString TXMTable::BWKAsString() const { return currentText(m_colBWK, "BWKAsString", m_current); }
QString TXMTable::WantBanAsString() const { return currentText(m_colWantBan, "WantBanAsString", m_current); }

QString TXMTable::MSubjectDKMarkAsString(int mSubjectIndex) const
{
    return currentText(mSubjectColumn(mSubjectIndex), "MSubjectDKMarkAsString", mSubjectIndex);
}

QString TXMTable::DivisionItemAsString(int dSubjectIndex) const
{
    // The range is tested here because operator[] does not; a bad index takes the same -1 path as
    // a subject without a column.
    const int column = dSubjectIndex >= 0 && dSubjectIndex < int(m_dSubjectColumns.size())
        ? m_dSubjectColumns[std::size_t(dSubjectIndex)] : -1;
    return currentText(column, "DivisionItemAsString", dSubjectIndex);
}

QString TXMTable::NoteAsString(int noteIndex) const
{
    const int column = noteIndex >= 0 && noteIndex < int(m_noteColumns.size())
        ? m_noteColumns[std::size_t(noteIndex)] : -1;
    return currentText(column, "NoteAsString", noteIndex);
}

} // namespace fb
