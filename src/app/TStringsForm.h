#pragma once
// TStringsForm (ShowStringsList): a read-only list of lines under a titled frame, without
// buttons; the window's close box closes it. Lists of problems are shown this way.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace fb::app {

class TStringsForm : public QDialog {
    Q_OBJECT
public:
    TStringsForm(const QString &topic, const QStringList &lines, QWidget *parent = nullptr);
    QString Topic() const;
    QStringList Lines() const;

private:
    QString m_topic;
    QListWidget *m_list;
};

// Shows the list modally and returns when its window is closed.
void ShowStringsList(QWidget *parent, const QString &topic, const QStringList &lines);

} // namespace fb::app
