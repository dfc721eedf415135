/*
 * Copies the task's exclusion groups into an editable plan and applies the result back. Applying
 * validates the whole plan first, changes only groups whose members differ, and recounts just the
 * items of changed and new groups.
 */
#include "engine/TSansPlan.h"

#include "engine/PlacementRecount.h"
#include "engine/TEVClassSums.h"
#include "model/TInst.h"
#include "model/TStudent.h"

namespace fb {

TSansPlan::TSansPlan(TInst *inst) : EditPlan("TSansPlan"), m_inst(inst)
{
    if (!inst)
        throw FbError(QStringLiteral("TSansPlan.Create"));
    LoadOriginalItems();
}

void TSansPlan::LoadOriginalItems()
{
    for (const auto &san : *m_inst->Sans())
        loadOriginal(san.get(), san->SanInfo());
}

bool TSansPlan::Check存续Item内容Changed(const TSan *san) const
{
    // Null means the plan does not continue this group, so there is nothing to compare.
    const TSanInfo *planned = 存续SanToAfterInfo(san);
    if (!planned)
        throw FbError(QStringLiteral("TSansPlan.Check存续Item内容Changed"));
    return !planned->CheckIsEqualToAnother(san->SanInfo());
}

void TSans::ApplyPlan(const TSansPlan &plan, std::vector<TSan *> &newSans)
{
    const QString operation = QStringLiteral("TSans.ApplyPlan");
    if (plan.Inst() != m_inst)
        throw FbError(operation);
    // A member of another task would set flags on students this task does not own.
    for (const auto &info : plan.Items()) {
        // Checked for every planned group before the first change, so a foreign member leaves the
        // task's groups untouched.
        for (const TStudent *s : info->Members()) {
            if (s->Inst() != m_inst)
                throw FbError(operation);
        }
    }
    std::vector<TEVItem *> changed;
    // The caller's vector may already hold groups: with 2 present, the loop below starts at index
    // 2.
    const std::size_t before = newSans.size();
    applyEditPlan(*this, plan, newSans, operation, [&](TSan *san, const TSanInfo &info) {
        // Compared before DoChange, while the group still has its old members; unchanged groups
        // need no recount.
        if (plan.Check存续Item内容Changed(san)) {
            san->DoChange(info);
            changed.push_back(san->EV());
        }
    });
    for (std::size_t i = before; i < newSans.size(); ++i)
        changed.push_back(newSans[i]->EV());
    recountFromPlacement(*m_inst, changed);
}

} // namespace fb
