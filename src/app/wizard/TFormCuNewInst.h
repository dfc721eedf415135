#pragma once
// TFormCuNewInst: the new-task wizard window "新建分班任务(导入名单)". The user chooses the
// workbook (①) and the sheet (②), imports it (③), checks the class count (④), corrects
// cells in the grid and creates the task (⑤), which is then registered on the server. The
// window is the face of fb::NewTaskBuilder, which does the work: the window never changes
// the task itself beyond the settings the user picks here (class count, extreme-mark mode,
// name readings, brief).
//
// Long steps (the import, creating and registering the task) run behind the progress
// window. Once a sheet is chosen the window lists the kind each column was recognised as
// ("列的类型"); "修改列类型..." opens the field-typing dialog to change them, before or after
// the import (after it the list is imported again with the new kinds).
//
// The window does not own the task: on OK the caller keeps it, on any other close
// the caller removes it from the task manager.

#include "model/RandomSource.h"
#include "model/Forward.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace fb {
class NewTaskBuilder;
class TFNMRuleBook;
class TMarkWarningSetting;
class T字音Manager;
}

namespace fb::app {

class AppContext;
class ImportTableModel;
class NewTaskGuide;
class ReadingDelegate;

class TFormCuNewInst : public QDialog {
    Q_OBJECT
public:
    // `context`, `newInst` and the three per-user objects are non-owning and must outlive the
    // window; `newInst` is a new, empty task with its class count set. The context must have a
    // logged-in user.
    TFormCuNewInst(AppContext &context, TInst *newInst, const TFNMRuleBook &ruleBook,
                   const TMarkWarningSetting &markWarning, const T字音Manager &ziYinManager,
                   QWidget *parent = nullptr);
    ~TFormCuNewInst() override;

    // The chosen class count, −1 when none.
    int TrackCount() const;
    QString SelectedXLSFileName() const;
    // 1-based; 0 when none.
    int SelectedXLSWorkSheetIndex() const;
    QString TaskDescrip() const;
    TInst *NewInst() const { return m_inst; }
    bool isImported() const;

    NewTaskBuilder &Builder() const { return *m_builder; }
    ImportTableModel *Model() const { return m_model; }
    QTableView *Grid() const { return m_grid; }
    NewTaskGuide *Guide() const { return m_guide; }

    // --- What the buttons do ----------------------------------------------------------
    void chooseFile();
    void importData();
    void clearData();
    void createTask();
    // "修改列类型...": the field-typing dialog on the present typing; an accepted change is
    // kept, and an imported list is imported again with it (after the user agreed).
    void editColumnKinds();

    // "列的类型" as shown: one "标题：类型" per column in sheet order, with "（名为“X”）"
    // when the field gets another name than the title, "未定" for a column without a kind.
    QStringList ColumnKindLines() const;
    // The reading pop-up for record `row`, opened from the 读音 editor `editor`.
    void chooseReading(int row, QWidget *editor);

private:
    QWidget *buildFileSheetPanel();
    QWidget *buildOptionsPanel();
    QWidget *buildPicture();
    QWidget *buildColumnKindsPanel();
    void refreshColumnKinds();
    void sheetChosen(int comboIndex);
    void pvStyleChosen(int comboIndex);
    void xingmingYinToggled(bool on);
    void refreshBrief();
    void setImportedState(bool imported);
    void applyColumnVisibility();
    void refreshStatistics();

    AppContext &m_context;
    TInst *m_inst;
    std::unique_ptr<NewTaskBuilder> m_builder;
    QList<int> m_menuedTracks;  // FMenuedTracks: the counts offered, same index as the choice
    bool m_autoTaskBrief = true;
    RandomSource m_random;      // draws of the automatic segments

    QWidget *m_body = nullptr;
    QWidget *m_plFileSheet = nullptr;
    QLineEdit *m_edFile = nullptr;
    QPushButton *m_btnSelectFile = nullptr;
    QComboBox *m_cbSheet = nullptr;
    QLineEdit *m_edTaskBrief = nullptr;
    QComboBox *m_cbTracks = nullptr;
    QComboBox *m_cbPVStyle = nullptr;
    QCheckBox *m_ckXingmingYin = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_imgPicture = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_lbStatistics = nullptr;
    QWidget *m_plColumnKinds = nullptr;
    QLabel *m_lbColumnKinds = nullptr;
    QPushButton *m_btnColumnKinds = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnClear = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    ImportTableModel *m_model = nullptr;
    ReadingDelegate *m_readingDelegate = nullptr;
    NewTaskGuide *m_guide = nullptr;
    QString m_lastFolder;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace fb::app
