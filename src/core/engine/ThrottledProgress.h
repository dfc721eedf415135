#pragma once
// Progress of one stage, passed on to a ProgressSink at most about a thousand times however
// many steps the stage has, so that a window can show millions of steps cheaply.

#include "common/Progress.h"

#include <algorithm>

namespace fb {

class ThrottledProgress {
public:
    // Begins the stage on `sink` with `total` steps (shown as at most INT_MAX parts).
    ThrottledProgress(ProgressSink &sink, const QString &title, long long total)
        : m_sink(sink), m_total(std::max(0LL, total)), m_step(std::max(1LL, m_total / 1000))
    {
        m_scale = m_total > kMaxParts ? double(kMaxParts) / double(m_total) : 1.0;
        m_sink.begin(title, parts(m_total));
        m_sink.advance(0);
    }

    void advance(long long completed)
    {
        if (completed < m_next && completed < m_total)
            return;
        m_next = completed + m_step;
        m_sink.advance(parts(std::min(completed, m_total)));
    }

private:
    static constexpr long long kMaxParts = 1'000'000'000;
    int parts(long long n) const { return int(double(n) * m_scale); }

    ProgressSink &m_sink;
    long long m_total;
    long long m_step;
    long long m_next = 0;
    double m_scale = 1.0;
};

} // namespace fb
