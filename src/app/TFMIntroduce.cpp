/*
 * Shows a picture with a growing row of dots and closes itself by a timer. Showing the window
 * starts the timer, each tick adds a dot, and the tick after the tenth accepts the dialog.
 */
#include "app/TFMIntroduce.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace fb::app {

QString TFMIntroduce::PictureFileName()
{
    return QStringLiteral("分班实测验证截图.jpg");
}

TFMIntroduce::TFMIntroduce(const QString &picturePath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picturePath),
      m_label1(new QLabel(QStringLiteral("请您目光稍稍停留"), this)),
      m_label2(new QLabel(this))
{
    setObjectName(QStringLiteral("TFMIntroduce"));
    setFixedSize(700, 450);
    const QString labelStyle = QStringLiteral(
        "QLabel { color: white; background: rgba(20, 50, 100, 170); padding: 3px 6px; font-weight: bold; }");
    m_label1->setStyleSheet(labelStyle);
    m_label2->setStyleSheet(labelStyle);
    m_label2->setMinimumWidth(90);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_label1);
    row->addWidget(m_label2);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addStretch();
    layout->addLayout(row);

    // Only the interval is set here; the timer starts in showEvent, so SetTickInterval can still
    // change it before the window is shown.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TFMIntroduce::tick);
}

QString TFMIntroduce::DotsText() const
{
    return m_label2->text();
}

void TFMIntroduce::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_timer.start();
}

void TFMIntroduce::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A picture that couldn't be loaded gives a plain light background. Otherwise it is stretched
    // to the whole window, whatever its proportions.
    if (m_picture.isNull())
        p.fillRect(rect(), QColor(0xe8, 0xee, 0xf7));
    else
        p.drawPixmap(rect(), m_picture);
}

void TFMIntroduce::tick()
{
    // Ticks one to ten add a dot and the eleventh closes, about 11 seconds at 1000 ms.
    if (m_ticks < 10) {
        ++m_ticks;
        m_label2->setText(m_label2->text() + QLatin1Char('.'));
        return;
    }
    m_timer.stop();
    accept();
}

} // namespace fb::app
