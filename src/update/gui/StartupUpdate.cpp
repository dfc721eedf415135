#include "update/gui/StartupUpdate.h"

#include "update/UpdateMessages.h"
#include "update/gui/TFMDoing.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QDebug>
#include <QThread>

#include <memory>

namespace fb::update {

namespace {

// Forwards the worker's progress to the busy window on the UI thread. Calls queued for a
// window that is already gone are dropped by Qt.
class BusyWindowProgress final : public ProgressSink {
public:
    explicit BusyWindowProgress(TFMDoing *window) : m_window(window) {}

    void begin(const QString &, int total) override
    {
        m_total = total;
        QMetaObject::invokeMethod(m_window, [w = m_window, total] {
            w->setProgress(0, total);
            if (!w->isVisible())
                w->show();
        }, Qt::QueuedConnection);
    }
    void advance(int completed) override
    {
        QMetaObject::invokeMethod(m_window, [w = m_window, completed, total = m_total] {
            w->setProgress(completed, total);
        }, Qt::QueuedConnection);
    }
    void finish() override
    {
        QMetaObject::invokeMethod(m_window, [w = m_window] { w->hide(); }, Qt::QueuedConnection);
    }

private:
    TFMDoing *m_window;  // not owned; lives on the UI thread
    int m_total = 0;     // touched by the worker only
};

void showErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, kErrorTitle, text);
}

} // namespace

UpdateOutcome runStartupUpdateStep(const UpdateSettings &settings, QWidget *parent)
{
    return runStartupUpdateStep(settings, RunningProgram::current(), parent, &showErrorBox);
}

UpdateOutcome runStartupUpdateStep(const UpdateSettings &settings, const RunningProgram &program,
                                   QWidget *parent, const ErrorPresenter &showError)
{
    TFMDoing window(parent);
    BusyWindowProgress progress(&window);
    CancelToken cancel;
    UpdateStepResult result;

    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = runUpdateStep(settings, program, progress, cancel);
    }));
    QEventLoop loop;
    // Queued to this thread: quitting cannot come before exec() starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    window.hide();

    if (!result.detail.isEmpty())
        qWarning().noquote() << "self-update:" << result.detail;
    for (const QString &text : std::as_const(result.messages))
        (showError ? showError : ErrorPresenter(&showErrorBox))(parent, text);
    return result.outcome;
}

} // namespace fb::update
