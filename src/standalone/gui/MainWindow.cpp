/*
 * Builds and runs the program's main window: toolbar pictures, task panels, two menus, a
 * statistics grid and an about box. Picture clicks arrive as signals, while menu captions, menu
 * entries and the about box are plain labels and frames whose presses go through eventFilter,
 * which mostly picks the action by object name. Object names therefore tie the parts together, and
 * renaming one breaks a lookup elsewhere. While a menu is open, a second filter on the whole
 * application decides when to close it. The statistics grid keeps its own database connection
 * until hideStatistics drops it. layoutWindow places whatever depends on the window's size.
 */
#include "gui/MainWindow.h"

#include "gui/Artwork.h"
#include "gui/DataPanels.h"
#include "gui/DivisionPanels.h"
#include "gui/OutputPanels.h"
#include "gui/PictureButton.h"
#include "gui/Ui.h"
#include "logic/LockPassword.h"
#include "logic/Messages.h"
#include "logic/RecordModel.h"
#include "logic/Statistics.h"
#include "logic/StudentDb.h"
#include "logic/WorkbookIo.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace fbqs::gui {

namespace {

constexpr int kPictureSize = 72;
// Position in the window's smallest layout, relative to the working area; layoutWindow adds the
// centring offset to it.
constexpr QPoint kAboutPosition(tw(2700), tw(300));
const QColor kEntryHover(0xc0, 0xc0, 0xff);  // light blue under the pointer

QLabel *menuLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The frame is drawn 2 pixels outside `around` on each side and starts hidden; eventFilter shows
// it while the pointer is on the caption.
QFrame *highlightFrame(QWidget *parent, const QRect &around)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(QStringLiteral("border: 1px solid #1d4582;"));
    frame->setGeometry(around.adjusted(-2, -2, 2, 2));
    // eventFilter raises the frame above the caption it surrounds, so without this attribute it
    // would take the hover and press events meant for the label.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    return frame;
}

} // namespace

// While a menu is open: Esc, a press anywhere outside it (the menu captions aside, which open
// and switch the menus themselves) or leaving the program closes it, as a menu bar's do.
class MenuCloser : public QObject {
public:
    MenuCloser(QWidget *menu, QList<QWidget *> captions, std::function<void()> close)
        : m_menu(menu), m_captions(std::move(captions)), m_close(std::move(close))
    {
        // Installed on the application, the filter sees an event before the widget it is meant
        // for, wherever in the program that widget is.
        qApp->installEventFilter(this);
    }
    ~MenuCloser() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
                return false;
            closeLater();
            // Esc is swallowed here, so while a menu is open it does not reach the focused widget;
            // other keys pass through.
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The application filter also sees events sent to objects that are not widgets, such
            // as the native window object; the cast gives null for those and they are skipped.
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && !inside(widget))
                closeLater();
            // The press is passed on, so one click outside both closes the menu and works on
            // whatever was clicked.
            return false;
        }
        case QEvent::ApplicationDeactivate:
            closeLater();
            return false;
        default:
            return false;
        }
    }

private:
    bool inside(const QWidget *widget) const
    {
        // Climbs the parent chain, so a press on an entry label inside the menu counts as inside
        // the menu.
        for (const QWidget *w = widget; w; w = w->parentWidget())
            if (w == m_menu || m_captions.contains(w))
                return true;
        return false;
    }
    // Not while the event is being delivered; and not at all once this closer is gone (the
    // menu closed and perhaps another opened meanwhile).
    void closeLater()
    {
        // The lambda holds its own copy of the callback, because closing the menu resets the
        // window's m_menuCloser and so destroys this object together with m_close in the middle of
        // the call. A press that travels up through several parents may queue several calls; the
        // first closes the menu and the rest find `alive` null. With m_menu as context, the call
        // is dropped if the menu itself is destroyed.
        QTimer::singleShot(0, m_menu, [alive = QPointer<MenuCloser>(this), close = m_close] {
            if (alive)
                close();
        });
    }

    QWidget *m_menu;
    QList<QWidget *> m_captions;
    std::function<void()> m_close;
};

// The order of construction matters: m_work and m_home must exist before the pictures are put on
// them, the pictures before findChild looks them up, and the panels before the toolbar connections
// use them.
MainWindow::MainWindow(DataDir dir, QSettings &settings, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_context{dir, settings, dialogs, DivisionSession(dir), {}}
{
    setObjectName(QStringLiteral("fbqs"));
    setWindowTitle(QStringLiteral("分班巧手"));
    setWindowIcon(QIcon(picture(Picture::About, 64)));
    // The designed size is the smallest; the window may grow and be maximised, the grids with it.
    setMinimumSize(tw(10815), tw(6465));
    resize(minimumSize());

    buildCaptions();
    m_work = new QWidget(this);
    m_work->setObjectName(QStringLiteral("workArea"));
    m_work->setGeometry(tw(120), tw(1080), tw(10620), tw(5295));
    m_home = new QWidget(m_work);
    m_home->setObjectName(QStringLiteral("home"));
    m_home->setGeometry(m_work->rect());
    buildPictures();

    // The panels, each hidden until its command opens it.
    auto *basic = new BasicEntryPanel(*this);
    // Some panels take others by reference in their constructors, so marks, division and output
    // are created before the panels that are handed them.
    auto *marks = new MarksPanel(*this);
    auto *division = new DivisionPanel(*this);
    auto *ratio = new RatioPanel(*this, *division);
    auto *subject = new SubjectPanel(*this, *division);
    auto *fastSlow = new FastSlowPanel(*this);
    auto *boarding = new BoardingPanel(*this);
    auto *output = new OutputPanel(*this);
    auto *outputFields = new OutputFieldsPanel(*this, *output);
    // The list drives three things: lookup by name in panel(), placing in layoutWindow and letting
    // go of connections in releaseConnections. A panel left out of it would miss all three.
    m_panels = {new CreatePanel(*this),
                new EntryChoicePanel(*this, *basic, *marks),
                basic,
                marks,
                new SchemePanel(*this, *division, *ratio, *subject, *fastSlow, *boarding),
                ratio,
                subject,
                division,
                fastSlow,
                boarding,
                outputFields,
                output,
                new PasswordPanel(*this)};

    // The toolbar pictures open their panels.
    connect(findChild<PictureButton *>(QStringLiteral("createPicture")), &PictureButton::clicked, this, [this] {
        // The same password gate as the clear entry of the data menu, which opens this panel too.
        if (unlock())
            showPanel(panel(QStringLiteral("createPanel")));
    });
    connect(findChild<PictureButton *>(QStringLiteral("enterPicture")), &PictureButton::clicked, this,
            [this] { showPanel(panel(QStringLiteral("entryChoicePanel"))); });
    connect(findChild<PictureButton *>(QStringLiteral("dividePicture")), &PictureButton::clicked, this,
            [this] { showPanel(panel(QStringLiteral("schemePanel"))); });
    connect(findChild<PictureButton *>(QStringLiteral("editPicture")), &PictureButton::clicked, marks,
            [marks] { marks->start(true); });
    connect(findChild<PictureButton *>(QStringLiteral("printPicture")), &PictureButton::clicked, outputFields,
            &OutputFieldsPanel::start);
    connect(findChild<PictureButton *>(QStringLiteral("passwordPicture")), &PictureButton::clicked, this,
            [this] { showPanel(panel(QStringLiteral("passwordPanel"))); });

    m_statistics = grid(m_work, QStringLiteral("statisticsGrid"));
    m_statisticsModel = new fbqs::RecordModel(this);
    m_statistics->setModel(m_statisticsModel);
    m_statistics->hide();
    // The statistics grid closes once the user has edited one of its cells.
    connect(m_statisticsModel, &fbqs::RecordModel::written, this, [this] {
        // Delayed until control is back in the event loop, because hideStatistics clears the very
        // model that is emitting this signal.
        QTimer::singleShot(0, this, &MainWindow::hideStatistics);
    });

    buildAbout();
    buildMenu();
    // Comes last because it uses the panels, the about box, the bottom captions, the close button
    // and the grid without checking the pointers one by one.
    layoutWindow();
}

// The members, m_statisticsDb among them, are destroyed before the base class deletes the child
// widgets and the model. Letting go here clears the model while its connection still exists. The
// destructor also has to be defined where MenuCloser and StudentDb are complete types, since the
// header only declares them and holds them in unique_ptr.
MainWindow::~MainWindow()
{
    releaseConnections();
}

void MainWindow::buildCaptions()
{
    auto *name = new QLabel(QStringLiteral("分班巧手"), this);
    name->setObjectName(QStringLiteral("programName"));
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1d4582;"));
    name->adjustSize();
    auto *spaced = new QLabel(QStringLiteral(" 分 班 巧 手 "), this);
    spaced->setObjectName(QStringLiteral("programNameSpaced"));
    spaced->setStyleSheet(QStringLiteral("color: #5a7bb0;"));
    spaced->adjustSize();
    auto *version = new QLabel(QStringLiteral("版本:2.0"), this);
    version->setObjectName(QStringLiteral("versionCaption"));
    version->setStyleSheet(QStringLiteral("color: #5a7bb0;"));
    version->adjustSize();
    // layoutWindow addresses these by index, so the order of name, spaced name and version must
    // stay.
    m_bottomCaptions = {name, spaced, version};

    // The banner in the header band.
    auto *banner = new QLabel(QStringLiteral("分班巧手 —— 新生分班好帮手"), this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    banner->adjustSize();
    // Centres the text in a band 46 pixels high that starts at y = 30: a label 30 pixels high
    // lands at 30 + 8 = 38.
    banner->move(tw(1800), 30 + (46 - banner->height()) / 2);
}

void MainWindow::buildPictures()
{
    struct Tool {
        const char *name;
        Picture picture;
        const char *caption;
    };
    const Tool tools[] = {{"createPicture", Picture::CreateDatabase, "创建数据库"},
                          {"enterPicture", Picture::EnterData, "输入数据"},
                          {"dividePicture", Picture::Divide, "开始分班"},
                          {"editPicture", Picture::Edit, "编辑调整"},
                          {"printPicture", Picture::Print, "打印输出"}};
    // Positions are given in twips of the whole window, and m_work begins 1080 twips down, so that
    // is taken off: 3360 becomes 2280 within the working area.
    const int top = tw(3360 - 1080);
    const int spacing = tw(1800);
    const int left = tw(600);
    // The usual order of work, above the pictures.
    auto *guide = new QLabel(QStringLiteral("①创建数据库 → ②输入数据 → ③开始分班 → ④编辑调整 → ⑤打印输出"), m_home);
    guide->setObjectName(QStringLiteral("guide"));
    guide->setStyleSheet(QStringLiteral("color: #3a5f96; font-size: 15px;"));
    guide->adjustSize();
    guide->move((m_home->width() - guide->width()) / 2, tw(700));
    auto *methods = new QLabel(QStringLiteral("绝对按总分 · 均衡各科 · 均男女 · 均衡住宿生 · 双S式 · 单科 · 快慢班 · 住宿生单分"), m_home);
    methods->setStyleSheet(QStringLiteral("color: #6f86a8;"));
    methods->adjustSize();
    methods->move((m_home->width() - methods->width()) / 2, guide->y() + guide->height() + 10);
    for (int i = 0; i < 5; ++i) {
        auto *button = new PictureButton(picture(tools[i].picture, kPictureSize), QString::fromLatin1(tools[i].name), m_home);
        button->setRestPosition(QPoint(left + i * spacing, top));
        button->setPressOffset(QPoint(0, tw(30)));
        button->setToolTip(QString::fromUtf8(tools[i].caption));
        auto *label = new QLabel(QString::fromUtf8(tools[i].caption), m_home);
        label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; color: #1d4582;"));
        label->adjustSize();
        // Read after setRestPosition, since it depends on the button's place. A label wider than
        // its button gives a negative half difference and starts further left: 20 pixels wider
        // means 10 pixels left.
        label->move(button->x() + (button->width() - label->width()) / 2, top - label->height() - 6);
    }
    // The password picture, to the right of the row.
    auto *key = new PictureButton(picture(Picture::Password, 48), QStringLiteral("passwordPicture"), m_home);
    // The sixth place in the row, pulled back by 300 twips: 600 + 5 * 1800 - 300 = 9300 twips from
    // the left.
    key->setRestPosition(QPoint(left + 5 * spacing - tw(300), top + 14));
    key->setToolTip(QStringLiteral("更改密码"));
    // Quit, lower right.
    auto *quit = new PictureButton(picture(Picture::Quit, 56), QStringLiteral("quitPicture"), m_home);
    // Window coordinates again, less the origin of m_work at (120, 1080) twips.
    quit->setRestPosition(QPoint(tw(8400 - 120), tw(4920 - 1080)));
    quit->setPressOffset(QPoint(tw(10), tw(20)));
    quit->setHoverBorder(true);
    quit->setToolTip(QStringLiteral("退出"));
    connect(quit, &PictureButton::clicked, this, &QWidget::close);
    auto *quitCaption = new QLabel(QStringLiteral("退  出"), m_home);
    quitCaption->setStyleSheet(QStringLiteral("color: #8e1a13; font-weight: bold;"));
    quitCaption->adjustSize();
    quitCaption->move(quit->x() + quit->width() + 6, quit->y() + (quit->height() - quitCaption->height()) / 2);

    // A child of the window and not of m_home, because layoutWindow keeps it in the top right
    // corner instead of centring it with the pictures.
    m_close = new PictureButton(picture(Picture::Close, 20), QStringLiteral("close"), this);
    m_close->setPressOffset(QPoint(1, 1));
    connect(m_close, &PictureButton::clicked, this, &QWidget::close);
}

void MainWindow::buildMenu()
{
    auto *data = menuLabel(this, QStringLiteral("dataMenuCaption"), QStringLiteral("数据工具"));
    data->setGeometry(tw(120), 6, 72, 20);
    auto *help = menuLabel(this, QStringLiteral("helpMenuCaption"), QStringLiteral("帮  助"));
    // right() is the last pixel inside the rectangle, so adding 12 leaves 11 free pixels between
    // the two captions.
    help->setGeometry(data->geometry().right() + 12, 6, 60, 20);
    m_dataHighlight = highlightFrame(this, data->geometry());
    m_helpHighlight = highlightFrame(this, help->geometry());
    for (QLabel *label : {data, help}) {
        // The captions are plain labels without a click signal; the filter is what turns a press
        // on them into opening a menu.
        label->installEventFilter(this);
        // Without tracking, a label gets MouseMove only while a button is held, and eventFilter
        // uses those moves for the highlight.
        label->setMouseTracking(true);
    }

    // Builds one hidden menu as a frame with a column of labels. The first string of each pair
    // becomes the label's object name, by which eventFilter chooses the command, so a new entry
    // needs a branch there as well.
    auto makeMenu = [this](const QString &name, QLabel *under, const QList<QPair<QString, QString>> &entries) {
        auto *menu = new QFrame(this);
        menu->setObjectName(name);
        menu->setFrameShape(QFrame::Box);
        // The selector limits the style to the frame itself; a bare rule would also put the border
        // and background on the entry labels.
        menu->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #7f9cc6; }").arg(name));
        auto *layout = new QVBoxLayout(menu);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        for (const auto &entry : entries) {
            QLabel *label = menuLabel(menu, entry.first, entry.second);
            // eventFilter colours the entries through the Window colour of their palette, which a
            // label paints only when it fills its background.
            label->setAutoFillBackground(true);
            label->setMinimumSize(96, 24);
            label->installEventFilter(this);
            layout->addWidget(label);
            // The hover colouring runs over this list, so the help entries take no part in it.
            if (name == QStringLiteral("dataMenu"))
                m_dataEntries << label;
        }
        menu->adjustSize();
        // adjustSize has already fixed the menu's size; the place is taken from the caption, which
        // therefore needs its geometry before this runs.
        menu->move(under->x(), under->geometry().bottom() + 4);
        menu->hide();
        return menu;
    };
    m_dataMenu = makeMenu(QStringLiteral("dataMenu"), data,
                          {{QStringLiteral("exportEntry"), QStringLiteral("导出Excel")},
                           {QStringLiteral("backupEntry"), QStringLiteral("备份数据库")},
                           {QStringLiteral("restoreEntry"), QStringLiteral("恢复数据库")},
                           {QStringLiteral("clearEntry"), QStringLiteral("清空数据库")}});
    m_helpMenu = makeMenu(QStringLiteral("helpMenu"), help,
                          {{QStringLiteral("aboutEntry"), QStringLiteral("关于软件")},
                           {QStringLiteral("instructionsEntry"), QStringLiteral("使用说明")}});
}

void MainWindow::buildAbout()
{
    m_about = new QFrame(m_work);
    m_about->setObjectName(QStringLiteral("aboutBox"));
    m_about->setFrameShape(QFrame::Box);
    m_about->setStyleSheet(QStringLiteral("QFrame#aboutBox { background: #fffdf3; border: 2px solid #f09a2b; }"));
    m_about->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_about);
    auto *emblem = new QLabel(m_about);
    emblem->setPixmap(picture(Picture::About, 64));
    emblem->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(QStringLiteral("分班巧手"), m_about);
    name->setObjectName(QStringLiteral("aboutName"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #1d4582;"));
    auto *version = new QLabel(QStringLiteral("版本： 2.0"), m_about);
    version->setAlignment(Qt::AlignCenter);
    auto *welcome = new QLabel(QStringLiteral("欢迎使用分班巧手！\n按总分、各科、男女、住宿生均衡分班，\n双S式、快慢班，一键完成。"), m_about);
    welcome->setObjectName(QStringLiteral("aboutWelcome"));
    welcome->setAlignment(Qt::AlignCenter);
    // The labels cover much of the box, so they get the filter too; a press on one of them must
    // close the box just as a press on the frame does.
    for (QLabel *label : {emblem, name, version, welcome}) {
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    m_about->setGeometry(QRect(kAboutPosition, QSize(tw(10), tw(10))));
    m_about->hide();
    m_aboutTimer = new QTimer(this);
    m_aboutTimer->setInterval(1);
    connect(m_aboutTimer, &QTimer::timeout, this, &MainWindow::growAbout);
}

// One tick of the opening animation. Both steps grow with each tick, so the box opens faster and
// faster: on the first opening the width gains 5, 10, 15 twips and the height 2.8, 5.6, 8.4,
// taking m_aboutHeight from 10 to 12.8, 18.4 and 26.8.
void MainWindow::growAbout()
{
    m_about->show();
    m_about->raise();
    // The width is read back from the widget at 12 twips a pixel, while the height is kept as a
    // double so that its fractions add up across ticks.
    const int widthTwips = m_about->width() * 12;
    // Width alone decides the end. The last step may carry it past 5175 twips, and the next tick
    // then stops the timer.
    if (widthTwips < 5175) {
        m_aboutStep += 5;
        m_aboutFloatStep += 2.8;
        m_aboutHeight += m_aboutFloatStep;
        m_about->resize(tw(widthTwips + m_aboutStep), tw(int(m_aboutHeight)));
    } else {
        m_aboutTimer->stop();
    }
}

// Takes null and does nothing, so the result of panel() can be passed straight in even when the
// name is unknown.
void MainWindow::showPanel(Panel *panel)
{
    if (!panel)
        return;
    panel->show();
    panel->raise();
}

// Compares object names one after another and returns null when none matches.
Panel *MainWindow::panel(const QString &name) const
{
    for (Panel *p : m_panels)
        if (p->objectName() == name)
            return p;
    return nullptr;
}

void MainWindow::releaseConnections()
{
    hideStatistics();
    for (Panel *p : m_panels)
        p->releaseConnection();
}

// Any grid already open is closed first, which gives the previously covered widget its height back
// and drops the old connection before a new one is made.
void MainWindow::showStatistics(int classes, QWidget *covered, int height)
{
    hideStatistics();
    // Held as a member, not a local, because the cells write back through this connection for as
    // long as the grid is open.
    m_statisticsDb = std::make_unique<fbqs::StudentDb>(m_context.dir);
    Status status = m_statisticsDb->open();
    if (status.ok())
        status = mystats(*m_statisticsDb, classes);
    // A failed status is wrapped in the Result, so the single check below covers opening,
    // computing and reading alike.
    Result<Table> table = status.ok() ? readStatistics(*m_statisticsDb) : Result<Table>(status);
    if (!table.ok()) {
        m_statisticsDb.reset();
        m_context.dialogs.message(Dialogs::Icon::Warning, msg::kTitleWarning, table.message());
        return;
    }
    m_statisticsModel->setTable(*table.value);
    // Edited cells go to the table `result`; the column specifications are derived from the
    // headers just read, so they match the columns set in the model above.
    m_statisticsModel->enableWriteBack(m_statisticsDb->connection(), QStringLiteral("result"),
                                       resultColumnSpecs(table.value->headers));
    // Recorded only on success. After a failure m_covered stays null and hideStatistics has no
    // height to restore.
    m_covered = covered;
    m_coveredHeight = height;
    m_statistics->show();
    m_statistics->raise();
    // Must follow show(), as placeStatistics returns at once while the grid is hidden.
    placeStatistics();
}

void MainWindow::placeStatistics()
{
    // isHidden asks about the grid's own state, so the grid is still placed when it is due to be
    // shown but the window itself is not on screen yet.
    if (m_statistics->isHidden())
        return;
    // Below the shrunk grid, down to the bottom of the working area.
    int top = m_work->height() / 2;
    if (m_covered) {
        // A change to the covered widget's height limit takes effect only when its parent's layout
        // next runs. Activating it now makes the height read below the current one.
        if (QWidget *panelWidget = m_covered->parentWidget())
            if (panelWidget->layout())
                panelWidget->layout()->activate();
        // mapTo needs m_work to be an ancestor of the covered widget. Its bottom edge plus 4
        // pixels becomes the top of the grid.
        top = m_covered->mapTo(m_work, QPoint(0, m_covered->height())).y() + 4;
    }
    // Leaves 4 pixels free at the sides and the bottom: in an area 440 high with top = 200 the
    // height is 236, so the grid ends at 436.
    m_statistics->setGeometry(4, top, m_work->width() - 8, m_work->height() - top - 4);
}

// Can be called at any time: before the grid exists it returns, and a second call finds m_covered
// null and touches no height.
void MainWindow::hideStatistics()
{
    if (!m_statistics)
        return;
    m_statistics->hide();
    // The model is emptied before the connection it writes through is destroyed.
    m_statisticsModel->clear();
    m_statisticsDb.reset();
    // m_covered is a QPointer, so it is also null when the covered widget has been deleted in the
    // meantime.
    if (m_covered)
        m_covered->setMaximumHeight(m_coveredHeight);
    m_covered = nullptr;
}

bool MainWindow::unlock()
{
    LockPassword lock(m_context.settings);
    const std::optional<QString> typed = m_context.dialogs.askText(
        msg::kPasswordTitle, msg::kPasswordPrompt.arg(lock.initialPassword()), true);
    // No value means the prompt was given up, which ends without a message; an empty text still
    // counts as an answer and goes to lock.unlock.
    if (!typed)
        return false;
    const Status unlocked = lock.unlock(*typed);
    if (!unlocked.ok()) {
        m_context.dialogs.message(Dialogs::Icon::Warning, msg::kTitleWarning, unlocked.message());
        return false;
    }
    return true;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

// The distances subtracted here reproduce the designed size at the smallest window: 10815 - 120 -
// 75 = 10620 and 6465 - 1080 - 90 = 5295 twips, the values the constructor uses.
void MainWindow::layoutWindow()
{
    if (!m_statistics)
        return;  // still being built
    // The margins of the designed window around the working area stay as they were.
    m_work->setGeometry(tw(120), tw(1080), width() - tw(120) - tw(75), height() - tw(1080) - tw(90));
    // The pictures and the small panels over them stay together in the middle.
    const QPoint offset((m_work->width() - m_home->width()) / 2, (m_work->height() - m_home->height()) / 2);
    // m_home keeps its size and moves by half of the spare room: a working area 200 pixels wider
    // and 100 higher shifts it by (100, 50).
    m_home->move(offset);
    for (Panel *p : std::as_const(m_panels)) {
        // A panel with an empty design rectangle fills the working area and grows with it; the
        // others keep their size and move along with the pictures.
        const QRect design = p->designGeometry();
        p->setGeometry(design.isEmpty() ? m_work->rect() : design.translated(offset));
    }
    m_about->move(kAboutPosition + offset);
    // After the panels, because the grid's top is measured from a widget inside one of them.
    placeStatistics();

    QWidget *name = m_bottomCaptions[0];
    name->move(tw(240), height() - 40);
    m_bottomCaptions[1]->move(name->geometry().right() + 12, height() - 34);
    m_bottomCaptions[2]->move(width() - m_bottomCaptions[2]->width() - tw(240), height() - 34);
    m_close->setRestPosition(QPoint(width() - 30, 6));
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter, rect());
}

// Also receives presses that a child widget ignored, since Qt passes those up to the parent.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    closeMenus();
    QWidget::mousePressEvent(event);
}

void MainWindow::showMenu(QFrame *menu)
{
    m_dataMenu->setVisible(menu == m_dataMenu);
    m_helpMenu->setVisible(menu == m_helpMenu);
    menu->raise();
    const QList<QWidget *> captions = {findChild<QLabel *>(QStringLiteral("dataMenuCaption")),
                                       findChild<QLabel *>(QStringLiteral("helpMenuCaption"))};
    // Replacing the closer destroys the one for the menu shown before, so a close it had queued no
    // longer runs and cannot shut the menu just opened.
    m_menuCloser = std::make_unique<MenuCloser>(menu, captions, [this] { closeMenus(); });
}

// Dropping the closer takes its filter off the application, after which Esc reaches the widgets
// again.
void MainWindow::closeMenus()
{
    m_dataMenu->hide();
    m_helpMenu->hide();
    m_dataHighlight->hide();
    m_helpHighlight->hide();
    m_menuCloser.reset();
}

// Receives the events of the captions, the menu entries, the about box and its labels. Hovering
// only changes colours and highlights and the event goes on; a press that matches a name is
// consumed.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (name == QStringLiteral("dataMenuCaption") || name == QStringLiteral("helpMenuCaption")) {
            m_dataHighlight->setVisible(name == QStringLiteral("dataMenuCaption"));
            m_helpHighlight->setVisible(name == QStringLiteral("helpMenuCaption"));
            m_dataHighlight->raise();
            m_helpHighlight->raise();
        }
        // The entry of the data menu under the pointer turns light blue, the others white.
        auto *label = qobject_cast<QLabel *>(watched);
        // Coming back to the data caption matches no entry, so this pass turns them all white
        // again.
        if ((label && m_dataEntries.contains(label)) || name == QStringLiteral("dataMenuCaption")) {
            for (QLabel *entry : std::as_const(m_dataEntries)) {
                QPalette palette = entry->palette();
                palette.setColor(QPalette::Window, watched == entry ? kEntryHover : QColor(Qt::white));
                entry->setPalette(palette);
            }
        }
    }
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);

    // The parent test covers the labels inside the box. The size and height go back to the
    // starting values that growAbout counts up from.
    if (watched == m_about || watched->parent() == m_about) {
        m_about->hide();
        m_about->resize(tw(10), tw(10));
        m_aboutHeight = 10;
        return true;
    }
    if (name == QStringLiteral("dataMenuCaption")) {
        showMenu(m_dataMenu);
    } else if (name == QStringLiteral("helpMenuCaption")) {
        showMenu(m_helpMenu);
    } else if (name == QStringLiteral("exportEntry")) {
        // The menu is closed before the command runs, here and in the branches below. A dialog
        // opened with the closer still active would lose its Esc key to it.
        closeMenus();
        exportAll();
    } else if (name == QStringLiteral("backupEntry")) {
        closeMenus();
        backup();
    } else if (name == QStringLiteral("restoreEntry")) {
        closeMenus();
        restore();
    } else if (name == QStringLiteral("clearEntry")) {
        closeMenus();
        if (unlock())
            showPanel(panel(QStringLiteral("createPanel")));
    } else if (name == QStringLiteral("aboutEntry")) {
        closeMenus();
        // The box is not shown here; growAbout shows it on the first tick.
        m_aboutTimer->start();
    } else if (name == QStringLiteral("instructionsEntry")) {
        closeMenus();
        showHelp();
    } else {
        return QWidget::eventFilter(watched, event);
    }
    return true;
}

void MainWindow::exportAll()
{
    fbqs::StudentDb db(m_context.dir);
    Status status = db.open();
    Result<Table> table = status.ok() ? readStudents(db) : Result<Table>(status);
    // The rows are already in `table`, so the database is closed before any dialog waits for the
    // user.
    db.close();
    if (!table.ok()) {
        m_context.dialogs.message(Dialogs::Icon::Warning, msg::kTitleWarning, table.message());
        return;
    }
    const QString suggested =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/fbqs.xls");
    const QString path = m_context.dialogs.saveWorkbookName(QStringLiteral("导出Excel"), suggested);
    // An empty path means no file was chosen, and the export ends without a message.
    if (path.isEmpty())
        return;
    const Status written = writeTableWorkbook(path, *table.value, {QStringLiteral("sheet1"), {}, 0});
    if (!written.ok()) {
        m_context.dialogs.message(Dialogs::Icon::Warning, msg::kTitleWarning, written.message());
        return;
    }
    m_context.dialogs.message(Dialogs::Icon::Information, msg::kTitleInfo, msg::kExported.arg(path));
}

void MainWindow::backup()
{
    const Status done = backupDatabase(m_context.dir);
    m_context.dialogs.message(done.ok() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                              done.ok() ? msg::kTitleInfo : msg::kTitleWarning,
                              done.ok() ? msg::kBackupOk : done.message());
}

void MainWindow::restore()
{
    const Status done = restoreDatabase(m_context.dir);
    m_context.dialogs.message(done.ok() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                              done.ok() ? msg::kTitleInfo : msg::kTitleWarning,
                              done.ok() ? msg::kRestoreOk : done.message());
}

// The window is created on first use and found again by its object name afterwards. Closing a
// dialog only hides it, so later calls show the same one.
void MainWindow::showHelp()
{
    auto *help = findChild<QDialog *>(QStringLiteral("helpWindow"));
    if (!help) {
        help = new QDialog(this);
        help->setObjectName(QStringLiteral("helpWindow"));
        help->setWindowTitle(QStringLiteral("使用说明"));
        help->resize(tw(9000), tw(7000));
        auto *layout = new QVBoxLayout(help);
        auto *browser = new QTextBrowser(help);
        QFile file(QStringLiteral(":/fbqs/help.htm"));
        // The text comes from the resources built into the program. If it cannot be opened, the
        // window still appears, with an empty page.
        if (file.open(QIODevice::ReadOnly))
            browser->setHtml(QString::fromUtf8(file.readAll()));
        layout->addWidget(browser);
    }
    help->show();
    help->raise();
}

} // namespace fbqs::gui
