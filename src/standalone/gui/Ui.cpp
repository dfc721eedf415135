/*
 * Builds the panels' controls and arranges a grid's columns on screen. A control belongs to the
 * parent passed in, which deletes it, and its object name lets style sheets and findChild reach
 * it. Column moves touch the header view alone, so a grid must have its model before
 * showTotalBesideClass can do anything.
 */
#include "gui/Ui.h"

#include <QHeaderView>

namespace fbqs::gui {

QPushButton *flatButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // (1100 + 6) / 12 makes 92 pixels.
    button->setMinimumWidth(tw(1100));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #e8f0fb; border: 1px solid #7f9cc6; border-radius: 3px; padding: 3px 10px; }"
        "QPushButton:hover { background: #d2e2f8; }"
        "QPushButton:pressed { background: #b9cfef; }"
        "QPushButton:disabled { color: #9aa5b4; background: #eef0f3; border-color: #c3cad4; }"));
    return button;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QLabel *caption(QWidget *parent, const QString &text, const QString &name)
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QTableView *grid(QWidget *parent, const QString &name)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultSectionSize(tw(900));
    view->verticalHeader()->setDefaultSectionSize(tw(270));
    return view;
}

void showTotalBesideClass(QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    int cls = -1;
    int total = -1;
    // Without a model the loop is skipped, both indexes stay -1 and the return below is taken. If
    // a title occurs twice, the last column bearing it counts.
    for (int c = 0; model && c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (title == QStringLiteral("班级"))
            cls = c;
        else if (title == QStringLiteral("总分"))
            total = c;
    }
    if (cls < 0 || total < 0)
        return;
    QHeaderView *header = view->horizontalHeader();
    // Taking out a total that stands left of the class shifts the class one place left, so the
    // target is then the class's old index. With the class at 3, a total at 8 goes to 4; a total
    // at 1 goes to 3 and the class slides to 2.
    const int target = header->visualIndex(cls) + (header->visualIndex(total) > header->visualIndex(cls) ? 1 : 0);
    if (header->visualIndex(total) != target)
        header->moveSection(header->visualIndex(total), target);
}

} // namespace fbqs::gui
