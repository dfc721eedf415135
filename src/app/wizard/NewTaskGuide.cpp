/*
 * Covers its parent with a veiled picture of the wizard, frames the controls of each step and
 * explains them in a legend. An event filter on the parent makes refresh() take a new picture
 * whenever the parent is resized or shown; paintEvent() then combines that picture with the
 * controls' present positions. Mouse presses are tested against the same StepFrame() rectangles
 * that are painted, so frame and click area agree. Leaving the guide only hides it.
 */
#include "app/wizard/NewTaskGuide.h"

#include "app/MessageBox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace fb::app {

namespace {

const QColor kFrameColor(214, 0, 0);

// A round badge with the step's mark, centred on `centre` but kept inside `p`'s device.
void drawBadge(QPainter &p, const QFont &font, QPoint centre, const QString &mark)
{
    // The badge has a radius of 12, so a centre at 5 is moved to 13 and the circle starts at pixel
    // 1 instead of being cut off at the edge.
    centre.setX(std::max(centre.x(), 13));
    centre.setY(std::max(centre.y(), 13));
    const QRect badge(centre.x() - 12, centre.y() - 12, 24, 24);
    p.setBrush(kFrameColor);
    p.setPen(Qt::NoPen);
    p.drawEllipse(badge);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, mark);
}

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
    // The parent must not be null: it is watched and measured here.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool NewTaskGuide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The guide is in no layout, so it follows the parent's size by hand; raise() keeps it
        // above its siblings. The event is passed on and the parent still handles it.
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
    // grab() renders the body widget itself and not the screen, so a guide lying over the body as
    // its sibling does not appear in the picture.
    m_picture = m_body->grab();
    const QSize hint = m_close->sizeHint();
    // Centred, 150 pixels below the middle: y is 470 in a window 640 high. The legend and banner
    // are placed separately in paintEvent(), so a change there has to be checked against this
    // offset.
    m_close->setGeometry((width() - hint.width()) / 2, height() / 2 + 150, hint.width(), hint.height());
    update();
}

QRect NewTaskGuide::StepFrame(int index) const
{
    QRect frame;
    // Positions are mapped to the parent, whose coordinates equal the guide's because the guide
    // covers it from (0, 0). Controls spanning x 100 to 300 and 310 to 390 give one frame from 95
    // to 395.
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
    // Painted after the veil, so the legend gets a plain ground instead of a faded picture.
    if (m_canvas)
        p.fillRect(QRect(m_canvas->mapTo(parentWidget(), QPoint(0, 0)), m_canvas->size()), QColor(250, 250, 250));

    QFont markFont = font();
    markFont.setBold(true);
    markFont.setPointSizeF(font().pointSizeF() * 1.1);
    for (int i = 0; i < StepCount(); ++i) {
        const QRect frame = StepFrame(i);
        p.setPen(QPen(kFrameColor, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 6, 6);
        drawBadge(p, markFont, frame.topLeft(), m_steps.at(i).mark);
    }

    // The steps explained in the middle of the picture.
    QFont hintFont = font();
    hintFont.setPointSizeF(font().pointSizeF() * 1.15);
    const QFontMetrics hintMetrics(hintFont);
    // A line holds at least the 24-pixel badge plus 10 of spacing: a font 18 high gives 34, one 30
    // high gives 40.
    const int lineHeight = std::max(hintMetrics.height(), 24) + 10;
    int textWidth = 0;
    for (const Step &step : m_steps)
        textWidth = std::max(textWidth, hintMetrics.horizontalAdvance(step.hint));
    // Five lines of 34 make a box 200 high whose centre lies 55 pixels above the window's, leaving
    // room below for the banner and the button.
    const QRect legend((width() - textWidth) / 2 - 50, height() / 2 - lineHeight * int(m_steps.size()) / 2 - 70,
                       textWidth + 100, lineHeight * int(m_steps.size()) + 30);
    p.setBrush(QColor(255, 252, 235));
    p.setPen(QPen(kFrameColor, 1.5));
    p.drawRoundedRect(legend, 8, 8);
    for (int i = 0; i < StepCount(); ++i) {
        const int y = legend.top() + 15 + i * lineHeight;
        drawBadge(p, markFont, QPoint(legend.left() + 32, y + lineHeight / 2 - 12 + 12), m_steps.at(i).mark);
        p.setFont(hintFont);
        p.setPen(QColor(60, 20, 20));
        // Drops the first character, so a hint has to begin with its one-character mark.
        p.drawText(QRect(legend.left() + 56, y, textWidth + 30, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   m_steps.at(i).hint.mid(1));  // the badge shows the mark
    }

    QFont lineFont = font();
    lineFont.setBold(true);
    lineFont.setPointSizeF(font().pointSizeF() * 1.4);
    p.setFont(lineFont);
    const QFontMetrics lineMetrics(lineFont);
    const QString line = guideLine();
    const QRect banner((width() - lineMetrics.horizontalAdvance(line)) / 2 - 20, legend.bottom() + 24,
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
        // The first frame containing the point ends the search; any answer but yes leaves the
        // guide up.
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
