#pragma once
// What a division of a list without marks balances, told to the teacher before the division
// and in the report: "名单中没有成绩列：将均衡 性别、住宿" (the division subjects with at least one
// evaluated value). Empty for a list with marks, where the class means come first.

#include "model/Forward.h"

#include <QString>
#include <QStringList>

namespace fb::results {

// The division subjects with at least one evaluated value, in task order.
QStringList balancedCategories(const TInst &inst);
// The notice, naming those subjects (and the keep-apart groups when there are any).
QString withoutMarksNotice(const TInst &inst);

} // namespace fb::results
