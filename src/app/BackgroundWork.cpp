#include "app/BackgroundWork.h"

#include "app/TProgressForm.h"
#include "common/Result.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace fb::app {

namespace {
bool g_running = false;
}

bool isBackgroundWorkRunning()
{
    return g_running;
}

void runWithProgressVoid(QWidget *owner, const QString &title,
                         const std::function<void(ProgressSink &, const CancelToken &)> &work,
                         bool *cancelled, RunBlocking blocking, RunStop stop)
{
    if (g_running)
        throw FbError(QStringLiteral("runWithProgress(%1): another run is in progress").arg(title));
    g_running = true;
    struct Reset {
        ~Reset() { g_running = false; }
    } reset;

    TProgressForm form(owner);
    form.SetTitle(title);
    form.SetStopKeepsWork(stop == RunStop::KeepsWork);
    if (blocking == RunBlocking::OwnerHandles)
        form.setWindowModality(Qt::NonModal);
    ProgressFormSink sink(&form);
    CancelToken cancel;
    QObject::connect(&form, &TProgressForm::cancelRequested, &form, [&cancel] { cancel.cancel(); });

    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(sink, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        sink.finish();
    }));
    QEventLoop loop;
    // Queued: quitting cannot come before exec() has started.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    form.show();
    worker->start();
    loop.exec();
    worker->wait();
    form.hide();

    if (cancelled)
        *cancelled = form.CancelRequested();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace fb::app
