/*
 * Sets the style, then a palette built from that style's own colours, then the font; the order
 * matters because the palette is read from the style in force.
 */
#include "app/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace fb::app {

bool applyAppearance(QApplication &app)
{
    // create() returns null for an unknown style; the current one then stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);

    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xe8, 0xee, 0xf7));
    p.setColor(QPalette::Button, QColor(0xdc, 0xe6, 0xf4));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x5f, 0xb3));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x1f, 0x4e, 0xa8));
    app.setPalette(p);

    // Checked by name first, since QFont accepts a missing family and silently substitutes
    // another.
    const bool haveChinese =
        QFontDatabase::families().contains(QString::fromLatin1(kChineseFontFamily));
    if (haveChinese) {
        QFont font(QString::fromLatin1(kChineseFontFamily));
        font.setPointSize(10);
        app.setFont(font);
    }
    return haveChinese;
}

} // namespace fb::app
