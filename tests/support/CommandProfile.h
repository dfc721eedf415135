#pragma once
// Running the command-line programs as a user runs them, in a private profile: a folder with
// its own configuration, data and runtime folders, so that a run reads and writes nothing of
// the user's.

#include "support/TestPaths.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace fb::test {

// Makes the profile's folders under `home`: config, data and run (the last private to its
// owner, as a session's runtime folder is).
void makeProfileFolders(const QString &home);

// The environment of a run in the profile at `home`; without `runtimeDir` no runtime folder is
// set. No display either way: the command line must do all its work without one.
QProcessEnvironment profileEnvironment(const QString &home, bool runtimeDir = true);

// Runs `program` with `arguments` in `home`, in its profile, with nothing typed (a program that
// passes its input on sees the end at once). The exit code is −1 when the program crashed or
// did not end within `timeoutMs`.
ProcessOutput runInProfile(const QString &home, const QString &program, const QStringList &arguments,
                           bool runtimeDir = true, int timeoutMs = 120000);

} // namespace fb::test
