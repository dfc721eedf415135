#pragma once
// Small helpers shared by the panels: sizes given in twips as the window was designed, and the
// few kinds of controls every panel uses, each named as the window's controls are named.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace fbqs::gui {

// The window was laid out in twips; 12 twips make one pixel here, which gives a window of a
// comfortable size on today's screens.
constexpr int tw(int twips)
{
    return (twips + 6) / 12;
}

// A flat push button with a light face.
QPushButton *flatButton(QWidget *parent, const QString &name, const QString &caption);
QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &text = {});
QLabel *caption(QWidget *parent, const QString &text, const QString &name = {});
// A grid showing a RecordModel: whole rows selected, columns sized to their contents.
QTableView *grid(QWidget *parent, const QString &name);
// Moves the column titled 总分 to just after the one titled 班级, on screen only (the model's
// order stays), so that the total is in view however many subjects there are. For grids that
// are read, not typed into: Enter moves by the model's order.
void showTotalBesideClass(QTableView *view);

} // namespace fbqs::gui
