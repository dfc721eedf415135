// 分班巧手: divides a school's new students into classes by the classic methods.

#include "gui/Dialogs.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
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

const char *const kNoDisplay = "分班巧手: 无法打开窗口：没有可用的显示器（DISPLAY 未设置）。\n";
const char *const kDisplayUnreachable = "分班巧手: 无法打开窗口：无法连接到显示器（请检查 DISPLAY 或 WAYLAND_DISPLAY）。\n";

// Qt would stop with its plugin's own lines: the platform Qt is going to use (the -platform
// argument, else QT_QPA_PLATFORM, else the desktop's) has no display to show a window on.
bool displayMissing(int argc, char *argv[])
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    platform = platform.split(':').value(0).trimmed();
    const bool x11 = !qgetenv("DISPLAY").isEmpty();
    const bool wayland = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (platform == "xcb")
        return !x11;
    if (platform == "wayland")
        return !wayland;
    return platform.isEmpty() && !x11 && !wayland;
}

QtMessageHandler g_qtHandler = nullptr;

// A display named but unreachable is only found out by Qt itself.
void sayUnreachableDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fputs(kDisplayUnreachable, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The platform plugin's warnings before that say the same in Qt's words.
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
try {
    if (displayMissing(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    g_qtHandler = qInstallMessageHandler(sayUnreachableDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtHandler);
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
