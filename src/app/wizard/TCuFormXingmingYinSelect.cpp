/*
 * Shows a name's candidate readings in a borderless dialog and hands back the one picked. The
 * caller constructs it, calls placeAt with the cell's global rectangle, runs exec and reads
 * Chosen() only after acceptance. The OK button and a double-click both go through choose, which
 * alone stores the result. popupGeometry does the placing as plain arithmetic on rectangles, with
 * no access to widgets or screens.
 */
#include "app/wizard/TCuFormXingmingYinSelect.h"

#include "app/MessageBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace fb::app {

TCuFormXingmingYinSelect::TCuFormXingmingYinSelect(const QStringList &candidates, const QString &present,
                                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_list(new QListWidget(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TCuFormXingmingYinSelect"));
    m_list->setObjectName(QStringLiteral("lbYins"));
    m_list->addItems(candidates);
    // indexOf gives -1 for a reading not in the list, which leaves no row current; choose then
    // refuses until the user picks one.
    m_list->setCurrentRow(int(candidates.indexOf(present)));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &TCuFormXingmingYinSelect::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TCuFormXingmingYinSelect::choose);

    // Borderless: a plain frame marks its edge.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(m_list);
    inner->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // Height follows the list between 3 and 10 rows: 1 candidate still gets 3 rows, 25 get 10 and
    // scroll. The 60 pixels leave room for the buttons and margins.
    const int rows = std::clamp(int(candidates.size()), 3, 10);
    resize(220, rows * m_list->fontMetrics().height() + 60);
}

void TCuFormXingmingYinSelect::choose()
{
    const QListWidgetItem *item = m_list->currentItem();
    // Qt keeps the current item and the selection apart, so a current row that isn't highlighted
    // doesn't count as a choice.
    if (!item || !item->isSelected()) {
        MessageBox::information(this, QStringLiteral("请正确选择!"));
        return;
    }
    m_chosen = item->text();
    accept();
}

void TCuFormXingmingYinSelect::placeAt(const QRect &anchor)
{
    // screenAt returns null when the centre lies on no screen; the primary screen stands in, and
    // failing that a 1024×768 area starting at the anchor.
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(1024, 768));
    setGeometry(popupGeometry(anchor, size(), area));
}

QRect popupGeometry(const QRect &anchor, const QSize &size, const QRect &workArea)
{
    // QRect::bottom() is the last row inside the rectangle, so these differences are exact pixel
    // counts. With a work area of rows 0–699 and a cell on rows 600–619, below is 80 and above is
    // 600; a 200-high pop-up goes above, at top 400, ending on row 599.
    const int below = workArea.bottom() - anchor.bottom();
    const int above = anchor.top() - workArea.top();
    int height = size.height();
    int top = anchor.bottom() + 1;
    if (height > below && above > below) {
        height = std::min(height, above);
        top = anchor.top() - height;
    } else {
        height = std::min(height, below);
    }
    // Capping the width first keeps the upper bound of the clamp from falling under the lower one,
    // which std::clamp requires.
    const int width = std::min(size.width(), workArea.width());
    const int left = std::clamp(anchor.left(), workArea.left(), workArea.right() + 1 - width);
    return QRect(left, top, width, height);
}

} // namespace fb::app
