#pragma once
// TTextForm (AskText): a multi-line text with "确定" and, when allowed, "取消".

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace fb::app {

class TTextForm : public QDialog {
    Q_OBJECT
public:
    TTextForm(const QString &caption, const QStringList &lines, bool allowCancel,
              QWidget *parent = nullptr);
    QStringList Lines() const;

    QPlainTextEdit *Memo() const { return m_memo; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    QPlainTextEdit *m_memo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_allowCancel;
};

// Shows the dialog with `lines`; on OK fills `lines` with the text's lines and returns true.
bool AskText(QWidget *parent, const QString &caption, QStringList &lines, bool allowCancel);

} // namespace fb::app
