/*
 * Asks for one line of text in a modal dialog. AskString fills the form with the caller's string,
 * runs it and copies the input back only on OK. Each edit passes through updateOk, which alone
 * decides whether OK can be clicked.
 */
#include "app/TStringForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace fb::app {

TStringForm::TStringForm(const QString &caption, const QString &text, bool allowEmpty,
                         QChar passwordChar, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_edit(new QLineEdit(text, this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_allowEmpty(allowEmpty)
{
    setObjectName(QStringLiteral("TStringForm"));
    setWindowTitle(caption);
    setFixedSize(377, 112);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    // The platform's own mask character: QLineEdit cannot show a chosen one.
    if (!passwordChar.isNull())
        m_edit->setEchoMode(QLineEdit::Password);
    m_ok->setObjectName(QStringLiteral("BtnOK"));
    // Enter triggers the default button only while it is enabled, so the empty-input rule holds
    // for the keyboard too.
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &TStringForm::updateOk);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    // The initial text was set before the signal was connected, so the first check is made by
    // hand.
    updateOk();
    m_edit->setFocus();
    // With everything selected, typing replaces the suggested text.
    m_edit->selectAll();
    // On a 1920 by 1080 area starting at 0,0 this gives (959 - 188, 539 - 55), so the corner lands
    // at 771,484.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QString TStringForm::Text() const
{
    return m_edit->text();
}

void TStringForm::updateOk()
{
    // Nothing is trimmed: a single space counts as input.
    m_ok->setEnabled(m_allowEmpty || !m_edit->text().isEmpty());
}

bool AskString(QWidget *parent, const QString &caption, QString &text, bool allowEmpty,
               QChar passwordChar)
{
    TStringForm form(caption, text, allowEmpty, passwordChar, parent);
    // On cancel or Escape the caller's string keeps its old value.
    if (form.exec() != QDialog::Accepted)
        return false;
    text = form.Text();
    return true;
}

} // namespace fb::app
