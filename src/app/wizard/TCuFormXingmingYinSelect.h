#pragma once
// The pop-up list of a name's candidate readings, opened from the 读音 cell of the new-task
// wizard's grid: borderless, on top, just below the cell (above it when there is more room
// there), kept inside the screen's work area.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace fb::app {

class TCuFormXingmingYinSelect : public QDialog {
    Q_OBJECT
public:
    // Lists `candidates` in order with `present` selected when it is among them.
    TCuFormXingmingYinSelect(const QStringList &candidates, const QString &present, QWidget *parent = nullptr);

    // Places the pop-up under (or over) `anchor`, a rectangle in global coordinates.
    void placeAt(const QRect &anchor);

    // The chosen reading after an accepted exec().
    QString Chosen() const { return m_chosen; }

    QListWidget *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

private:
    void choose();

    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QString m_chosen;
};

// Where a pop-up of `size` goes for a cell at `anchor` on a screen whose work area is
// `workArea` (all global): below the cell, or above it when there is more room there; shortened
// to the room it gets and moved sideways to stay inside the work area.
QRect popupGeometry(const QRect &anchor, const QSize &size, const QRect &workArea);

} // namespace fb::app
