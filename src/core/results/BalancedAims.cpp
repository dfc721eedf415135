#include "results/BalancedAims.h"

#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"

#include <QStringList>

#include <vector>

namespace fb::results {

QString withoutMarksNotice(const TInst &inst)
{
    if (inst.MSubjects()->Count() > 0)
        return QString();
    QStringList balanced;
    for (const auto &subject : *inst.DSubjects()) {
        std::vector<TDivisionItem *> items;
        subject->GetEVDivisionItems(items);
        if (!items.empty())
            balanced << subject->Name();
    }
    if (inst.Sans()->Count() > 0)
        balanced << QStringLiteral("互斥分散");
    if (balanced.isEmpty())
        return QStringLiteral("名单中没有成绩列，也没有要均衡的分类：只按人数平均分班");
    return QStringLiteral("名单中没有成绩列：将均衡 ") + balanced.join(QStringLiteral("、"));
}

} // namespace fb::results
