#pragma once
// A small task shaped the way the new-task wizard builds one: fixed fields, an automatic
// total before the entered subjects, a category and a note.

#include "model/TInst.h"

#include <memory>
#include <vector>

namespace fb::test {

// 6 students in 2 classes: subjects 语文, 数学 and the total 总分, category 性别 (男 3, 女 3),
// note 原学校. Student 乙 has no 数学 mark (so no total). Not divided.
std::unique_ptr<TInst> makeResultTask(TPVStyle pvStyle = pvs计数);

// Puts student i into class classOf[i] (0-based) the way a division run leaves a task:
// settled, evaluated, executed.
void divideAs(TInst &inst, const std::vector<int> &classOf);

} // namespace fb::test
