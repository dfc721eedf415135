/*
 * Creates a button and a heading in the style of the account's dialogs, each as a child of the
 * given parent, which deletes it.
 */
#include "app/account/DialogParts.h"

#include <QLabel>
#include <QPushButton>

namespace fb::app {

QPushButton *dialogButton(QWidget *parent, const char *objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setAutoDefault(false);
    return button;
}

QLabel *dialogHeading(QWidget *parent, const QString &text)
{
    auto *heading = new QLabel(text, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    // Relative to the label's own font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    return heading;
}

} // namespace fb::app
