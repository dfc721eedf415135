/*
 * Loads one side's segments into an editable plan and applies the edited plan back to that side.
 * Applying checks that plan and segments belong together, lets applyEditPlan change the list, then
 * recounts the evaluation items.
 */
#include "engine/TMexparasPlan.h"

#include "engine/PlacementRecount.h"
#include "engine/TEVClassSums.h"
#include "engine/TMextremeSide.h"
#include "model/TInst.h"
#include "model/TMSubject.h"

namespace fb {

TMexparasPlan::TMexparasPlan(TInst *inst, TMSubject *mSubject, TMextremeKind kind)
    : EditPlan("TMexparasPlan"), m_inst(inst), m_mSubject(mSubject), m_kind(kind)
{
    // The null tests come first because the later ones dereference the subject.
    if (!inst || !mSubject || mSubject->Inst() != inst || kind == me0)
        throw FbError(QStringLiteral("TMexparasPlan.Create"));
    LoadOriginalItems();
}

TMextremeSide *TMexparasPlan::MextremeSide() const
{
    return m_mSubject->MextremeSide(m_kind);
}

void TMexparasPlan::LoadOriginalItems()
{
    // Each definition is loaded together with its segment, which is how the plan later recognises
    // continuing segments.
    for (const auto &mexpara : *MextremeSide()->Mexparas())
        loadOriginal(mexpara.get(), mexpara->MexparaInfo());
}

void TMexparas::ApplyPlan(const TMexparasPlan &plan, std::vector<TMexpara *> &newMexparas)
{
    const QString operation = QStringLiteral("TMexparas.ApplyPlan");
    if (plan.Inst() != m_inst || plan.MSubject() != m_mSubject || plan.MextremeKind() != m_kind)
        throw FbError(operation);
    applyEditPlan(*this, plan, newMexparas, operation,
                  [](TMexpara *mexpara, const TMexparaInfo &info) { mexpara->DoChange(info); });

    // Gathered only after the plan is applied, so added segments are included; those without an
    // item are skipped.
    std::vector<TEVItem *> items;
    for (const auto &mexpara : *this) {
        if (mexpara->EV())
            items.push_back(mexpara->EV());
    }
    recountFromPlacement(*m_inst, items);
}

} // namespace fb
