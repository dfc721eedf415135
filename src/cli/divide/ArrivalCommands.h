#pragma once
// `quenorfb add`: late arrivals join a divided task's classes without moving anyone; the
// result is saved as a new task and exported.

#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

namespace fb {
class CancelToken;
}

namespace fb::cli {

int runAddCommand(const QStringList &arguments, const CancelToken &cancel, QTextStream &out, QTextStream &err);
QString addUsage();
// `quenorfb verify` of a late-arrival record (`add --record`): the newcomers placed again
// into the task stored under the recorded ID, by the recorded draw.
int runVerifyArrivals(const QJsonObject &record, const QString &newcomers, const QString &db, const QString &user,
                      const CancelToken &cancel, QTextStream &out, QTextStream &err);

} // namespace fb::cli
