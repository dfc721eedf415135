/*
 * Creates an account from a code and a password typed twice. IsNeeded() decides whether the dialog
 * applies, and Create() checks the fields, adds the account and closes the dialog. A failed step
 * shows a message and leaves the dialog open for another try. The created code is stored just
 * before accept(), so it stays empty after a cancel.
 */
#include "app/FirstAccountDialog.h"

#include "app/AppContext.h"
#include "app/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

FirstAccountDialog::FirstAccountDialog(AppContext *context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_context(context),
      m_edUserCode(new QLineEdit(this)),
      m_edPassword(new QLineEdit(this)),
      m_edPassword2(new QLineEdit(this)),
      m_btnOK(new QPushButton(QStringLiteral("创建帐号"), this)),
      m_btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("FirstAccountDialog"));
    setWindowTitle(QStringLiteral("创建帐号"));
    m_edUserCode->setObjectName(QStringLiteral("edUserCode"));
    m_edUserCode->setMaxLength(10);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword2->setObjectName(QStringLiteral("edPassword2"));
    m_edPassword2->setEchoMode(QLineEdit::Password);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *note = new QLabel(QStringLiteral("本机还没有任何帐号。请创建第一个帐号，之后用它登录。\n"
                                           "帐号为1到10个字母、数字或 _ . - 字符。"), this);
    note->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐号"), m_edUserCode);
    form->addRow(QStringLiteral("密码"), m_edPassword);
    form->addRow(QStringLiteral("再输一遍"), m_edPassword2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The button leads to Create() and not to accept(), so OK closes the dialog only once the
    // account exists.
    connect(m_btnOK, &QPushButton::clicked, this, &FirstAccountDialog::Create);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool FirstAccountDialog::IsNeeded(const AppContext &context)
{
    const storage::Server *server = context.Server();
    if (!server || server->config().engine != storage::DbEngine::SQLite)
        return false;
    // A failed read makes users test false, so isEmpty() is asked only of a list that was really
    // obtained.
    const auto users = server->listUsers();
    return users && users->isEmpty();
}

void FirstAccountDialog::Create()
{
    // Blanks around the code are dropped, and the trimmed form is what gets stored and reported;
    // the passwords are compared and passed on exactly as typed.
    const QString code = m_edUserCode->text().trimmed();
    if (code.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请正确输入账号!"));
        return;
    }
    if (m_edPassword->text() != m_edPassword2->text()) {
        MessageBox::information(this, QStringLiteral("两次输入不一致！"));
        return;
    }
    // Server() is used without a null test, so the dialog needs a context that has a store, which
    // a true IsNeeded() establishes.
    const Status added = m_context->Server()->addUser(code, m_edPassword->text());
    if (!added) {
        MessageBox::warning(this, added.message());
        return;
    }
    m_created = code;
    accept();
}

} // namespace fb::app
