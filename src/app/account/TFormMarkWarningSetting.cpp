/*
 * Lets the user edit a copy of the warning setting held in two check boxes and two ratio fields.
 * The constructor loads the inputs from the setting; TryClose builds a new setting from them,
 * validates it, stores it if it differs, and then copies it over the one in memory. The close
 * button and reject both lead to TryClose, so Esc or the window's close box also saves and there
 * is no way out that discards the input.
 */
#include "app/account/TFormMarkWarningSetting.h"

#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "import/TMarkWarningSetting.h"
#include "storage/CoreAdapters.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// A ratio shown without trailing zeros ("1.4", "0.6", "2"), typed with a decimal point.
class CordonSpinBox : public QDoubleSpinBox {
public:
    // The C locale fixes the decimal point whatever the system's language. Three decimals are
    // kept, so 1.2346 becomes 1.235. The range merely limits typing; whether a ratio makes sense
    // is decided by validate() on closing.
    explicit CordonSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
    {
        setLocale(QLocale::c());
        setDecimals(3);
        setRange(0.0, 100.0);
        setSingleStep(0.1);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    // Without this override, the three decimals would show 1.4 as 1.400.
    QString textFromValue(double value) const override
    {
        return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    }
};

} // namespace

TFormMarkWarningSetting::TFormMarkWarningSetting(TMarkWarningSetting *setting, const storage::Server *server,
                                                 const QString &userCode, QWidget *parent)
    : QDialog(parent), m_setting(setting), m_server(server), m_userCode(userCode),
      m_ckHigh(new QCheckBox(QStringLiteral("过高分值警告"), this)),
      m_edHigh(new CordonSpinBox(this)),
      m_ckLow(new QCheckBox(QStringLiteral("过低分值警告"), this)),
      m_edLow(new CordonSpinBox(this))
{
    setObjectName(QStringLiteral("TFormMarkWarningSetting"));
    setWindowTitle(QStringLiteral("异常分值检测"));
    m_ckHigh->setObjectName(QStringLiteral("ckHighMarkWarning"));
    m_edHigh->setObjectName(QStringLiteral("edHighMarkCordon"));
    m_ckLow->setObjectName(QStringLiteral("ckLowMarkWarning"));
    m_edLow->setObjectName(QStringLiteral("edLowMarkCordon"));

    QLabel *heading = dialogHeading(this, QStringLiteral("异常分值检测"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const QString cordonLabel = QStringLiteral("警戒阀值（与平均分的比率）");
    grid->addWidget(m_ckHigh, 0, 0, 1, 2);
    grid->addWidget(new QLabel(cordonLabel, this), 1, 0);
    grid->addWidget(m_edHigh, 1, 1);
    grid->setRowMinimumHeight(2, 12);
    grid->addWidget(m_ckLow, 3, 0, 1, 2);
    grid->addWidget(new QLabel(cordonLabel, this), 4, 0);
    grid->addWidget(m_edLow, 4, 1);
    grid->setColumnMinimumWidth(0, 200);
    grid->setColumnStretch(1, 1);

    auto *btnClose = new QPushButton(QStringLiteral("&C关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter in one of the fields presses this button, and so checks and saves.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &TFormMarkWarningSetting::TryClose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(380, 220);

    // The inputs take copies of the values; editing them does not touch the setting.
    m_ckHigh->setChecked(setting->HighMarkWarning());
    m_edHigh->setValue(setting->HighMarkCordon());
    m_ckLow->setChecked(setting->LowMarkWarning());
    m_edLow->setValue(setting->LowMarkCordon());
}

bool TFormMarkWarningSetting::TryClose()
{
    // A value typed but not yet taken by the field counts as it reads.
    m_edHigh->interpretText();
    m_edLow->interpretText();
    // The low pair comes first here, the reverse of the layout. Bools and doubles convert to each
    // other silently, so swapped arguments would still compile.
    const TMarkWarningSetting wanted(m_ckLow->isChecked(), m_edLow->value(), m_ckHigh->isChecked(),
                                     m_edHigh->value());
    // Checked before the comparison, so an untouched setting has to pass as well.
    if (const Status valid = wanted.validate(); !valid) {
        MessageBox::warning(this, valid.message());
        return false;
    }
    // An unchanged setting closes the dialog without a call to the store.
    if (!(wanted == *m_setting)) {
        const Status saved = storage::saveMarkWarning(*m_server, m_userCode, wanted);
        if (!saved) {
            MessageBox::information(this, saved.message());
            return false;
        }
        *m_setting = wanted;
    }
    // The base class's accept closes the dialog; calling reject here would lead straight back into
    // TryClose.
    QDialog::accept();
    return true;
}

// The base reject is not called, so the dialog stays open when TryClose returns false.
void TFormMarkWarningSetting::reject()
{
    TryClose();
}

} // namespace fb::app
