#include "wizard/NewTaskGuide.h"

#include "app/MessageBox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace fb::app {

namespace {

const QColor kFrameColor(214, 0, 0);

QString guideLine()
{
    return QStringLiteral("此为新手入门操作示意画面，当您完整分班一遍后将不再显示");
}

} // namespace

NewTaskGuide::NewTaskGuide(QWidget *body, QList<Step> steps, QWidget *parent)
    : QWidget(parent), m_body(body), m_steps(std::move(steps)),
      m_close(new QPushButton(QStringLiteral("我已看明白，请切换至正式操作界面"), this))
{
    setObjectName(QStringLiteral("plGuide"));
    m_close->setObjectName(QStringLiteral("btnGuideClose"));
    m_close->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; padding: 8px 18px; }"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool NewTaskGuide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        setGeometry(parentWidget()->rect());
        raise();
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

void NewTaskGuide::refresh()
{
    if (!m_body)
        return;
    m_picture = m_body->grab();
    const QSize hint = m_close->sizeHint();
    m_close->setGeometry((width() - hint.width()) / 2, height() - hint.height() - 70, hint.width(), hint.height());
    update();
}

QRect NewTaskGuide::StepFrame(int index) const
{
    QRect frame;
    for (QWidget *control : m_steps.at(index).controls)
        frame |= QRect(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
    return frame.adjusted(-5, -5, 5, 5);
}

void NewTaskGuide::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint bodyAt = m_body ? m_body->mapTo(parentWidget(), QPoint(0, 0)) : QPoint();
    p.fillRect(rect(), palette().window());
    p.drawPixmap(bodyAt, m_picture);
    // The picture is only a picture: veiled, so the frames and hints stand out.
    p.fillRect(rect(), QColor(255, 255, 255, 150));

    QFont hintFont = font();
    hintFont.setBold(true);
    const QFontMetrics hintMetrics(hintFont);
    for (int i = 0; i < StepCount(); ++i) {
        const QRect frame = StepFrame(i);
        p.setPen(QPen(kFrameColor, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 6, 6);

        // The step's mark in a badge at the frame's top-left corner, its hint beside it.
        const QRect badge(frame.left() - 12, frame.top() - 12, 24, 24);
        p.setBrush(kFrameColor);
        p.setPen(Qt::NoPen);
        p.drawEllipse(badge);
        QFont markFont = hintFont;
        markFont.setPointSizeF(hintFont.pointSizeF() * 1.1);
        p.setFont(markFont);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_steps.at(i).mark);

        const QString hint = m_steps.at(i).hint;
        const int textWidth = std::min(hintMetrics.horizontalAdvance(hint) + 16, width() - 20);
        QRect box(frame.left(), frame.bottom() + 6, textWidth, hintMetrics.height() + 8);
        if (box.right() > width() - 10)
            box.moveRight(width() - 10);
        if (box.bottom() > height() - 4)
            box.moveBottom(frame.top() - 6);
        p.setBrush(QColor(255, 250, 220));
        p.setPen(QPen(kFrameColor, 1));
        p.drawRoundedRect(box, 4, 4);
        p.setFont(hintFont);
        p.setPen(kFrameColor.darker(130));
        p.drawText(box, Qt::AlignCenter, hintMetrics.elidedText(hint, Qt::ElideRight, box.width() - 8));
    }

    QFont lineFont = font();
    lineFont.setBold(true);
    lineFont.setPointSizeF(font().pointSizeF() * 1.4);
    p.setFont(lineFont);
    const QFontMetrics lineMetrics(lineFont);
    const QString line = guideLine();
    const QRect banner((width() - lineMetrics.horizontalAdvance(line)) / 2 - 20, m_close->geometry().top() - 70,
                       lineMetrics.horizontalAdvance(line) + 40, lineMetrics.height() + 20);
    p.setBrush(QColor(0, 90, 170, 230));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(banner, 8, 8);
    p.setPen(Qt::white);
    p.drawText(banner, Qt::AlignCenter, line);
}

void NewTaskGuide::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < StepCount(); ++i) {
        if (StepFrame(i).contains(event->position().toPoint())) {
            if (MessageBox::question(this, QStringLiteral("此仅为新手入门操作示意画面，需要切换至正式操作界面吗？"))
                == MessageBox::Yes)
                hide();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace fb::app
