#pragma once
// TCuLoginForm: the login dialog ("登录"). Fills the code and password from what the local
// settings file remembers (per its two switches), logs in against the store and leaves the
// user's record in the context. "默认帐号密码" opens TcuUPRememberForm to change what is
// remembered. Cancel ends the program (the caller decides).

#include <QDialog>

class QCheckBox;
class QTimer;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fb::app {

class AppContext;

// Seconds the login waits after `failures` wrong logins in a row: none for the first two,
// then 1, 2, 4, … up to a minute, so that guessing passwords is slow and a slip is not.
int LoginRetryDelaySeconds(int failures);

class TCuLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TCuLoginForm(AppContext *context, QWidget *parent = nullptr);

    QLineEdit *UserCodeEdit() const { return m_edUserCode; }
    QLineEdit *PasswordEdit() const { return m_edPassword; }
    QPushButton *OkButton() const { return m_btnOK; }
    QPushButton *CancelButton() const { return m_btnCancel; }
    QLabel *RememberLink() const { return m_lbNetSetting; }
    // "连续 5 次登录失败，请 4 秒后再试。" while a wait runs, else empty.
    QLabel *WaitLabel() const { return m_lbWait; }

    // What "帐号登录" does.
    void Login();
    // What "默认帐号密码" does.
    void EditRemembered();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startWait();
    void tickWait();

    AppContext *m_context;
    QLineEdit *m_edUserCode;
    QLineEdit *m_edPassword;
    QLabel *m_lbNetSetting;
    QLabel *m_lbWait;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QTimer *m_waitTimer;
    int m_failures = 0;
    int m_waitLeft = 0;
};

// TcuUPRememberForm ("默认帐号密码"): the remembered code and password with their switches;
// "确定" saves them, whatever is typed in the login dialog stays as it is.
class TcuUPRememberForm : public QDialog {
    Q_OBJECT
public:
    TcuUPRememberForm(AppContext *context, const QString &inputingUserCode,
                      const QString &inputingPassword, QWidget *parent = nullptr);

    QLineEdit *UserCodeEdit() const { return m_edUserCode; }
    QLineEdit *PasswordEdit() const { return m_edPassword; }
    QCheckBox *UserCodeCheck() const { return m_ckUserCode; }
    QCheckBox *PasswordCheck() const { return m_ckPassword; }
    QPushButton *TakeUserCodeButton() const { return m_rzBitBtn1; }
    QPushButton *TakePasswordButton() const { return m_rzBitBtn2; }
    QPushButton *OkButton() const { return m_btnOK; }

    void Save();

private:
    AppContext *m_context;
    QString m_inputingUserCode;
    QString m_inputingPassword;
    QCheckBox *m_ckUserCode;
    QLineEdit *m_edUserCode;
    QPushButton *m_rzBitBtn1;
    QCheckBox *m_ckPassword;
    QLineEdit *m_edPassword;
    QPushButton *m_rzBitBtn2;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
};

} // namespace fb::app
