#pragma once
// Small pieces the account's dialogs share.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace fb::app {

// A push button known by `objectName` that Enter does not press by itself.
QPushButton *dialogButton(QWidget *parent, const char *objectName, const QString &caption);
// The bold heading at the top of a settings dialog.
QLabel *dialogHeading(QWidget *parent, const QString &text);

} // namespace fb::app
