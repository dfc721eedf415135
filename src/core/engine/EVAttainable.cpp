/*
 * Adds back to the book's evaluation what indivisible students cost it, working from class count
 * and member total per item to a floor, then a cubed loss, then a sum.
 */
#include "engine/EVAttainable.h"

#include "engine/TEVBook.h"
#include "engine/TEVItem.h"
#include "model/TInst.h"

#include <cmath>

namespace fb {

double leastCountSD(int classes, long long students)
{
    if (classes <= 0)
        return 0.0;
    // The second modulo keeps r in 0..classes−1 even for a negative total; 10 students in 4
    // classes give r = 2 and √(2·2)/4 = 0.5.
    const long long r = ((students % classes) + classes) % classes;
    return std::sqrt(double(r) * double(classes - r)) / classes;
}

double leastKey(const TEVItem &item)
{
    // Segments by target value weigh their members unequally: no whole-student floor there.
    const bool wholeStudents = item.kind() == TEVItem::Kind::DivisionItem
                               || (item.kind() == TEVItem::Kind::Mexpara && item.Inst()->PVStyle() == pvs计数);
    if (!wholeStudents)
        return 0.0;
    double members = 0.0;
    // The cast relies on the kind check above having returned for other items.
    for (double v : static_cast<const TEV班积序列 &>(item).Settled各班积数Array())
        members += v;
    return leastCountSD(int(item.Settled各班涉评人数Array().size()), std::llround(members));
}

double evaluationShortfall(const TEVItem &item)
{
    const double least = leastKey(item);
    // An exact zero test suffices: an even division gives r = 0, hence exactly 0.
    if (least == 0.0)
        return 0.0;
    const double r = least / item.PC0();
    return r * r * r;
}

double attainableEvaluation(const TEVBook &book)
{
    double evaluation = book.Evaluation();
    for (const auto &item : book.Items())
        if (item->Settled涉评人数() > 0)
            evaluation += evaluationShortfall(*item);
    return evaluation;
}

} // namespace fb
