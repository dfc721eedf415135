/*
 * Paints the program's icons and the window background with QPainter shapes. picture() prepares a
 * transparent pixmap, scales the painter so that 100 units span the requested size, and passes it
 * to the one drawing function its argument selects. Drawing functions may leave pen and brush
 * changed, which works because each picture gets a fresh painter. paintBackground() differs: it
 * works in the caller's own coordinates and restores the caller's painter.
 */
#include "gui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace fbqs::gui {

namespace {

// All drawings use a 100 × 100 canvas scaled to the requested size.
void drawDrum(QPainter &p)
{
    QLinearGradient body(15, 0, 85, 0);
    body.setColorAt(0, QColor(0x2f, 0x6d, 0xc4));
    body.setColorAt(0.5, QColor(0x6f, 0xa8, 0xee));
    body.setColorAt(1, QColor(0x2a, 0x5c, 0xa8));
    p.setPen(QPen(QColor(0x1d, 0x45, 0x82), 2));
    // Drawn from the bottom up, with tops at 62, 42 and 22, so that each disc's side covers the
    // lid of the disc below it.
    for (int level = 2; level >= 0; --level) {
        const int top = 22 + level * 20;
        QPainterPath path;
        path.moveTo(15, top);
        path.lineTo(15, top + 20);
        // Starts at the left (180 degrees) and sweeps 180 counter-clockwise through the bottom.
        // The arc's box is centred on top + 20, so its ends meet the straight sides.
        path.arcTo(15, top + 12, 70, 16, 180, 180);
        path.lineTo(85, top);
        path.closeSubpath();
        p.setBrush(body);
        p.drawPath(path);
        p.setBrush(QColor(0x9c, 0xc6, 0xf6));
        p.drawEllipse(QRectF(15, top - 8, 70, 16));
    }
    // The plus badge.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x2e, 0xa0, 0x4f));
    // Centred on (76, 76), the point where the two strokes of the plus cross.
    p.drawEllipse(QRectF(58, 58, 36, 36));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(76, 66), QPointF(76, 86));
    p.drawLine(QPointF(66, 76), QPointF(86, 76));
}

// The tip sits at the local origin and the pencil runs along positive x before rotation; a
// negative angle lifts the far end. Length covers everything from tip to eraser: for 58 the cone
// takes 0 to 12, the shaft 12 to 48 and the eraser 48 to 58. It must exceed 22 or the shaft has no
// width.
void drawPencil(QPainter &p, QPointF tip, double angle, double length)
{
    // Keeps the move and rotation from affecting what the caller draws next.
    p.save();
    p.translate(tip);
    p.rotate(angle);
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x12), 1.5));
    p.setBrush(QColor(0xf5, 0xb7, 0x2f));
    p.drawRect(QRectF(12, -5, length - 22, 10));
    p.setBrush(QColor(0xe8, 0x8c, 0x8c));
    p.drawRect(QRectF(length - 10, -5, 10, 10));
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(12, -5);
    cone.lineTo(12, 5);
    cone.closeSubpath();
    p.setBrush(QColor(0xf3, 0xdc, 0xb2));
    p.drawPath(cone);
    p.restore();
}

void drawSheet(QPainter &p)
{
    p.setPen(QPen(QColor(0x55, 0x66, 0x7a), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(16, 10, 56, 76), 4, 4);
    p.setPen(QPen(QColor(0x8f, 0xb3, 0xdf), 3, Qt::SolidLine, Qt::RoundCap));
    for (int y = 26; y <= 70; y += 11)
        p.drawLine(QPointF(26, y), QPointF(62, y));
    // Drawn last so that the pencil lies over the sheet.
    drawPencil(p, QPointF(50, 88), -50, 58);
}

// All offsets grow with scale; at 0.8 the body is 14.4 units wide. Pen and brush are changed and
// not restored.
void drawPerson(QPainter &p, QPointF at, const QColor &color, double scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(at + QPointF(-6 * scale, -20 * scale), 6 * scale, 6 * scale);
    p.drawRoundedRect(QRectF(at.x() - 9 * scale, at.y() - 12 * scale, 18 * scale, 18 * scale), 6 * scale, 6 * scale);
}

void drawDivide(QPainter &p)
{
    // An S-shaped path dealing students into three classes.
    p.setPen(QPen(QColor(0xf0, 0x9a, 0x2b), 5, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curve would be filled as if it were closed.
    p.setBrush(Qt::NoBrush);
    QPainterPath s;
    s.moveTo(14, 24);
    s.cubicTo(95, 24, 95, 50, 50, 50);
    // Both curves have horizontal control arms at (50, 50), so they join there without a kink.
    s.cubicTo(5, 50, 5, 76, 86, 76);
    p.drawPath(s);
    const QColor colors[] = {QColor(0xd9, 0x4b, 0x4b), QColor(0x2f, 0x8f, 0x4e), QColor(0x2f, 0x6d, 0xc4)};
    const QPointF spots[] = {{20, 30}, {50, 30}, {80, 30}, {80, 57}, {50, 57}, {20, 57}, {20, 84}, {50, 84}, {80, 84}};
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        // The spots follow the winding path, so the middle row runs right to left. Mirroring the
        // index there keeps one colour per vertical column: i = 3 stands at x = 80 and gets colour
        // 2, as i = 2 does.
        const int column = row % 2 == 0 ? i % 3 : 2 - i % 3;
        drawPerson(p, spots[i] + QPointF(6, 2), colors[column], 0.8);
    }
}

void drawEdit(QPainter &p)
{
    p.setPen(QPen(QColor(0x4a, 0x5a, 0x6e), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 14, 70, 62));
    p.setBrush(QColor(0xd6, 0xe6, 0xfa));
    p.drawRect(QRectF(10, 14, 70, 14));
    p.setPen(QPen(QColor(0x9a, 0xad, 0xc4), 1.5));
    for (int y = 28; y < 76; y += 12)
        p.drawLine(QPointF(10, y), QPointF(80, y));
    for (int x = 33; x < 80; x += 23)
        p.drawLine(QPointF(x, 14), QPointF(x, 76));
    p.setPen(QPen(QColor(0xe0, 0x7b, 0x1f), 2.5));
    p.setBrush(QColor(0xff, 0xe6, 0xb8));
    // Fills exactly one grid cell: between the vertical lines at 33 and 56 and the horizontal
    // lines at 40 and 52.
    p.drawRect(QRectF(33, 40, 23, 12));
    drawPencil(p, QPointF(58, 58), -40, 50);
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(QColor(0x55, 0x66, 0x7a), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(28, 10, 44, 30));
    QLinearGradient body(0, 36, 0, 74);
    body.setColorAt(0, QColor(0x8a, 0x9b, 0xb0));
    body.setColorAt(1, QColor(0x4e, 0x5d, 0x70));
    p.setBrush(body);
    // The body covers the lower edge of the sheet drawn before it, and the sheet drawn after it
    // covers the body, so paper seems to pass through.
    p.drawRoundedRect(QRectF(10, 36, 80, 38), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 60, 48, 30));
    p.setPen(QPen(QColor(0x8f, 0xb3, 0xdf), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(33, 70), QPointF(67, 70));
    p.drawLine(QPointF(33, 80), QPointF(60, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0xe0, 0x6a));
    p.drawEllipse(QPointF(80, 46), 4, 4);
}

void drawPower(QPainter &p)
{
    // The gradient's centre lies up and left of the disc's centre at (50, 50), which puts the
    // highlight there.
    QRadialGradient face(40, 36, 60);
    face.setColorAt(0, QColor(0xff, 0x8a, 0x80));
    face.setColorAt(1, QColor(0xc0, 0x26, 0x1c));
    p.setPen(QPen(QColor(0x8e, 0x1a, 0x13), 2));
    p.setBrush(face);
    p.drawEllipse(QRectF(8, 8, 84, 84));
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree. From 120 a sweep of 300 ends at 60, leaving
    // a gap of 60 degrees around the top for the vertical bar.
    p.drawArc(QRectF(28, 30, 44, 44), 120 * 16, 300 * 16);
    p.drawLine(QPointF(50, 22), QPointF(50, 50));
}

void drawKey(QPainter &p)
{
    QLinearGradient gold(0, 20, 0, 80);
    gold.setColorAt(0, QColor(0xff, 0xdf, 0x6e));
    gold.setColorAt(1, QColor(0xc9, 0x92, 0x16));
    p.setPen(QPen(QColor(0x8a, 0x63, 0x0c), 2));
    p.setBrush(gold);
    QPainterPath key;
    key.addEllipse(QRectF(8, 30, 40, 40));
    key.addRect(QRectF(44, 44, 46, 12));
    key.addRect(QRectF(72, 56, 8, 14));
    key.addRect(QRectF(84, 56, 6, 10));
    // The ring and the shaft overlap. Winding fill keeps the overlap solid, and simplified() then
    // merges the parts so that no inner outlines are drawn.
    key.setFillRule(Qt::WindingFill);
    p.drawPath(key.simplified());
    p.setBrush(Qt::white);
    // The hole is painted white, not cut out, so the background does not show through it.
    p.drawEllipse(QRectF(18, 42, 14, 16));
}

void drawCross(QPainter &p)
{
    p.setPen(QPen(QColor(0x8e, 0x1a, 0x13), 3));
    p.setBrush(QColor(0xd9, 0x4b, 0x4b));
    p.drawRoundedRect(QRectF(6, 6, 88, 88), 18, 18);
    p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 30), QPointF(70, 70));
    p.drawLine(QPointF(70, 30), QPointF(30, 70));
}

void drawEmblem(QPainter &p)
{
    QRadialGradient disc(40, 35, 70);
    disc.setColorAt(0, QColor(0xbf, 0xdc, 0xff));
    disc.setColorAt(1, QColor(0x2f, 0x6d, 0xc4));
    p.setPen(QPen(QColor(0x1d, 0x45, 0x82), 2));
    p.setBrush(disc);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    p.save();
    p.translate(10, 8);
    // Together with the shift this maps (50, 50) to (50, 48), fitting the whole drawing inside the
    // disc.
    p.scale(0.8, 0.8);
    drawDivide(p);
    p.restore();
}

} // namespace

// Size is in pixels and must be positive, since a pixmap of size 0 is null and cannot be painted
// on.
QPixmap picture(Picture which, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    switch (which) {
    case Picture::CreateDatabase:
        drawDrum(p);
        break;
    case Picture::EnterData:
        drawSheet(p);
        break;
    case Picture::Divide:
        drawDivide(p);
        break;
    case Picture::Edit:
        drawEdit(p);
        break;
    case Picture::Print:
        drawPrinter(p);
        break;
    case Picture::Quit:
        drawPower(p);
        break;
    case Picture::Password:
        drawKey(p);
        break;
    case Picture::Close:
        drawCross(p);
        break;
    case Picture::About:
        drawEmblem(p);
        break;
    }
    return pixmap;
}

// Layers are painted back to front, and distances are fixed pixels measured from the edges of
// rect, so they do not scale with it.
void paintBackground(QPainter &p, const QRect &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0, QColor(0xdc, 0xea, 0xfb));
    sky.setColorAt(1, QColor(0xf7, 0xfa, 0xff));
    p.fillRect(rect, sky);

    // Header band under the menu.
    QLinearGradient band(rect.topLeft(), rect.topRight());
    band.setColorAt(0, QColor(0x2f, 0x6d, 0xc4));
    band.setColorAt(1, QColor(0x6f, 0xa8, 0xee));
    p.fillRect(QRect(rect.left(), rect.top() + 30, rect.width(), 46), band);

    // Soft circles in the lower right.
    p.setPen(Qt::NoPen);
    // The fourth value is the alpha: 22 of 255 is about 9 percent, so the gradient stays visible
    // underneath.
    p.setBrush(QColor(0x2f, 0x6d, 0xc4, 22));
    // The circle reaches past the right and bottom edges of rect; nothing here clips it.
    p.drawEllipse(QPoint(rect.right() - 60, rect.bottom() - 40), 150, 150);
    p.setBrush(QColor(0xf0, 0x9a, 0x2b, 20));
    p.drawEllipse(QPoint(rect.right() - 200, rect.bottom() + 30), 110, 110);

    // A thin rule above the bottom captions.
    p.setPen(QPen(QColor(0x2f, 0x6d, 0xc4, 90), 1));
    p.drawLine(rect.left() + 10, rect.bottom() - 44, rect.right() - 10, rect.bottom() - 44);
    p.restore();
}

} // namespace fbqs::gui
