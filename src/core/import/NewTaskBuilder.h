#pragma once
// The new-task wizard without its windows: from a workbook to a task ready for registration.
// The wizard window and the command line drive it the same way:
//
//     fb::TInst *inst = manager.NewInst(settings);       // the caller owns the task
//     inst->SetTrackCount(8);                              // the wizard's class count
//     inst->SetPVS(fb::pvs计数);                           // its extreme-mark mode
//     fb::NewTaskBuilder builder(inst, ruleBook, markWarning, ziYin);
//     if (auto s = builder.selectFile(path); !s) …       // ① lists sheets, picks the first
//     builder.selectSheet(1);                             // ② titles, proposed kinds and names
//     builder.typing().setKind(3, fb::sfkDSubject);       //   corrections, if any
//     if (auto n = builder.importData(progress, cancel); !n) …   // ③ validate, fields, rows
//     builder.setMexparaGenerator(…);                     // the automatic segmenter
//     if (auto s = builder.createTask({}); !s) …          // ⑤ checks, students, total, segments
//     // register the task (storage), then hand it to the workspace
//
// A failed import leaves the task without fields, subjects, division subjects or notes and
// says why; a failed creation leaves the task as the import left it (no students, no
// automatic total). The workbook is read once: selectFile keeps it open and selectSheet keeps
// the chosen sheet's cells for the import. Not thread-safe; long steps take a progress sink
// and a cancel token.

#include "common/Progress.h"
#include "common/Result.h"
#include "import/FieldTyping.h"
#include "import/TXMTable.h"
#include "model/Forward.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "names/THanDict.h"
#include "workbook/SheetContent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace fb {

namespace workbook {
class WorkbookReader;
}

class TFNMRuleBook;
class TMarkWarningSetting;
class T字音Manager;

// The segments to give one side (high or low) of a mark subject, generated the way the
// task's PVStyle says (计数 or 拟值). Called only for a side that has students.
using MexparaGenerator = std::function<std::vector<TMexparaInfo>(TMextremeSide &side)>;

class NewTaskBuilder {
public:
    // Every reference is non-owning and must outlive the builder. `inst` is a new, empty task.
    NewTaskBuilder(TInst *inst, const TFNMRuleBook &ruleBook, const TMarkWarningSetting &markWarning,
                   const T字音Manager &ziYinManager, const THanDict &hanDict = THanDict::standard());
    ~NewTaskBuilder();
    NewTaskBuilder(const NewTaskBuilder &) = delete;
    NewTaskBuilder &operator=(const NewTaskBuilder &) = delete;

    TInst *NewInst() const noexcept { return m_inst; }

    // ---- ① the file, ② the sheet ----
    // Reads the workbook's sheet names and selects the first sheet not hidden in its tabs (see
    // selectSheet). A failure leaves no file chosen. Not allowed once data is imported
    // (clearData first).
    Status selectFile(const QString &xlsFileName);
    const QString &SelectedXLSFileName() const noexcept { return m_fileName; }
    const QStringList &sheetNames() const noexcept { return m_sheetNames; }
    // Takes `sheet` (one school's rows of a district list, say) as the chosen file's only
    // sheet, named `fileName` in messages and the brief; like selectFile + selectSheet(1).
    Status selectContent(const QString &fileName, workbook::SheetContent sheet);
    // Sheet `sheetIndex` (1-based) is hidden in the workbook's tabs.
    bool isSheetHidden(int sheetIndex) const;
    // Reads sheet `sheetIndex` (1-based; 0 chooses none; a hidden sheet may be chosen), takes
    // row 1 as its titles and proposes a kind and name for each by the rule book. A failure
    // leaves no sheet chosen.
    Status selectSheet(int sheetIndex);
    // 1-based; 0 when none.
    int SelectedXLSWorkSheetIndex() const noexcept { return m_sheetIndex; }
    const QStringList &columnTitles() const noexcept { return m_titles; }
    FieldTyping &typing() noexcept { return m_typing; }
    const FieldTyping &typing() const noexcept { return m_typing; }

    // The brief follows the file and sheet ("2014新生.Sheet1") until setTaskBrief is called.
    QString autoTaskBrief() const;
    void setTaskBrief(const QString &brief);

    // ---- ③ the import ----
    // Validates the typing (its message on failure: the wizard then opens the typing dialog),
    // builds the task's fields, mark subjects, division subjects and notes, reads the sheet's
    // rows into the table, gives every record its candidate and default readings and computes
    // the first statistics. Returns the number of records. On any failure the task's fields,
    // subjects and notes are removed again, the table is emptied, and the message says why
    // (file, sheet, column). A sheet with no student below its titles is refused. Progress:
    // the rows of the sheet. Not allowed twice without clearData.
    Result<int> importData(ProgressSink &progress, const CancelToken &cancel);
    bool isImported() const noexcept { return m_imported; }
    // What the import left out or read otherwise than written, that the user should know:
    // hidden sheets not imported (or that the imported sheet is hidden), marks read from
    // percentages, rows below a blank row ("第N行为空行，其后的M行未导入"); empty normally.
    const QStringList &importNotices() const noexcept { return m_importNotices; }
    TXMTable &table() noexcept { return *m_table; }
    const TXMTable &table() const noexcept { return *m_table; }

    // Candidate readings of a record's name (all combinations of its characters' syllables);
    // empty when some character of the name has no reading.
    QStringList candidateReadings(int record) const;
    // Some character of the record's name has no reading (the wizard marks the cell).
    bool nameHasUnknownCharacters(int record) const;
    // Edits one cell (TXMTable::setText); editing a name gives the record the readings of
    // the new name.
    Status setCellText(int record, int column, const QString &text);

    // Back to the state before the import: table, readings, the task's fields, subjects,
    // division subjects and notes cleared. The chosen file, sheet and typing stay.
    void clearData();

    // ---- ⑤ the task ----
    struct CreateOptions {
        bool AutoZK = true;  // the user's flag: add a computed 总分 when no column is one
        // "同名同音易混读音自动识别": students whose names sound alike become keep-apart
        // groups (only when the task reads names, XingmingYinEnabled).
        bool HomonymSans = false;
    };
    // 1 the task must have a class count ("请确定班数!");
    // 2 every record passes the import checks with that count, else the message is
    //   "请检查以下信息：" followed by one line per failure (also in checkErrorText());
    // 3 the total: the first mark field whose name contains 总分, else — with AutoZK and two
    //   or more mark subjects — a computed subject 总分 over all of them (weight 1), its
    //   field placed before the first mark field;
    //   a mark column without a single mark is refused, naming the column: its averages
    //   would be averages of nothing (formulas saved without their results are refused
    //   cell by cell at the import already);
    // 4 the students (TInst::NewStudents);
    // 5 when the task has a total and the account's AutoGenHMexparas / AutoGenLMexparas is
    //   set, segments for that side of the total from the generator;
    // 6 for every column typed 同班组 or 互斥组 (kept as a note), one keep-together or
    //   keep-apart group per distinct non-empty value shared by two or more students (a value
    //   only one student has is named in notices());
    // 7 with HomonymSans, one keep-apart group per set of sound-alike names (homonymSanCount()).
    // On failure nothing of 3–5 stays. Not allowed before importData or twice.
    Status createTask(const CreateOptions &options);
    bool isCreated() const noexcept { return m_created; }
    const QStringList &checkErrorText() const noexcept { return m_checkErrorText; }
    // What createTask left out that the user might expect (e.g. segments not generated
    // because no generator was set); empty normally.
    const QStringList &notices() const noexcept { return m_notices; }
    // The keep-apart groups step 6 added.
    int homonymSanCount() const noexcept { return m_homonymSanCount; }
    // The keep-together and keep-apart groups step 6 made from group columns.
    int columnJuCount() const noexcept { return m_columnJuCount; }
    int columnSanCount() const noexcept { return m_columnSanCount; }

    // The segmenter createTask uses for automatic segments; none by default.
    void setMexparaGenerator(MexparaGenerator generator) { m_generator = std::move(generator); }

private:
    void buildFieldList();
    // Names the hidden sheets left out, or says that the chosen sheet is hidden; empty when
    // the workbook hides none.
    QString hiddenSheetNotice() const;
    void fillReadings(int record);
    void addColumnGroups();
    void resetTask();
    void requireNotImported(const char *operation) const;

    TInst *m_inst;
    const TFNMRuleBook &m_ruleBook;
    const T字音Manager &m_ziYin;
    const THanDict &m_hanDict;
    std::unique_ptr<TXMTable> m_table;
    std::unique_ptr<workbook::WorkbookReader> m_reader;  // the chosen file, open
    workbook::SheetContent m_sheet;                      // the chosen sheet's cells
    FieldTyping m_typing;
    MexparaGenerator m_generator;

    QString m_fileName;
    QStringList m_sheetNames;
    int m_sheetIndex = 0;
    QStringList m_titles;
    bool m_autoTaskBrief = true;
    bool m_imported = false;
    bool m_created = false;
    // The typing column → field it filled, for the column map (non-owning).
    std::vector<TStudentFieldInfo *> m_typedFields;
    std::vector<QStringList> m_candidates;  // per record
    QStringList m_importNotices;
    QStringList m_checkErrorText;
    QStringList m_notices;
    int m_homonymSanCount = 0;
    // Notes typed as group columns: the note's index and 同班组 or 互斥组.
    std::vector<std::pair<int, TStudentFieldKind>> m_groupColumns;
    int m_columnJuCount = 0;
    int m_columnSanCount = 0;
};

// The students of `inst` grouped by their value of note `noteIndex` (trimmed; empty values
// left out), in order of first appearance; each member list in task order.
std::vector<std::pair<QString, TSanInfo>> groupsByNote(const TInst &inst, int noteIndex);

// The 1-based sheet a user names among `names`: a number in range is a position, anything else
// a name, matched exactly and then ignoring case (so a sheet named 2025 is found by its name);
// 0 when there is none.
int sheetIndexOf(const QString &sheet, const QStringList &names);

} // namespace fb
