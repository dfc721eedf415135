#pragma once
// Exclusion groups of names that sound alike (同名同音易混读音组): the homonym inspection
// (names/THWCheckRET) runs over the task's students — each student's name and reading, in
// task order — and every group of two or more students whose readings sound alike becomes
// one exclusion group. Students without a reading form no group. A student whose reading
// holds a syllable the dictionary does not know (a reading typed by hand) is left out and
// reported, so the caller can name it to the user.
//
// The group dialog's "自动生成同名同音易混读音组" adds the groups to its plan
// (addHomonymSanInfos) and applies them when the user confirms; the command line applies
// them at once (applyHomonymSans). Each call adds every group again: groups already in the
// plan or the task are not compared with the new ones.

#include "common/Result.h"
#include "model/Forward.h"
#include "names/THWCheckRET.h"
#include "names/THanDict.h"

#include <QList>

#include <vector>

namespace fb {

class TSansPlan;

// What one call did: the groups it added (`Added`: TSanInfo * added to a plan, owned by the
// plan; TSan * added to the task, owned by it), in the order of their first member, none
// when nothing sounds alike; and the students left out of the inspection, in task order
// (studentIndex: the student's 0-based position in the task).
template <class Added>
struct HomonymSansOutcome {
    std::vector<Added *> added;
    QList<HWCheckRejection> leftOut;
};

// Adds a group to `plan` for every set of students of its task whose names sound alike.
// Fails, adding nothing, when the task was created without name readings, with the message
// "使用本功能需要在新建任务时启用“同名同音易混读音自动识别”".
Result<HomonymSansOutcome<TSanInfo>> addHomonymSanInfos(TSansPlan &plan, const THanDict &dict = THanDict::standard());

// The same on a plan of `inst`'s groups, applied at once (TSans::ApplyPlan). On success the
// task holds the new groups after its existing ones.
Result<HomonymSansOutcome<TSan>> applyHomonymSans(TInst &inst, const THanDict &dict = THanDict::standard());

} // namespace fb
