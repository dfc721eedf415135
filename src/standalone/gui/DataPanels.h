#pragma once
// The panels that make and fill the database: create-database (createPanel), the data-entry
// choice with the imports (entryChoicePanel), basic data (basicEntryPanel) and the mark grid
// (marksPanel).

#include "gui/Panel.h"
#include "logic/Statistics.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace fbqs::gui {

class CreatePanel : public Panel {
    Q_OBJECT
public:
    explicit CreatePanel(MainWindow &main);
    void closePanel() override;

private:
    void create();
    void test();

    QCheckBox *m_school = nullptr;
    QCheckBox *m_boarding = nullptr;
    QList<QCheckBox *> m_subjects;
    QPushButton *m_test = nullptr;
    QTableView *m_grid = nullptr;
};

class BasicEntryPanel;
class MarksPanel;

class EntryChoicePanel : public Panel {
    Q_OBJECT
public:
    EntryChoicePanel(MainWindow &main, BasicEntryPanel &basic, MarksPanel &marks);

private:
    void run();
    void importWorkbook();
    void importDatabase();
    // Stores the imported rows and reports them, naming the sheet's columns left out.
    void store(const QList<QStringList> &rows, const QStringList &unmatched);
    // An import that stored nothing: says why.
    void failImport(const QString &reason);

    BasicEntryPanel &m_basic;
    MarksPanel &m_marks;
    QRadioButton *m_basicOption = nullptr;
    QRadioButton *m_marksOption = nullptr;
    QRadioButton *m_workbookOption = nullptr;
    QRadioButton *m_databaseOption = nullptr;
    QLabel *m_status = nullptr;        // importStatus
    QProgressBar *m_progress = nullptr;  // importProgress
};

class BasicEntryPanel : public Panel {
    Q_OBJECT
public:
    explicit BasicEntryPanel(MainWindow &main);
    // Opens the panel for the schema kind.
    void start(int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add();
    void remove();
    void refresh();

    int m_kind = 0;
    QLineEdit *m_number = nullptr;   // numberEdit
    QLineEdit *m_name = nullptr;     // nameEdit
    QLineEdit *m_gender = nullptr;   // genderEdit
    QLineEdit *m_school = nullptr;   // schoolEdit
    QLineEdit *m_boarder = nullptr;  // boarderEdit
    QLabel *m_boarderCaption = nullptr;
    QLabel *m_count = nullptr;       // basicCount
    QTableView *m_grid = nullptr;    // basicGrid
};

class MarksPanel : public Panel {
    Q_OBJECT
public:
    explicit MarksPanel(MainWindow &main);
    // Marks mode (option "输入成绩（2）"), or edit mode (picture button "编辑调整"): all
    // students by class, with the surname search.
    void start(bool editMode);
    void closePanel() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindStudents(bool byClass);
    void saveTotals();
    void find();
    void showStatistics();
    void exportStatistics();
    void moveAfterEnter();

    bool m_editMode = false;
    Table m_statisticsTable;       // what 信息统计 showed last, for 统计输出
    QTableView *m_grid = nullptr;  // marksGrid
    QLabel *m_hint = nullptr;      // marksHint
    QLineEdit *m_surname = nullptr;  // surnameEdit
    QRadioButton *m_down = nullptr;  // enterMovesDown
    QRadioButton *m_right = nullptr; // enterMovesRight
    QLabel *m_enterHint = nullptr;   // enterHint
    QPushButton *m_save = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_statistics = nullptr;
    QPushButton *m_statisticsOut = nullptr;
    QPushButton *m_returnMarks = nullptr;
    QPushButton *m_returnEdit = nullptr;
};

} // namespace fbqs::gui
