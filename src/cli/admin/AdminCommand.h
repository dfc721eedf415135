#pragma once
// quenorfb-admin: the command line of a store's administrator.

#include <QStringList>
#include <QTextStream>

namespace fb::cli {

// Runs one command (arguments without the program name); --help (or -h) anywhere and
// --version answer on `out`. Output goes to `out`, messages to `err`. Returns the exit
// status: 0 done, 1 failed, 2 wrong usage.
int runAdmin(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace fb::cli
