#pragma once
// The first-run dialog: on an embedded store that has no account yet, the user makes the
// first one (there is no built-in account or password). The account gets the defaults of a
// new account.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fb::app {

class AppContext;

class FirstAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstAccountDialog(AppContext *context, QWidget *parent = nullptr);

    // True when the context's store is the embedded one and holds no account; a store that
    // cannot be read counts as not needing one (the login then reports the problem).
    static bool IsNeeded(const AppContext &context);

    QLineEdit *UserCodeEdit() const { return m_edUserCode; }
    QLineEdit *PasswordEdit() const { return m_edPassword; }
    QLineEdit *PasswordAgainEdit() const { return m_edPassword2; }
    QPushButton *OkButton() const { return m_btnOK; }
    // The code of the account made, after OK.
    QString CreatedUserCode() const { return m_created; }

    void Create();

private:
    AppContext *m_context;
    QLineEdit *m_edUserCode;
    QLineEdit *m_edPassword;
    QLineEdit *m_edPassword2;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QString m_created;
};

} // namespace fb::app
