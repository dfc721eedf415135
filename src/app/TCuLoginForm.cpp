/*
 * Asks for account and password, and edits the pair remembered on this machine. The login form
 * fills its fields from the remembered values, tries them on the context's server and, on success,
 * stores a server for that account and the user in the context before it accepts. Repeated
 * failures lock the button for a growing time, counted down by a one-second timer. The second
 * dialog gets copies of the typed text and saves through the settings, so it changes nothing in
 * the open login form.
 */
#include "app/TCuLoginForm.h"

#include "app/AppContext.h"
#include "app/MessageBox.h"
#include "storage/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace fb::app {

namespace {

QWidget *loginHeader(QWidget *parent)
{
    auto *head = new QWidget(parent);
    head->setObjectName(QStringLiteral("plHead"));
    // Lets a plain QWidget paint the background from its style sheet. The "#plHead" selectors keep
    // the gradient off the child labels, which just get white text.
    head->setAttribute(Qt::WA_StyledBackground);
    head->setFixedHeight(58);
    head->setStyleSheet(QStringLiteral(
        "#plHead { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2d64b8, stop:1 #153e7e); }"
        "#plHead QLabel { color: white; }"));
    auto *title = new QLabel(QStringLiteral("系统登录"), head);
    QFont big = title->font();
    // Scales with the default font instead of fixing a size: 10 points become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto *brand = new QLabel(QStringLiteral("VEDURIZUR"), head);
    auto *layout = new QHBoxLayout(head);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(brand, 0, Qt::AlignBottom);
    return head;
}

// The remembered login, or nothing after "rero Error!" (the file's problem goes to the log).
std::optional<storage::LocalInfoRemember> loadRemembered(const AppContext &context, QWidget *parent)
{
    // Used by both dialogs. A failed load is reported but stops neither: the caller gets nothing
    // and leaves its fields empty.
    const Result<storage::LocalInfoRemember> remembered = context.Settings().LoadRemembered();
    if (remembered)
        return *remembered;
    MessageBox::critical(parent, storage::msg::kReroFailed);
    qWarning().noquote() << remembered.message();
    return std::nullopt;
}

} // namespace

TCuLoginForm::TCuLoginForm(AppContext *context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context),
      m_edUserCode(new QLineEdit(this)),
      m_edPassword(new QLineEdit(this)),
      m_lbNetSetting(new QLabel(this)),
      m_lbWait(new QLabel(this)),
      m_btnOK(new QPushButton(QStringLiteral("帐号登录"), this)),
      m_btnCancel(new QPushButton(QStringLiteral("取消"), this)),
      m_waitTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TCuLoginForm"));
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(354, 212);
    m_edUserCode->setObjectName(QStringLiteral("edUserCode"));
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_lbNetSetting->setObjectName(QStringLiteral("lbNetSetting"));
    // The href is only a mark. The label does not open links itself, so a click emits
    // linkActivated, which opens the second dialog.
    m_lbNetSetting->setText(QStringLiteral("<a href=\"remember\">默认帐号密码</a>"));
    m_lbNetSetting->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    // Enter in one of the edits therefore logs in.
    m_btnOK->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->addWidget(new QLabel(QStringLiteral("帐号"), this), 0, 0);
    form->addWidget(m_edUserCode, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    form->addWidget(m_edPassword, 1, 1);
    form->addWidget(m_lbNetSetting, 1, 2);
    m_lbWait->setObjectName(QStringLiteral("lbWait"));
    m_lbWait->setStyleSheet(QStringLiteral("color:#b00000"));
    // One tick is one second, which is why m_waitLeft can be counted in seconds.
    m_waitTimer->setInterval(1000);
    connect(m_waitTimer, &QTimer::timeout, this, &TCuLoginForm::tickWait);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 10, 18, 10);
    body->addLayout(form);
    body->addWidget(m_lbWait);
    body->addStretch();
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(loginHeader(this));
    layout->addLayout(body);

    connect(m_btnOK, &QPushButton::clicked, this, &TCuLoginForm::Login);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lbNetSetting, &QLabel::linkActivated, this, &TCuLoginForm::EditRemembered);

    // Code and password are remembered independently, so either may be filled without the other.
    if (const auto remembered = loadRemembered(*context, this)) {
        if (remembered->RememberUserCode)
            m_edUserCode->setText(remembered->RememberedUserCode);
        if (remembered->RememberPassword)
            m_edPassword->setText(remembered->RememberedPassword);
    }
}

void TCuLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the form within the screen area left by task bars; subtracting the form's own centre
    // turns the middle point into a top-left corner.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // With a code already filled in, the focus goes to the button, so Enter logs in at once.
    if (m_edUserCode->text().isEmpty())
        m_edUserCode->setFocus();
    else
        m_btnOK->setFocus();
}

int LoginRetryDelaySeconds(int failures)
{
    // The first two failures cost no wait, which leaves room for typing errors.
    if (failures < 3)
        return 0;
    // Doubles from the third failure on: 3 gives 1 second, 4 gives 2, 5 gives 4, 8 gives 32. From
    // 9 on the shift yields 64, cut to 60. The inner limit keeps the shift within the width of int
    // however many failures there are.
    return std::min(60, 1 << std::min(failures - 3, 6));
}

void TCuLoginForm::startWait()
{
    m_waitLeft = LoginRetryDelaySeconds(m_failures);
    // Without a delay the button stays enabled and the timer is not started.
    if (m_waitLeft <= 0)
        return;
    m_btnOK->setEnabled(false);
    // Called directly so the text appears at once and not after the first second. m_waitLeft is
    // above zero here, so this call cannot take the branch that ends the wait.
    tickWait();
    m_waitTimer->start();
}

void TCuLoginForm::tickWait()
{
    // The text is shown before the count drops, so a wait of 2 reads "2" at once, "1" after one
    // second, and ends on the tick after two seconds.
    if (m_waitLeft <= 0) {
        m_waitTimer->stop();
        m_lbWait->clear();
        m_btnOK->setEnabled(true);
        return;
    }
    m_lbWait->setText(QStringLiteral("连续 %1 次登录失败，请 %2 秒后再试。").arg(m_failures).arg(m_waitLeft));
    --m_waitLeft;
}

void TCuLoginForm::Login()
{
    // The button is disabled during a wait; this holds the same rule for any other call of Login.
    if (m_waitTimer->isActive())
        return;
    // An empty code is turned away before the server is asked and does not count as a failure. An
    // empty password is passed on.
    if (m_edUserCode->text().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请正确输入账号!"));
        return;
    }
    // Without a server the attempt becomes an ordinary failed result, so the code below has one
    // path for both.
    const storage::Server *server = m_context->Server();
    Result<storage::UserInfo> user = server ? server->TryLogin(m_edUserCode->text(), m_edPassword->text())
                                            : Result<storage::UserInfo>::error(storage::msg::kLoginFailed);
    if (user) {
        // On a server every later operation connects as the account itself.
        m_context->SetServer(std::make_unique<storage::Server>(server->as(user->UserCode, m_edPassword->text())));
        // Must follow the line above, which still reads the user code that is moved out here. The
        // local server pointer belongs to the context's former server and must not be used after
        // SetServer.
        m_context->SetCurrentUser(std::move(user.value()));
        // Ends exec() with Accepted, which Startup::run takes as leave to show the main window.
        accept();
        return;
    }
    // An unreachable store says so first, with its reason (never a password).
    const QStringList lines = user.message().split(QLatin1Char('\n'));
    // The message may have several lines. A connection failure is known by its second line, so the
    // size is tested before that line is read.
    const bool unreachable = lines.size() > 1 && lines[1] == storage::msg::kConnectFailed;
    // The first line is left out here because the general login failure follows in its own box.
    if (unreachable)
        MessageBox::critical(this, lines.mid(1).join(QLatin1Char('\n')));
    MessageBox::warning(this, storage::msg::kLoginFailed);
    // Only wrong passwords count: an unreachable store is no guess.
    if (!unreachable) {
        // The count lasts as long as this form and is not reset after a wait, so the next wrong
        // password waits longer. The wait starts once the message box has been closed.
        ++m_failures;
        startWait();
    }
}

void TCuLoginForm::EditRemembered()
{
    // Takes the text as typed at this moment. What is saved there reaches the login fields when a
    // login form is next constructed.
    TcuUPRememberForm form(m_context, m_edUserCode->text(), m_edPassword->text(), this);
    form.exec();
}

TcuUPRememberForm::TcuUPRememberForm(AppContext *context, const QString &inputingUserCode,
                                     const QString &inputingPassword, QWidget *parent)
    : QDialog(parent, Qt::Tool),
      m_context(context),
      m_inputingUserCode(inputingUserCode),
      m_inputingPassword(inputingPassword),
      m_ckUserCode(new QCheckBox(QStringLiteral("记住帐号"), this)),
      m_edUserCode(new QLineEdit(this)),
      m_rzBitBtn1(new QPushButton(QStringLiteral("提取正在输入的帐号"), this)),
      m_ckPassword(new QCheckBox(QStringLiteral("记住密码"), this)),
      m_edPassword(new QLineEdit(this)),
      m_rzBitBtn2(new QPushButton(QStringLiteral("提取正在输入的密码"), this)),
      m_btnOK(new QPushButton(QStringLiteral("确定"), this)),
      m_btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TcuUPRememberForm"));
    setWindowTitle(QStringLiteral("默认帐号密码"));
    setModal(true);
    resize(320, 182);
    m_ckUserCode->setObjectName(QStringLiteral("ckUserCode"));
    m_edUserCode->setObjectName(QStringLiteral("edUserCode"));
    m_rzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    m_ckPassword->setObjectName(QStringLiteral("ckPassword"));
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_rzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter from the OK
    // button and copy text instead of saving.
    for (QPushButton *b : {m_rzBitBtn1, m_rzBitBtn2})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(m_ckUserCode, 0, 0);
    grid->addWidget(m_edUserCode, 0, 1);
    grid->addWidget(m_rzBitBtn1, 1, 1);
    grid->addWidget(m_ckPassword, 2, 0);
    grid->addWidget(m_edPassword, 2, 1);
    grid->addWidget(m_rzBitBtn2, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Copies into the edit only; the check box is not ticked along with it, and nothing is stored
    // before Save.
    connect(m_rzBitBtn1, &QPushButton::clicked, this, [this] { m_edUserCode->setText(m_inputingUserCode); });
    connect(m_rzBitBtn2, &QPushButton::clicked, this, [this] { m_edPassword->setText(m_inputingPassword); });
    connect(m_btnOK, &QPushButton::clicked, this, &TcuUPRememberForm::Save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const auto remembered = loadRemembered(*context, this);
    if (!remembered)
        return;
    // The stored texts are shown even when their box is unticked, whereas the login form uses a
    // text only with its flag set.
    m_ckUserCode->setChecked(remembered->RememberUserCode);
    m_edUserCode->setText(remembered->RememberedUserCode);
    m_ckPassword->setChecked(remembered->RememberPassword);
    m_edPassword->setText(remembered->RememberedPassword);
}

void TcuUPRememberForm::Save()
{
    // The password goes before the user code. Both are strings, so swapping them would compile and
    // store each in the other's place.
    const Status saved = m_context->Settings().SaveRemembered(
        m_ckUserCode->isChecked(), m_ckPassword->isChecked(), m_edPassword->text(), m_edUserCode->text());
    // As with loading, the user gets a fixed sentence and the log the actual reason.
    if (!saved) {
        MessageBox::critical(this, storage::msg::kReroFailed);
        qWarning().noquote() << saved.message();
    }
    accept();
}

} // namespace fb::app
