/*
 * Paints each icon from simple shapes on a grid of 32 by 32 units and delivers it in two
 * resolutions. makeIcon() scales the painter, so draw() and its helpers use grid coordinates
 * whatever the pixel size. Pen and brush persist from one shape to the next, and sheet() and
 * bars() leave theirs changed, so a shape drawn after them inherits these unless it sets its own.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace fb::app {

namespace {

// Drawn for the dark blue header: light strokes, warm and green accents.
const QColor kInk(0xee, 0xf4, 0xff);
const QColor kLight(0x6f, 0x9a, 0xdc);
const QColor kAccent(0xf0, 0x8c, 0x1a);
const QColor kGreen(0x2e, 0x9b, 0x4f);

void sheet(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    // The fold takes 28% of the width. The outline cuts off the top right corner there, and the
    // two lines at the end draw the turned-down flap.
    const qreal fold = r.width() * 0.28;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(kLight);
    p.setPen(QPen(kInk, 1.6));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void bars(QPainter &p, const QList<qreal> &heights, const QColor &highlight, int highlighted)
{
    for (int i = 0; i < heights.size(); ++i) {
        // Bars start every 6 units and are 4.5 wide, which leaves gaps of 1.5. As y grows
        // downwards, the top is 28 minus the height: a height of 24 spans 4 to 28, just above the
        // base line.
        const QRectF bar(5 + i * 6, 28 - heights[i], 4.5, heights[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(i == highlighted ? highlight : kInk);
        p.drawRoundedRect(bar, 1, 1);
    }
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(3, 29), QPointF(30, 29));
}

void draw(QPainter &p, IconKind kind)
{
    switch (kind) {
    case IconKind::NewTask:
        sheet(p, QRectF(5, 3, 19, 25));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(23, 23), 7.5, 7.5);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
        break;
    case IconKind::OpenTask: {
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kLight);
        QPainterPath back;
        back.moveTo(3, 27);
        back.lineTo(3, 7);
        back.lineTo(11, 7);
        back.lineTo(14, 10);
        back.lineTo(26, 10);
        back.lineTo(26, 27);
        back.closeSubpath();
        p.drawPath(back);
        // The order makes the sheet look tucked in: it covers the back of the folder, and the
        // front, painted last, hides its part below y = 15. The front is outlined with the pen
        // that sheet() leaves behind.
        sheet(p, QRectF(9, 5, 14, 16));
        QPainterPath front;
        front.moveTo(3, 27);
        front.lineTo(8, 15);
        front.lineTo(30, 15);
        front.lineTo(26, 27);
        front.closeSubpath();
        p.setBrush(kAccent);
        p.drawPath(front);
        break;
    }
    case IconKind::HighMarks:
        bars(p, {6, 10, 14, 19, 24}, kAccent, 4);
        break;
    case IconKind::LowMarks:
        bars(p, {24, 19, 14, 10, 6}, kAccent, 4);
        break;
    case IconKind::Exclusion: {
        p.setPen(Qt::NoPen);
        // Points and colours are paired by index, so both lists need the same length.
        const QList<QPointF> dots{{8, 9}, {24, 9}, {16, 23}};
        const QList<QColor> colors{kInk, kAccent, kGreen};
        for (int i = 0; i < dots.size(); ++i) {
            p.setBrush(colors[i]);
            p.drawEllipse(dots[i], 5, 5);
        }
        p.setPen(QPen(kInk, 1.3, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 14), 13.5, 12.5);
        break;
    }
    case IconKind::Together:
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(12, 16), 5, 5);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(20, 16), 5, 5);
        p.setPen(QPen(kInk, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 13, 10);
        break;
    case IconKind::Weights:
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(5, 8 + i * 8), QPointF(27, 8 + i * 8));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kAccent);
        // The knobs sit on the lines drawn above at y = 8, 16 and 24; moving a line means moving
        // its knob too.
        p.drawEllipse(QPointF(11, 8), 3.5, 3.5);
        p.drawEllipse(QPointF(21, 16), 3.5, 3.5);
        p.drawEllipse(QPointF(14, 24), 3.5, 3.5);
        break;
    case IconKind::Execute: {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? kAccent : kInk);
            p.drawRoundedRect(QRectF(3 + i * 6.5, 18, 5, 11), 1, 1);
        }
        // The arrow comes after the bars because its lower tip reaches y = 19 while they start at
        // 18, so it lies on top.
        QPainterPath arrow;
        arrow.moveTo(14, 3);
        arrow.lineTo(29, 11);
        arrow.lineTo(14, 19);
        arrow.closeSubpath();
        p.setBrush(kGreen);
        p.drawPath(arrow);
        break;
    }
    case IconKind::Export:
        sheet(p, QRectF(4, 3, 18, 25));
        p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(14, 17), QPointF(28, 17));
        p.drawLine(QPointF(23, 12), QPointF(28, 17));
        p.drawLine(QPointF(23, 22), QPointF(28, 17));
        break;
    case IconKind::Schedule:
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kLight);
        p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
        // The strip is inset by 0.8, half the pen width of 1.6, so it fills the frame without
        // covering the outer half of its line.
        p.fillRect(QRectF(4.8, 6.8, 22.4, 5), kInk);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(QRectF(7 + c * 5.2, 14 + r * 4.5, 3.2, 2.8), r == 1 && c == 2 ? kAccent : kInk);
        break;
    case IconKind::Program:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1d, 0x4f, 0x9c));
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.setBrush(Qt::white);
        // The middle bar starts 3 units lower and is 3 shorter, so all three end at y = 24: 9 + 15
        // for the outer ones, 12 + 12 for the middle.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(6 + i * 7.5, 9 + (i % 2) * 3, 5, 15 - (i % 2) * 3), 1, 1);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(24, 7), 3, 3);
        break;
    }
}

} // namespace

QIcon makeIcon(IconKind kind, int size)
{
    QIcon icon;
    // The second pixmap has twice the size, so that the icon has a sharp version for high-density
    // screens: 32 gives 32 and 64 pixels.
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        // A new pixmap has undefined content, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Dividing by 32.0 keeps the fraction; a size of 24 gives 0.75, where an integer division
        // would give 0.
        p.scale(size * scale / 32.0, size * scale / 32.0);
        draw(p, kind);
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace fb::app
