#pragma once
// The return candidates of a manual move: a settled student is to go into another class,
// and since class sizes stay equal one student of that class must come back in exchange.
// The list pairs the student to move with every student of the target class that has no
// preset class; TInst::Get已决学生调班回调建议名单 weighs each exchange and orders them.
//
// The list holds non-owning pointers into the task's students; it lives for one request.

#include "model/Forward.h"

#include <vector>

namespace fb {

class SettledMoveSuggestions {
public:
    // Lists (主动学生, s) for every student s of 目标班级 without a preset class
    // (bwkUnmeaning), in the class's order; replaces any earlier list.
    void BuldList已决学生调班(TStudent *主动学生, const TBan *目标班级);

    // The student to move, or null before the list is built.
    TStudent *Mover() const noexcept { return m_mover; }
    // The students that could come back in exchange, in the target class's order.
    const std::vector<TStudent *> &Candidates() const noexcept { return m_candidates; }
    int Count() const noexcept { return int(m_candidates.size()); }

private:
    TStudent *m_mover = nullptr;
    std::vector<TStudent *> m_candidates;
};

} // namespace fb
