#pragma once
// A picture that acts as a button: it sinks by `pressOffset` while the mouse button is held
// and emits clicked() when released over it.

#include <QLabel>
#include <QPoint>

namespace fbqs::gui {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QPixmap &pixmap, const QString &name, QWidget *parent);

    void setPressOffset(QPoint offset) { m_pressOffset = offset; }
    // A single border while the pointer is over the picture.
    void setHoverBorder(bool on) { m_hoverBorder = on; }
    // Where the picture rests.
    void setRestPosition(QPoint position);
    QPoint restPosition() const noexcept { return m_rest; }

    // What a click by the user does (also used by tests).
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPoint m_rest;
    QPoint m_pressOffset{0, 3};
    bool m_hoverBorder = false;
};

} // namespace fbqs::gui
