#pragma once
// Deterministic, realistic intakes for the engine's tests and benchmarks: whole-number marks
// 0–100 that correlate through a common ability, a computed total, gender and boarding
// categories, nested top and bottom segments on the total, keep-apart groups of 2–3 students
// and a few forced and preferred presets.

#include "model/EngineSettings.h"
#include "model/TInst.h"

#include <cstdint>
#include <memory>

namespace fb::test {

struct IntakeShape {
    int students = 1000;
    int classes = 20;
    int subjects = 6;
    std::uint64_t seed = 20240901;
    // Segments on the total: false — the top and bottom 5 %, 10 % and 20 %; true — nested
    // segments every K ranks across each side, as the automatic segmenter by count lays them.
    bool segmentsEveryK = false;
    // Keep-together pairs (twins) among the students in no keep-apart group and without a
    // forced preset.
    int togetherPairs = 0;
    // Students in a thousand with one subject's mark left blank (counted by neither that
    // subject nor the total).
    int blankMarksPerMille = 0;
};

// A new task holding the intake (segments and groups included); the same shape and settings
// always give the same task.
std::unique_ptr<TInst> generateIntake(const IntakeShape &shape, const EngineSettings &settings);

} // namespace fb::test
