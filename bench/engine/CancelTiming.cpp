/*
 * Measures how quickly a running division reacts to cancellation, by repeating the same run once
 * per delay. A worker thread executes the division while the calling thread polls until the delay
 * is over or the run has ended, then sets the token and joins. The two threads share the token,
 * the stage sink, an atomic end flag and the end time, which is read only after the join.
 */
#include "CancelTiming.h"

#include "common/Progress.h"
#include "model/RandomSource.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace fb::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Remembers the stage the run is in, for the report.
class StageNames : public ProgressSink {
public:
    void begin(const QString &title, int) override
    {
        // The worker writes the count and title here while the calling thread may be in now(); the
        // lock keeps the two a matching pair.
        const std::lock_guard lock(m_mutex);
        ++m_stages;
        m_title = title;
    }
    void advance(int) override {}
    void finish() override {}
    QString now() const
    {
        const std::lock_guard lock(m_mutex);
        return QStringLiteral("stage %1 (%2)").arg(m_stages).arg(m_title);
    }

private:
    mutable std::mutex m_mutex;
    int m_stages = 0;
    QString m_title;
};

} // namespace

void printCancelTimes(const IntakeShape &shape, const EngineSettings &settings, std::uint32_t engineSeed,
                      const std::vector<double> &delays, bool json)
{
    // -1 means no run has been cancelled yet, so the closing summary is left out when every run
    // finished first.
    double slowest = -1.0, slowestAt = 0.0;
    for (const double delay : delays) {
        // A new intake and a reseeded source give every delay the same starting point.
        auto inst = test::generateIntake(shape, settings);
        RandomSource random = RandomSource::seeded(engineSeed);
        CancelToken token;
        StageNames stages;
        std::atomic<bool> done{false};
        Clock::time_point ended;
        const Clock::time_point start = Clock::now();
        std::thread worker([&] {
            (void)inst->Execute(settings.轮回上限(), random, stages, token);
            // Stamped before the flag is raised, so the end time excludes the wait for the next
            // poll.
            ended = Clock::now();
            done.store(true);
        });
        const Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        while (!done.load() && Clock::now() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool finished = done.load();
        // Read before the cancel, so that it names the stage being interrupted.
        const QString stage = stages.now();
        const Clock::time_point cancelled = Clock::now();
        token.cancel();
        worker.join();
        // With a delay of 2 s, a cancel at 2.004 s and an end at 2.104 s, this gives 0.100.
        const double toCancel = finished ? 0.0 : std::chrono::duration<double>(ended - cancelled).count();
        const double total = std::chrono::duration<double>(ended - start).count();
        if (!finished && toCancel > slowest) {
            slowest = toCancel;
            slowestAt = delay;
        }
        if (json) {
            QJsonObject j;
            j[QStringLiteral("students")] = shape.students;
            j[QStringLiteral("classes")] = shape.classes;
            j[QStringLiteral("cancel_after_seconds")] = delay;
            j[QStringLiteral("finished_before_cancel")] = finished;
            j[QStringLiteral("stage")] = stage;
            j[QStringLiteral("seconds_to_cancel")] = toCancel;
            j[QStringLiteral("seconds")] = total;
            std::printf("%s\n", QJsonDocument(j).toJson(QJsonDocument::Compact).constData());
        } else if (finished) {
            std::printf("%d students x %d classes: finished in %.3f s, before the cancel at %.2f s\n", shape.students,
                        shape.classes, total, delay);
        } else {
            std::printf("%d students x %d classes: cancelled at %.2f s in %s, stopped %.3f s later\n",
                        shape.students, shape.classes, delay, qPrintable(stage), toCancel);
        }
        std::fflush(stdout);
    }
    if (!json && slowest >= 0.0)
        std::printf("%d students x %d classes: slowest stop %.3f s, after the cancel at %.2f s\n", shape.students,
                    shape.classes, slowest, slowestAt);
}

} // namespace fb::bench
