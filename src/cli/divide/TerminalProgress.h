#pragma once
// A progress bar on standard error for the command line: one line redrawn in place while
// standard error is a terminal — one bar per phase, a stage that begins again under the same
// title keeps its line — and otherwise the title of each phase once (logs stay readable).

#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

namespace fb::cli {

class TerminalProgress final : public ProgressSink {
public:
    explicit TerminalProgress(std::FILE *stream = stderr, bool quiet = false);
    void begin(const QString &title, int total) override;
    void advance(int completed) override;
    void finish() override;
    // A short text drawn after the bar (the division's current evaluation); called on the
    // thread that reports progress, at each redraw. Empty function: nothing.
    void setDetail(std::function<QString()> detail) { m_detail = std::move(detail); }

private:
    void draw(bool force);

    std::FILE *m_stream;
    bool m_terminal;
    bool m_quiet;
    QString m_title;
    QString m_lastPrinted;  // not a terminal: the title last written
    int m_total = 0;
    int m_completed = 0;
    bool m_open = false;
    QElapsedTimer m_sinceDraw;
    std::function<QString()> m_detail;
};

} // namespace fb::cli
