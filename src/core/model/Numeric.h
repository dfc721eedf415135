#pragma once
// Statistics over arrays of doubles used by the engine and the segmenters.
// Empty arrays: AverageOf, StdDevOf and MeanAbsDevOf yield 0 (an empty set has no spread,
// and 0 keeps every evaluation finite); the index functions yield −1; IndicesOfMin yields
// the value 0 with an empty index list. Inputs are expected to be finite.

#include "model/Enums.h"

#include <span>

namespace fb {

class RandomSource;

double AverageOf(std::span<const double> values);
// Population form: divides by the count, not count − 1.
double StdDevOf(std::span<const double> values);
double MeanAbsDevOf(std::span<const double> values);
// Index of the largest / smallest element; the earliest among equals.
int IndexOfMax(std::span<const double> values);
int IndexOfMin(std::span<const double> values);
// The smallest value and every index holding exactly it, ascending.
double IndicesOfMin(std::span<const double> values, TAIntegers &indices);
// Every index holding exactly the largest value; one of several is drawn from `random`.
int RandomIndexOfMax(std::span<const double> values, RandomSource &random);

} // namespace fb
