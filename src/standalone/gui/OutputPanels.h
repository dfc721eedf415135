#pragma once
// Output: the field choice (outputFieldsPanel), the output view with class search, workbook and print
// (outputPanel), and the password change (passwordPanel).

#include "gui/Panel.h"
#include "logic/Statistics.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace fbqs::gui {

class OutputPanel;

class OutputFieldsPanel : public Panel {
    Q_OBJECT
public:
    OutputFieldsPanel(MainWindow &main, OutputPanel &output);
    // Gives the check boxes the database's field names and shows the panel.
    void start();

private:
    void take();

    OutputPanel &m_output;
    QList<QCheckBox *> m_fixed;   // Check2(0..3)
    QList<QCheckBox *> m_fields;  // Check3(i)
};

class OutputPanel : public Panel {
    Q_OBJECT
public:
    explicit OutputPanel(MainWindow &main);
    // Shows every student with `columns` (myoutlist) by descending total.
    void start(const QStringList &columns);

private:
    void find();
    void toWorkbook();
    void print();

    QStringList m_columns;      // myoutnames
    fbqs::Table m_found;        // myoutdata, with its titles
    int m_foundClass = 0;
    QTableView *m_grid = nullptr;  // outputGrid
    QLabel *m_count = nullptr;     // outputCount
    QLineEdit *m_class = nullptr;  // outputClassEdit
    QPushButton *m_workbook = nullptr;  // workbookButton
    QPushButton *m_print = nullptr;     // printButton
};

class PasswordPanel : public Panel {
    Q_OBJECT
public:
    explicit PasswordPanel(MainWindow &main);

private:
    void change();

    QLineEdit *m_old = nullptr;      // oldPasswordEdit
    QLineEdit *m_new = nullptr;      // newPasswordEdit
    QLineEdit *m_confirm = nullptr;  // confirmPasswordEdit
};

} // namespace fbqs::gui
