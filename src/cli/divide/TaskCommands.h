#pragma once
// `quenorfb tasks` and `quenorfb export`: the user's saved tasks, and a saved task's result
// workbook written again (after the principal asks for the list once more).

#include <QStringList>
#include <QTextStream>

namespace fb::cli {

// `quenorfb tasks [--json] [--db STORE] [--user CODE]`: one line per task (identifier,
// brief, students, classes, divided, created, last change), oldest first; with --json one
// array of objects. Exit codes as DivideCommand.h.
int runTasksCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

// `quenorfb export ID [--out FILE] [--db STORE] [--user CODE]`: the saved, divided task's
// result workbook, as `divide` writes it (default "<brief>_分班结果.xls").
int runExportCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString tasksUsage();
QString exportUsage();

} // namespace fb::cli
