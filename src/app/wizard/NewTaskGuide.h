#pragma once
// The guide over the new-task wizard for users who have not divided a class yet: a picture
// of the wizard itself with the five steps ①–⑤ framed and explained, the line saying it will
// not show again after a first division, and a button to switch to the real window. Clicking
// a framed step asks whether to switch.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPushButton;

namespace fb::app {

class NewTaskGuide : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString mark;              // "①"
        QString hint;              // what to do in this step
        QList<QWidget *> controls; // the controls of the step (non-owning), all inside `body`
    };

    // `body` (non-owning) is the window content the guide pictures; the guide covers its
    // parent entirely.
    NewTaskGuide(QWidget *body, QList<Step> steps, QWidget *parent);

    // The frame of step `index` in the guide's coordinates.
    QRect StepFrame(int index) const;
    int StepCount() const { return int(m_steps.size()); }
    QPushButton *CloseButton() const { return m_close; }

    // The area of the body (non-owning) the explanation covers; it is drawn empty.
    void setCanvas(QWidget *canvas) { m_canvas = canvas; }

    // Takes a new picture of the body (after the window was laid out or resized).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_body;
    QWidget *m_canvas = nullptr;
    QList<Step> m_steps;
    QPixmap m_picture;
    QPushButton *m_close;
};

} // namespace fb::app
