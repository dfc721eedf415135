#pragma once
// The editing plan of one side's segments: the segment dialogs edit it freely (add, delete,
// change, reorder) and TMexparas::ApplyPlan then makes the side's segments equal to it.
//
//     TMexparasPlan plan(inst, total, meH);            // a copy of the side's segments
//     plan.AddItem(info);                                // …edits…
//     std::vector<TMexpara *> added;
//     total->MextremeSide(meH)->Mexparas()->ApplyPlan(plan, added);
//     plan.DoAfterApply(added);                          // the plan can be applied again
//
// Applying deletes the segments of DelItems, then, in plan order, gives every continuing
// segment its planned definition (TMexpara::DoChange gathers it anew, even when unchanged)
// and brings it to its planned position, and adds every new definition at its position.
// The evaluation book follows: a segment with students has exactly one item, one without
// has none, and the side's items stand in the side's order. On a divided task the side's
// items are then counted again from the current classes (recountFromPlacement), so the
// book scores the division that stands against the new segments.
//
// The plan owns its definitions; see EditPlan for what the pointers it hands out mean.

#include "engine/EditPlan.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/TMexpara.h"

namespace fb {

class TMexparasPlan final : public EditPlan<TMexparaInfo, TMexpara> {
public:
    // A plan of the side `kind` (meH or meL) of `mSubject`, a subject of `inst`, loaded
    // with copies of the side's current segments. Throws "TMexparasPlan.Create" otherwise.
    TMexparasPlan(TInst *inst, TMSubject *mSubject, TMextremeKind kind);

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    TMextremeKind MextremeKind() const noexcept { return m_kind; }
    TMextremeSide *MextremeSide() const;

    // The continuing segment of a planned definition (nullptr for a new one) and back.
    TMexpara *存续AfterInfoToMexpara(const TMexparaInfo *info) const { return continuingModel(info); }
    TMexparaInfo *存续MexparaToAfterInfo(const TMexpara *mexpara) const { return continuingInfo(mexpara); }

private:
    void LoadOriginalItems();

    TInst *m_inst;
    TMSubject *m_mSubject;
    TMextremeKind m_kind;
};

} // namespace fb
