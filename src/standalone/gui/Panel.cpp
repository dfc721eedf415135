/*
 * Gives the task panels their shared frame: a title above a body layout that subclasses fill, at
 * most one grid model in use, and a database connection created on first need. model() is null
 * until addGrid() has run and db() is null until openDb() or ensureDb() has, so subclasses must
 * call these first. closePanel() also releases the connection, whereas a plain hide() keeps it
 * open.
 */
#include "gui/Panel.h"

#include "gui/MainWindow.h"
#include "gui/Ui.h"
#include "logic/Messages.h"
#include "logic/RecordModel.h"
#include "logic/StudentDb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fbqs::gui {

Panel::Panel(MainWindow &main, const QString &name, const QString &title, QRect geometry)
    : QFrame(main.workArea()), m_main(main), m_design(geometry)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Qt style sheets write the namespace separator as two dashes. The type selector also matches
    // subclasses of Panel, but not the labels and buttons inside, which therefore get no frame
    // from it.
    setStyleSheet(QStringLiteral("fbqs--gui--Panel { background: #f4f8fe; border: 1px solid #7f9cc6; border-radius: 4px; }"));
    setGeometry(geometry.isEmpty() ? main.workArea()->rect() : geometry);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(4);
    m_title = new QLabel(title, this);
    m_title->setObjectName(name + QStringLiteral("_title"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d4582; padding: 2px;"));
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_title);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    // An explicit hide keeps the panel from appearing along with its parent when the window is
    // first shown.
    hide();
}

Panel::~Panel() = default;

void Panel::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString Panel::title() const
{
    return m_title->text();
}

void Panel::closePanel()
{
    hide();
    releaseConnection();
}

void Panel::releaseConnection()
{
    // Panels without a grid have no model. The StudentDb object itself is kept, so a later
    // openDb() can reopen it.
    if (m_model)
        m_model->clear();
    if (m_db)
        m_db->close();
}

QTableView *Panel::addGrid(const QString &name)
{
    QTableView *view = grid(this, name);
    m_model = new fbqs::RecordModel(this);
    view->setModel(m_model);
    m_body->addWidget(view, 1);
    return view;
}

void Panel::addButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    m_body->addLayout(row);
}

AppContext &Panel::context() const
{
    return m_main.context();
}

void Panel::inform(const QString &text) const
{
    context().dialogs.message(Dialogs::Icon::Information, msg::kTitleInfo, text);
}

void Panel::warn(const QString &text) const
{
    context().dialogs.message(Dialogs::Icon::Warning, msg::kTitleWarning, text);
}

bool Panel::ensureDb()
{
    return (m_db && m_db->isOpen()) || openDb();
}

bool Panel::openDb()
{
    if (!m_db)
        m_db = std::make_unique<fbqs::StudentDb>(context().dir);
    const Status opened = m_db->open();
    if (!opened.ok()) {
        warn(opened.message());
        return false;
    }
    return true;
}

} // namespace fbqs::gui
