// 分班巧手: divides a school's new students into classes by the classic methods.

#include "gui/Dialogs.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <new>

namespace {

// Qt's own texts (是/否/确定/取消, the file dialogs) in Chinese, from Debian's Qt translations.
void installQtChinese(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
try {
    QApplication app(argc, argv);
    installQtChinese(app);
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
} catch (const std::bad_alloc &) {
    // Nothing can be shown without memory; say it where it can still be read.
    std::fputs("分班巧手: 内存不足，程序无法继续。\n", stderr);
    return 1;
}
