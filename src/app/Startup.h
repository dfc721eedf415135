#pragma once
// The start-up of the windowed program, once per run:
//   the program's file names; the single-instance check ("<title>已有运行实例!" ends it);
//   the local settings file ("LoadRERO_Basic Error!" ends it); the self-update step (ends
//   it when an update starts or fails; skipped for a program the package manager installed);
//   the local run count; the one-time introduction (no division run on this machine yet and
//   the picture among the program's files); the address look-ups (only when their addresses
//   are configured); the hidden main window; on an embedded store without an account the
//   first-run account dialog; the login dialog.
// After a successful login the main window is shown; otherwise the program ends.

#include "app/AppContext.h"

#include <memory>

namespace fb::storage {
class SingleInstanceLock;
}

namespace fb::app {

class TFormMain;

struct StartupOptions {
    ProgramFiles files;
    // Empty: the user's own settings file for files.ExeBaseName.
    QString settingsPath;
    // Empty: the user's runtime folder.
    QString instanceLockFolder;
    bool runUpdateStep = true;
    int introTickMs = 1000;
    // Called with the hidden main window before the login (the program installs the
    // new-task wizard here).
    std::function<void(TFormMain &)> prepareMainWindow;
};

class Startup {
public:
    explicit Startup(StartupOptions options);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Runs the sequence. Returns the shown main window after a successful login, or null
    // when the program must end (every reason has been shown to the user).
    std::unique_ptr<TFormMain> run();

    // The program-wide objects; null before run() has loaded the settings file.
    AppContext *Context() const { return m_context.get(); }

private:
    StartupOptions m_options;
    std::unique_ptr<storage::SingleInstanceLock> m_lock;
    std::unique_ptr<AppContext> m_context;
};

} // namespace fb::app
