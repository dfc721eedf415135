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

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTextStream;

namespace fb::storage {
class SingleInstanceLock;
}

namespace fb::app {

class TFormMain;

// Reads an environment variable; the program passes qgetenv, tests a table.
using EnvironmentReader = std::function<QByteArray(const char *name)>;

// What the command line asks before any window exists: "--help"/"-h" and "--version" are
// answered on `out`; without a display to show windows on, one sentence goes to `err`. Returns
// the exit code when the program must end there, nothing when the windows may start.
// `arguments` are the program's, its own name first.
std::optional<int> AnswerBeforeWindows(const QStringList &arguments, QTextStream &out, QTextStream &err,
                                       const EnvironmentReader &environment);

// "无法打开图形界面：没有可用的显示器（DISPLAY 未设置）。" (or WAYLAND_DISPLAY) when none of
// the platforms Qt would try ("-platform" argument, else QT_QPA_PLATFORM, a ';' list tried in
// turn, else the desktop's) has a display to reach; empty when one has, or needs none.
QString MissingDisplayText(const QStringList &arguments, const EnvironmentReader &environment);

// While it lives (around making the QApplication), Qt's fatal "no platform plugin could be
// initialized" (a display named but unreachable, a platform missing) prints one sentence to
// stderr and ends the program with exit code 1 instead of aborting with Qt's own lines; the
// platform plugin's warnings leading up to it are left out.
class NoDisplaySentence {
public:
    NoDisplaySentence();
    ~NoDisplaySentence();
    NoDisplaySentence(const NoDisplaySentence &) = delete;
    NoDisplaySentence &operator=(const NoDisplaySentence &) = delete;
};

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
