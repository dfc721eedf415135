#pragma once
// One bar for the whole division run. The engine reports each of its stages from 0 to its
// own total (placement, the pair lists, the perturbation phase, then one stage per trip of
// sweeps), so a bar that followed it would fill again and again and sit full between trips.
// This sink gives each stage its share of a single scale: the placement the first 15 %, the
// pair lists up to 20 %, the perturbation phase up to 60 %, the trips the rest — equal
// shares of it under a trip limit, and without one (极限性能模式) each trip half of what is
// left, since the number of trips is not known beforehand. The bar never goes back and
// reaches 100 % only when the run ends.
//
// In best mode the default run takes the first tenth of the bar and the best phase
// (kBestStageTitle, counted in tenths of a second of its budget) the rest, its title
// counting the seconds down.

#include "common/Progress.h"

namespace fb::app {

class DivisionProgress final : public ProgressSink {
public:
    // `tripLimit` as the run takes it (−1 or 0: no limit).
    DivisionProgress(ProgressSink &inner, int tripLimit);

    static constexpr int kParts = 1000;

    void begin(const QString &title, int total) override;
    void advance(int completed) override;
    void finish() override;

    // The title shown during the best phase with `seconds` of its budget left.
    static QString countdownTitle(int seconds);

private:
    // The stage's span of the scale, in parts.
    void spanOfStage(int stage, double &from, double &to) const;
    void show(double parts);

    ProgressSink &m_inner;
    int m_tripLimit;
    bool m_begun = false;
    int m_stage = 0;  // stages with figures begun so far (1: the placement)
    bool m_inBest = false;
    bool m_bestSeen = false;
    int m_secondsLeft = -1;  // as last shown in the countdown
    int m_total = 0;
    double m_from = 0.0;
    double m_to = 0.0;
    int m_shown = 0;
};

} // namespace fb::app
