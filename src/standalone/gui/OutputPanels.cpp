/*
 * Lets the user choose columns, lists the students with them, narrows the list to one class and
 * sends that class to a workbook or a printer; a separate panel changes the lock password. The
 * field panel passes the chosen names to OutputPanel::start, which keeps the checked list in
 * m_columns. find reads one class with those columns into m_found and m_foundClass, and toWorkbook
 * and print work from that pair, so a search has to come first.
 */
#include "gui/OutputPanels.h"

#include "gui/MainWindow.h"
#include "gui/Ui.h"
#include "logic/Cells.h"
#include "logic/LockPassword.h"
#include "logic/Messages.h"
#include "logic/RecordModel.h"
#include "logic/StudentDb.h"
#include "logic/WorkbookIo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>

namespace fbqs::gui {

// ---- outputFieldsPanel --------------------------------------------------------------------------

OutputFieldsPanel::OutputFieldsPanel(MainWindow &main, OutputPanel &output)
    : Panel(main, QStringLiteral("outputFieldsPanel"), QStringLiteral("打印与输出"), QRect(tw(1800), tw(300), tw(6600), tw(4500))),
      m_output(output)
{
    body()->addWidget(caption(this, QStringLiteral("选择要输出的字段")));
    auto *layout = new QGridLayout;
    const QStringList fixed = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("班级")};
    for (int i = 0; i < fixed.size(); ++i) {
        auto *box = new QCheckBox(fixed[i], this);
        box->setObjectName(QStringLiteral("outputFixed%1").arg(i));
        m_fixed << box;
        layout->addWidget(box, 0, i);
    }
    // Checked and then disabled, so the user cannot clear it and take() finds at least this
    // column.
    m_fixed.front()->setChecked(true);
    m_fixed.front()->setEnabled(false);
    // All 15 boxes are made once and start hidden; start() names and shows as many as the database
    // has fields. They fill rows of five below the fixed ones: box 7 goes to row 1 + 7 / 5 = 2,
    // column 7 % 5 = 2.
    for (int i = 0; i < 15; ++i) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("outputField%1").arg(i));
        box->hide();
        m_fields << box;
        layout->addWidget(box, 1 + i / 5, i % 5);
    }
    body()->addLayout(layout);
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("outputFieldsOkButton"), QStringLiteral("确  定"));
    auto *cancel = flatButton(this, QStringLiteral("outputFieldsCancelButton"), QStringLiteral("取  消"));
    addButtonRow({ok, cancel});
    connect(ok, &QPushButton::clicked, this, &OutputFieldsPanel::take);
    connect(cancel, &QPushButton::clicked, this, &OutputFieldsPanel::closePanel);
}

// Reads the schema again at each opening, so the boxes follow a database that has changed since.
// If that fails, a warning is shown and the panel does not open.
void OutputFieldsPanel::start()
{
    const Result<Schema> schema = readSchema(context().dir);
    if (!schema.ok()) {
        warn(schema.message());
        return;
    }
    const QStringList fields = schema.value->fields();
    // With 6 fields, boxes 0 to 5 are shown and the rest hidden; value(i) gives an empty text past
    // the end of the list. Fields beyond the number of boxes get none.
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setVisible(i < fields.size());
        m_fields[i]->setText(fields.value(i));
    }
    main().showPanel(this);
}

void OutputFieldsPanel::take()
{
    QStringList columns;
    for (QCheckBox *box : m_fixed)
        if (box->isChecked())
            columns << box->text();
    // A box keeps its check mark when start() hides it, so visibility is tested as well. isVisible
    // is also false for every box once the panel is hidden, which is why the names are collected
    // before hide().
    for (QCheckBox *box : m_fields)
        if (box->isVisible() && box->isChecked())
            columns << box->text();
    hide();
    m_output.start(columns);
}

// ---- outputPanel --------------------------------------------------------------------------------

OutputPanel::OutputPanel(MainWindow &main) : Panel(main, QStringLiteral("outputPanel"), QStringLiteral("打印输出"))
{
    auto *row = new QHBoxLayout;
    row->addWidget(caption(this, QStringLiteral("输入要打印的班级")));
    m_class = lineEdit(this, QStringLiteral("outputClassEdit"));
    m_class->setMaximumWidth(tw(900));
    row->addWidget(m_class);
    auto *find = flatButton(this, QStringLiteral("findClassButton"), QStringLiteral("查  找"));
    m_workbook = flatButton(this, QStringLiteral("workbookButton"), QStringLiteral("生成Excel"));
    m_print = flatButton(this, QStringLiteral("printButton"), QStringLiteral("打  印"));
    auto *back = flatButton(this, QStringLiteral("outputBackButton"), QStringLiteral("返  回"));
    // Both buttons work on m_found, which has no content until find() succeeds and enables them.
    m_workbook->setEnabled(false);
    m_print->setEnabled(false);
    row->addWidget(find);
    row->addStretch();
    m_count = caption(this, {}, QStringLiteral("outputCount"));
    row->addWidget(m_count);
    row->addWidget(m_workbook);
    row->addWidget(m_print);
    row->addWidget(back);
    body()->addLayout(row);
    m_grid = addGrid(QStringLiteral("outputGrid"));
    connect(find, &QPushButton::clicked, this, &OutputPanel::find);
    connect(m_workbook, &QPushButton::clicked, this, &OutputPanel::toWorkbook);
    connect(m_print, &QPushButton::clicked, this, &OutputPanel::print);
    connect(back, &QPushButton::clicked, this, &OutputPanel::closePanel);
}

// Shows the rows of all classes for the chosen columns. Each failure warns and returns before
// showPanel, so the panel is not brought up by a call that failed.
void OutputPanel::start(const QStringList &columns)
{
    model()->clear();
    if (!openDb())
        return;
    const Result<QStringList> checked = outputColumns(*db(), columns);
    if (!checked.ok()) {
        warn(checked.message());
        return;
    }
    // Kept for find(), which reads with the same columns.
    m_columns = *checked.value;
    const Result<Table> table = readOutput(*db(), m_columns);
    if (!table.ok()) {
        warn(table.message());
        return;
    }
    model()->setTable(*table.value);
    m_count->setText(QStringLiteral("共有") + QString::number(table.value->rows.size()) + QStringLiteral("条记录"));
    main().showPanel(this);
}

void OutputPanel::find()
{
    const std::optional<double> number = parseNumber(m_class->text());
    // Text that is not a number and a number for which roundHalfEven returns no int both end up as
    // an empty `cls` and get the same message.
    const std::optional<int> cls = number ? roundHalfEven(*number) : std::nullopt;
    if (!cls) {
        inform(msg::kDigitsOnly);
        return;
    }
    if (!ensureDb())
        return;
    const Result<Table> table = readOutput(*db(), m_columns, *cls);
    if (!table.ok()) {
        inform(table.message());
        return;
    }
    // Rows and class number are replaced together, and only after a successful read. A failed
    // search leaves the earlier pair intact, so an export still carries the number that belongs to
    // its rows.
    m_found = *table.value;
    m_foundClass = *cls;
    model()->setTable(m_found);
    m_workbook->setEnabled(true);
    m_print->setEnabled(true);
    m_count->setText(QStringLiteral("共有") + QString::number(m_found.rows.size()) + QStringLiteral("条记录"));
}

// Writes the rows held in m_found without reading the database again. The suggested name uses
// m_foundClass, so text typed into the class field after the search has no effect on it.
void OutputPanel::toWorkbook()
{
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/%1%2班.xls").arg(msg::kClassSheetTitle).arg(m_foundClass);
    const QString path = context().dialogs.saveWorkbookName(QStringLiteral("生成Excel"), suggested);
    // No name chosen: nothing is written and no message appears.
    if (path.isEmpty())
        return;
    const Status written = writeTableWorkbook(path, m_found, {QStringLiteral("Sheet1"), msg::kClassSheetTitle, 1});
    if (!written.ok()) {
        warn(written.message());
        return;
    }
    context().dialogs.showFile(path);
}

// Builds the class list as an HTML table and lets QTextDocument lay it out on the printer's pages.
// Nothing is built if the printer setup is declined.
void OutputPanel::print()
{
    QPrinter printer;
    printer.setDocName(msg::kClassSheetTitle);
    if (!context().dialogs.setUpPrinter(printer))
        return;
    // The arguments fill %1 to %3 in turn; for class 3 with 42 rows the line reads "3班，共42人". The
    // percent sign in the table width has no digit after it, so arg() leaves it alone.
    QString html = QStringLiteral("<h2 align=center>%1</h2><p align=center>%2班，共%3人</p>"
                                  "<table border=1 cellspacing=0 cellpadding=4 width=100%><tr>")
                       .arg(msg::kClassSheetTitle)
                       .arg(m_foundClass)
                       .arg(m_found.rows.size());
    // Headers and cells are escaped, so a value containing < or & prints as typed and does not
    // break the table.
    for (const QString &header : m_found.headers)
        html += QStringLiteral("<th>") + header.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (const QVariantList &row : m_found.rows) {
        html += QStringLiteral("<tr>");
        for (const QVariant &value : row)
            html += QStringLiteral("<td>") + value.toString().toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

// ---- passwordPanel ------------------------------------------------------------------------------

PasswordPanel::PasswordPanel(MainWindow &main)
    : Panel(main, QStringLiteral("passwordPanel"), QStringLiteral("更改密码"), QRect(tw(2700), tw(900), tw(4800), tw(2800)))
{
    auto *layout = new QGridLayout;
    // `edit` points at the member pointer itself, so the loop below can create each field and
    // store it in m_old, m_new or m_confirm. The position in the list is also the row in the
    // layout.
    struct Row {
        QString caption;
        QString name;
        QLineEdit **edit;
    };
    const QList<Row> rows = {{QStringLiteral("输入原密码"), QStringLiteral("oldPasswordEdit"), &m_old},
                             {QStringLiteral("输入新密码"), QStringLiteral("newPasswordEdit"), &m_new},
                             {QStringLiteral("确认密码"), QStringLiteral("confirmPasswordEdit"), &m_confirm}};
    for (int i = 0; i < rows.size(); ++i) {
        layout->addWidget(caption(this, rows[i].caption), i, 0);
        *rows[i].edit = lineEdit(this, rows[i].name);
        (*rows[i].edit)->setEchoMode(QLineEdit::Password);
        layout->addWidget(*rows[i].edit, i, 1);
    }
    body()->addLayout(layout);
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("passwordOkButton"), QStringLiteral("确  认"));
    auto *cancel = flatButton(this, QStringLiteral("passwordCancelButton"), QStringLiteral("取  消"));
    addButtonRow({ok, cancel});
    connect(ok, &QPushButton::clicked, this, &PasswordPanel::change);
    connect(cancel, &QPushButton::clicked, this, &PasswordPanel::closePanel);
}

void PasswordPanel::change()
{
    LockPassword lock(context().settings);
    const Status changed = lock.change(m_old->text(), m_new->text(), m_confirm->text());
    // The fields are emptied whatever the outcome, but only after change() has been given their
    // texts, so no typed password stays in the panel.
    for (QLineEdit *edit : {m_old, m_new, m_confirm})
        edit->clear();
    if (!changed.ok()) {
        // The panel stays open after a failure, and all three entries have to be typed again.
        inform(changed.message());
        return;
    }
    inform(msg::kPasswordChanged);
    hide();
}

} // namespace fbqs::gui
