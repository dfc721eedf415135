#pragma once
// Time to cancel: how long a division run takes to stop after its cancel token is set.

#include "support/IntakeGenerator.h"

#include "model/EngineSettings.h"

#include <vector>

namespace fb::bench {

using test::IntakeShape;

// Divides a generated intake of `shape` once per delay, cancels the run after that many
// seconds of wall time and prints, one line each (JSON with `json`), the delay, the stage the
// run was in and the seconds from the cancel to the run's return. A run that ends before its
// delay is reported as finished, with its duration.
void printCancelTimes(const IntakeShape &shape, const EngineSettings &settings, std::uint32_t engineSeed,
                      const std::vector<double> &delays, bool json);

} // namespace fb::bench
