#pragma once
// A small task shaped the way the new-task wizard builds one: fixed fields, an automatic
// total before the entered subjects, a category and a note.

#include "model/TInst.h"

#include <memory>
#include <vector>

namespace fb::test {

// 6 students 甲 乙 丙 丁 戊 己 in 2 classes: subjects 语文, 数学 and the total 总分, category
// 性别 (男 3, 女 3), note 原学校. Student 乙 has no 数学 mark (so no total). Not divided.
// With `forcedInto`, student i is forced (限定) into class forcedInto[i] + 1, so a division
// run gives exactly that division.
std::unique_ptr<TInst> makeResultTask(const std::vector<int> &forcedInto = {});

// Runs the division (seeded); the task ends executed.
void divide(TInst &inst);

// Class 1: 甲 丙 戊 (all 男); class 2: 乙 丁 己 (all 女).
inline const std::vector<int> kBoysAndGirls{0, 1, 0, 1, 0, 1};

} // namespace fb::test
