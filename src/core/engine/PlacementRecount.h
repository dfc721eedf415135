#pragma once
// Keeping the evaluation book in step with the classes after the aims of a divided task
// change (a segment or group plan applied): the figures of the items whose members changed
// are counted again from the classes the students are in now.

#include "model/Forward.h"

#include <vector>

namespace fb {

// Resets each of `items` (items of `inst`'s book, non-owning) and tells it of every settled
// student as if that student had just been settled in its class, then evaluates the book
// again. A task without settled students is left as it is: there is nothing to count.
void recountFromPlacement(TInst &inst, const std::vector<TEVItem *> &items);

} // namespace fb
