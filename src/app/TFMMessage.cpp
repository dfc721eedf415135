/*
 * Shows one text in a modal window; ShowMessageWindow blocks until the user closes it and drops
 * the result, because there is nothing to choose.
 */
#include "app/TFMMessage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

TFMMessage::TFMMessage(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("TFMMessage"));
    setWindowTitle(QString());
    setMinimumSize(464, 149);
    m_label->setObjectName(QStringLiteral("lbText"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_label->font();
    font.setBold(true);
    // Relative to the default font: 10 points become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: #d00000;"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // The stretch of 1 gives spare height to the text, while the button keeps its size below it.
    layout->addWidget(m_label, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

QString TFMMessage::Text() const
{
    return m_label->text();
}

void ShowMessageWindow(QWidget *parent, const QString &text)
{
    TFMMessage window(text, parent);
    window.exec();
}

} // namespace fb::app
