#pragma once
// Long work off the UI thread behind the progress window.
//
//   auto result = runWithProgress<fb::Status>(mainWindow, "正在自动分班,请稍候...",
//       [&](fb::ProgressSink &progress, const fb::CancelToken &cancel) { return ...; });
//
// The work runs on a worker thread; the UI thread keeps handling events, so the windows
// repaint and the progress window's "取消" sets the cancel token. The progress window is
// application-modal and only one such run exists at a time, so no second command can start
// meanwhile. The work must not touch any widget; whatever it reads or changes must not be
// used by the UI thread until the run returns.

#include "common/Progress.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace fb::app {

class TProgressForm;

// True while a run is in progress (anywhere in the program).
bool isBackgroundWorkRunning();

// What waits while the work runs. By default every other window: the progress window is
// application-modal. With OwnerHandles nothing is blocked: the owner disables what must not
// be used meanwhile and checks isBackgroundWorkRunning() in its commands, and a click on its
// window's close button reaches its closeEvent (a window blocked by a modal one is never
// told of it).
enum class RunBlocking { AllWindows, OwnerHandles };

// What the progress window's button does: give the work up ("取消"), or end it early keeping
// what it has found so far ("停止"). Either way the work sees its cancel token set.
enum class RunStop { Cancels, KeepsWork };

// Runs `work` as described above and returns when it has ended. An exception thrown by
// the work is thrown again here, on the UI thread. Throws fb::FbError when another run is
// in progress. `cancelled` (may be null) tells whether the user clicked "取消".
void runWithProgressVoid(QWidget *owner, const QString &title,
                         const std::function<void(ProgressSink &, const CancelToken &)> &work,
                         bool *cancelled = nullptr, RunBlocking blocking = RunBlocking::AllWindows,
                         RunStop stop = RunStop::Cancels);

template <class T, class Work>
T runWithProgress(QWidget *owner, const QString &title, Work &&work, bool *cancelled = nullptr,
                  RunBlocking blocking = RunBlocking::AllWindows, RunStop stop = RunStop::Cancels)
{
    std::optional<T> result;
    runWithProgressVoid(owner, title,
                        [&](ProgressSink &progress, const CancelToken &cancel) {
                            result.emplace(work(progress, cancel));
                        },
                        cancelled, blocking, stop);
    return std::move(*result);
}

} // namespace fb::app
