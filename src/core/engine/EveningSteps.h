#pragma once
// The steps of the exchange search that mend counts and wishes directly, whatever the
// evaluation says: the evening of counted sets and the bringing home of wish students.

#include "common/Progress.h"

namespace fb {

class SearchState;

// Third classes the evening step tries for a set no direct exchange can even.
inline constexpr int kEveningVias = 16;

// Evens out every counted set left spread by more than one student per class, each step by
// the best allowed exchange between a class holding the most of it and one holding the
// fewest; stops when none is left, no exchange is allowed or `cancel` is set. The balanced
// values come first: evening one of them may spread a segment, not the reverse. A wish met
// stays met.
void evenCountedSets(SearchState &state, const CancelToken &cancel);

// Brings each wish student outside its preset class there, by the best allowed exchange with
// a student of that class who is not there by a wish of its own. Before the search
// (`atAnyCost` false) only an exchange that raises the evaluation is made: the placement
// cannot put a wish student in its class while a class holding presets is not among the
// smallest. During and after the perturbation phase (`atAnyCost` true) the best one is made
// anyway, for the search to mend the rest. Balanced values stay within one student per class;
// a segment may give way to the wish, which the near partners alone would seldom reach.
// Returns whether any moved; stops early when `cancel` is set.
bool meetWishes(SearchState &state, bool atAnyCost, const CancelToken &cancel);

} // namespace fb
