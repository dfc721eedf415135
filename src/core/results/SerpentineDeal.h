#pragma once
// The classic S-shaped deal (蛇形分班) a teacher would do by hand, as a yardstick for a
// division: the students sorted by total from the highest, dealt to classes 1, 2, …, n, then
// n, …, 2, 1, and so on. Presets are ignored, as they would be in such a deal.

#include "model/Forward.h"
#include "results/DivisionReport.h"

#include <vector>

namespace fb::results {

// The 0-based class of every student of the task (task order) in the S-shaped deal by the
// task's total subject, or, without one, by the sum of each student's marks. Students
// without a total come last, in task order; equal totals keep task order.
std::vector<int> serpentineClasses(const TInst &inst);

// Per class (0-based), the mean mark in the subject of the students given class classOf[i]
// (task order; −1 for none); a class without a marked student is left out (NaN).
std::vector<double> classMeans(const TInst &inst, int mSubjectIndex, const std::vector<int> &classOf);

// Per mark subject: the largest difference between class means in the task's division and
// in the S-shaped deal.
std::vector<SubjectComparison> compareWithSerpentine(const TInst &inst);

} // namespace fb::results
