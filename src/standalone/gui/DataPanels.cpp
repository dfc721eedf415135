/*
 * Runs the panels that create the student database, fill it and correct it. Creating replaces the
 * file, and a test then reads it back into the grid. The entry choice leads to hand entry of
 * students or marks, or imports a workbook or a foreign table through one shared store step. To
 * show students, a panel opens the database, reads a Table and passes it to bind, which also
 * decides whether edits go back to the database. Adding, deleting and totalling work on the
 * database itself and read the table again afterwards, so the grid follows.
 */
#include "gui/DataPanels.h"

#include "gui/MainWindow.h"
#include "gui/Ui.h"
#include "logic/ForeignDb.h"
#include "logic/Messages.h"
#include "logic/NumberIncrement.h"
#include "logic/RecordModel.h"
#include "logic/Statistics.h"
#include "logic/StudentDb.h"
#include "logic/Students.h"
#include "logic/WorkbookIo.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>

namespace fbqs::gui {

namespace {

// Binds `table` to the grid's model, editable through the panel's connection when asked.
void bind(fbqs::RecordModel &model, const Table &table, fbqs::StudentDb *db, bool editable)
{
    model.setTable(table);
    // The column specs are built from the headers of the table just set, so both describe the same
    // columns. Without a db the model gets no write-back, even when editing is asked for.
    if (editable && db)
        model.enableWriteBack(db->connection(), QStringLiteral("studscore"),
                              studentColumnSpecs(db->schema(), table.headers));
}

QString documentsPath(const QString &fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + fileName;
}

} // namespace

// ---- createPanel --------------------------------------------------------------------------------

CreatePanel::CreatePanel(MainWindow &main) : Panel(main, QStringLiteral("createPanel"), QStringLiteral("创建数据库"))
{
    auto *boxes = new QGridLayout;
    // These four and 总分 are shown ticked and disabled: the user sees that they belong to the
    // database but cannot leave them out, and create() does not read them.
    const QStringList fixed = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("班级")};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(fixed[i], this);
        box->setObjectName(QStringLiteral("fixedField%1").arg(i));
        box->setChecked(true);
        box->setEnabled(false);
        boxes->addWidget(box, 0, i);
    }
    m_school = new QCheckBox(QStringLiteral("原学校"), this);
    m_school->setObjectName(QStringLiteral("schoolField"));
    m_boarding = new QCheckBox(QStringLiteral("是否住宿"), this);
    m_boarding->setObjectName(QStringLiteral("boardingField"));
    boxes->addWidget(m_school, 0, 4);
    boxes->addWidget(m_boarding, 0, 5);
    auto *total = new QCheckBox(QStringLiteral("总分"), this);
    total->setObjectName(QStringLiteral("totalField"));
    total->setChecked(true);
    total->setEnabled(false);
    boxes->addWidget(total, 0, 6);
    const QStringList &subjects = allSubjects();
    // Row 0 holds the fixed and optional fields, so subjects start at row 1, seven to a row:
    // subject 9 lands at row 1 + 9 / 7 = 2, column 9 % 7 = 2. m_subjects keeps the order of
    // allSubjects(), and create() collects the ticked titles in that order.
    for (int i = 0; i < subjects.size(); ++i) {
        auto *box = new QCheckBox(subjects[i], this);
        box->setObjectName(QStringLiteral("subject%1").arg(i));
        m_subjects << box;
        boxes->addWidget(box, 1 + i / 7, i % 7);
    }
    auto *group = new QGroupBox(QStringLiteral("请选择数据库的字段"), this);
    group->setLayout(boxes);
    body()->addWidget(group);

    m_grid = addGrid(QStringLiteral("createdTableGrid"));

    auto *create = flatButton(this, QStringLiteral("createButton"), QStringLiteral("创建数据库"));
    m_test = flatButton(this, QStringLiteral("testButton"), QStringLiteral("测试数据库"));
    // Stays off until create() has succeeded; closePanel() switches it off again, so each visit to
    // the panel starts without a test.
    m_test->setEnabled(false);
    auto *back = flatButton(this, QStringLiteral("createBackButton"), QStringLiteral("返  回"));
    addButtonRow({create, m_test, back});
    connect(create, &QPushButton::clicked, this, &CreatePanel::create);
    connect(m_test, &QPushButton::clicked, this, &CreatePanel::test);
    connect(back, &QPushButton::clicked, this, &CreatePanel::closePanel);
}

void CreatePanel::closePanel()
{
    Panel::closePanel();
    m_test->setEnabled(false);
}

// Gathers the ticked options and replaces the database file. Declining the question ends it before
// anything is touched, and a failed creation ends with the reason, without reaching the line that
// enables the test.
void CreatePanel::create()
{
    if (!context().dialogs.ask(msg::kCreateConfirmTitle, msg::kCreateConfirm))
        return;
    CreateOptions options;
    options.school = m_school->isChecked();
    options.boarding = m_boarding->isChecked();
    for (QCheckBox *box : m_subjects)
        if (box->isChecked())
            options.subjects << box->text();
    // The file is replaced: nothing may keep it open.
    main().releaseConnections();
    const Status created = createDatabase(context().dir, options);
    if (!created.ok()) {
        warn(created.message());
        return;
    }
    inform(msg::kCreated);
    m_test->setEnabled(true);
}

// Proves the new file by using it: the check, the opening and the reading of the students must all
// succeed, and a failure in any of them gives the same message. The rows are bound without
// write-back, since this grid is for looking only.
void CreatePanel::test()
{
    const Status tested = testDatabase(context().dir);
    if (!tested.ok() || !openDb()) {
        warn(msg::kTestFailed);
        return;
    }
    const Result<Table> table = readStudents(*db());
    if (!table.ok()) {
        warn(msg::kTestFailed);
        return;
    }
    bind(*model(), *table.value, db(), false);
    inform(msg::kTestOk);
}

// ---- entryChoicePanel ---------------------------------------------------------------------------

EntryChoicePanel::EntryChoicePanel(MainWindow &main, BasicEntryPanel &basic, MarksPanel &marks)
    : Panel(main, QStringLiteral("entryChoicePanel"), QStringLiteral("输入数据"), QRect(tw(2400), tw(600), tw(5400), tw(3600))),
      m_basic(basic), m_marks(marks)
{
    body()->addWidget(caption(this, QStringLiteral("手工输入（先输入基本资料）")));
    m_basicOption = new QRadioButton(QStringLiteral("基本资料（1）"), this);
    m_basicOption->setObjectName(QStringLiteral("basicOption"));
    // Radio buttons with a common parent exclude each other, so with one checked from the start
    // run() finds exactly one of the four chosen.
    m_basicOption->setChecked(true);
    m_marksOption = new QRadioButton(QStringLiteral("输入成绩（2）"), this);
    m_marksOption->setObjectName(QStringLiteral("marksOption"));
    body()->addWidget(m_basicOption);
    body()->addWidget(m_marksOption);
    body()->addWidget(caption(this, QStringLiteral("数据导入（必须和数据库字段相同）")));
    m_workbookOption = new QRadioButton(QStringLiteral(" 导入EXCEL文件*.xls"), this);
    m_workbookOption->setObjectName(QStringLiteral("workbookOption"));
    m_databaseOption = new QRadioButton(QStringLiteral(" 导入Access文件*.mdb"), this);
    m_databaseOption->setObjectName(QStringLiteral("databaseOption"));
    body()->addWidget(m_workbookOption);
    body()->addWidget(m_databaseOption);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("importProgress"));
    m_progress->setValue(5);
    // Hidden until an import starts; both import methods put it back to 5 before showing it.
    m_progress->hide();
    body()->addWidget(m_progress);
    m_status = caption(this, {}, QStringLiteral("importStatus"));
    body()->addWidget(m_status);
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("entryOkButton"), QStringLiteral("确  定"));
    auto *back = flatButton(this, QStringLiteral("entryBackButton"), QStringLiteral("返  回"));
    addButtonRow({ok, back});
    connect(ok, &QPushButton::clicked, this, &EntryChoicePanel::run);
    connect(back, &QPushButton::clicked, this, &EntryChoicePanel::closePanel);
}

// The schema is read first, so a database that cannot be read stops all four choices with one
// message. The two entry panels take this panel's place, hence hide(); the imports stay here
// because they report through its progress bar and status line.
void EntryChoicePanel::run()
{
    const Result<Schema> schema = readSchema(context().dir);
    if (!schema.ok()) {
        warn(schema.message());
        return;
    }
    if (m_basicOption->isChecked()) {
        m_basic.start(schema.value->kind());
        hide();
    } else if (m_marksOption->isChecked()) {
        m_marks.start(false);
        hide();
    } else if (m_workbookOption->isChecked()) {
        importWorkbook();
    } else if (m_databaseOption->isChecked()) {
        importDatabase();
    }
}

// Opens the database before reading the workbook, because the block is read against the database's
// schema. Declining the question or choosing no file ends the import before the status line or the
// bar changes.
void EntryChoicePanel::importWorkbook()
{
    if (!context().dialogs.ask(msg::kTitleProgram, msg::kImportConfirm))
        return;
    const QString path = context().dialogs.openFileName(QStringLiteral("导入EXCEL文件"),
                                                        QStringLiteral("所有excel文件 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    if (!openDb())
        return;
    m_status->setText(msg::kImporting);
    m_progress->setValue(5);
    m_progress->show();
    const Result<ImportBlock> block = readImportBlock(path, db()->schema());
    if (!block.ok()) {
        failImport(block.message());
        return;
    }
    m_progress->setValue(10);
    store(block.value->rows, block.value->unmatched);
}

// Reads the whole foreign table before opening this database, so a failed read or an empty table
// ends the import with the students untouched.
void EntryChoicePanel::importDatabase()
{
    const QString path = context().dialogs.openFileName(
        QStringLiteral("导入数据库文件"), QStringLiteral("所有数据库文件 (*.mdb *.accdb *.db *.sqlite *.sqlite3)"));
    if (path.isEmpty())
        return;
    const std::optional<QString> table = context().dialogs.askText(msg::kTitleProgram, msg::kAskTableName, false);
    if (!table)
        return;
    m_status->setText(msg::kImporting);
    m_progress->setValue(5);
    m_progress->show();
    // Filled by readForeignTable with the table's column names, which later decide between
    // matching by name and by position.
    QStringList names;
    const Result<QList<QStringList>> rows =
        readForeignTable(path, *table, {}, [this](int percent) { m_progress->setValue(percent); }, &names);
    if (!rows.ok()) {
        failImport(rows.message());
        return;
    }
    // A read can succeed and still bring no rows; storing that would replace the students with
    // nothing.
    if (rows.value->isEmpty()) {
        failImport(QStringLiteral("表“%1”中没有任何记录。").arg(table->trimmed()) + msg::kNothingChanged);
        return;
    }
    if (!openDb())
        return;
    // Columns named as this database's (another 分班巧手 database) are matched by name, whatever
    // its field list; a table named otherwise is taken by position.
    const TitleMatch match = matchTitles(names, db()->schema());
    // A recognised number column decides it: the rows are then rearranged by the match and the
    // leftover titles reported. Without one the rows go on as they were read, and no title counts
    // as unmatched.
    if (match.hasNumber())
        store(arrangeRows(*rows.value, match), match.unmatched);
    else
        store(*rows.value, {});
}

// Common end of a failed import: releases the connection and puts the status line and the bar back
// to idle before giving the reason.
void EntryChoicePanel::failImport(const QString &reason)
{
    releaseConnection();
    m_status->clear();
    m_progress->hide();
    warn(reason);
}

// Shared last step of both imports. `rows` replace the students, `unmatched` holds the titles that
// found no field, and `problems` is filled while the rows are stored. The count is reported first,
// then whatever was left out.
void EntryChoicePanel::store(const QList<QStringList> &rows, const QStringList &unmatched)
{
    ImportProblems problems;
    const ProgressFn progress = [this](int percent) {
        m_progress->setValue(percent);
        // Lets the bar repaint while the rows are being stored. User input is held back, so a
        // click cannot start a second import or close the panel in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const Result<int> stored = replaceStudents(*db(), rows, progress, &problems);
    // Released on success and failure alike, before any message is shown.
    releaseConnection();
    if (!stored.ok()) {
        failImport(stored.message());
        return;
    }
    m_progress->setValue(100);
    inform(msg::kTotalsSaved);
    m_status->setText(QStringLiteral("已导入") + QString::number(*stored.value) + QStringLiteral("条记录。"));
    // What was left out, so that nothing goes missing unnoticed.
    QStringList notes;
    if (!unmatched.isEmpty())
        notes << msg::unmatchedTitles(unmatched);
    if (!problems.isEmpty())
        notes << describeImportProblems(problems);
    // Both kinds of note go into a single message, and there is none when nothing was left out.
    if (!notes.isEmpty())
        inform(notes.join(QLatin1Char('\n')));
}

// ---- basicEntryPanel ----------------------------------------------------------------------------

BasicEntryPanel::BasicEntryPanel(MainWindow &main) : Panel(main, QStringLiteral("basicEntryPanel"), QStringLiteral("基本资料"))
{
    auto *fields = new QGridLayout;
    m_number = lineEdit(this, QStringLiteral("numberEdit"));
    m_name = lineEdit(this, QStringLiteral("nameEdit"));
    m_gender = lineEdit(this, QStringLiteral("genderEdit"));
    m_school = lineEdit(this, QStringLiteral("schoolEdit"));
    m_boarder = lineEdit(this, QStringLiteral("boarderEdit"), QStringLiteral("否"));
    m_boarderCaption = caption(this, QStringLiteral("是否住校"));
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("学号"), m_number},
                                                      {QStringLiteral("姓名"), m_name},
                                                      {QStringLiteral("性别"), m_gender},
                                                      {QStringLiteral("考生单位"), m_school}};
    // Each caption and its field take two columns, 2i and 2i + 1, so the four pairs fill columns 0
    // to 7 and the boarder pair follows at 8 and 9.
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(caption(this, rows[i].first), 0, 2 * i);
        fields->addWidget(rows[i].second, 0, 2 * i + 1);
    }
    fields->addWidget(m_boarderCaption, 0, 8);
    fields->addWidget(m_boarder, 0, 9);
    m_boarder->setMaximumWidth(tw(600));
    body()->addLayout(fields);
    // All five fields pass their keys through eventFilter(), which turns Enter into a step to the
    // next field.
    for (QLineEdit *edit : {m_number, m_name, m_gender, m_school, m_boarder})
        edit->installEventFilter(this);

    m_grid = addGrid(QStringLiteral("basicGrid"));

    auto *buttons = new QHBoxLayout;
    m_count = caption(this, {}, QStringLiteral("basicCount"));
    buttons->addWidget(m_count);
    buttons->addStretch();
    buttons->addWidget(caption(this, QStringLiteral("输入学号→删除 ")));
    auto *add = flatButton(this, QStringLiteral("addStudentButton"), QStringLiteral("添  加"));
    auto *remove = flatButton(this, QStringLiteral("removeStudentButton"), QStringLiteral("删  除"));
    auto *back = flatButton(this, QStringLiteral("basicBackButton"), QStringLiteral("返  回"));
    buttons->addWidget(remove);
    buttons->addWidget(add);
    buttons->addWidget(back);
    body()->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &BasicEntryPanel::add);
    connect(remove, &QPushButton::clicked, this, &BasicEntryPanel::remove);
    connect(back, &QPushButton::clicked, this, &BasicEntryPanel::closePanel);
}

// Fits the form to the database's kind: 2 disables the school field, 1 hides the boarder field
// with its caption, and other values leave both in use. The kind is kept because Enter in the
// gender field has to skip a disabled school field.
void BasicEntryPanel::start(int kind)
{
    m_kind = kind;
    m_school->setEnabled(kind != 2);
    m_boarder->setVisible(kind != 1);
    m_boarderCaption->setVisible(kind != 1);
    main().showPanel(this);
    refresh();
    m_number->setFocus();
}

// Loads the students again from the database. The model is cleared first, so a failed opening or
// reading leaves an empty grid instead of outdated rows.
void BasicEntryPanel::refresh()
{
    model()->clear();
    if (!openDb())
        return;
    const Result<Table> table = readStudents(*db());
    if (!table.ok()) {
        warn(table.message());
        return;
    }
    bind(*model(), *table.value, db(), false);
    m_count->setText(QStringLiteral("共有") + QString::number(table.value->rows.size()) + QStringLiteral("条记录"));
}

void BasicEntryPanel::add()
{
    const QString number = m_number->text();
    // Twelve characters pass; thirteen are refused and the field is emptied for a new try.
    if (number.size() > 12) {
        inform(msg::kNumberTooLong);
        m_number->clear();
        m_number->setFocus();
        return;
    }
    if (number.isEmpty()) {
        context().dialogs.message(Dialogs::Icon::Information, msg::kTitleProgram, msg::kNumberEmpty);
        m_name->setFocus();
        return;
    }
    if (!ensureDb())
        return;
    // The values go by position: number, name, gender, school, boarder. A disabled or hidden field
    // is still passed, with whatever text it holds.
    const Status added = addStudent(*db(), {number, m_name->text(), m_gender->text(), m_school->text(), m_boarder->text()});
    if (!added.ok()) {
        // After a refusal the typed values stay in the fields, so they can be corrected and added
        // again.
        inform(added.message());
        refresh();
        return;
    }
    refresh();
    // Prepares the next student: the number moves on, name and gender are emptied, and school and
    // boarder keep their values for reuse. The school text is selected, so typing replaces it.
    m_number->setText(nextNumber(number));
    m_name->clear();
    m_gender->clear();
    m_school->selectAll();
    m_name->setFocus();
}

// Deletes by the number field alone. There are three outcomes: an error, false when no record had
// that number, and true, which needs no message. The grid is loaded again after each of them.
void BasicEntryPanel::remove()
{
    if (!ensureDb())
        return;
    const Result<bool> deleted = deleteStudent(*db(), m_number->text());
    if (!deleted.ok())
        warn(deleted.message());
    else if (!*deleted.value)
        inform(msg::kNoSuchRecord);
    refresh();
}

// Makes Enter walk through the form in the order number, name, gender, school, boarder, and add
// the student from the last field in use. Returning true keeps the handled key from the field
// itself.
bool BasicEntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return Panel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The filter runs before the field takes the key, so the size is that of the text already
    // there: with 否 in the field a further key passes, with two characters the next typed key
    // empties the field and is swallowed.
    if (watched == m_boarder && !enter && !key->text().isEmpty() && m_boarder->text().size() > 1) {
        inform(msg::kBoarderYesNo);
        m_boarder->clear();
        m_boarder->setFocus();
        return true;
    }
    if (!enter)
        return Panel::eventFilter(watched, event);
    if (watched == m_number) {
        m_name->setFocus();
    } else if (watched == m_name) {
        m_gender->setFocus();
    } else if (watched == m_gender) {
        (m_kind == 2 ? m_boarder : m_school)->setFocus();
    } else if (watched == m_school) {
        // With the boarder field hidden the school is the last field, so Enter adds the student
        // here.
        if (m_boarder->isVisible()) {
            m_boarder->setFocus();
        } else {
            add();
            m_name->setFocus();
        }
    } else if (watched == m_boarder) {
        add();
        m_name->setFocus();
    }
    return true;
}

// ---- marksPanel ---------------------------------------------------------------------------------

MarksPanel::MarksPanel(MainWindow &main) : Panel(main, QStringLiteral("marksPanel"), QStringLiteral("成绩输入"))
{
    auto *top = new QHBoxLayout;
    m_hint = caption(this, QStringLiteral("请在表中直接修改，修改后敲回车存盘!!"), QStringLiteral("marksHint"));
    m_hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    m_hint->installEventFilter(this);
    m_surname = lineEdit(this, QStringLiteral("surnameEdit"));
    m_surname->setPlaceholderText(QStringLiteral("请输入姓氏"));
    m_surname->setMaximumWidth(tw(1500));
    m_find = flatButton(this, QStringLiteral("findSurnameButton"), QStringLiteral("查  找"));
    top->addWidget(m_hint);
    top->addStretch();
    top->addWidget(m_surname);
    top->addWidget(m_find);
    body()->addLayout(top);

    m_grid = addGrid(QStringLiteral("marksGrid"));
    m_grid->installEventFilter(this);
    connect(model(), &fbqs::RecordModel::refused, this, [this](const QString &text) { warn(text); });
    // Enter inside a cell editor does not come to the grid as a key press. The delegate commits
    // the value and closes the editor with SubmitModelCache, which is the sign to move on; Escape
    // and Tab close it with other hints and are left alone.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    moveAfterEnter();
            });

    auto *buttons = new QHBoxLayout;
    m_down = new QRadioButton(QStringLiteral("纵向输入"), this);
    m_down->setObjectName(QStringLiteral("enterMovesDown"));
    m_down->setChecked(true);
    m_right = new QRadioButton(QStringLiteral("横向输入"), this);
    m_right->setObjectName(QStringLiteral("enterMovesRight"));
    m_right->installEventFilter(this);
    m_enterHint = caption(this, QStringLiteral("敲回车可以向下移动光标"), QStringLiteral("enterHint"));
    // clicked is not emitted by setChecked(), so code that switches the direction itself has to
    // set the hint text too, as closePanel() and eventFilter() do.
    connect(m_right, &QRadioButton::clicked, this,
            [this] { m_enterHint->setText(QStringLiteral("敲回车可以向右移动光标")); });
    connect(m_down, &QRadioButton::clicked, this,
            [this] { m_enterHint->setText(QStringLiteral("敲回车可以向下移动光标")); });
    buttons->addWidget(m_down);
    buttons->addWidget(m_right);
    buttons->addWidget(m_enterHint);
    buttons->addStretch();
    m_save = flatButton(this, QStringLiteral("saveMarksButton"), QStringLiteral("保  存"));
    m_statistics = flatButton(this, QStringLiteral("statisticsButton"), QStringLiteral("信息统计"));
    m_statisticsOut = flatButton(this, QStringLiteral("statisticsOutputButton"), QStringLiteral("统计输出"));
    m_statisticsOut->setEnabled(false);
    m_returnMarks = flatButton(this, QStringLiteral("marksBackButton"), QStringLiteral("返  回"));
    m_returnEdit = flatButton(this, QStringLiteral("editBackButton"), QStringLiteral("返  回"));
    // The two return buttons share this row and both close the panel; start() shows the one that
    // fits the mode.
    for (QPushButton *button : {m_save, m_statistics, m_statisticsOut, m_returnMarks, m_returnEdit})
        buttons->addWidget(button);
    body()->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &MarksPanel::saveTotals);
    connect(m_find, &QPushButton::clicked, this, &MarksPanel::find);
    connect(m_statistics, &QPushButton::clicked, this, &MarksPanel::showStatistics);
    connect(m_statisticsOut, &QPushButton::clicked, this, &MarksPanel::exportStatistics);
    connect(m_returnMarks, &QPushButton::clicked, this, &MarksPanel::closePanel);
    connect(m_returnEdit, &QPushButton::clicked, this, &MarksPanel::closePanel);
}

// One panel serves two jobs. Editing shows the surname search, the hint and its own return button,
// while mark entry shows the save button; the statistics buttons serve both. Starting in edit mode
// also brings back a hint the user had clicked away.
void MarksPanel::start(bool editMode)
{
    m_editMode = editMode;
    setTitle(editMode ? QStringLiteral("编辑调整") : QStringLiteral("成绩输入"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_surname, m_hint, m_find, m_returnEdit})
        w->setVisible(editMode);
    m_save->setVisible(!editMode);
    m_returnMarks->setVisible(!editMode);
    main().showPanel(this);
    // Edit mode lists the students by class, mark entry in stored order.
    bindStudents(editMode);
}

// Mark entry falls back to moving down for its next use; edit mode leaves the chosen direction as
// it is.
void MarksPanel::closePanel()
{
    Panel::closePanel();
    if (!m_editMode) {
        m_down->setChecked(true);
        m_enterHint->setText(QStringLiteral("敲回车可以向下移动光标"));
    }
}

// Shows all students with write-back on. Clearing comes first, so that a failure leaves an empty
// grid and not the statistics or search result shown before.
void MarksPanel::bindStudents(bool byClass)
{
    model()->clear();
    // 统计输出 writes the statistics, so it only offers itself while the grid shows them.
    m_statisticsOut->setEnabled(false);
    if (!openDb())
        return;
    const Result<Table> table = readStudents(*db(), byClass ? StudentOrder::ByClass : StudentOrder::Stored);
    if (!table.ok()) {
        warn(table.message());
        return;
    }
    bind(*model(), *table.value, db(), true);
}

// The totals are computed in the database, not in the grid, so the students are bound again to
// show them. Passing m_editMode keeps the row order of the current mode.
void MarksPanel::saveTotals()
{
    if (!ensureDb())
        return;
    const Status totals = computeTotals(*db());
    if (!totals.ok()) {
        warn(totals.message());
        return;
    }
    bindStudents(m_editMode);
    inform(msg::kTotalsSaved);
}

// Narrows the grid to the students found by surname. They are bound with write-back like the full
// list, so marks can be corrected right in the search result.
void MarksPanel::find()
{
    model()->clear();
    m_statisticsOut->setEnabled(false);
    if (!openDb())
        return;
    const Result<Table> table = findBySurname(*db(), m_surname->text());
    if (!table.ok()) {
        warn(table.message());
        return;
    }
    bind(*model(), *table.value, db(), true);
    inform(QStringLiteral("共找到") + QString::number(table.value->rows.size())
           + QStringLiteral(" 条记录，修改后敲回车存盘！"));
}

// Keeps the statistics in m_statisticsTable as well as showing them, which lets the output work
// without reading the grid. The output button is enabled only after a successful read.
void MarksPanel::showStatistics()
{
    model()->clear();
    m_statisticsOut->setEnabled(false);
    if (!openDb())
        return;
    const Result<Table> table = readStatistics(*db());
    if (!table.ok()) {
        inform(table.message());
        return;
    }
    m_statisticsTable = *table.value;
    // Set without bind(), because these rows are statistics and not student records to be written
    // back.
    model()->setTable(m_statisticsTable);
    m_statisticsOut->setEnabled(true);
}

// Works on a copy of the kept table, so shortening the titles for the sheet leaves the original
// headers intact for another output. 语文平均分, for example, loses its last three characters and
// becomes 语文.
void MarksPanel::exportStatistics()
{
    const QString path = context().dialogs.saveWorkbookName(
        QStringLiteral("统计输出"), documentsPath(msg::kStatisticsSheetTitle + QStringLiteral(".xls")));
    if (path.isEmpty())
        return;
    // The table 信息统计 made, whatever the grid shows by now.
    Table table = m_statisticsTable;
    // Column titles as the sheet shows them: the subjects without the 平均分 suffix.
    for (QString &header : table.headers)
        if (header.endsWith(QStringLiteral("平均分")))
            header.chop(3);
    const Status written = writeTableWorkbook(path, table, {QStringLiteral("Sheet1"), msg::kStatisticsSheetTitle, 1});
    if (!written.ok()) {
        warn(written.message());
        return;
    }
    context().dialogs.showFile(path);
}

// Goes one cell right or down and stops at the edge without wrapping: with 30 rows, row 29 gives
// min(30, 29) = 29, so the cursor stays. Without a current cell, as in an empty grid, nothing
// happens.
void MarksPanel::moveAfterEnter()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = m_right->isChecked()
        ? model()->index(current.row(), std::min(current.column() + 1, model()->columnCount() - 1))
        : model()->index(std::min(current.row() + 1, model()->rowCount() - 1), current.column());
    m_grid->setCurrentIndex(next);
}

bool MarksPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click puts the hint away until the panel is next started in edit mode.
    if (watched == m_hint && event->type() == QEvent::MouseButtonPress) {
        m_hint->hide();
        return true;
    }
    // Double-clicking 横向输入 returns to moving down. The first click has already checked that
    // button; swallowing the second press keeps its release from checking it once more.
    if (watched == m_right && event->type() == QEvent::MouseButtonDblClick) {
        m_down->setChecked(true);
        m_enterHint->setText(QStringLiteral("敲回车可以向下移动光标"));
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // While a cell is edited its editor has the keys; here the grid itself has them.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The same step as after an edit, so Enter moves alike whether or not a cell was being
            // edited.
            moveAfterEnter();
            return true;
        }
    }
    return Panel::eventFilter(watched, event);
}

} // namespace fbqs::gui
