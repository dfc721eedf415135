/*
 * Words what a division can even out when a list has no marks: subjects with evaluated items give
 * the names, and the notice joins them into one sentence.
 */
#include "results/BalancedAims.h"

#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"

#include <QStringList>

#include <vector>

namespace fb::results {

QStringList balancedCategories(const TInst &inst)
{
    QStringList out;
    for (const auto &subject : *inst.DSubjects()) {
        std::vector<TDivisionItem *> items;
        subject->GetEVDivisionItems(items);
        if (!items.empty())
            out << subject->Name();
    }
    return out;
}

QString withoutMarksNotice(const TInst &inst)
{
    if (inst.MSubjects()->Count() > 0)
        return QString();
    QStringList balanced = balancedCategories(inst);
    // Added here and not in balancedCategories, so keep-apart groups alone are still enough to
    // avoid the head-count-only wording below.
    if (inst.Sans()->Count() > 0)
        balanced << QStringLiteral("互斥组分散");
    if (balanced.isEmpty())
        return QStringLiteral("名单中没有成绩列，也没有要均衡的分类：将只使各班人数相当");
    return QStringLiteral("名单中没有成绩列：将均衡 ") + balanced.join(QStringLiteral("、"));
}

} // namespace fb::results
