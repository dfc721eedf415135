#pragma once
// The division panels: the scheme choice (Frame1), the good-student ratio (Frame2), the subject
// (Frame8), the division panel (Frame4), fast/slow classes (Frame6) and boarders apart (Frame7).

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
    QLineEdit *m_ratio = nullptr;  // Text1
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

    QLabel *m_countCaption = nullptr;  // Label26
    QLineEdit *m_count = nullptr;      // Text4
    QPushButton *m_load = nullptr;     // FlatBttn19
    QPushButton *m_divide = nullptr;   // FlatBttn16
    QTableWidget *m_grid = nullptr;    // Mgd1
    QLabel *m_status = nullptr;        // Label41
    QString m_statusBefore;            // Label41 before "分  班" was pressed
    QProgressBar *m_progress = nullptr;  // GBar2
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

    QLineEdit *m_minimum = nullptr;  // Text3
    QLineEdit *m_fastCount = nullptr;  // Text6
    QLineEdit *m_slowCount = nullptr;  // Text8
    QPushButton *m_slowButton = nullptr;  // FlatBttn10
    QProgressBar *m_progress = nullptr;  // GBar3
    QTableView *m_grid = nullptr;        // dgd4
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

    QLineEdit *m_boarderCount = nullptr;  // Text10
    QLineEdit *m_dayCount = nullptr;      // Text9
    QPushButton *m_dayButton = nullptr;   // Fbtn24
    QProgressBar *m_progress = nullptr;   // GBar4
    QTableView *m_grid = nullptr;         // DataGrid4
};

} // namespace fbqs::gui
