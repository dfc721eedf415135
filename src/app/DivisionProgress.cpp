#include "app/DivisionProgress.h"

#include <algorithm>
#include <cmath>

namespace fb::app {

namespace {
// Ends of the fixed stages, as fractions of the scale.
constexpr double kPlacementEnd = 0.15;
constexpr double kPairListEnd = 0.20;
constexpr double kPerturbationEnd = 0.60;
} // namespace

DivisionProgress::DivisionProgress(ProgressSink &inner, int tripLimit) : m_inner(inner), m_tripLimit(tripLimit)
{
}

void DivisionProgress::spanOfStage(int stage, double &from, double &to) const
{
    switch (stage) {
    case 1: from = 0.0; to = kPlacementEnd; break;
    case 2: from = kPlacementEnd; to = kPairListEnd; break;
    case 3: from = kPairListEnd; to = kPerturbationEnd; break;
    default: {
        // Trip k of the sweeps (k ≥ 1); the run makes at most tripLimit − 1 of them.
        const int k = stage - 3;
        const double rest = 1.0 - kPerturbationEnd;
        if (m_tripLimit > 1) {
            const int trips = m_tripLimit - 1;
            from = kPerturbationEnd + rest * std::min(k - 1, trips) / trips;
            to = kPerturbationEnd + rest * std::min(k, trips) / trips;
        } else {
            from = kPerturbationEnd + rest * (1.0 - std::pow(0.5, k - 1));
            to = kPerturbationEnd + rest * (1.0 - std::pow(0.5, k));
        }
        break;
    }
    }
    from *= kParts;
    to *= kParts;
}

void DivisionProgress::begin(const QString &title, int total)
{
    if (!m_begun) {
        m_begun = true;
        m_inner.begin(title, kParts);
        m_inner.advance(0);
    }
    if (total <= 0)
        return;  // the run's own start, without figures
    ++m_stage;
    m_total = total;
    spanOfStage(m_stage, m_from, m_to);
    show(m_from);
}

void DivisionProgress::advance(int completed)
{
    if (m_stage == 0 || m_total <= 0)
        return;
    const double done = double(std::clamp(completed, 0, m_total)) / m_total;
    show(m_from + (m_to - m_from) * done);
}

void DivisionProgress::finish()
{
    show(kParts);
    m_inner.finish();
}

void DivisionProgress::show(double parts)
{
    // Full only at the end: a stage that fills its span leaves the bar short of it.
    const int p = parts >= kParts ? kParts : std::min(kParts - 1, int(parts));
    if (p <= m_shown)
        return;
    m_shown = p;
    m_inner.advance(p);
}

} // namespace fb::app
