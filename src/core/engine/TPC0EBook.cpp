/*
 * Replaces a task's six part weights as one set and marks the whole evaluation book dirty, because
 * its figures rest on the old weights.
 */
#include "engine/TPC0EBook.h"

#include "engine/TEVBook.h"
#include "model/TInst.h"

#include <cmath>

namespace fb {

Status TPC0EBook::SetValues(double wishMeet, double maverage, double mextremeH, double mextremeL,
                            double divisionItem, double san, bool refreshEVBook)
{
    // All six are tested before the first is stored, so a refused call leaves the old set whole.
    for (double w : {wishMeet, maverage, mextremeH, mextremeL, divisionItem, san}) {
        if (!std::isfinite(w) || w <= 0.0)
            return Status::error(QStringLiteral("权重 %1 无效: 必须是大于0的数").arg(w));
    }
    m_wishMeet = wishMeet;
    m_maverage = maverage;
    m_mextremeH = mextremeH;
    m_mextremeL = mextremeL;
    m_divisionItem = divisionItem;
    m_san = san;
    TEVBook *book = m_inst->EVBook();
    book->MarkAllDirty();
    if (refreshEVBook)
        book->CalcEvaluation();
    return Status::ok();
}

} // namespace fb
