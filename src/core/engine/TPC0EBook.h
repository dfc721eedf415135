#pragma once
// The task's weights of the evaluation parts. A larger weight makes the same deviation cost
// more: an item's PC0 is its tolerance divided by its weight. A new task weighs everything 1.

#include "common/Result.h"
#include "model/Enums.h"
#include "model/Forward.h"

namespace fb {

class TPC0EBook {
public:
    // All weights 1.0.
    explicit TPC0EBook(TInst *inst) : m_inst(inst) {}

    double WishMeet() const noexcept { return m_wishMeet; }
    double Maverage() const noexcept { return m_maverage; }
    double MextremeHLSides(TMextremeKind side) const noexcept { return side == meL ? m_mextremeL : m_mextremeH; }
    double DivisionItem() const noexcept { return m_divisionItem; }
    double San() const noexcept { return m_san; }

    // Sets every weight; each must be finite and greater than 0 (nothing changes
    // otherwise). With `refreshEVBook` the task's evaluation is recomputed.
    Status SetValues(double wishMeet, double maverage, double mextremeH, double mextremeL, double divisionItem,
                     double san, bool refreshEVBook);

private:
    TInst *m_inst;
    double m_wishMeet = 1.0;
    double m_maverage = 1.0;
    double m_mextremeH = 1.0;
    double m_mextremeL = 1.0;
    double m_divisionItem = 1.0;
    double m_san = 1.0;
};

} // namespace fb
