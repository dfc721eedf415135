/*
 * Shows widgets, runs a nested event loop so that they can lay out and paint, then grabs them and
 * writes picture files, reporting every outcome on standard output.
 */
#include "ScreenshotSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace fb::app::test {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool savePicture(const QPixmap &picture, const QString &path)
{
    const bool ok = picture.save(path);
    QTextStream(stdout) << (ok ? "saved " : "could not save ") << path << '\n';
    return ok;
}

bool saveScreenshot(QWidget *widget, const QString &path, int settleMs)
{
    widget->show();
    settle(settleMs);
    return savePicture(widget->grab(), path);
}

QString screenshotFolder(int argc, char *argv[], const char *program)
{
    if (argc < 2) {
        QTextStream(stderr) << "usage: " << program << " OUTPUT_FOLDER\n";
        return {};
    }
    // The path is made absolute, so later saves do not depend on the working directory.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace fb::app::test
