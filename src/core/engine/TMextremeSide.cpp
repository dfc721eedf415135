/*
 * Holds one extreme side of a subject, and derives its students, sum and mean distance from the
 * subject's mark items.
 */
#include "engine/TMextremeSide.h"

#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"

namespace fb {

TMextremeSide::TMextremeSide(TInst *inst, TMSubject *mSubject, TMextremeKind kind)
    : m_inst(inst), m_mSubject(mSubject), m_kind(kind), m_mexparas(std::make_unique<TMexparas>(inst, mSubject, kind))
{
}

TMextremeSide::~TMextremeSide() = default;

TPBStyle TMextremeSide::PBStyle() const
{
    return m_inst->PBStyle();
}

TPVStyle TMextremeSide::PVStyle() const
{
    return m_inst->PVStyle();
}

void TMextremeSide::Calc全体加总及平均()
{
    // Students and sum restart from empty, so repeated calls do not accumulate.
    m_students.Clear();
    m_sum = 0.0;
    for (const auto &item : *m_mSubject->MarkItems()) {
        if (item->MextremeKind() != m_kind)
            continue;
        for (TStudent *s : item->TiedItems())
            m_students.Add(s);
        // Tied students share one mark item, so its distance counts once per student: three tied
        // at 4 add 12.
        m_sum += item->TiedItems().Count() * item->Mextreme();
    }
    // A side without students has no mean distance; 0 keeps every figure finite.
    m_avg = NOA() > 0 ? m_sum / NOA() : 0.0;
}

} // namespace fb
