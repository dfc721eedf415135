#pragma once
// Which balanced group becomes 1班, 2班, …: after the division the draw permutes the classes.
// A class that a preset names (限定 or 优先) keeps its number, so presets mean what they say;
// the others are shuffled among their own numbers by HashStream(digest, "class-order").
// Students keep their order of arrival within a class and the evaluation stays the same.

#include "model/Forward.h"

#include <QByteArray>

#include <vector>

namespace fb::publicdivision {

// order[g] = the 0-based class the students of balanced group g go to.
std::vector<int> drawClassOrder(const TInst &inst, const QByteArray &drawDigest);

// Moves every class's students to class order[class]; the task stays divided.
void applyClassOrder(TInst &inst, const std::vector<int> &order);

} // namespace fb::publicdivision
