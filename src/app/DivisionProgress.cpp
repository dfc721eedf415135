#include "app/DivisionProgress.h"

#include "engine/BestMode.h"

#include <algorithm>
#include <cmath>

namespace fb::app {

namespace {
// Ends of the fixed stages, as fractions of the scale.
constexpr double kPlacementEnd = 0.15;
constexpr double kPairListEnd = 0.20;
constexpr double kPerturbationEnd = 0.60;
// In best mode the default run is squeezed into this first share.
constexpr double kBeforeBest = 0.10;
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
    // Only a negative limit asks for best mode (0 is merely "no limit").
    const double share = m_tripLimit < 0 ? kBeforeBest : 1.0;
    from *= share * kParts;
    to *= share * kParts;
}

QString DivisionProgress::countdownTitle(int seconds)
{
    return QStringLiteral("极限模式：正在寻找更好的分班，还剩 %1 秒").arg(seconds);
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
    m_total = total;
    m_inBest = title == QString::fromUtf8(kBestStageTitle);
    if (m_inBest) {
        m_bestSeen = true;
        m_from = kBeforeBest * kParts;
        m_to = kParts;
        m_secondsLeft = -1;
    } else if (m_bestSeen) {
        // Whatever follows the best phase is brief: the bar stays where it is.
        m_from = m_to = m_shown;
    } else {
        ++m_stage;
        spanOfStage(m_stage, m_from, m_to);
    }
    show(m_from);
    if (m_inBest)
        advance(0);
}

void DivisionProgress::advance(int completed)
{
    if (m_stage == 0 || m_total <= 0)
        return;
    const int clamped = std::clamp(completed, 0, m_total);
    show(m_from + (m_to - m_from) * double(clamped) / m_total);
    if (m_inBest) {
        // Tenths of a second: whole seconds left, rounded up, so 0 shows only at the end.
        const int left = (m_total - clamped + 9) / 10;
        if (left != m_secondsLeft) {
            m_secondsLeft = left;
            m_inner.retitle(countdownTitle(left));
        }
    }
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
