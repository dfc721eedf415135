#pragma once
// Progress reporting and cooperative cancellation for long work (import, division,
// pair lists, export). The core reports through these; windows and the command line
// decide how to show it. Safe to call from a worker thread: implementations that touch
// a window must hand the figures over to the UI thread themselves.

#include <QString>

#include <atomic>

namespace fb {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A new stage of work with `total` parts (0 when unknown) under a short title.
    virtual void begin(const QString &title, int total) = 0;
    // `completed` parts of the current stage are done (0 ≤ completed ≤ total).
    virtual void advance(int completed) = 0;
    // The current stage is now called `title`; its figures stay (a countdown, say).
    virtual void retitle(const QString &title) { (void)title; }
    // The work has ended, successfully or not; the sink should hide what it shows.
    virtual void finish() {}
};

// A sink that ignores everything; the default where a caller wants no progress.
class NullProgress final : public ProgressSink {
public:
    void begin(const QString &, int) override {}
    void advance(int) override {}
    static NullProgress &instance();
};

// Set from any thread; long loops poll it between steps and stop cleanly.
class CancelToken {
public:
    void cancel() noexcept { m_cancelled.store(true, std::memory_order_relaxed); }
    void reset() noexcept { m_cancelled.store(false, std::memory_order_relaxed); }
    bool isCancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace fb
