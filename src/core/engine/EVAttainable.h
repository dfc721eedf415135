#pragma once
// The best that whole students allow. M students cannot fill n classes equally unless n
// divides M: the most even spread puts r = M mod n classes one student above the others,
// and its population standard deviation, √(r·(n − r)) / n, is the least there is. An item
// that counts whole students per class (a division value, a segment by count) can never
// get its key below that floor, so its score can never reach 1 however well it is divided.
//
// The book scores and searches with the plain key; what is here only judges a division. An
// item's shortfall is what its least key costs it, (least key / PC0)³: adding it back gives
// an aim at its best the 1 of a perfect split, and since it is fixed for a task's figures
// (the members of an item do not change while students move) it shifts every comparison of
// two divisions alike. A keep-apart group needs no floor: its key is already 0 once its
// members differ by less than 2 per class.

#include "model/Forward.h"

namespace fb {

// The least standard deviation of `classes` whole counts summing to `students` (0 without
// classes).
double leastCountSD(int classes, long long students);

// The least key whole students allow the item as its figures stand: the floor above for a
// division value or a segment by count, 0 for every other item.
double leastKey(const TEVItem &item);

// (leastKey / PC0)³: what the book's evaluation of the item falls short of 1 at that key.
double evaluationShortfall(const TEVItem &item);

// The book's evaluation plus the shortfall of every item that counts in it: the evaluation
// a division is judged by, in which an aim at the best whole students allow costs nothing.
double attainableEvaluation(const TEVBook &book);

} // namespace fb
