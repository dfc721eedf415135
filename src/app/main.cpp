// QuenorFB: divides a school's intake of new students into balanced classes.
#include "app/Appearance.h"
#include "app/Startup.h"
#include "app/TFormMain.h"
#include "app/account/AccountCommands.h"
#include "app/engine/EngineDialogs.h"
#include "app/followup/FollowUpCommands.h"
#include "app/public/PublicDivisionCommand.h"
#include "app/wizard/NewTaskWizard.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>
#include <new>

namespace {

// Qt's own texts (是/否/确定/取消, the file dialogs) in Chinese, from Debian's Qt translations.
void installQtChinese(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    // load tries the most specific locale name first and then shorter ones. If no file matches,
    // nothing is installed and Qt keeps its built-in English texts. installTranslator takes no
    // ownership, so the application's parentage keeps the translator alive.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
try {
    {
        // This inner block ends before QApplication exists, so both text streams are destroyed,
        // and thereby flushed, on either way out. An answered command returns its exit code
        // without opening a display.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        QTextStream err(stderr);
        const auto environment = [](const char *name) { return qgetenv(name); };
        if (const auto ended = fb::app::AnswerBeforeWindows(arguments, out, err, environment))
            return *ended;
    }
    auto noDisplay = std::make_unique<fb::app::NoDisplaySentence>();
    QApplication app(argc, argv);
    // The object is held just across the QApplication constructor and let go as soon as that
    // returns.
    noDisplay.reset();
    installQtChinese(app);
    QApplication::setOrganizationName(QStringLiteral("QuenorFB"));
    fb::app::applyAppearance(app);

    fb::app::StartupOptions options;
    options.files = fb::app::ProgramFiles::fromApplication();
    options.prepareMainWindow = [](fb::app::TFormMain &f) {
        fb::app::installAccountCommands(f);
        fb::app::installEngineDialogs(f);
        fb::app::installNewTaskWizard(f);
        fb::app::installFollowUpCommands(f);
        fb::app::installPublicDivision(f);
    };
    // The name has to be read here, because the next line moves options away.
    QApplication::setApplicationName(options.files.ExeBaseName);
    fb::app::Startup startup(std::move(options));
    std::unique_ptr<fb::app::TFormMain> mainForm = startup.run();
    if (!mainForm)
        return 0;
    return app.exec();
} catch (const std::bad_alloc &) {
    // Nothing can be shown without memory; say it where it can still be read.
    std::fputs("QuenorFB: 内存不足，程序无法继续。\n", stderr);
    // By now the function's try block has destroyed the application and its windows, so plain
    // stderr is the channel left.
    return 1;
}
