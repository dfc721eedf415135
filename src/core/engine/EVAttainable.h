#pragma once
// The best that whole students allow. M students cannot fill n classes equally unless n
// divides M: the most even spread puts r = M mod n classes one student above the others,
// and its population standard deviation, √(r·(n − r)) / n, is the least there is. An item
// that counts whole students per class scores its standard deviation less this floor, so
// that the most even spread scores as a perfect (fractional) one would, and the division
// spends no effort on a difference no division can remove.

namespace fb {

// The least standard deviation of `classes` whole counts summing to `students`.
double leastCountSD(int classes, long long students);

} // namespace fb
