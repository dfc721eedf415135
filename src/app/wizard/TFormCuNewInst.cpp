/*
 * Leads the user from a list file through sheet, column typing and import to a created and
 * registered task. The builder holds the file, typing and table, the given task holds the options,
 * and the widgets are refreshed from these after a step. setImportedState() switches between two
 * states: file and sheet can be chosen before the import, and the task can be created after it.
 * Importing and creating run behind a progress window on a worker thread; meanwhile the grid's
 * model is detached or the grid's painting is switched off.
 */
#include "app/wizard/TFormCuNewInst.h"

#include "app/AppContext.h"
#include "app/BackgroundWork.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TStringsForm.h"
#include "app/TrackCounts.h"
#include "engine/TentativeSchemes.h"
#include "import/NewTaskBuilder.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "storage/CoreAdapters.h"
#include "app/wizard/ImportTableModel.h"
#include "app/wizard/ExtraStrongModeWarning.h"
#include "app/wizard/NewTaskGuide.h"
#include "app/wizard/TCuFormImportFields.h"
#include "app/wizard/TCuFormXingmingYinSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fb::app {

namespace {

QString fieldWord(TStudentFieldKind kind)
{
    return StudentFieldKindToString(kind);
}

const QString kHintFile = QStringLiteral("①选择学生名单所在的XLS文件(Excel97-2003格式)");
const QString kHintSheet = QStringLiteral("②选择名单所在的具体工作表Sheet");
const QString kHintImport = QStringLiteral("③执行导入");
const QString kHintTracks = QStringLiteral("④划分班级数在主窗口“新建任务”菜单选定，此处仅做核对");
const QString kHintCreate = QStringLiteral("⑤完成任务创建");

// What creating the task came to, gathered on the worker thread.
struct Creation {
    Status created;
    // Tells a refused registration from one not attempted for want of a server; createTask()
    // chooses its message by it.
    bool registrationTried = false;
    storage::RegistrationOutcome registration;
};

} // namespace

// The parts are made in the order they need each other: the model reads the builder, the guide
// takes pointers to controls made by the panel functions, and setImportedState() at the end
// touches buttons, panel and stack alike.
TFormCuNewInst::TFormCuNewInst(AppContext &context, TInst *newInst, const TFNMRuleBook &ruleBook,
                               const TMarkWarningSetting &markWarning, const T字音Manager &ziYinManager,
                               QWidget *parent)
    : QDialog(parent),
      m_context(context),
      m_inst(newInst),
      m_builder(std::make_unique<NewTaskBuilder>(newInst, ruleBook, markWarning, ziYinManager)),
      m_menuedTracks(context.User().MenuedTracks)
{
    setObjectName(QStringLiteral("TFormCuNewInst"));
    setWindowTitle(QStringLiteral("新建分班任务(导入名单)"));
    resize(960, 640);
    setMinimumSize(820, 560);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("plBody"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);

    m_model = new ImportTableModel(*m_builder, this);
    m_grid = new QTableView(m_body);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->verticalHeader()->setVisible(false);  // 序号 numbers the rows
    // Sizing columns to their contents looks at a limited number of rows, which keeps it quick on
    // long lists; a wider text far down may go unmeasured.
    m_grid->horizontalHeader()->setResizeContentsPrecision(200);
    // The dialog owns the delegate. It is put on the reading column after an import, when that
    // column's position is known.
    m_readingDelegate = new ReadingDelegate([this](int row, QWidget *editor) { chooseReading(row, editor); }, this);
    connect(m_model, &ImportTableModel::editRefused, this,
            [this](const QString &message) { MessageBox::information(this, message); });
    connect(m_model, &ImportTableModel::edited, this, &TFormCuNewInst::refreshStatistics);

    m_lbStatistics = new QLabel(m_body);
    m_lbStatistics->setObjectName(QStringLiteral("lbStatistics"));
    m_lbStatistics->setWordWrap(true);
    auto *gridPage = new QWidget(m_body);
    auto *gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_grid, 1);
    gridLayout->addWidget(m_lbStatistics);

    m_stack = new QStackedWidget(m_body);
    // setImportedState() selects the pages by number, so the picture must stay page 0 and the grid
    // page 1.
    m_stack->addWidget(buildPicture());
    m_stack->addWidget(gridPage);

    m_btnImport = new QPushButton(QStringLiteral("导入数据"), m_body);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnImport->setToolTip(kHintImport);
    m_btnClear = new QPushButton(QStringLiteral("清空数据"), m_body);
    m_btnClear->setObjectName(QStringLiteral("btnClear"));
    m_btnOK = new QPushButton(QStringLiteral("创建分班任务"), m_body);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setToolTip(kHintCreate);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), m_body);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_btnImport, m_btnClear, m_btnOK, m_btnCancel}) {
        // Push buttons in a QDialog are auto-default otherwise, and Enter in the task brief would
        // press one of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    connect(m_btnImport, &QPushButton::clicked, this, &TFormCuNewInst::importData);
    connect(m_btnClear, &QPushButton::clicked, this, &TFormCuNewInst::clearData);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormCuNewInst::createTask);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnClear);
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(m_body);
    layout->addWidget(buildFileSheetPanel());
    layout->addWidget(buildOptionsPanel());
    layout->addWidget(buildColumnKindsPanel());
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);

    m_guide = new NewTaskGuide(
        m_body,
        {{QStringLiteral("①"), kHintFile, {m_edFile, m_btnSelectFile}},
         {QStringLiteral("②"), kHintSheet, {m_cbSheet}},
         {QStringLiteral("③"), kHintImport, {m_btnImport}},
         {QStringLiteral("④"), kHintTracks, {m_cbTracks}},
         {QStringLiteral("⑤"), kHintCreate, {m_btnOK}}},
        this);
    m_guide->setCanvas(m_stack);
    // Shown until the first division on this computer.
    m_guide->setVisible(m_context.LocalRunCount == 0);

    setImportedState(false);
}

// The builder is a member and is destroyed before QObject deletes the child widgets, so without
// this step the grid would still hold a model whose builder is gone.
TFormCuNewInst::~TFormCuNewInst()
{
    // The model reads the builder: let go of it first.
    m_grid->setModel(nullptr);
}

QWidget *TFormCuNewInst::buildFileSheetPanel()
{
    auto *panel = new QFrame(m_body);
    panel->setObjectName(QStringLiteral("plFileSheet"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_plFileSheet = panel;

    m_edFile = new QLineEdit(panel);
    m_edFile->setObjectName(QStringLiteral("edXLSFile"));
    m_edFile->setReadOnly(true);
    m_edFile->setToolTip(kHintFile);
    m_edFile->setPlaceholderText(QStringLiteral("双击或点击右侧按钮选择名单文件"));
    // The edit is read-only; the filter makes a double click on it open the file dialog.
    m_edFile->installEventFilter(this);
    m_btnSelectFile = new QPushButton(QStringLiteral("选择文件..."), panel);
    m_btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
    m_btnSelectFile->setToolTip(kHintFile);
    m_btnSelectFile->setAutoDefault(false);
    connect(m_btnSelectFile, &QPushButton::clicked, this, &TFormCuNewInst::chooseFile);

    m_cbSheet = new QComboBox(panel);
    m_cbSheet->setObjectName(QStringLiteral("cbWorkSheet"));
    m_cbSheet->setToolTip(kHintSheet);
    m_cbSheet->setMinimumWidth(160);
    m_cbSheet->setEnabled(false);
    connect(m_cbSheet, &QComboBox::currentIndexChanged, this, &TFormCuNewInst::sheetChosen);

    m_edTaskBrief = new QLineEdit(panel);
    m_edTaskBrief->setObjectName(QStringLiteral("edTaskBrief"));
    // textEdited is emitted for typing and not for setText(), so refreshBrief() does not end the
    // automatic brief by itself. Once the user has typed, choosing another file or sheet leaves
    // the edit's text alone.
    connect(m_edTaskBrief, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_autoTaskBrief = false;
        m_builder->setTaskBrief(text);
    });

    auto *grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("名单文件:"), panel), 0, 0);
    grid->addWidget(m_edFile, 0, 1, 1, 3);
    grid->addWidget(m_btnSelectFile, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("工作表:"), panel), 1, 0);
    grid->addWidget(m_cbSheet, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("任务简述:"), panel), 1, 2);
    grid->addWidget(m_edTaskBrief, 1, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    return panel;
}

QWidget *TFormCuNewInst::buildOptionsPanel()
{
    auto *panel = new QWidget(m_body);
    m_cbTracks = new QComboBox(panel);
    m_cbTracks->setObjectName(QStringLiteral("cbTracks"));
    m_cbTracks->setToolTip(kHintTracks);
    for (int n : m_menuedTracks)
        m_cbTracks->addItem(QString::number(n));
    // With 4, 6 and 8 on the menu a task of 6 classes selects index 1. A count that is not on the
    // menu gives -1 and an empty box; TrackCount() then returns -1 and createTask() asks for a
    // number.
    m_cbTracks->setCurrentIndex(int(m_menuedTracks.indexOf(m_inst->TrackCount())));
    // Connected after filling: adding the first entry already selects it and would overwrite the
    // task's class count.
    connect(m_cbTracks, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_inst->SetTrackCount(m_menuedTracks.at(index));
    });

    m_cbPVStyle = new QComboBox(panel);
    m_cbPVStyle->setObjectName(QStringLiteral("cbPVStyle"));
    m_cbPVStyle->addItem(QStringLiteral("常规逐段均衡（各分段按人数均衡）"));
    m_cbPVStyle->addItem(QStringLiteral("超强逐点均衡（分数点级智能平滑）"));
    // Index 1 stands for the point-by-point mode here and in pvStyleChosen(). The connection
    // follows below, so showing the task's present mode does not raise the warning.
    m_cbPVStyle->setCurrentIndex(m_inst->PVStyle() == pvs拟值 ? 1 : 0);
    connect(m_cbPVStyle, &QComboBox::currentIndexChanged, this, &TFormCuNewInst::pvStyleChosen);

    m_ckXingmingYin = new QCheckBox(QStringLiteral("同名同音易混读音自动识别"), panel);
    m_ckXingmingYin->setObjectName(QStringLiteral("ckXingmingYin"));
    m_ckXingmingYin->setChecked(m_inst->XingmingYinEnabled());
    connect(m_ckXingmingYin, &QCheckBox::toggled, this, &TFormCuNewInst::xingmingYinToggled);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("划分班级数:"), panel));
    row->addWidget(m_cbTracks);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("高低分均衡:"), panel));
    row->addWidget(m_cbPVStyle);
    row->addSpacing(16);
    row->addWidget(m_ckXingmingYin);
    row->addStretch();
    return panel;
}

QWidget *TFormCuNewInst::buildPicture()
{
    m_imgPicture = new QLabel(m_body);
    m_imgPicture->setObjectName(QStringLiteral("imgPicture"));
    m_imgPicture->setAlignment(Qt::AlignCenter);
    const QString picture = m_context.Files().file(QStringLiteral("NewTask.jpg"));
    QPixmap pixmap;
    // An absent file and one that cannot be decoded both fall through to the written steps.
    if (QFileInfo::exists(picture) && pixmap.load(picture)) {
        m_imgPicture->setPixmap(pixmap);
        m_imgPicture->setScaledContents(false);
        return m_imgPicture;
    }
    // Without the picture the steps are written out.
    m_imgPicture->setFrameShape(QFrame::StyledPanel);
    m_imgPicture->setTextFormat(Qt::RichText);
    m_imgPicture->setText(QStringLiteral(
        "<div style='font-size:15px; color:#1d4f91'>"
        "<p style='font-size:18px'><b>从学生名单创建分班任务</b></p>"
        "<p>%1<br>%2<br>%3<br>%4<br>%5</p>"
        "<p style='color:#555'>名单的第一行须为列标题（如 姓名、性别、语文、数学）；"
        "支持 .xls、.xlsx 和 .csv 文件。</p></div>")
                               .arg(kHintFile, kHintSheet, kHintImport, kHintTracks, kHintCreate));
    return m_imgPicture;
}

QWidget *TFormCuNewInst::buildColumnKindsPanel()
{
    auto *panel = new QFrame(m_body);
    panel->setObjectName(QStringLiteral("plColumnKinds"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_plColumnKinds = panel;
    auto *title = new QLabel(QStringLiteral("列的类型:"), panel);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbColumnKinds = new QLabel(panel);
    m_lbColumnKinds->setObjectName(QStringLiteral("lbColumnKinds"));
    m_lbColumnKinds->setWordWrap(true);
    m_lbColumnKinds->setTextFormat(Qt::RichText);
    m_lbColumnKinds->setToolTip(QStringLiteral("分值列按均分和高低分均衡，分类列按各类人数均衡，"
                                               "同班组、互斥组列按相同的值组成学生组，备注列只随名单保存。"));
    m_btnColumnKinds = new QPushButton(QStringLiteral("修改列类型..."), panel);
    m_btnColumnKinds->setObjectName(QStringLiteral("btnColumnKinds"));
    m_btnColumnKinds->setAutoDefault(false);
    connect(m_btnColumnKinds, &QPushButton::clicked, this, &TFormCuNewInst::editColumnKinds);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(title, 0, Qt::AlignTop);
    row->addWidget(m_lbColumnKinds, 1);
    row->addWidget(m_btnColumnKinds, 0, Qt::AlignTop);
    // Stays hidden until refreshColumnKinds() finds columns in the typing.
    panel->hide();
    return panel;
}

// Gives one line per column in the typing's order, which refreshColumnKinds() relies on when it
// pairs them by index. A column titled 数学成绩 and named 数学 ends in （名为“数学”）; one whose name equals
// its title gets no such ending.
QStringList TFormCuNewInst::ColumnKindLines() const
{
    QStringList lines;
    for (const TypingColumn &c : m_builder->typing().columns()) {
        QString line = c.XLSColumnName + QStringLiteral("：")
                       + (c.Kind ? c.StudentFieldKindAsString() : QStringLiteral("未定"));
        // The four kinds named by their own word need no name.
        const bool namedByKind = c.Kind && c.StudentFieldName == c.StudentFieldKindAsString();
        if (!namedByKind && !c.StudentFieldName.isEmpty() && c.StudentFieldName != c.XLSColumnName)
            line += QStringLiteral("（名为“%1”）").arg(c.StudentFieldName);
        lines << line;
    }
    return lines;
}

void TFormCuNewInst::refreshColumnKinds()
{
    const FieldTyping &typing = m_builder->typing();
    m_plColumnKinds->setVisible(typing.count() > 0);
    const QStringList lines = ColumnKindLines();
    QStringList shown;
    for (int i = 0; i < typing.count(); ++i) {
        const TypingColumn &c = typing.at(i);
        QString colour = QStringLiteral("#555555");
        if (!c.Kind)
            colour = QStringLiteral("#c00000");
        else if (*c.Kind == sfkMSubjectDK || *c.Kind == sfkMSubjectXK)
            colour = QStringLiteral("#1d4f91");
        else if (*c.Kind == sfkDSubject)
            colour = QStringLiteral("#1a7a2a");
        else if (*c.Kind == sfk同班组 || *c.Kind == sfk互斥组)
            colour = QStringLiteral("#7a2a8a");
        // Cuts off the title and the one-character colon to leave the part to be coloured: for the
        // title 语文 it starts at position 3. The cut comes before the HTML escaping, which can
        // change the length.
        const QString kind = lines.at(i).mid(c.XLSColumnName.size() + 1);
        // One column's entry is never split over two lines.
        shown << QStringLiteral("<span style='white-space:nowrap'><b>%1</b>：<span style='color:%2'>%3</span></span>")
                     .arg(c.XLSColumnName.toHtmlEscaped(), colour, kind.toHtmlEscaped());
    }
    m_lbColumnKinds->setText(shown.join(QStringLiteral("&nbsp;&nbsp; ")));
}

void TFormCuNewInst::editColumnKinds()
{
    if (m_builder->typing().count() == 0)
        return;
    TCuFormImportFields fields(m_builder->typing(), this);
    // Accepting without a change ends here as well, so an imported table is not thrown away for
    // nothing.
    if (fields.exec() != QDialog::Accepted || fields.Typing().columns() == m_builder->typing().columns())
        return;
    if (isImported()) {
        const auto answer = MessageBox::question(
            this, QStringLiteral("修改列类型后将按新的类型重新导入名单，表格中已做的修改将不再保留。是否继续？"));
        if (answer != MessageBox::Yes)
            return;
        // The clearing comes first because the model must be detached before importData() rebuilds
        // the table on the worker. If that import is cancelled or fails, the dialog stays in the
        // state before import with the new typing kept.
        clearData();
        m_builder->typing() = fields.Typing();
        refreshColumnKinds();
        importData();
        return;
    }
    m_builder->typing() = fields.Typing();
    refreshColumnKinds();
}

// --- State ------------------------------------------------------------------------------

int TFormCuNewInst::TrackCount() const
{
    const int index = m_cbTracks->currentIndex();
    return index < 0 ? -1 : m_menuedTracks.at(index);
}

QString TFormCuNewInst::SelectedXLSFileName() const
{
    return m_builder->SelectedXLSFileName();
}

int TFormCuNewInst::SelectedXLSWorkSheetIndex() const
{
    return m_builder->SelectedXLSWorkSheetIndex();
}

QString TFormCuNewInst::TaskDescrip() const
{
    return m_inst->TaskBrief();
}

bool TFormCuNewInst::isImported() const
{
    return m_builder->isImported();
}

// Switches the controls between the states before and after import. The file panel is locked while
// a table is loaded, so the way to another file leads through clearData().
void TFormCuNewInst::setImportedState(bool imported)
{
    m_btnImport->setEnabled(!imported);
    m_btnClear->setEnabled(imported);
    m_btnOK->setEnabled(imported);
    m_btnCancel->setEnabled(true);
    m_plFileSheet->setEnabled(!imported);
    // A single sheet leaves nothing to choose, so the box needs two or more besides the right
    // state.
    m_cbSheet->setEnabled(!imported && m_builder->sheetNames().size() >= 2);
    m_stack->setCurrentIndex(imported ? 1 : 0);
}

// Columns are looked up by name because their positions depend on the import, and an absent one is
// skipped. The sfkBWK column is hidden in all cases, the preset class appears for a logged-in user
// whose setting allows it, and the reading follows the check box.
void TFormCuNewInst::applyColumnVisibility()
{
    if (!m_model->isAttached())
        return;
    const int bwk = m_model->columnOf(fieldWord(sfkBWK));
    const int wantBan = m_model->columnOf(fieldWord(sfkWantBan));
    const int yin = m_model->columnOf(fieldWord(sfkXingmingYin));
    if (bwk >= 0)
        m_grid->setColumnHidden(bwk, true);
    if (wantBan >= 0)
        m_grid->setColumnHidden(wantBan, !(m_context.LoggedIn() && m_context.User().预设班级可见));
    if (yin >= 0)
        m_grid->setColumnHidden(yin, !m_ckXingmingYin->isChecked());
}

void TFormCuNewInst::refreshStatistics()
{
    if (!m_model->isAttached()) {
        m_lbStatistics->clear();
        return;
    }
    const TXMTable &table = m_builder->table();
    QStringList parts;
    // The table's mark statistics and the task's subjects are read with the same index, so both
    // lists must keep the same order.
    for (int i = 0; i < int(table.MSubjecs().size()); ++i) {
        const TXMTableMSubject &s = table.MSubjecs()[std::size_t(i)];
        parts << QStringLiteral("%1 均分%2（%3人）")
                     .arg(m_inst->MSubjects()->at(i)->Name(), QString::number(s.AVG, 'f', 2))
                     .arg(s.ValidCount);
    }
    // Two subjects in a list of 90 read like 共90名学生。语文 均分82.50（88人）；数学 均分79.13（90人）. The number in
    // brackets is the subject's own count and can differ from the total.
    m_lbStatistics->setText(QStringLiteral("共%1名学生。").arg(table.recordCount()) + parts.join(QStringLiteral("；")));
}

void TFormCuNewInst::refreshBrief()
{
    // Leaves the edit alone once the user has written a brief.
    if (m_autoTaskBrief)
        m_edTaskBrief->setText(m_inst->TaskBrief());
}

bool TFormCuNewInst::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees the event before the widget can ignore it for being disabled, so the state
    // after an import is tested here. Returning true keeps the edit from also handling the double
    // click.
    if (watched == m_edFile && event->type() == QEvent::MouseButtonDblClick && m_edFile->isEnabled()) {
        chooseFile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- ① ② -------------------------------------------------------------------------------------

void TFormCuNewInst::chooseFile()
{
    if (isImported())
        return;
    FileDialog::OpenRequest request;
    request.caption = QStringLiteral("请选择Excel名单文件(97-2003格式)");
    request.folder = m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder;
    request.filters = {QStringLiteral("Excel名单文件 (*.xls *.XLS *.xlsx *.XLSX *.csv *.CSV)"),
                       QStringLiteral("Excel97-2003 (*.xls *.XLS)"), QStringLiteral("Excel2007 (*.xlsx *.XLSX)"),
                       QStringLiteral("CSV (*.csv *.CSV)")};
    const QString path = FileDialog::getOpenFileName(this, request);
    // Choosing the present file again is treated like cancelling, so corrections to its typing
    // stay.
    if (path.isEmpty() || path == m_builder->SelectedXLSFileName())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();

    const Status selected = m_builder->selectFile(path);
    {
        // Clearing and filling the box change its index and would run sheetChosen() halfway
        // through.
        const QSignalBlocker quiet(m_cbSheet);
        m_cbSheet->clear();
        m_cbSheet->addItems(m_builder->sheetNames());
        // The builder counts sheets from 1 and uses 0 for none: sheet 2 becomes index 1, and none
        // becomes -1, an empty box.
        m_cbSheet->setCurrentIndex(m_builder->SelectedXLSWorkSheetIndex() - 1);
    }
    m_cbSheet->setEnabled(m_builder->sheetNames().size() >= 2);
    m_edFile->setText(QDir::toNativeSeparators(m_builder->SelectedXLSFileName()));
    refreshBrief();
    refreshColumnKinds();
    // Reported last, when the widgets already show the builder's state after the attempt.
    if (!selected)
        MessageBox::warning(this, selected.message());
}

void TFormCuNewInst::sheetChosen(int comboIndex)
{
    // Index 0 is sheet 1; an empty box, -1, becomes 0, which importData() treats as no sheet
    // chosen.
    const Status selected = m_builder->selectSheet(comboIndex + 1);
    refreshBrief();
    refreshColumnKinds();
    if (!selected)
        MessageBox::warning(this, selected.message());
}

// --- ③ ---------------------------------------------------------------------------------------

void TFormCuNewInst::importData()
{
    if (m_builder->SelectedXLSFileName().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请正确选择欲导入的Excel文件"));
        return;
    }
    if (m_builder->SelectedXLSWorkSheetIndex() == 0) {
        MessageBox::information(this, QStringLiteral("请正确选择目标工作表"));
        return;
    }
    // An invalid typing is offered for correction on the spot. The dialog closes with OK only on a
    // typing that validates, so the import goes on without a second check.
    if (const Status typed = m_builder->typing().validate(); !typed) {
        MessageBox::information(this, typed.message());
        TCuFormImportFields fields(m_builder->typing(), this);
        if (fields.exec() != QDialog::Accepted)
            return;
        m_builder->typing() = fields.Typing();
        refreshColumnKinds();
    }

    bool cancelled = false;
    Result<int> imported = Result<int>::error(QString());
    try {
        imported = runWithProgress<Result<int>>(
            this, QStringLiteral("正在导入名单..."),
            [this](ProgressSink &progress, const CancelToken &cancel) { return m_builder->importData(progress, cancel); },
            &cancelled);
    } catch (const FbError &e) {
        // An exception from the work becomes an ordinary error result, so the code below reports
        // both in one place.
        imported = Result<int>::error(e.message());
    }
    if (!imported) {
        // A cancel by the user passes without a message. In either case the model is still
        // detached and the dialog still in the state before import, ready for another try.
        if (!cancelled)
            MessageBox::warning(this, QStringLiteral("导入失败：\n") + imported.message());
        return;
    }

    // Attaching comes first: until then columnOf() returns -1 and the grid has no columns to hide,
    // size or give a delegate.
    m_model->attach();
    const int yin = m_model->columnOf(fieldWord(sfkXingmingYin));
    if (yin >= 0)
        m_grid->setItemDelegateForColumn(yin, m_readingDelegate);
    applyColumnVisibility();
    m_grid->resizeColumnsToContents();
    if (yin >= 0)
        m_grid->setColumnWidth(yin, m_grid->columnWidth(yin) + 24);  // room for the drop-down arrow
    // Room for a long name typed in later.
    if (const int name = m_model->columnOf(fieldWord(sfkXingming)); name >= 0)
        m_grid->setColumnWidth(name, std::max(m_grid->columnWidth(name),
                                              m_grid->fontMetrics().horizontalAdvance(QStringLiteral("阿依古丽·买")) + 12));
    refreshStatistics();
    setImportedState(true);
    // Starts on the first record's name, or in column 0 when there is no name column, since -1 is
    // raised to 0.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, std::max(0, m_model->columnOf(fieldWord(sfkXingming)))));
    m_grid->setFocus();
    // Rows below a blank row are not imported; the teacher must hear of it.
    if (!m_builder->importNotices().isEmpty())
        MessageBox::information(this, m_builder->importNotices().join(QLatin1Char('\n')));
}

void TFormCuNewInst::clearData()
{
    // The reading column has to be found before detach(), after which columnOf() knows no columns.
    // The model in turn is detached before the builder drops the table, so the view does not read
    // records that are going away.
    const int yin = m_model->columnOf(fieldWord(sfkXingmingYin));
    if (yin >= 0)
        m_grid->setItemDelegateForColumn(yin, nullptr);
    m_model->detach();
    for (int c = 0; c < m_grid->horizontalHeader()->count(); ++c)
        m_grid->setColumnHidden(c, false);
    m_builder->clearData();
    refreshStatistics();
    setImportedState(false);
}

void TFormCuNewInst::chooseReading(int row, QWidget *editor)
{
    const int yin = m_model->columnOf(fieldWord(sfkXingmingYin));
    auto *line = qobject_cast<QLineEdit *>(editor);
    // The editor's text may have been typed and not yet saved, so it goes before the table's text
    // when the present reading is marked in the list.
    const QString present = line ? line->text() : m_builder->table().text(row, yin);
    TCuFormXingmingYinSelect popup(m_builder->candidateReadings(row), present, this);
    popup.placeAt(QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()));
    if (popup.exec() == QDialog::Accepted)
        m_readingDelegate->commitReading(editor, popup.Chosen());
}

// --- options ------------------------------------------------------------------------------------

void TFormCuNewInst::pvStyleChosen(int comboIndex)
{
    // Returning to the ordinary mode needs no question; the other one is set after a confirmation.
    if (comboIndex != 1) {
        m_inst->SetPVS(pvs计数);
        return;
    }
    if (ConfirmExtraStrongMode(this)) {
        m_inst->SetPVS(pvs拟值);
        return;
    }
    // Without the blocker, going back to index 0 would call this function again from within
    // itself. Since the signal is held back, the task's mode is set by hand below.
    const QSignalBlocker quiet(m_cbPVStyle);
    m_cbPVStyle->setCurrentIndex(0);
    m_inst->SetPVS(pvs计数);
}

void TFormCuNewInst::xingmingYinToggled(bool on)
{
    m_inst->SetXingmingYinEnabled(on);
    // The switch hides or shows the reading column and leaves its contents as they are;
    // createTask() passes the task's flag on to the builder.
    applyColumnVisibility();
}

// --- ⑤ ---------------------------------------------------------------------------------------

void TFormCuNewInst::createTask()
{
    if (!isImported())
        return;
    // Also catches the -1 of an empty class-count box.
    if (TrackCount() < 1) {
        MessageBox::information(this, QStringLiteral("请确定班数!"));
        return;
    }
    // Refused here, before anything is registered: a task that cannot be divided is no task.
    if (const QString refusal = TrackCountRefusal(TrackCount(), m_builder->table().recordCount());
        !refusal.isEmpty()) {
        MessageBox::warning(this, refusal);
        return;
    }
    // Locked while the work runs; the branch for a failed creation unlocks it again for another
    // attempt.
    m_btnOK->setEnabled(false);
    // These user values are read before the worker starts, so the work itself does not reach into
    // the context.
    const bool autoZK = m_context.User().AutoZK;
    const QString userCode = m_context.User().UserCode;
    const storage::Server *server = m_context.Server();
    m_builder->setMexparaGenerator(autoMexparaGenerator(m_random));
    // The table and the task change on the worker: the grid must not paint meanwhile.
    m_grid->setUpdatesEnabled(false);
    Creation creation;
    try {
        creation = runWithProgress<Creation>(
            this, QStringLiteral("正在创建分班任务..."), [&](ProgressSink &progress, const CancelToken &cancel) {
                Creation c;
                c.created = m_builder->createTask({autoZK, m_inst->XingmingYinEnabled()});
                // Registration follows only a successful creation and needs a server. It receives
                // the progress and the cancel token, which createTask() does not, so a cancel can
                // act on the registration but not on the creation before it.
                if (c.created && server) {
                    c.registrationTried = true;
                    c.registration = storage::registerNewInst(*server, userCode, *m_inst, progress, &cancel);
                }
                return c;
            });
    } catch (const FbError &e) {
        // An exception counts as not created, even when it came from the registration: the
        // assignment above did not take place, so registrationTried is still false.
        creation.created = Status::error(e.message());
    }
    // Placed after the try block so that painting resumes after a caught FbError as well as after
    // a normal end.
    m_grid->setUpdatesEnabled(true);

    if (!creation.created) {
        m_btnOK->setEnabled(true);
        // A check that leaves a list of findings shows it in a window of its own; other failures
        // have a single message. The dialog stays open either way, so the table can be corrected.
        if (!m_builder->checkErrorText().isEmpty())
            ShowStringsList(this, QStringLiteral("请检查以下信息："), m_builder->checkErrorText());
        else
            MessageBox::information(this, creation.created.message());
        return;
    }
    // Having no server counts as a failed registration, so a task created without a connection is
    // not accepted either.
    const Status registered = creation.registrationTried ? creation.registration.status
                                                         : Status::error(QStringLiteral("未连接服务器"));
    if (!registered) {
        m_context.WriteUserLog(QStringLiteral("创建任务失败"), QStringLiteral("InstID:") + creation.registration.InstID);
        MessageBox::warning(this, QStringLiteral("当前网络保护，服务被拒绝，请重新尝试!！\n\n") + registered.message());
        // Rejecting makes RunNewTaskWizard() remove the task from the manager, so a task that was
        // created but not registered is not kept.
        reject();
        return;
    }
    accept();
}

} // namespace fb::app
