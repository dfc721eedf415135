#pragma once
// The editing plan of a task's exclusion groups: the group dialog edits it freely (add,
// delete, change members, reorder) and TSans::ApplyPlan then makes the task's groups equal
// to it.
//
//     TSansPlan plan(inst);                    // a copy of every group's members
//     plan.AddItem(members);                   // …edits…
//     std::vector<TSan *> added;
//     inst->Sans()->ApplyPlan(plan, added);
//     plan.DoAfterApply(added);                // the plan can be applied again
//
// Applying deletes the groups of DelItems (each group's evaluation item first, then the
// students' flags, then the group), then, in plan order, gives every continuing group whose
// members changed its planned members (flags follow), brings every continuing group to its
// planned position (with every student's flags) and adds every new group at its position.
// Classes are not touched. On a divided task the items of new and changed groups are then
// counted from the current classes (recountFromPlacement), so the book scores the division
// that stands against the groups as they now are.
//
// The plan owns its member lists; see EditPlan for what the pointers it hands out mean.

#include "engine/EditPlan.h"
#include "model/Forward.h"
#include "model/TSan.h"

namespace fb {

class TSansPlan final : public EditPlan<TSanInfo, TSan> {
public:
    // A plan of `inst`'s groups, loaded with copies of their member lists in task order.
    explicit TSansPlan(TInst *inst);

    TInst *Inst() const noexcept { return m_inst; }

    // The continuing group of a planned member list (nullptr for a new one) and back.
    TSan *存续AfterInfoToSan(const TSanInfo *info) const { return continuingModel(info); }
    TSanInfo *存续SanToAfterInfo(const TSan *san) const { return continuingInfo(san); }
    // Whether the planned members of a continuing group differ from its current ones.
    // Throws "TSansPlan.Check存续Item内容Changed" for a group the plan does not continue.
    bool Check存续Item内容Changed(const TSan *san) const;

private:
    void LoadOriginalItems();

    TInst *m_inst;
};

} // namespace fb
