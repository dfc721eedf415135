/*
 * Shows presses by moving the label and hovering by swapping its style sheet. Both press and
 * release compute from m_rest, so the picture must be placed through setRestPosition(): resting at
 * (100, 50), it sinks to (100, 53) by default.
 */
#include "gui/PictureButton.h"

#include <QMouseEvent>

namespace fbqs::gui {

PictureButton::PictureButton(const QPixmap &pixmap, const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setPixmap(pixmap);
    // Four extra pixels leave two on each side, room for the hover border without resizing.
    setFixedSize(pixmap.size() + QSize(4, 4));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setRestPosition(QPoint position)
{
    m_rest = position;
    move(position);
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        move(m_rest + m_pressOffset);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    move(m_rest);
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    if (m_hoverBorder)
        setStyleSheet(QStringLiteral("border: 1px solid #1d4582;"));
    QLabel::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    if (m_hoverBorder)
        setStyleSheet({});
    QLabel::leaveEvent(event);
}

} // namespace fbqs::gui
