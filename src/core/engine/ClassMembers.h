#pragma once
// The free students of each class, stratum by stratum: the students of one class with whom a
// given student could change places without moving a category count. SearchState keeps
// them in step with the division.

#include "engine/Indexed.h"

#include <span>
#include <vector>

namespace fb {

class ClassMembers {
public:
    ClassMembers() = default;
    // `stratumOf` and `classOf` per free-list position, strata in [0, strata), classes in
    // [0, classes).
    ClassMembers(int classes, int strata, const Indexed<int> &stratumOf, const Indexed<int> &classOf);

    // The positions of class c's students of `stratum`, in no particular order.
    std::span<const int> of(int c, int stratum) const { return m_members[std::size_t(c * m_strata + stratum)]; }
    // The student at `position` moved from class `from` to class `to`.
    void move(int position, int from, int to);

private:
    int m_strata = 0;
    Indexed<int> m_stratumOf;                 // per position
    Indexed<int> m_slot;                      // per position: its place in its list
    std::vector<std::vector<int>> m_members;  // per class × stratum
};

} // namespace fb
