#pragma once
// `quenorfb tasks`, `quenorfb export` and `quenorfb delete`: the user's saved tasks, a saved
// task's result workbook written again (after the principal asks for the list once more),
// and a task removed with its roster and saved state.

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

// `quenorfb delete ID [--db STORE] [--user CODE]`: removes the task (registration, roster,
// saved state) in one transaction, also one an older version registered without saving it.
int runDeleteCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString tasksUsage();
QString exportUsage();
QString deleteUsage();

} // namespace fb::cli
