/*
 * Builds a modal red warning with a confirm and a give-up button and gives each way of leaving it
 * a result code of its own. Both buttons end through done(), and reject(), which Qt calls for
 * Escape and the close box, is overridden to report a third code. The helper at the end reduces
 * the codes to yes or no for the caller.
 */
#include "app/wizard/ExtraStrongModeWarning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

ExtraStrongModeWarning::ExtraStrongModeWarning(QWidget *parent)
    : QDialog(parent),
      m_confirm(new QPushButton(QStringLiteral("我确定要设置“超强逐点均衡”模式"), this)),
      m_giveUp(new QPushButton(QStringLiteral("放弃"), this))
{
    setObjectName(QStringLiteral("TFM超强逐点均衡启用警示"));
    setWindowTitle(QStringLiteral("高低分均衡确定采用“超强逐段均衡”模式吗？"));
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("lbWarning"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    text->setText(QStringLiteral(
        "“超强逐点均衡”不再按分数段计人数，而是在每一个分数点上平滑地均分高分和低分学生，"
        "对高低分的公平分配要求极高时才需要它。\n\n"
        "启用后，分班要兼顾的目标明显增多，各科均分、男女比例等其它目标的均衡程度可能略有下降，"
        "自动分班的时间也会更长。\n\n"
        "如无特别要求，请使用“常规逐段均衡”。"));
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_giveUp->setObjectName(QStringLiteral("btnGiveUp"));
    m_giveUp->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(kConfirmed); });
    connect(m_giveUp, &QPushButton::clicked, this, [this] { done(kGivenUp); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_giveUp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    text->setFixedWidth(500);
}

void ExtraStrongModeWarning::reject()
{
    // The base class would end with QDialog::Rejected here, a value outside the three codes.
    done(kClosed);
}

bool ConfirmExtraStrongMode(QWidget *parent)
{
    TFM超强逐点均衡启用警示 warning(parent);
    // Giving up and closing the window both count as no.
    return warning.exec() == TFM超强逐点均衡启用警示::kConfirmed;
}

} // namespace fb::app
