/*
 * Runs the homonym inspection over a task's students and turns its groups into exclusion groups.
 * addHomonymSanInfos only fills a plan; applyHomonymSans calls it on a temporary plan and passes
 * on its error before the task is touched, then applies the plan and hands over the list of
 * students left out.
 */
#include "engine/HomonymSans.h"

#include "engine/TSansPlan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

namespace fb {

Result<HomonymSansOutcome<TSanInfo>> addHomonymSanInfos(TSansPlan &plan, const THanDict &dict)
{
    TInst &inst = *plan.Inst();
    if (!inst.XingmingYinEnabled())
        return Status::error(
            QStringLiteral("使用本功能需要在新建任务时启用“同名同音易混读音自动识别”"));
    QList<HWCheckInput> inputs;
    inputs.reserve(inst.Students()->Count());
    for (const auto &s : *inst.Students())
        inputs.append(HWCheckInput{s->Index(), s->Xingming(), s->XingmingYin()});
    const THWCheckRET inspection(dict, inputs);

    HomonymSansOutcome<TSanInfo> outcome;
    for (const QList<int> &group : inspection.autoSanGroups()) {
        TSanInfo members;
        // The inspection's indices serve directly as positions in Students(), the list the inputs
        // were built from.
        for (int index : group)
            members.Add(inst.Students()->at(index));
        outcome.added.push_back(plan.AddItem(members));
    }
    outcome.leftOut = inspection.rejections();
    return outcome;
}

Result<HomonymSansOutcome<TSan>> applyHomonymSans(TInst &inst, const THanDict &dict)
{
    TSansPlan plan(&inst);
    Result<HomonymSansOutcome<TSanInfo>> planned = addHomonymSanInfos(plan, dict);
    if (!planned)
        return planned.status();
    HomonymSansOutcome<TSan> outcome;
    inst.Sans()->ApplyPlan(plan, outcome.added);
    // Takes the list ApplyPlan was given, so it has to follow it.
    plan.DoAfterApply(outcome.added);
    outcome.leftOut = planned->leftOut;
    return outcome;
}

} // namespace fb
