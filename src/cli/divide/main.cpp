// quenorfb: divides a school's intake (or a district's) into balanced classes from the command
// line, in public too; lists, exports again and deletes the saved tasks; and makes what follows a
// division: the parents' look-up page, the messages for families, the late arrivals' places.

#include "common/Progress.h"
#include "divide/ArrivalCommands.h"
#include "divide/DivideCommand.h"
#include "divide/DistrictCommand.h"
#include "divide/FamilyCommands.h"
#include "divide/PublicCommands.h"
#include "divide/QuietMessages.h"
#include "divide/TaskCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <new>

namespace {

fb::CancelToken g_cancel;

// First Ctrl-C: stop the optimisation and keep the best division; the handler then resets,
// so a second Ctrl-C ends the program at once.
extern "C" void onInterrupt(int)
{
    g_cancel.cancel();
}

void installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int run(QTextStream &out, QTextStream &err)
{
    QStringList args = QCoreApplication::arguments().mid(1);
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    if (!parser.parse(QCoreApplication::arguments())) {
        err << QStringLiteral("未知选项 %1\n").arg(args.value(0)) << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }
    if (parser.isSet(help)) {
        out << fb::cli::divideUsage();
        return fb::cli::kExitOk;
    }
    if (parser.isSet(version)) {
        out << "quenorfb " << FB_VERSION << '\n';
        return fb::cli::kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        err << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }
    if (positional.first() == QLatin1String("tasks"))
        return fb::cli::runTasksCommand(positional.mid(1), out, err);
    if (positional.first() == QLatin1String("export"))
        return fb::cli::runExportCommand(positional.mid(1), out, err);
    if (positional.first() == QLatin1String("lookup-page"))
        return fb::cli::runLookupPageCommand(positional.mid(1), out, err);
    if (positional.first() == QLatin1String("messages"))
        return fb::cli::runMessagesCommand(positional.mid(1), out, err);
    if (positional.first() == QLatin1String("add")) {
        installInterruptHandler();
        return fb::cli::runAddCommand(positional.mid(1), g_cancel, out, err);
    }
    if (positional.first() == QLatin1String("delete"))
        return fb::cli::runDeleteCommand(positional.mid(1), out, err);
    if (positional.first() != QLatin1String("divide")) {
        err << QStringLiteral("未知命令 %1\n").arg(positional.first()) << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }
    QString error;
    const auto options = fb::cli::parseDivideArguments(positional.mid(1), error);
    if (!options) {
        err << error << '\n' << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }
    if (options->help) {
        out << fb::cli::divideUsage();
        return fb::cli::kExitOk;
    }

    installInterruptHandler();
    if (!options->by.isEmpty())
        return fb::cli::runDistrict(*options, g_cancel, out, err);
    return fb::cli::runDivide(*options, g_cancel, out, err);
}

} // namespace

int main(int argc, char **argv)
{
    if (fb::cli::isPublicCommand(argc, argv))
        return fb::cli::publicMain(argc, argv);
    fb::cli::installQuietMessages();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuenorFB"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FB_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (sodium_init() < 0) {
        err << "libsodium could not start\n";
        return 3;
    }
    // A workbook that slipped past the size limits must not end in an abort.
    try {
        return run(out, err);
    } catch (const std::bad_alloc &) {
        out.flush();
        err << QStringLiteral("内存不足：工作簿过大或系统可用内存太少，未完成。") << '\n';
        return fb::cli::kExitBadInput;
    }
}
