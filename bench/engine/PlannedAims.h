#pragma once
// The benchmark's aims set the way users set them: the total's segments cut by the
// automatic segmenter of the chosen style, and the keep-apart groups handed in through a
// group plan — both applied through the editing plans (TMexparasPlan, TSansPlan).

#include "model/Enums.h"
#include "model/Forward.h"

#include <cstdint>

namespace fb::bench {

struct PlannedAimsReport {
    int highSegments = 0;
    int lowSegments = 0;
    int groups = 0;
    double secondsSegmenting = 0.0;  // processor time of both segmenter runs
    double secondsApplying = 0.0;    // processor time of applying the three plans
};

// On a new, undivided task: sets its PVStyle to `style`, replaces the segments of both
// sides of its total (each plan deletes the segments there and adds the segmenter's) and
// gives its groups again through one plan that deletes them and adds the same member lists.
// The target-value segmenter draws from a source seeded with `seed`. Exits the program with
// a message when a side of the total cannot be segmented.
PlannedAimsReport planAims(TInst &inst, TPVStyle style, std::uint32_t seed);

} // namespace fb::bench
