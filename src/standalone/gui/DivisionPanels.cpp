/*
 * Takes the user from the choice of a division scheme to classes that are dealt and shown in a
 * grid. Four schemes go straight to the division panel, and two pass through a panel that asks for
 * a ratio or a subject first; on all these routes the method is put into the shared
 * DivisionSession before ready() is called, and loading comes before dividing. The fast/slow and
 * boarding schemes leave the session alone and deal in two steps through functions that are given
 * the database directory. Buttons are enabled and disabled to keep these orders. Each route ends
 * by offering statistics, which show below a grid whose height is limited for as long as they need
 * the room.
 */
#include "gui/DivisionPanels.h"

#include "gui/MainWindow.h"
#include "gui/Ui.h"
#include "logic/Messages.h"
#include "logic/RangeDealing.h"
#include "logic/RecordModel.h"
#include "logic/Statistics.h"
#include "logic/StudentDb.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

namespace fbqs::gui {

namespace {

// Grid heights while the statistics show below them, and at rest (no limit).
constexpr int kShrunkGridHeight = tw(2400);
constexpr int kFullGridHeight = QWIDGETSIZE_MAX;

// Makes a step's progress bar, hidden until the step runs. QProgressBar counts from 0 to 100 by
// default, so the starting value of 5 shows a small filled piece as soon as the bar appears.
QProgressBar *progressBar(QWidget *parent, const QString &name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setValue(5);
    bar->setMaximumHeight(tw(220));
    bar->hide();
    return bar;
}

// Turns a bar into the callback that the dealing functions report their percentage to. The work
// runs on the GUI thread, so the bar repaints only because events are processed here. User input
// is held back meanwhile: otherwise a second click could start a step inside the running one. The
// callback keeps the bare pointer and must not outlive the bar.
ProgressFn progressTo(QProgressBar *bar)
{
    return [bar](int percent) {
        bar->setValue(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// Shows a refusal with the title its message has. Nothing was dealt, so the step's progress
// bar, when given, goes out of sight again.
void refuse(Dialogs &dialogs, const QString &text, QProgressBar *bar = nullptr)
{
    if (bar)
        bar->hide();
    // The refusal is recognised by its text, so the class-count question gets its own icon and
    // title only while the logic returns exactly msg::kAskClassCount.
    if (text == msg::kAskClassCount)
        dialogs.message(Dialogs::Icon::Question, msg::kTitleQuestion, text);
    else
        dialogs.message(Dialogs::Icon::Information, msg::kTitleInfo, text);
}

} // namespace

// ---- schemePanel --------------------------------------------------------------------------------

SchemePanel::SchemePanel(MainWindow &main, DivisionPanel &division, RatioPanel &ratio, SubjectPanel &subject,
                         FastSlowPanel &fastSlow, BoardingPanel &boarding)
    : Panel(main, QStringLiteral("schemePanel"), QStringLiteral("分班方案"), QRect(tw(2400), tw(300), tw(5400), tw(4400))),
      m_division(division), m_ratio(ratio), m_subject(subject), m_fastSlow(fastSlow), m_boarding(boarding)
{
    // The first string is the button's object name and also the key by which take() tells the
    // schemes apart; renaming one here means changing it there too. The second string is the
    // caption, which take() passes on as the method's name for the four direct schemes.
    const QList<QPair<QString, QString>> options = {
        {QStringLiteral("byTotalOption"), QStringLiteral("绝对按总分")},
        {QStringLiteral("balancedSubjectsOption"), QStringLiteral("按总分均衡各科成绩")},
        {QStringLiteral("gendersOption"), QStringLiteral("按总分均男女")},
        {QStringLiteral("boardersOption"), QStringLiteral("按总分均衡住宿生")},
        {QStringLiteral("doubleSOption"), QStringLiteral("双S式分班")},
        {QStringLiteral("singleSubjectOption"), QStringLiteral("按单科成绩")},
        {QStringLiteral("fastSlowOption"), QStringLiteral("分快慢班")},
        {QStringLiteral("boardingSplitOption"), QStringLiteral("住宿生单分")},
    };
    auto *layout = new QGridLayout;
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options[i].second, this);
        option->setObjectName(options[i].first);
        m_options << option;
        // Fills column by column: the row is i % 4 and the column i / 4, so option 5
        // (singleSubjectOption) lands in row 1 of the second column.
        layout->addWidget(option, i % 4, i / 4);
    }
    // Radio buttons with the same parent exclude one another, so with one checked from the start
    // take() finds exactly one choice.
    m_options.front()->setChecked(true);
    body()->addLayout(layout);
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("schemeOkButton"), QStringLiteral("确  定"));
    auto *back = flatButton(this, QStringLiteral("schemeBackButton"), QStringLiteral("返  回"));
    addButtonRow({ok, back});
    connect(ok, &QPushButton::clicked, this, &SchemePanel::take);
    connect(back, &QPushButton::clicked, this, &SchemePanel::closePanel);
}

// Records the chosen scheme and opens the panel that carries it on. This panel hides once the next
// one has been opened, so a subject panel that can't be prepared leaves the user here to choose
// again.
void SchemePanel::take()
{
    // Opening serves as a test that the database can be used before a scheme is taken. Nothing
    // below reads through this connection, so it is released at once.
    if (!openDb())
        return;
    releaseConnection();
    QString chosen;
    for (QRadioButton *option : m_options)
        if (option->isChecked())
            chosen = option->objectName();
    context().scheme = chosen;
    DivisionSession &session = context().session;
    // These four methods need no further input before the division panel, so the session gets them
    // right here. The ratio and subject schemes are missing from the map because their own panels
    // call choose() once the extra value is known; the last two schemes don't use the session.
    const QMap<QString, Method> direct = {{QStringLiteral("byTotalOption"), Method::ByTotal},
                                          {QStringLiteral("gendersOption"), Method::Genders},
                                          {QStringLiteral("boardersOption"), Method::Boarders},
                                          {QStringLiteral("doubleSOption"), Method::DoubleS}};
    if (direct.contains(chosen)) {
        // Double S is the one method whose count box asks for groups instead of classes. The flag
        // changes the caption in ready() and brings up the help text once the division panel is
        // open.
        const bool doubleS = chosen == QStringLiteral("doubleSOption");
        session.choose(direct.value(chosen));
        m_division.ready(findChild<QRadioButton *>(chosen)->text(), doubleS);
        hide();
        if (doubleS)
            context().dialogs.message(Dialogs::Icon::Information, msg::kTitleInfo, msg::kDoubleSHelp);
    } else if (chosen == QStringLiteral("balancedSubjectsOption")) {
        main().showPanel(&m_ratio);
        hide();
    } else if (chosen == QStringLiteral("singleSubjectOption")) {
        // prepare() must come before the panel is shown, since it fits the buttons to the subjects
        // of the current database. On failure it has already warned the user.
        if (m_subject.prepare()) {
            main().showPanel(&m_subject);
            hide();
        }
    } else if (chosen == QStringLiteral("fastSlowOption")) {
        m_fastSlow.start();
        hide();
    } else if (chosen == QStringLiteral("boardingSplitOption")) {
        m_boarding.start();
        hide();
    }
}

// ---- ratioPanel ---------------------------------------------------------------------------------

RatioPanel::RatioPanel(MainWindow &main, DivisionPanel &division)
    : Panel(main, QStringLiteral("ratioPanel"), QStringLiteral("优生比例"), QRect(tw(2400), tw(900), tw(5400), tw(2600))),
      m_division(division)
{
    auto *row = new QHBoxLayout;
    row->addWidget(caption(this, QStringLiteral("优生比例：")));
    m_ratio = lineEdit(this, QStringLiteral("ratioEdit"), QStringLiteral("10"));
    m_ratio->setMaximumWidth(tw(900));
    row->addWidget(m_ratio);
    row->addWidget(caption(this, QStringLiteral("直接输入数字，不要输百分号 %")));
    row->addStretch();
    body()->addLayout(row);
    body()->addWidget(caption(this, QStringLiteral("提示：优生比例建议不低于10%。")));
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("ratioOkButton"), QStringLiteral("确  定"));
    auto *back = flatButton(this, QStringLiteral("ratioBackButton"), QStringLiteral("返  回"));
    addButtonRow({ok, back});
    connect(ok, &QPushButton::clicked, this, &RatioPanel::take);
    connect(back, &QPushButton::clicked, this, &RatioPanel::closePanel);
}

// Checks the typed ratio, and only then sets the method. A refused text leaves the panel open and
// the session as it was, so the user can correct the entry.
void RatioPanel::take()
{
    // ratio.value may be read only after ok() has held, hence the return in the refusal branch.
    // The question icon is for the message that asks for a ratio; other refusals are plain
    // information.
    const Result<int> ratio = parseRatio(m_ratio->text());
    if (!ratio.ok()) {
        context().dialogs.message(ratio.message() == msg::kAskRatio ? Dialogs::Icon::Question
                                                                    : Dialogs::Icon::Information,
                                  msg::kTitleInfo, ratio.message());
        return;
    }
    context().session.choose(Method::BalancedSubjects, *ratio.value);
    hide();
    m_division.ready(QStringLiteral("按总分均衡各科成绩"));
}

// ---- subjectPanel -------------------------------------------------------------------------------

SubjectPanel::SubjectPanel(MainWindow &main, DivisionPanel &division)
    : Panel(main, QStringLiteral("subjectPanel"), QStringLiteral("方法：先按您所选的科目排序，然后再按S型分班"),
            QRect(tw(2400), tw(600), tw(5400), tw(3400))),
      m_division(division)
{
    auto *layout = new QGridLayout;
    // One button is made for each subject the program knows, all hidden, and prepare() later
    // reveals as many as the database has. They fill row by row, unlike those of the scheme panel:
    // button 5 sits in row 1, column 1, and button 12 starts row 3.
    for (int i = 0; i < allSubjects().size(); ++i) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("subjectOption%1").arg(i));
        option->hide();
        m_options << option;
        layout->addWidget(option, i / 4, i % 4);
    }
    body()->addLayout(layout);
    body()->addStretch();
    auto *ok = flatButton(this, QStringLiteral("subjectOkButton"), QStringLiteral("确  定"));
    auto *back = flatButton(this, QStringLiteral("subjectBackButton"), QStringLiteral("返  回"));
    addButtonRow({ok, back});
    connect(ok, &QPushButton::clicked, this, &SubjectPanel::take);
    connect(back, &QPushButton::clicked, this, &SubjectPanel::closePanel);
}

// Matches the buttons to the database's subjects by position: with six subjects, buttons 0 to 5
// get captions and show, and the rest are hidden and disabled. It runs at each choice of the
// scheme, so a changed schema is picked up. Returns false, after a warning, when the schema can't
// be read.
bool SubjectPanel::prepare()
{
    const Result<Schema> schema = readSchema(context().dir);
    if (!schema.ok()) {
        warn(schema.message());
        return false;
    }
    // Every subject gets a button, all thirteen if the database has them.
    const QStringList subjects = schema.value->subjects();
    for (int i = 0; i < m_options.size(); ++i) {
        QRadioButton *option = m_options[i];
        option->setVisible(i < subjects.size());
        // value(i) gives an empty string past the end of the list, so the surplus buttons lose any
        // caption from an earlier database.
        option->setText(subjects.value(i));
        option->setEnabled(i < subjects.size());
    }
    // Goes back to the first subject each time, which also clears a check left on a button that is
    // now hidden.
    if (!subjects.isEmpty())
        m_options.front()->setChecked(true);
    return true;
}

void SubjectPanel::take()
{
    QString subject;
    // The caption itself is the subject passed to the session. This loop has to run before hide(),
    // because isVisible() is false for the children of a hidden panel and no subject would be
    // found.
    for (QRadioButton *option : m_options)
        if (option->isVisible() && option->isChecked())
            subject = option->text();
    // The subject is the third argument; the 1 only fills the place where the ratio panel passes
    // its ratio.
    context().session.choose(Method::SingleSubject, 1, subject);
    hide();
    m_division.ready(QStringLiteral("按单科成绩（") + subject + QStringLiteral("）"));
}

// ---- divisionPanel ------------------------------------------------------------------------------

DivisionPanel::DivisionPanel(MainWindow &main) : Panel(main, QStringLiteral("divisionPanel"), QStringLiteral("开始分班"))
{
    auto *row = new QHBoxLayout;
    m_countCaption = caption(this, QStringLiteral("输入班级数"), QStringLiteral("classCountCaption"));
    m_count = lineEdit(this, QStringLiteral("classCountEdit"));
    m_count->setMaximumWidth(tw(900));
    m_load = flatButton(this, QStringLiteral("loadButton"), QStringLiteral("导入数据"));
    // Both buttons start disabled and are released in turn: ready() enables loading, and a
    // successful load() enables dividing.
    m_load->setEnabled(false);
    m_divide = flatButton(this, QStringLiteral("divideButton"), QStringLiteral("分  班   "));
    m_divide->setEnabled(false);
    auto *back = flatButton(this, QStringLiteral("divisionBackButton"), QStringLiteral("返  回"));
    m_status = caption(this, {}, QStringLiteral("divisionStatus"));
    m_status->setStyleSheet(QStringLiteral("color: #1d4582; font-weight: bold;"));
    m_status->hide();
    row->addWidget(m_countCaption);
    row->addWidget(m_count);
    row->addWidget(m_status);
    row->addStretch();
    row->addWidget(m_load);
    row->addWidget(m_divide);
    row->addWidget(back);
    body()->addLayout(row);
    m_progress = progressBar(this, QStringLiteral("divisionProgress"));
    body()->addWidget(m_progress);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("divisionGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(tw(270));
    // Mouse presses in an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    m_grid->viewport()->installEventFilter(this);
    body()->addWidget(m_grid, 1);
    // Takes the room the grid leaves while the statistics show below it.
    body()->addStretch(0);
    connect(m_load, &QPushButton::clicked, this, &DivisionPanel::load);
    // pressed comes before clicked, so the status already says that dividing is under way when
    // divide() takes over the thread. The former text is kept for divide() to put back if it is
    // refused.
    connect(m_divide, &QPushButton::pressed, this, [this] {
        m_statusBefore = m_status->text();
        m_status->setText(msg::kDividing);
        m_status->show();
    });
    connect(m_divide, &QPushButton::clicked, this, &DivisionPanel::divide);
    connect(back, &QPushButton::clicked, this, &DivisionPanel::closeFromReturn);
}

// Callers set the method in the session first, because load() and divide() work with whatever the
// session holds. Enabling the load button here is what allows another load after the previous one
// switched it off.
void DivisionPanel::ready(const QString &method, bool groups)
{
    setTitle(QStringLiteral("开始分班 —— ") + method);
    m_countCaption->setText(groups ? QStringLiteral("请输入组数") : QStringLiteral("输入班级数"));
    m_load->setEnabled(true);
    main().showPanel(this);
}

// Undoes what the statistics changed, hiding them and lifting the grid's height limit, before the
// panel closes. Otherwise the grid would still be low when the panel is next opened.
void DivisionPanel::closeFromReturn()
{
    main().hideStatistics();
    m_grid->setMaximumHeight(kFullGridHeight);
    closePanel();
}

// Loads the students through the session and shows them as they stand before the division. The
// count text goes along, so a count the session refuses stops the step here with the grid and
// buttons unchanged.
void DivisionPanel::load()
{
    DivisionSession &session = context().session;
    const Result<int> loaded = session.load(m_count->text());
    if (!loaded.ok()) {
        refuse(context().dialogs, loaded.message());
        return;
    }
    fillGrid(session.students());
    main().showPanel(this);
    m_status->setText(QStringLiteral("共有") + QString::number(*loaded.value) + QStringLiteral(" 条记录"));
    m_status->show();
    inform(msg::kLoaded);
    // The two buttons swap: dividing becomes possible, and loading again has to wait for the next
    // ready().
    m_divide->setEnabled(true);
    m_load->setEnabled(false);
}

// Deals the loaded students and shows the result. After a refusal the divide button stays enabled,
// so the user can correct the count and try again; after a success it is disabled until a new
// load.
void DivisionPanel::divide()
{
    m_progress->setValue(5);
    m_progress->show();
    DivisionSession &session = context().session;
    const Result<QList<StudentRec>> divided = session.divide(m_count->text(), progressTo(m_progress));
    if (!divided.ok()) {
        // Nothing was divided: the panel goes back to what it showed before.
        m_status->setText(m_statusBefore);
        refuse(context().dialogs, divided.message(), m_progress);
        return;
    }
    m_progress->setValue(100);
    fillGrid(*divided.value);
    if (context().dialogs.ask(msg::kTitleProgram, msg::kAskStatistics)) {
        // The count is parsed again from the box and its value read without an ok() test, so this
        // line relies on divide() having accepted the same text just before.
        const int count = *parseCount(m_count->text(), {}).value;
        m_grid->setMaximumHeight(kShrunkGridHeight);
        // The box may hold groups instead of classes, as with double S, so the session works out
        // the number of classes the statistics cover. The full height is passed along with the
        // grid so that its limit can be lifted later.
        main().showStatistics(session.statisticsClassCount(count), m_grid, kFullGridHeight);
    }
    m_divide->setEnabled(false);
    // Set last, so the status still reads as dividing while the question about statistics is open.
    m_status->setText(msg::kDivided);
}

// Rebuilds the whole grid from the records, once after loading and once after dividing. The
// schema's fields follow four fixed columns, so six fields make ten columns. If the schema can't
// be read, the grid still shows the four fixed ones.
void DivisionPanel::fillGrid(const QList<StudentRec> &students)
{
    const Result<Schema> schema = readSchema(context().dir);
    const QStringList fields = schema.ok() ? schema.value->fields() : QStringList();
    m_grid->clear();
    m_grid->setColumnCount(0);  // forgets the columns' order of the last filling
    m_grid->setColumnCount(int(fields.size()) + 4);
    m_grid->setRowCount(int(students.size()));
    m_grid->setHorizontalHeaderLabels(QStringList{QStringLiteral("学号"), QStringLiteral("姓名"),
                                                  QStringLiteral("性别"), QStringLiteral("班级")}
                                      + fields);
    for (int i = 0; i < students.size(); ++i) {
        const StudentRec &rec = students[i];
        // The order here must match the header labels above: four fixed cells, then the schema's
        // fields in the same order. The grid takes ownership of each item.
        QStringList cells = {rec.编号, rec.姓名, rec.性别, QString::number(rec.班级)};
        for (const QString &field : fields)
            cells << fieldText(rec, field);
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Marks take the room they need, so that more of them fit beside the name.
    m_grid->resizeColumnsToContents();
    // Only raises the width: a number column that needs more than the minimum keeps its fitted
    // size. This has to follow resizeColumnsToContents(), which would overwrite it.
    m_grid->setColumnWidth(0, std::max(m_grid->columnWidth(0), tw(1200)));
    m_grid->setColumnWidth(1, std::max(m_grid->columnWidth(1), tw(900)));
    // 总分 is what the division balances: it is shown beside 班级, never behind the scroll bar.
    showTotalBesideClass(m_grid);
}

bool DivisionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the grid gives it back its full height.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress)
        m_grid->setMaximumHeight(kFullGridHeight);
    // The press is not swallowed here but handed on to the base class, so restoring the height
    // need not cost the user the click.
    return Panel::eventFilter(watched, event);
}

// ---- fastSlowPanel ------------------------------------------------------------------------------

namespace {

// Puts a caption in column 0 and its edit box in column 1 of the given row, leaving the columns
// from 2 on free for the buttons the callers add.
QLineEdit *labelledEdit(QWidget *parent, QGridLayout *layout, int row, const QString &label, const QString &name)
{
    layout->addWidget(caption(parent, label), row, 0);
    QLineEdit *edit = lineEdit(parent, name);
    edit->setMaximumWidth(tw(1000));
    layout->addWidget(edit, row, 1);
    return edit;
}

} // namespace

FastSlowPanel::FastSlowPanel(MainWindow &main) : Panel(main, QStringLiteral("fastSlowPanel"), QStringLiteral("分快慢班"))
{
    auto *layout = new QGridLayout;
    m_minimum = labelledEdit(this, layout, 0, QStringLiteral("　　①　　输入快班总分的最低分"), QStringLiteral("fastMinimumEdit"));
    m_fastCount = labelledEdit(this, layout, 1, QStringLiteral("输入快班的班数"), QStringLiteral("fastCountEdit"));
    m_slowCount = labelledEdit(this, layout, 2, QStringLiteral("　　②　　输入慢班的班数"), QStringLiteral("slowCountEdit"));
    auto *fastButton = flatButton(this, QStringLiteral("fastOkButton"), QStringLiteral("确  定"));
    m_slowButton = flatButton(this, QStringLiteral("slowOkButton"), QStringLiteral("确  定"));
    m_slowButton->setEnabled(false);
    auto *back = flatButton(this, QStringLiteral("fastSlowBackButton"), QStringLiteral("返  回"));
    layout->addWidget(fastButton, 1, 2);
    layout->addWidget(m_slowButton, 2, 2);
    layout->addWidget(back, 2, 3);
    // The empty column 4 takes up the spare width, which keeps captions, boxes and buttons
    // together on the left.
    layout->setColumnStretch(4, 1);
    body()->addLayout(layout);
    m_progress = progressBar(this, QStringLiteral("fastSlowProgress"));
    body()->addWidget(m_progress);
    m_grid = addGrid(QStringLiteral("fastSlowGrid"));
    body()->addStretch(0);
    connect(fastButton, &QPushButton::clicked, this, &FastSlowPanel::fast);
    connect(m_slowButton, &QPushButton::clicked, this, &FastSlowPanel::slow);
    connect(back, &QPushButton::clicked, this, &FastSlowPanel::closePanel);
}

void FastSlowPanel::start()
{
    // Choosing the scheme again starts a new run: the fast step first, with its count open.
    m_fastCount->setReadOnly(false);
    m_slowButton->setEnabled(false);
    main().showPanel(this);
    rebind();
}

// Overrides the virtual closePanel() so that closing also removes the statistics and the grid's
// height limit. The base version is called by its qualified name, as a plain call would recurse.
void FastSlowPanel::closePanel()
{
    main().hideStatistics();
    m_grid->setMaximumHeight(kFullGridHeight);
    Panel::closePanel();
}

// Reads the students afresh into the grid. The dealing functions are given the directory, not this
// panel's model, so their classes appear only after a reread. Clearing first means that a failed
// opening or reading leaves an empty grid instead of outdated rows.
void FastSlowPanel::rebind()
{
    model()->clear();
    if (!openDb())
        return;
    const Result<Table> table = readStudents(*db(), StudentOrder::ByTotal);
    if (table.ok())
        model()->setTable(*table.value);
    showTotalBesideClass(m_grid);
}

// First step: deals the fast classes from the minimum total and the number of classes. Success
// opens the slow step; a refusal hides the bar and leaves the buttons and the grid as they were.
void FastSlowPanel::fast()
{
    m_progress->show();
    const Result<ClassRange> range =
        dealFastClasses(context().dir, m_minimum->text(), m_fastCount->text(), progressTo(m_progress));
    if (!range.ok()) {
        refuse(context().dialogs, range.message(), m_progress);
        return;
    }
    inform(fastMessage(*range.value));
    m_slowButton->setEnabled(true);
    // slow() reads this box again, so the number of fast classes is locked to the one just dealt
    // until start() opens a new run.
    m_fastCount->setReadOnly(true);
    rebind();
}

// Second step: deals the slow classes. It is given the minimum and the fast count as well as its
// own count, so it depends on the boxes of the first step still holding their values.
void FastSlowPanel::slow()
{
    m_progress->setValue(5);
    m_progress->show();
    const Result<ClassRange> range = dealSlowClasses(context().dir, m_minimum->text(), m_fastCount->text(),
                                                     m_slowCount->text(), progressTo(m_progress));
    if (!range.ok()) {
        refuse(context().dialogs, range.message(), m_progress);
        return;
    }
    rebind();
    m_progress->setValue(100);
    inform(slowMessage(*range.value));
    if (context().dialogs.ask(msg::kTitleProgram, msg::kAskStatistics)) {
        m_grid->setMaximumHeight(kShrunkGridHeight);
        // The last class number of the range is passed where divide() passes a number of classes,
        // so the statistics cover the fast classes too, not only those dealt in this step.
        main().showStatistics(range.value->last, m_grid, kFullGridHeight);
    }
}

// ---- boardingPanel ------------------------------------------------------------------------------

BoardingPanel::BoardingPanel(MainWindow &main) : Panel(main, QStringLiteral("boardingPanel"), QStringLiteral("住宿生单分"))
{
    auto *layout = new QGridLayout;
    m_boarderCount = labelledEdit(this, layout, 0, QStringLiteral("　　①　　输入住宿生班数"), QStringLiteral("boarderCountEdit"));
    m_dayCount = labelledEdit(this, layout, 1, QStringLiteral("　　②　　输入非住宿生班数"), QStringLiteral("dayCountEdit"));
    auto *boarderButton = flatButton(this, QStringLiteral("boarderOkButton"), QStringLiteral("确  定"));
    m_dayButton = flatButton(this, QStringLiteral("dayOkButton"), QStringLiteral("确  定"));
    // Stays off until boarders() succeeds, which keeps the two steps in order; start() switches it
    // off again for a new run.
    m_dayButton->setEnabled(false);
    auto *back = flatButton(this, QStringLiteral("boardingBackButton"), QStringLiteral("返  回"));
    layout->addWidget(boarderButton, 0, 2);
    layout->addWidget(m_dayButton, 1, 2);
    layout->addWidget(back, 1, 3);
    layout->setColumnStretch(4, 1);
    body()->addLayout(layout);
    m_progress = progressBar(this, QStringLiteral("boardingProgress"));
    body()->addWidget(m_progress);
    m_grid = addGrid(QStringLiteral("boardingGrid"));
    body()->addStretch(0);
    connect(boarderButton, &QPushButton::clicked, this, &BoardingPanel::boarders);
    connect(m_dayButton, &QPushButton::clicked, this, &BoardingPanel::dayStudents);
    connect(back, &QPushButton::clicked, this, &BoardingPanel::closePanel);
}

void BoardingPanel::start()
{
    // Choosing the scheme again starts a new run with the boarders' step.
    m_dayButton->setEnabled(false);
    main().showPanel(this);
    rebind(false);
}

// Leaves no statistics and no height limit behind, whichever caller closes the panel through the
// virtual method.
void BoardingPanel::closePanel()
{
    main().hideStatistics();
    m_grid->setMaximumHeight(kFullGridHeight);
    Panel::closePanel();
}

// Rereads the students, emptying the grid first so that a failure can't leave old rows on show.
// The order is by total at the start and after the boarders' step, and by class once the day
// students are dealt too.
void BoardingPanel::rebind(bool byClass)
{
    model()->clear();
    if (!openDb())
        return;
    const Result<Table> table = readStudents(*db(), byClass ? StudentOrder::ByClass : StudentOrder::ByTotal);
    if (table.ok())
        model()->setTable(*table.value);
    showTotalBesideClass(m_grid);
}

// First step: deals the boarders into their own classes. The day students' button is enabled only
// after success, and the reread shows the new classes.
void BoardingPanel::boarders()
{
    m_progress->show();
    const Result<ClassRange> range = dealBoarderClasses(context().dir, m_boarderCount->text(), progressTo(m_progress));
    if (!range.ok()) {
        refuse(context().dialogs, range.message(), m_progress);
        return;
    }
    m_dayButton->setEnabled(true);
    m_progress->setValue(100);
    inform(boarderMessage(*range.value));
    rebind(false);
}

// Second step: deals the remaining students. The boarders' class count is read from its box again
// and passed along with the day count. The grid is reread before the message and the question, so
// the finished classes are already there when the user is asked about statistics.
void BoardingPanel::dayStudents()
{
    m_progress->show();
    const Result<ClassRange> range = dealDayClasses(context().dir, m_boarderCount->text(), m_dayCount->text(),
                                                    progressTo(m_progress));
    if (!range.ok()) {
        refuse(context().dialogs, range.message(), m_progress);
        return;
    }
    rebind(true);
    m_progress->setValue(100);
    inform(dayMessage(*range.value));
    if (context().dialogs.ask(msg::kTitleProgram, msg::kAskStatistics)) {
        m_grid->setMaximumHeight(kShrunkGridHeight);
        // As in the fast/slow panel, the last class number serves as the class count, so the
        // boarders' classes are included.
        main().showStatistics(range.value->last, m_grid, kFullGridHeight);
    }
}

} // namespace fbqs::gui
