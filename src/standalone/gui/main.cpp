// 分班巧手: divides a school's new students into classes by the classic methods.

#include "gui/Dialogs.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("fbqs"));
    QApplication::setApplicationName(QStringLiteral("fbqs"));
    QApplication::setApplicationDisplayName(QStringLiteral("分班巧手"));

    const fbqs::DataDir dir = fbqs::DataDir::standard();
    if (const fbqs::Status made = dir.ensureExists(); !made.ok()) {
        fbqs::gui::QtDialogs(nullptr).message(fbqs::gui::Dialogs::Icon::Critical, QStringLiteral("错误"), made.message());
        return 1;
    }
    QSettings settings;
    fbqs::gui::QtDialogs dialogs(nullptr);
    fbqs::gui::MainWindow window(dir, settings, dialogs);
    window.show();
    return app.exec();
}
