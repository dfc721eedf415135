/*
 * Puts a filter in front of Qt's message handling that drops one warning and hands the rest on.
 */
#include "divide/QuietMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace fb::cli {
namespace {

QtMessageHandler g_previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

} // namespace

void installQuietMessages()
{
    // Call it once: a second call would store quietHandler as its own predecessor.
    g_previousHandler = qInstallMessageHandler(quietHandler);
}

} // namespace fb::cli
