#pragma once
// The division panels: the scheme choice (schemePanel), the good-student ratio (ratioPanel),
// the subject (subjectPanel), the division panel (divisionPanel), fast/slow classes
// (fastSlowPanel) and boarders apart (boardingPanel).

#include "gui/Panel.h"

#include <QList>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace fbqs {
struct StudentRec;
}

namespace fbqs::gui {

class DivisionPanel;
class FastSlowPanel;
class BoardingPanel;
class RatioPanel;
class SubjectPanel;

class SchemePanel : public Panel {
    Q_OBJECT
public:
    SchemePanel(MainWindow &main, DivisionPanel &division, RatioPanel &ratio, SubjectPanel &subject,
                FastSlowPanel &fastSlow, BoardingPanel &boarding);

private:
    void take();

    DivisionPanel &m_division;
    RatioPanel &m_ratio;
    SubjectPanel &m_subject;
    FastSlowPanel &m_fastSlow;
    BoardingPanel &m_boarding;
    QList<QRadioButton *> m_options;
};

class RatioPanel : public Panel {
    Q_OBJECT
public:
    RatioPanel(MainWindow &main, DivisionPanel &division);

private:
    void take();

    DivisionPanel &m_division;
    QLineEdit *m_ratio = nullptr;  // ratioEdit
};

class SubjectPanel : public Panel {
    Q_OBJECT
public:
    SubjectPanel(MainWindow &main, DivisionPanel &division);
    // Gives the option buttons the captions of the database's subjects.
    bool prepare();

private:
    void take();

    DivisionPanel &m_division;
    QList<QRadioButton *> m_options;  // Option6(i)
};

class DivisionPanel : public Panel {
    Q_OBJECT
public:
    explicit DivisionPanel(MainWindow &main);
    // A method has been chosen: the panel shows its name (and asks for groups instead of
    // classes when `groups`), the load button is enabled and the panel shown.
    void ready(const QString &method, bool groups = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void divide();
    void fillGrid(const QList<fbqs::StudentRec> &students);
    void closeFromReturn();

    QLabel *m_countCaption = nullptr;  // classCountCaption
    QLineEdit *m_count = nullptr;      // classCountEdit
    QPushButton *m_load = nullptr;     // loadButton
    QPushButton *m_divide = nullptr;   // divideButton
    QTableWidget *m_grid = nullptr;    // divisionGrid
    QLabel *m_status = nullptr;        // divisionStatus
    QString m_statusBefore;            // divisionStatus before "分  班" was pressed
    QProgressBar *m_progress = nullptr;  // divisionProgress
};

class FastSlowPanel : public Panel {
    Q_OBJECT
public:
    explicit FastSlowPanel(MainWindow &main);
    void start();
    void closePanel() override;

private:
    void fast();
    void slow();
    void rebind();

    QLineEdit *m_minimum = nullptr;  // fastMinimumEdit
    QLineEdit *m_fastCount = nullptr;  // fastCountEdit
    QLineEdit *m_slowCount = nullptr;  // slowCountEdit
    QPushButton *m_slowButton = nullptr;  // slowOkButton
    QProgressBar *m_progress = nullptr;  // fastSlowProgress
    QTableView *m_grid = nullptr;        // fastSlowGrid
};

class BoardingPanel : public Panel {
    Q_OBJECT
public:
    explicit BoardingPanel(MainWindow &main);
    void start();
    void closePanel() override;

private:
    void boarders();
    void dayStudents();
    void rebind(bool byClass);

    QLineEdit *m_boarderCount = nullptr;  // boarderCountEdit
    QLineEdit *m_dayCount = nullptr;      // dayCountEdit
    QPushButton *m_dayButton = nullptr;   // dayOkButton
    QProgressBar *m_progress = nullptr;   // boardingProgress
    QTableView *m_grid = nullptr;         // boardingGrid
};

} // namespace fbqs::gui
