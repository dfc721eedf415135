#pragma once
// The program's pictures, drawn with QPainter so that they stay sharp at any size.

#include <QPixmap>
#include <QRect>

class QPainter;

namespace fbqs::gui {

enum class Picture {
    CreateDatabase,  // a database drum with a plus
    EnterData,       // a sheet and a pencil
    Divide,          // students flowing into classes
    Edit,            // a grid with a pencil
    Print,           // a printer
    Quit,            // a power sign
    Password,        // a key
    Close,           // a small cross
    About,           // the program's emblem
};

QPixmap picture(Picture which, int size);
// The window background: sky gradient, a header band and soft shapes.
void paintBackground(QPainter &painter, const QRect &rect);

} // namespace fbqs::gui
