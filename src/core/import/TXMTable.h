#pragma once
// The import table: the student list of a new task as text records, one column per field of
// the task (录取班级 excepted), one record per data row of the imported worksheet. It keeps
// running statistics of every mark column so that abnormally high or low marks can be
// flagged while the user edits, and it is the record source the task's students are made
// from (TInst::NewStudents).
//
// Order of use: BuildFields (once the task's field list is final), BuildMSubjects, the import
// (ImportFromXLS or ImportFromSheet), 导入后初步统计分值; then edits through setText, which
// keep the statistics current; clear() returns to an empty table without columns.
//
// Rows (records) and columns are 0-based. Not thread-safe: one thread at a time.

#include "common/Progress.h"
#include "common/Result.h"
#include "import/TXMap.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/StudentRecordSource.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb {

class TMarkWarningSetting;

namespace workbook {
class SheetContent;
}

// Statistics of one mark column over all records.
struct TXMTableMSubject {
    double SUM = 0.0;     // sum of the cells that are marks
    double AVG = 0.0;     // SUM / ValidCount; 0 while ValidCount is 0
    int ValidCount = 0;   // number of cells that are marks
    double LowLine = 0.0;  // LowMarkCordon × AVG: marks at or below it are abnormally low
    double HighLine = 0.0; // HighMarkCordon × AVG: marks at or above it are abnormally high
};

class TXMTable final : public StudentRecordSource {
public:
    // An empty table for `inst` (non-owning); `setting` (non-owning, must outlive the table)
    // supplies the cordons whenever lines are computed.
    TXMTable(TInst *inst, const TMarkWarningSetting *setting);
    ~TXMTable() override;
    TXMTable(const TXMTable &) = delete;
    TXMTable &operator=(const TXMTable &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TXMap &XMap() noexcept { return m_xmap; }
    const TXMap &XMap() const noexcept { return m_xmap; }
    const TMarkWarningSetting &MarkWarningSetting() const noexcept { return *m_setting; }

    // ---- columns ----
    // One column per field of the task, in field order, except 录取班级; named like the field.
    // Drops every record. Throws fb::FbError when the task lacks one of 序号, 姓名, 读音,
    // 预设标识, 预设班级, or two fields share a name.
    void BuildFields();
    int columnCount() const noexcept { return int(m_columnNames.size()); }
    const QString &columnName(int column) const;
    TStudentFieldInfo *columnField(int column) const;
    // The column of that name (exact), or −1.
    int columnIndex(const QString &name) const;
    // The mark subject (index in the task's list) a column holds, or −1.
    int columnMSubjectIndex(int column) const;
    // The column of a mark subject, or −1 (computed subjects have none).
    int mSubjectColumn(int mSubjectIndex) const;

    // ---- statistics ----
    // One zeroed record per mark subject of the task, same index.
    void BuildMSubjects();
    void ClearMSubjects();
    // Spelled as the records are known.
    const std::vector<TXMTableMSubject> &MSubjecs() const noexcept { return m_stats; }
    // Fills every statistics record from all records, lines with the cordons now in force.
    void 导入后初步统计分值();
    // Recomputes AVG and the lines of every subject from SUM and ValidCount (after the
    // cordons changed).
    void recalcLines();

    // Drops records, statistics, columns and the column map.
    void clear();

    // ---- records ----
    int recordCount() const override { return m_recordCount; }
    // Appends an empty record numbered recordCount() (its 序号) and returns its row.
    int appendRecord();
    QString text(int record, int column) const;
    // Changes one cell, keeping the statistics of a mark column current (so an edit may
    // change the grade of every cell of that column). When no 预设标识 column was imported,
    // the record's 预设标识 follows its 预设班级 (限定 when set, empty when cleared), as at the
    // import. Refuses the 序号 column, which the table numbers itself. Throws fb::FbError for a
    // position outside the table.
    Status setText(int record, int column, const QString &text);

    // ---- import ----
    // Reads the data rows of `sheet` into the table (which must have its columns and no
    // records): from row 2 down to the first row whose imported cells (the first
    // XMap().Columns().size() columns) are all blank, each text trimmed of blanks and control
    // characters. Records are numbered 1, 2, 3 … in sheet order. When a 预设班级 column and no
    // 预设标识 column was imported, a record with a preset class gets 预设标识 限定.
    // Rows that hold something below the blank row that ends the import are not read; the
    // notice "第N行为空行，其后的M行未导入" says so (importNotices()).
    // A cell whose format shows a percentage is taken as shown: "84%" in a note, and in a mark
    // column (where a text "84%" is read alike) the mark 84, with a notice naming the cells.
    // Fails, leaving the table without records, when the sheet's titles are no longer the
    // mapped ones, when an imported cell holds a formula saved without its result (the cells
    // are named, with what to do), when a text is longer than a workbook cell may hold (the
    // result could not be written; the row and column are named) or when cancelled;
    // `fileName` names the file in messages. Progress: one stage "正在导入名单..." with one
    // part per row.
    Result<int> ImportFromSheet(const workbook::SheetContent &sheet, const QString &fileName,
                                ProgressSink &progress, const CancelToken &cancel);
    // What the last import left out that the user should know; empty normally.
    const QStringList &importNotices() const noexcept { return m_importNotices; }
    // Opens the workbook, reads worksheet `sheetIndex` (1-based, tab order) and imports it as
    // above. Fails with the reader's message when the file or sheet cannot be read.
    Result<int> ImportFromXLS(const QString &xlsFileName, int sheetIndex, ProgressSink &progress,
                              const CancelToken &cancel);

    // ---- grading ----
    // The current record's cell of mark subject `mSubjectIndex`: rkOK when empty, rkError
    // when not a mark, rkWarning when at or beyond a line whose warning is on, else rkOK.
    // Throws fb::FbError for a subject without column or statistics.
    TXMFieldCRET CheckMSubjectDK(int mSubjectIndex) const;
    TXMFieldCRET gradeMark(int record, int mSubjectIndex) const;
    // The grade of any cell: a mark column's grade, rkOK for every other column.
    TXMFieldCRET gradeCell(int record, int column) const;

    // ---- current record ----
    void goToRecord(int index) override;
    int currentRecord() const noexcept { return m_current; }
    QString SN1AsString() const;
    // Throws fb::FbError when the 序号 text is not an integer.
    int SN1() const;
    QString XingmingAsString() const override;
    QString XingmingYinAsString() const override;
    QString BWKAsString() const override;
    QString WantBanAsString() const override;
    // Throws fb::FbError for a subject / division subject / note without column.
    QString MSubjectDKMarkAsString(int mSubjectIndex) const override;
    QString DivisionItemAsString(int dSubjectIndex) const override;
    QString NoteAsString(int noteIndex) const override;

private:
    QString &cell(int record, int column) { return m_cells[std::size_t(record) * m_columnNames.size() + std::size_t(column)]; }
    const QString &cell(int record, int column) const
    {
        return m_cells[std::size_t(record) * m_columnNames.size() + std::size_t(column)];
    }
    void checkPosition(int record, int column, const char *operation) const;
    QString currentText(int column, const char *operation, int index) const;
    TXMTableMSubject &statsOf(int mSubjectIndex, const char *operation);
    const TXMTableMSubject &statsOf(int mSubjectIndex, const char *operation) const;
    void recalcLines(TXMTableMSubject &stats) const;
    // Statistics before a mark cell changes from its present text to `newText`.
    void DoOnMSubjectDKDataUpdate(int mSubjectIndex, int record, const QString &newText);
    TXMFieldCRET grade(const QString &text, const TXMTableMSubject &stats) const;
    void dropRecords();

    TInst *m_inst;                        // non-owning
    const TMarkWarningSetting *m_setting; // non-owning
    TXMap m_xmap;
    std::vector<TXMTableMSubject> m_stats;

    QStringList m_columnNames;
    std::vector<TStudentFieldInfo *> m_columnFields;  // non-owning
    std::vector<int> m_columnMSubject;                // per column: mark subject index or −1
    std::vector<int> m_mSubjectColumns;               // per mark subject: column or −1
    std::vector<int> m_dSubjectColumns;
    std::vector<int> m_noteColumns;
    int m_colSN1 = -1;
    int m_colXingming = -1;
    int m_colXingmingYin = -1;
    int m_colBWK = -1;
    int m_colWantBan = -1;

    QStringList m_importNotices;
    std::vector<QString> m_cells;  // row-major
    int m_recordCount = 0;
    int m_current = 0;
};

} // namespace fb
