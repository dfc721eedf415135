#pragma once
// TStringForm (AskString): a one-line input with "确定" and "取消". OK stays disabled while
// the input is empty unless empty input is allowed; a password character masks the input.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fb::app {

class TStringForm : public QDialog {
    Q_OBJECT
public:
    TStringForm(const QString &caption, const QString &text, bool allowEmpty, QChar passwordChar,
                QWidget *parent = nullptr);
    QString Text() const;

    QLineEdit *Edit() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

private:
    void updateOk();

    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_allowEmpty;
};

// Shows the dialog prefilled with `text`; on OK stores the input in `text` and returns true.
// `passwordChar` '\0' shows the input as typed.
bool AskString(QWidget *parent, const QString &caption, QString &text, bool allowEmpty,
               QChar passwordChar = QChar());

} // namespace fb::app
