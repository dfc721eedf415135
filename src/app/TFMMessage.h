#pragma once
// TFMMessage: a message window without caption showing one text in large red bold letters
// with an "OK" button (messages the account wants every user to notice).

#include <QDialog>

class QLabel;

namespace fb::app {

class TFMMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFMMessage(const QString &text, QWidget *parent = nullptr);
    QString Text() const;

private:
    QLabel *m_label;
};

// Shows the window modally and returns when it is closed.
void ShowMessageWindow(QWidget *parent, const QString &text);

} // namespace fb::app
