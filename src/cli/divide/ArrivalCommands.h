#pragma once
// `quenorfb add`: late arrivals join a divided task's classes without moving anyone; the
// result is saved as a new task and exported.

#include <QStringList>
#include <QTextStream>

namespace fb {
class CancelToken;
}

namespace fb::cli {

int runAddCommand(const QStringList &arguments, const CancelToken &cancel, QTextStream &out, QTextStream &err);
QString addUsage();

} // namespace fb::cli
