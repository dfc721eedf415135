#pragma once
// Rounding of figures shown to users.

namespace fb::results {

// Rounds to `decimals` places, a half going to the even neighbour (85.3335 -> 85.334,
// 85.3345 -> 85.334). A value whose decimal form is a half but whose binary form lies a
// hair off it (85.3335 is stored as 85.33349999…) is still treated as the half the user
// typed and sees.
double roundHalfEven(double value, int decimals);

// The value with at most 15 significant digits, as a spreadsheet shows a number typed
// in the General format (85.3333333333333).
double toFifteenDigits(double value);

} // namespace fb::results
