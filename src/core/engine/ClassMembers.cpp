#include "engine/ClassMembers.h"

namespace fb {

ClassMembers::ClassMembers(int classes, int strata, const Indexed<int> &stratumOf, const Indexed<int> &classOf)
    : m_strata(strata), m_stratumOf(stratumOf), m_slot(stratumOf.size(), -1),
      m_members(std::size_t(classes) * std::size_t(strata))
{
    for (int p = 0; p < stratumOf.size(); ++p) {
        std::vector<int> &list = m_members[std::size_t(classOf[p] * m_strata + stratumOf[p])];
        m_slot[p] = int(list.size());
        list.push_back(p);
    }
}

void ClassMembers::move(int position, int from, int to)
{
    // The last of the old list takes the leaver's place: constant time, and the lists' order
    // (which nothing relies on) depends only on the moves made.
    const int stratum = m_stratumOf[position];
    std::vector<int> &out = m_members[std::size_t(from * m_strata + stratum)];
    const int slot = m_slot[position];
    const int last = out.back();
    out[std::size_t(slot)] = last;
    m_slot[last] = slot;
    out.pop_back();
    std::vector<int> &in = m_members[std::size_t(to * m_strata + stratum)];
    m_slot[position] = int(in.size());
    in.push_back(position);
}

} // namespace fb
