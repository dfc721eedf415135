#pragma once
// Where a program finds the read-only files it ships with (the result template, the welcome
// page, the introduction picture): the folder share/quenorfb next to the program's own folder.
//   installed:  <prefix>/bin/quenorfb           ->  <prefix>/share/quenorfb/
//   build tree: <build>/src/cli/quenorfb        ->  <build>/share/quenorfb/ (staged by the build)
// Found from the program's own location, so a moved or portable install works as well; nothing
// is ever written there.

#include <QString>

namespace fb {

// How many folders above the program's own folder are searched for share/quenorfb: enough for
// the build tree (<build>/src/<area>/<program>); the nearest match wins, so an installed
// program always finds its own prefix's folder first.
inline constexpr int kProgramDataSearchDepth = 3;

// The data folder of a program that lives in programDir, ending in "/": the first existing
// <ancestor>/share/quenorfb for the ancestors programDir/.., programDir/../.., … (up to
// kProgramDataSearchDepth). When none exists, the installed place programDir/../share/quenorfb/,
// so that a missing file is reported where it belongs.
QString findProgramDataDir(const QString &programDir);

// findProgramDataDir() for the running program, looked up once (needs a Q(Core)Application).
const QString &programDataDir();

// programDataDir() + name.
QString programDataFile(const QString &name);

} // namespace fb
