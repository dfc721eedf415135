/*
 * Shows lines of text in a titled list and blocks until the user closes the dialog.
 * ShowStringsList is the one-call way in and returns no result.
 */
#include "app/TStringsForm.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace fb::app {

TStringsForm::TStringsForm(const QString &topic, const QStringList &lines, QWidget *parent)
    : QDialog(parent), m_topic(topic), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("TStringsForm"));
    setWindowTitle(topic);
    resize(401, 242);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems(lines);
    // Several rows can be selected at once, with Shift or Ctrl.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *group = new QGroupBox(topic, this);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
}

QString TStringsForm::Topic() const
{
    return m_topic;
}

QStringList TStringsForm::Lines() const
{
    QStringList lines;
    // Read back from the list widget, which holds the only copy, in display order.
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}

void ShowStringsList(QWidget *parent, const QString &topic, const QStringList &lines)
{
    TStringsForm form(topic, lines, parent);
    // Runs modally, so the form on the stack lives until the dialog is closed.
    form.exec();
}

} // namespace fb::app
