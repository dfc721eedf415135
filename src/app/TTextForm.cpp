/*
 * Lets the user edit several lines of text in a modal dialog. AskText builds the form, runs it and
 * copies the edited lines back only after it was accepted. The cancel permission given to the
 * constructor decides both what the user sees and whether reject() has an effect.
 */
#include "app/TTextForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

TTextForm::TTextForm(const QString &caption, const QStringList &lines, bool allowCancel,
                     QWidget *parent)
    : QDialog(parent),
      m_memo(new QPlainTextEdit(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_allowCancel(allowCancel)
{
    setObjectName(QStringLiteral("TTextForm"));
    setWindowTitle(caption);
    resize(441, 232);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    m_ok->setObjectName(QStringLiteral("BtnOK"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setVisible(allowCancel);
    // Enter makes new lines in the memo; only a click confirms.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!allowCancel)
        setWindowFlag(Qt::WindowCloseButtonHint, false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    m_memo->setFocus();
}

QStringList TTextForm::Lines() const
{
    // Empty pieces are kept: an emptied memo gives a list with one empty string, and "a" followed
    // by a line break gives "a" and "".
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}

// Escape and a close request end up here as well as 取消, so ignoring the call keeps the dialog open
// until 确定 is clicked.
void TTextForm::reject()
{
    if (m_allowCancel)
        QDialog::reject();
}

bool AskText(QWidget *parent, const QString &caption, QStringList &lines, bool allowCancel)
{
    TTextForm form(caption, lines, allowCancel, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    lines = form.Lines();
    return true;
}

} // namespace fb::app
