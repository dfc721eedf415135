/*
 * Builds a small fixed-size window from two labels and a progress bar and animates it with a
 * timer. Showing the window centres it and starts the timer, whose ticks switch the title between
 * opaque and transparent. Progress arrives separately through setProgress and doesn't affect the
 * blinking.
 */
#include "update/gui/TFMDoing.h"

#include "update/UpdateMessages.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace fb::update {

TFMDoing::TFMDoing(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_title(new QLabel(kBusyTitle, this)),
      m_note(new QLabel(kBusyNote, this)),
      m_bar(new QProgressBar(this))
{
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(338, 90);

    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_note->setAlignment(Qt::AlignCenter);
    QPalette blue = m_note->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_note->setPalette(blue);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(10);
    // An empty range makes QProgressBar show its busy animation until a total is known.
    m_bar->setRange(0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addWidget(m_bar);

    m_blinkTimer.setInterval(500);
    connect(&m_blinkTimer, &QTimer::timeout, this, &TFMDoing::blink);
}

void TFMDoing::setProgress(int completed, int total)
{
    // Zero or a negative total gives the busy range; otherwise the value is clamped, so
    // setProgress(130, 120) shows 120.
    m_bar->setRange(0, qMax(total, 0));
    if (total > 0)
        m_bar->setValue(qBound(0, completed, total));
}

QString TFMDoing::titleText() const
{
    return m_title->text();
}

QString TFMDoing::noteText() const
{
    return m_note->text();
}

void TFMDoing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *s = screen()) {
        // The frame includes the title bar, so the window as a whole is centred in the area left
        // free by panels.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    m_blinkTimer.start();
}

void TFMDoing::blink()
{
    // Fading the text, not hiding the label, keeps the layout still.
    m_titleShown = !m_titleShown;
    QPalette palette = m_title->palette();
    QColor text = palette.color(QPalette::WindowText);
    // Only alpha changes, so the title keeps its colour; at 500 ms a tick, one full blink takes a
    // second.
    text.setAlpha(m_titleShown ? 255 : 0);
    palette.setColor(QPalette::WindowText, text);
    m_title->setPalette(palette);
}

} // namespace fb::update
