/*
 * Builds the main window and carries its commands from the buttons and menus to the tasks. The
 * constructor makes the menus, header, page stack and footer; after login the account's data fills
 * in captions, menu entries and the welcome page. Commands first check that no long run is active,
 * then act on the task of the current tab or emit a signal for a dialog handled elsewhere. Tabs
 * refer to tasks owned by the context's manager, so a tab is deleted before its task. Closing the
 * window passes through two flags, which let a quit requested during a run resume once that run is
 * over.
 */
#include "app/TFormMain.h"

#include "app/BackgroundWork.h"
#include "app/FileDialog.h"
#include "app/Icons.h"
#include "app/MessageBox.h"
#include "app/TFMMessage.h"
#include "app/TInstTab.h"
#include "app/TProgressForm.h"
#include "app/WelcomeBrowser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// Shown by requireActiveInst when a command needs a task and no tab is open.
const QString kNoTask = QStringLiteral("当前没有分班任务！");

} // namespace

// The order matters: the menus come first because buildHeader attaches them to its buttons, and
// the final showBody needs the stack and its three pages. The account's data is not read here; it
// arrives with DoAfterUserLogin.
TFormMain::TFormMain(AppContext *context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("VEDURIZUR"));
    setWindowIcon(makeIcon(IconKind::Program, 64));
    setMinimumSize(980, 633);
    resize(1016, 660);
    // Comes after resize, so 1016 by 660 serves as the default that a remembered size can replace.
    restoreWindowSize();

    m_pmNew = new QMenu(this);
    m_pmNew->setObjectName(QStringLiteral("pmNew"));
    m_pmQQ = new QMenu(this);
    m_pmQQ->setObjectName(QStringLiteral("pmQQ"));
    buildSystemMenu();
    buildTasksMenu();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    auto *rzPanel1 = new QWidget(central);
    rzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *bodyLayout = new QVBoxLayout(rzPanel1);
    bodyLayout->setContentsMargins(22, 8, 22, 30);
    // One page of this stack is visible at a time: blank, welcome page or tabs. showBody makes the
    // choice, so code that changes the tab count calls it afterwards.
    m_body = new QStackedWidget(rzPanel1);
    m_blank = new QWidget(m_body);
    m_wb = new WelcomeBrowser(m_body);
    m_pg = new QTabWidget(m_body);
    m_pg->setObjectName(QStringLiteral("pg"));
    m_pg->setTabPosition(QTabWidget::South);
    m_pg->setTabsClosable(true);
    m_pg->setMovable(true);
    m_pg->setDocumentMode(true);
    m_body->addWidget(m_blank);
    m_body->addWidget(m_wb);
    m_body->addWidget(m_pg);
    bodyLayout->addWidget(m_body);
    layout->addWidget(rzPanel1, 1);
    layout->addWidget(buildFooter());
    setCentralWidget(central);
    central->setStyleSheet(QStringLiteral("#RzPanel1 { background: #e8eef7; }"));

    connect(m_wb, &WelcomeBrowser::newTaskRequested, this, &TFormMain::popUpNewMenu);
    // The browser is brought forward when its page has loaded, not when navigation starts; until
    // then the blank page stays in view.
    connect(m_wb, &WelcomeBrowser::pageLoaded, this, &TFormMain::showBody);
    // Qt only reports the click on the close button and leaves the page in place. Closing goes
    // through closeInstTabAsked, so the user can be asked first, and a click during a long run is
    // ignored.
    connect(m_pg, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (!commandsBlocked())
            closeInstTabAsked(InstTab(index));
    });
    // Only the active tab offers its close button.
    connect(m_pg, &QTabWidget::currentChanged, this, [this](int current) {
        // tabButton returns null where the style puts the close button on the left, hence the
        // test. A newly added tab gets the right state because OpenInstTab makes it current, which
        // triggers this handler.
        for (int i = 0; i < m_pg->count(); ++i)
            if (QWidget *button = m_pg->tabBar()->tabButton(i, QTabBar::RightSide))
                button->setVisible(i == current);
    });
    showBody();
}

// CloseInstTab still uses the task manager, so the context must be alive here. After a logout has
// closed the tabs, the loop has nothing to do.
TFormMain::~TFormMain()
{
    // The tabs' views refer to their tasks: they go first, then the tasks.
    while (m_pg->count() > 0)
        CloseInstTab(InstTab(0));
}

// Needs m_pmNew, m_pmTasks and m_popupMenu2 to exist already. The texts set here are placeholders
// until applyUserToHeader replaces them with the account's.
QWidget *TFormMain::buildHeader()
{
    m_plHead = new QWidget(this);
    m_plHead->setObjectName(QStringLiteral("plHead"));
    m_plHead->setFixedHeight(77);
    m_plHead->setAttribute(Qt::WA_StyledBackground);
    m_plHead->setStyleSheet(QStringLiteral(
        "#plHead { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d64b8, stop:1 #153e7e); }"
        "#plHead QLabel { color: white; }"
        "#plHead QToolButton { color: white; border: none; padding: 2px 6px; }"
        "#plHead QToolButton:hover { background: rgba(255,255,255,40); border-radius: 4px; }"
        "#plHead QToolButton:pressed { background: rgba(0,0,0,40); }"
        "#plHead QToolButton::menu-indicator { image: none; }"
        // 打开任务's arrow: a narrow strip on the right that keeps the caption whole.
        "#plHead QToolButton[popupMode=\"1\"] { padding-right: 16px; }"
        "#plHead QToolButton::menu-button { border: none; width: 14px; border-radius: 3px; }"
        "#plHead QToolButton::menu-button:hover { background: rgba(255,255,255,50); }"));

    m_lbCHTopic = new QLabel(QStringLiteral("睿衡分班"), m_plHead);
    m_lbCHTopic->setObjectName(QStringLiteral("lbCHTopic"));
    QFont big = m_lbCHTopic->font();
    // Scales the default font instead of fixing a size: a default of 10 points gives a title of 19
    // points.
    big.setPointSizeF(big.pointSizeF() * 1.9);
    big.setBold(true);
    m_lbCHTopic->setFont(big);
    m_lbENTopic = new QLabel(QStringLiteral("QRD-KV2014"), m_plHead);
    m_lbENTopic->setObjectName(QStringLiteral("lbENTopic"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch();
    titles->addWidget(m_lbCHTopic);
    titles->addWidget(m_lbENTopic);
    titles->addStretch();

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    QToolButton *btnNew = toolButton(QStringLiteral("btnNew"), QStringLiteral("新建任务"),
                                     makeIcon(IconKind::NewTask));
    btnNew->setMenu(m_pmNew);
    // With InstantPopup a click opens the menu itself, so no clicked handler is connected; the
    // menu's entries start the work.
    btnNew->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(btnNew);
    // A click opens the list of saved tasks; the arrow offers the other task commands.
    QToolButton *btnOpen = toolButton(QStringLiteral("btnOpen"), QStringLiteral("打开任务"),
                                      makeIcon(IconKind::OpenTask));
    btnOpen->setMenu(m_pmTasks);
    btnOpen->setPopupMode(QToolButton::MenuButtonPopup);
    // OpenSavedInst has two overloads; qOverload<>() selects the one without arguments, which
    // shows the list.
    connect(btnOpen, &QToolButton::clicked, this, qOverload<>(&TFormMain::OpenSavedInst));
    tools->addWidget(btnOpen);
    tools->addWidget(toolButton(QStringLiteral("btnMEHParas"), QStringLiteral("高分均衡"),
                                makeIcon(IconKind::HighMarks)));
    tools->addWidget(toolButton(QStringLiteral("btnMELParas"), QStringLiteral("低分均衡"),
                                makeIcon(IconKind::LowMarks)));
    tools->addWidget(toolButton(QStringLiteral("BtnSans"), QStringLiteral("互斥分散"),
                                makeIcon(IconKind::Exclusion)));
    tools->addWidget(toolButton(QStringLiteral("BtnJus"), QStringLiteral("同班组"),
                                makeIcon(IconKind::Together)));
    tools->addWidget(toolButton(QStringLiteral("RzToolButton3"), QStringLiteral("优化调节"),
                                makeIcon(IconKind::Weights)));
    tools->addWidget(toolButton(QStringLiteral("BtnExecute"), QStringLiteral("自动分班"),
                                makeIcon(IconKind::Execute)));
    tools->addWidget(toolButton(QStringLiteral("btnExport"), QStringLiteral("导出结果"),
                                makeIcon(IconKind::Export)));
    m_btnPaike = toolButton(QStringLiteral("btnPaike"), QStringLiteral("睿衡排课"),
                            makeIcon(IconKind::Schedule));
    // Stays hidden until applyUserToHeader finds a page address for it in the account.
    m_btnPaike->hide();
    tools->addWidget(m_btnPaike);

    // The buttons are found by the object names given to toolButton above. That works before the
    // layouts are installed because each button is already a child of m_plHead. Renaming a button
    // means changing its name here too, since the cast does not check what Control returns.
    connect(static_cast<QToolButton *>(Control(QStringLiteral("btnMEHParas"))), &QToolButton::clicked,
            this, [this] { onExtremeMarks(true); });
    connect(static_cast<QToolButton *>(Control(QStringLiteral("btnMELParas"))), &QToolButton::clicked,
            this, [this] { onExtremeMarks(false); });
    connect(static_cast<QToolButton *>(Control(QStringLiteral("BtnSans"))), &QToolButton::clicked,
            this, [this] {
                // requireActiveInst has already informed the user when there is no task. The
                // window emits the request and leaves opening the dialog to whoever is connected,
                // here and in the two handlers below.
                if (requireActiveInst())
                    Q_EMIT sansDialogRequested(ActiveInst());
            });
    connect(static_cast<QToolButton *>(Control(QStringLiteral("BtnJus"))), &QToolButton::clicked, this, [this] {
        if (requireActiveInst())
            Q_EMIT jusDialogRequested(ActiveInst());
    });
    connect(static_cast<QToolButton *>(Control(QStringLiteral("RzToolButton3"))),
            &QToolButton::clicked, this, [this] {
                if (requireActiveInst())
                    Q_EMIT weightsDialogRequested(ActiveInst());
            });
    connect(static_cast<QToolButton *>(Control(QStringLiteral("BtnExecute"))), &QToolButton::clicked,
            this, &TFormMain::RunDivision);
    connect(static_cast<QToolButton *>(Control(QStringLiteral("btnExport"))), &QToolButton::clicked,
            this, &TFormMain::ExportResult);
    connect(m_btnPaike, &QToolButton::clicked, this, [this] {
        // The account's record is read at the moment of the click and only when someone is logged
        // in, because the button is built before that is known.
        if (m_context->LoggedIn())
            Desktop::open(m_context->User().PaikePage);
    });

    // Menu buttons at the top right, service numbers below them.
    auto *menus = new QHBoxLayout;
    menus->setSpacing(0);
    menus->addStretch();
    QToolButton *mtbSYS = menuButton(QStringLiteral("mtbSYS"), QStringLiteral("系统"));
    mtbSYS->setMenu(m_popupMenu2);
    mtbSYS->setPopupMode(QToolButton::InstantPopup);
    menus->addWidget(mtbSYS);
    menus->addWidget(menuButton(QStringLiteral("mtbLeaveWord"), QStringLiteral("留言")));
    QToolButton *mtbHelp = menuButton(QStringLiteral("mtbHelp"), QStringLiteral("帮助"));
    menus->addWidget(mtbHelp);
    QToolButton *mtbHomepage = menuButton(QStringLiteral("mtbHomepage"), QStringLiteral("官方网站"));
    menus->addWidget(mtbHomepage);
    connect(mtbHelp, &QToolButton::clicked, this, &TFormMain::ShowHelp);
    connect(mtbHomepage, &QToolButton::clicked, this, [this] {
        if (m_context->LoggedIn())
            Desktop::open(m_context->User().HomePage);
    });
    // 留言 belongs to the account commands, which connect themselves when present.
    Control(QStringLiteral("mtbLeaveWord"))->setEnabled(false);

    m_lbServiceCall = new QLabel(m_plHead);
    m_lbServiceCall->setObjectName(QStringLiteral("lbServiceCall"));
    m_lbServiceQQ = new QLabel(m_plHead);
    m_lbServiceQQ->setObjectName(QStringLiteral("lbServiceQQ"));
    m_lbServiceQQ->setToolTip(QStringLiteral("鼠标右键复制QQ号"));
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
    m_lbServiceQQ->installEventFilter(this);
    auto *service = new QHBoxLayout;
    service->addStretch();
    service->addWidget(m_lbServiceCall);
    service->addSpacing(14);
    service->addWidget(m_lbServiceQQ);
    auto *right = new QVBoxLayout;
    right->addLayout(menus);
    right->addStretch();
    right->addLayout(service);

    auto *layout = new QHBoxLayout(m_plHead);
    layout->setContentsMargins(16, 4, 12, 6);
    layout->addLayout(titles);
    layout->addSpacing(26);
    layout->addLayout(tools);
    layout->addStretch(1);
    layout->addLayout(right);
    return m_plHead;
}

QWidget *TFormMain::buildFooter()
{
    auto *foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("plMainFoot"));
    foot->setFixedHeight(26);
    foot->setAttribute(Qt::WA_StyledBackground);
    foot->setStyleSheet(QStringLiteral("#plMainFoot { background: #d5dfee; border-top: 1px solid #b3c3dc; }"
                                       "#plMainFoot QLabel { color: #39507a; }"));
    auto *brand = new QLabel(QStringLiteral("Quenor Tech"), foot);
    brand->setObjectName(QStringLiteral("lbBrand"));
    QFont bold = brand->font();
    bold.setBold(true);
    brand->setFont(bold);
    auto *slogan = new QLabel(QStringLiteral("助力教育进步  实现软件价值"), foot);
    slogan->setObjectName(QStringLiteral("lbSlogan"));
    auto *layout = new QHBoxLayout(foot);
    layout->setContentsMargins(22, 0, 22, 0);
    layout->addWidget(brand);
    layout->addStretch();
    layout->addWidget(slogan);
    return foot;
}

// Creates the button as a child of m_plHead, which must therefore exist first. The name is the key
// for Control; the caller adds the button to a layout and connects it.
QToolButton *TFormMain::toolButton(const QString &name, const QString &caption, const QIcon &icon)
{
    auto *button = new QToolButton(m_plHead);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}

QToolButton *TFormMain::menuButton(const QString &name, const QString &caption)
{
    auto *button = new QToolButton(m_plHead);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

// Creates the entries without any action behind them. Their object names are the keys by which
// MenuAction finds them, so a renamed entry must also be renamed wherever it is looked up.
void TFormMain::buildSystemMenu()
{
    m_popupMenu2 = new QMenu(this);
    m_popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    auto add = [this](const char *name, const QString &caption, bool visible = true) {
        QAction *action = m_popupMenu2->addAction(caption);
        // Some names contain Chinese characters, so the bytes are read as UTF-8; MenuAction
        // compares against the same text.
        action->setObjectName(QString::fromUtf8(name));
        action->setVisible(visible);
        return action;
    };
    add("N4", QStringLiteral("选项"), false);
    add("mi修改密码", QStringLiteral("修改密码"));
    add("mi分班轨数设置", QStringLiteral("常用分班轨数设置"));
    add("mi字段映射规则", QStringLiteral("导入字段识别规则"));
    add("mi异常分值警告", QStringLiteral("异常分值警示"));
    add("miMEX", QStringLiteral("高低分均衡"));
    QAction *visible = add("mi显示预设班级", QStringLiteral("显示预设班级"));
    // The tick is set from the account's record in applyUserToHeader, as is that of miExecuteBest
    // below.
    visible->setCheckable(true);
    add("mi多音字常用音", QStringLiteral("多音字常用音"));
    QAction *best = add("miExecuteBest", QStringLiteral("启用极限性能模式"));
    best->setCheckable(true);
    m_popupMenu2->addSeparator();
    add("niQuenor", QStringLiteral("关于"));
    // The account and settings commands connect themselves to these actions; until one
    // does, an action offers nothing and stays disabled.
    for (QAction *action : m_popupMenu2->actions())
        if (!action->isSeparator())
            action->setEnabled(false);
}

// Searches all descendants of the window, not just direct children, and returns null for an
// unknown name.
QWidget *TFormMain::Control(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

// Looks in the system menu first, then in the tasks menu, and returns the first match or null. The
// entries of 新建任务 are not covered: they carry no object name.
QAction *TFormMain::MenuAction(const QString &objectName) const
{
    for (const QMenu *menu : {m_popupMenu2, m_pmTasks})
        for (QAction *action : menu->actions())
            if (action->objectName() == objectName)
                return action;
    return nullptr;
}

TInstTab *TFormMain::ActiveInstTab() const
{
    // With no tab open currentWidget is null, and the cast passes that on; the two methods below
    // turn it into a null form or task.
    return qobject_cast<TInstTab *>(m_pg->currentWidget());
}

TFormInst *TFormMain::ActiveInstForm() const
{
    TInstTab *tab = ActiveInstTab();
    return tab ? tab->TheInstForm() : nullptr;
}

TInst *TFormMain::ActiveInst() const
{
    TInstTab *tab = ActiveInstTab();
    return tab ? tab->Inst() : nullptr;
}

int TFormMain::InstTabCount() const
{
    return m_pg->count();
}

// Gives null for an index out of range. The loops that close tab 0 until none is left rely on each
// page being a TInstTab, since CloseInstTab removes nothing when given null.
TInstTab *TFormMain::InstTab(int index) const
{
    return qobject_cast<TInstTab *>(m_pg->widget(index));
}

void TFormMain::RebuildNewMenu(const QList<int> &tracks)
{
    // Clearing also deletes the menu's old actions and with them their connections, so a rebuild
    // leaves no duplicates.
    m_pmNew->clear();
    // The tracks 2 and 4 give "分2个班" and "分4个班", calling CreateNewTask(2) and CreateNewTask(4).
    // The number is captured by value because the loop variable is gone when the entry is clicked.
    for (int n : tracks) {
        QAction *item = m_pmNew->addAction(QStringLiteral("分%1个班").arg(n));
        connect(item, &QAction::triggered, this, [this, n] { CreateNewTask(n); });
    }
}

// Requires a logged-in user and finished menus, since the results of MenuAction are used without a
// null test.
void TFormMain::applyUserToHeader()
{
    const storage::UserInfo &user = m_context->User();
    m_lbCHTopic->setText(user.牌名CH + QStringLiteral("分班"));
    // Joins the English brand, "FB" and the first letter of the series in capitals: "ABC" and "kv"
    // give "ABCFBK". An empty series adds nothing.
    m_lbENTopic->setText(user.牌名EN + QStringLiteral("FB") + user.系列EN.left(1).toUpper());
    m_lbServiceCall->setText(user.ServiceCall);
    m_lbServiceQQ->setText(user.ServiceQQ);
    m_btnPaike->setText(user.牌名CH + QStringLiteral("排课"));
    m_btnPaike->setVisible(!user.PaikePage.isEmpty());
    // setChecked emits toggled if the state changes, but not triggered, so a handler connected to
    // triggered does not take this for a user's click.
    MenuAction(QStringLiteral("mi显示预设班级"))->setChecked(user.预设班级可见);
    MenuAction(QStringLiteral("miExecuteBest"))->setChecked(user.engine.ExecuteBest);
    // The lists shared by every account are for those who may edit them.
    if (!m_context->MayEditSharedLists())
        for (const char *shared : {"mi字段映射规则", "mi多音字常用音"})
            MenuAction(QString::fromUtf8(shared))->setVisible(false);
}

// The menu, header and welcome page are set up before the account's message, because
// ShowMessageWindow blocks until it is closed and the window behind it should be ready by then.
void TFormMain::DoAfterUserLogin()
{
    m_context->WriteUserLog(QStringLiteral("Login"));
    const storage::UserInfo &user = m_context->User();
    RebuildNewMenu(user.MenuedTracks);
    applyUserToHeader();
    navigateWelcome();
    if (!user.LoginAfterMessage.isEmpty())
        ShowMessageWindow(this, user.LoginAfterMessage);
    Desktop::open(user.LoginAfterPage);
}

// Closes the tabs without asking about unsaved changes; closeEvent has put that question for every
// tab before it calls this. The user must still be logged in, because the record is read for the
// message and the page.
void TFormMain::DoBeforeUserLogout()
{
    m_context->WriteUserLog(QStringLiteral("Logout"));
    while (m_pg->count() > 0)
        CloseInstTab(InstTab(0));
    const storage::UserInfo &user = m_context->User();
    if (!user.LogoutBeforeMessage.isEmpty())
        ShowMessageWindow(this, user.LogoutBeforeMessage);
    Desktop::open(user.LogoutBeforePage);
}

// A Welcome.html among the program's files wins over the account's page. With neither a local file
// nor a login nothing is loaded, and the blank page remains.
void TFormMain::navigateWelcome()
{
    const QString local = m_context->Files().file(QStringLiteral("Welcome.html"));
    if (QFileInfo::exists(local))
        m_wb->navigate(local);
    else if (m_context->LoggedIn())
        m_wb->navigate(m_context->User().WelcomePage);
}

// Open tabs come before the welcome page, so a page that finishes loading late does not cover a
// task. Runs after a tab is opened or closed and when a page has loaded.
void TFormMain::showBody()
{
    if (m_pg->count() > 0)
        m_body->setCurrentWidget(m_pg);
    else if (m_wb->pageShown())
        m_body->setCurrentWidget(m_wb);
    else
        m_body->setCurrentWidget(m_blank);
}

void TFormMain::popUpNewMenu()
{
    // The welcome page can ask for this menu during a long run, so the request is checked here;
    // CreateNewTask checks again when an entry is chosen.
    if (!commandsBlocked())
        m_pmNew->popup(QCursor::pos());
}

void TFormMain::popUpQQMenu()
{
    // The entries are made at the first press, when the label already holds the account's text,
    // and are then reused; without this test each press would append them again.
    if (m_pmQQ->isEmpty()) {
        QString digits = m_lbServiceQQ->text();
        // Keeps digits and commas, so "QQ: 123, 456" becomes "123,456" and yields two entries.
        // Empty parts, as from a trailing comma, are skipped.
        digits.remove(QRegularExpression(QStringLiteral("[^0-9,]")));
        for (const QString &number : digits.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QAction *item = m_pmQQ->addAction(QStringLiteral("QQ号复制:") + number);
            connect(item, &QAction::triggered, this,
                    [number] { QApplication::clipboard()->setText(number); });
        }
    }
    m_pmQQ->popup(QCursor::pos());
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of the press, so the label does not see it. Everything else
    // goes on to the base class.
    if (watched == m_lbServiceQQ && event->type() == QEvent::MouseButtonPress) {
        popUpQQMenu();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFormMain::commandsBlocked() const
{
    return isBackgroundWorkRunning();
}

// The common gate for commands on the current task; after true, ActiveInst() is not null. It
// refuses silently during a long run, and with a message when no task is open.
bool TFormMain::requireActiveInst()
{
    if (commandsBlocked())
        return false;
    if (!ActiveInst()) {
        MessageBox::information(this, kNoTask);
        return false;
    }
    return true;
}

void TFormMain::onExtremeMarks(bool highSide)
{
    if (!requireActiveInst())
        return;
    // A task without a total-marks subject gets no dialog: the command ends here without a
    // message. highSide tells the receiver which of the two buttons was used.
    if (ActiveInst()->_总分MSubject())
        Q_EMIT segmentDialogRequested(ActiveInst(), highSide);
}

// Expects a task that the manager already holds, because CloseInstTab later removes it there. The
// signal comes last, when the tab is current and visible, so receivers can use ActiveInst().
TInstTab *TFormMain::OpenInstTab(TInst *inst)
{
    auto *tab = new TInstTab(inst, this);
    const int index = m_pg->addTab(tab, tab->Caption());
    m_pg->setCurrentIndex(index);
    showBody();
    Q_EMIT instTabOpened(tab);
    return tab;
}

// Asks nothing and saves nothing; questions belong to closeInstTabAsked and mayCloseInstTab.
// Afterwards both the tab and its task are gone, so the caller must not use either pointer again.
// Null is accepted and ignored.
void TFormMain::CloseInstTab(TInstTab *tab)
{
    if (!tab)
        return;
    // Read before the tab is deleted, as the tab is the only source of the pointer here.
    TInst *inst = tab->Inst();
    // removeTab takes the page out of the widget but does not delete it, hence the explicit
    // delete. The views must go before RemoveInst, because they refer to the task.
    m_pg->removeTab(m_pg->indexOf(tab));
    delete tab;
    m_context->TheInstManager().RemoveInst(inst);
    showBody();
}

// Does nothing during a long run or while no wizard is installed.
void TFormMain::CreateNewTask(int trackCount)
{
    if (commandsBlocked() || !m_newTaskWizard)
        return;
    TInst *inst = m_newTaskWizard(*this, trackCount);
    // Null means cancelled or failed, and the wizard has already told the user why, so no message
    // is added.
    if (!inst)
        return;
    OpenInstTab(inst);
    // Saved before the message and before a possible division, so the new task is stored even if
    // the user stops there.
    SaveInst(inst);
    MessageBox::information(this, QStringLiteral("已成功创建分班任务！"));
    // 0 divides at once and 1 asks first; other values leave it to the user. Without a login the
    // value is 2, so nothing starts by itself.
    const int timing = m_context->LoggedIn() ? m_context->User().自动分班时机 : 2;
    if (timing == 0) {
        RunDivision();
    } else if (timing == 1) {
        const auto answer = MessageBox::question(
            this, QStringLiteral("是否立即执行自动分班？\r选择'是'立即执行自动分班,选择'否'稍候再执行。"));
        if (answer == MessageBox::Yes)
            RunDivision();
    }
}

// May run several times for one quit. During a run it refuses the close and asks whether to stop;
// the timer in askQuitDuringRun later calls close() again. Without a run it confirms, checks the
// tabs, logs out and accepts.
void TFormMain::closeEvent(QCloseEvent *event)
{
    if (commandsBlocked()) {
        event->ignore();
        // Once the user has agreed to quit after the run, further clicks on the close button are
        // refused without repeating the question.
        if (!m_quitAfterRun)
            askQuitDuringRun();
        return;
    }
    // When the quit is already confirmed, a further close event is accepted directly, without a
    // second question or a second logout.
    if (!m_quitConfirmed) {
        // The general question is skipped if the user already chose to quit during the run.
        if (!m_quitAfterRun && MessageBox::question(this, QStringLiteral("确定要退出程序吗？！")) != MessageBox::Yes) {
            event->ignore();
            return;
        }
        // All tabs are checked before one is closed: if the third of three is refused, the first
        // two are still open.
        for (int i = 0; i < m_pg->count(); ++i) {
            if (!mayCloseInstTab(InstTab(i))) {
                event->ignore();
                return;
            }
        }
        m_quitAfterRun = false;
        // Set before DoBeforeUserLogout, which can show a modal message and so let further events
        // in; a close arriving then does not start the logout again.
        m_quitConfirmed = true;
        saveWindowSize();
        if (m_context->LoggedIn())
            DoBeforeUserLogout();
    }
    event->accept();
}

void TFormMain::askQuitDuringRun()
{
    // May be null, so the wording and the cancel request below both allow for a run without a
    // progress window.
    TProgressForm *progress = TProgressForm::TheProgressForm();
    // The kind of run is recognised by its title, which is why RunDivision's title has to come
    // from DividingTitle(). Only a division can promise to keep the best result so far.
    const bool dividing = progress && progress->Title() == DividingTitle();
    const QString question = dividing
        ? QStringLiteral("正在自动分班。\n选择'是'停止分班（保留目前最好的结果）并退出程序；选择'否'继续分班。")
        : QStringLiteral("“%1”尚未完成。\n选择'是'停止它并退出程序；选择'否'继续。")
              .arg(progress ? progress->Title() : QString());
    if (MessageBox::question(this, question) != MessageBox::Yes)
        return;
    // Set before the cancel request, so that close attempts made while the run winds down are not
    // questioned again.
    m_quitAfterRun = true;
    if (progress)
        progress->RequestCancel();
    // The window closes once the run and whatever follows it (the result shown and saved,
    // its messages) are done: no run, no modal box.
    auto *wait = new QTimer(this);
    // Checks every 50 ms and lets the tick pass while a run or a modal box is still there.
    connect(wait, &QTimer::timeout, this, [this, wait] {
        if (commandsBlocked() || QApplication::activeModalWidget())
            return;
        wait->deleteLater();
        // Stopped before close(), which can open dialogs with their own event loop where the timer
        // would fire again. deleteLater is used because the timer is still emitting the signal
        // being handled.
        wait->stop();
        // Enters closeEvent again, now with no run active and m_quitAfterRun set, so it goes
        // straight to checking the tabs.
        close();
    });
    wait->start(50);
}

} // namespace fb::app
