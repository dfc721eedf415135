// quenorfb: divides a school's intake into balanced classes from the command line.

#include "common/Progress.h"
#include "divide/DivideCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <sodium.h>

#include <csignal>
#include <cstdio>

namespace {

fb::CancelToken g_cancel;

// First Ctrl-C: stop the optimisation and keep the best division; the handler then resets,
// so a second Ctrl-C ends the program at once.
extern "C" void onInterrupt(int)
{
    g_cancel.cancel();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuenorFB"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FB_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (sodium_init() < 0) {
        err << "libsodium could not start\n";
        return 3;
    }

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << fb::cli::divideUsage();
        return args.isEmpty() ? fb::cli::kExitUsage : fb::cli::kExitOk;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "quenorfb " << FB_VERSION << '\n';
        return 0;
    }
    if (args.first() != QLatin1String("divide")) {
        err << QStringLiteral("未知命令 %1\n").arg(args.first()) << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }
    QString error;
    const auto options = fb::cli::parseDivideArguments(args.mid(1), error);
    if (!options) {
        err << error << '\n' << fb::cli::divideUsage();
        return fb::cli::kExitUsage;
    }

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);

    return fb::cli::runDivide(*options, g_cancel, out, err);
}
