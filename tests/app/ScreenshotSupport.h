#pragma once
// What the picture programs (app_screenshot and the area ones) share: letting the windows
// settle, saving what a widget shows, and the output folder from the command line.

#include <QPixmap>
#include <QString>

class QWidget;

namespace fb::app::test {

// Lets pending events (layouts, paints, timers) run for `ms` milliseconds.
void settle(int ms);

// Saves the picture and says so on standard output; false when it could not be written.
bool savePicture(const QPixmap &picture, const QString &path);

// Shows the widget, lets it settle and saves what it shows.
bool saveScreenshot(QWidget *widget, const QString &path, int settleMs = 200);

// The output folder named by the first argument, made when missing; empty after printing
// the usage line when it is not given.
QString screenshotFolder(int argc, char *argv[], const char *program);

} // namespace fb::app::test
