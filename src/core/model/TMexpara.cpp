/*
 * Turns an interval of marks or ranks into a segment: the mark items inside it, their students,
 * their mean distance from the subject average and their share of the marked students. Segments
 * and mark items point at each other, which gather sets up and release undoes. The membership is a
 * snapshot, so ranks and distances must be calculated before a segment is built. The list
 * operations and DoChange also keep the evaluation book in step.
 */
#include "model/TMexpara.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TInst.h"
#include "model/TMSubject.h"

#include <algorithm>

namespace fb {

TMPInterval TMPInterval::ByMark(double leftMark, bool leftIncluded, double rightMark, bool rightIncluded)
{
    TMPInterval i;
    i.LeftLimited = i.LeftMarkDecided = true;
    i.LeftMark = leftMark;
    i.LeftIncluded = leftIncluded;
    i.RightLimited = i.RightMarkDecided = true;
    i.RightMark = rightMark;
    i.RightIncluded = rightIncluded;
    return i;
}

TMPInterval TMPInterval::ByOrder(int leftOrder, bool leftIncluded, int rightOrder, bool rightIncluded)
{
    TMPInterval i;
    i.LeftLimited = i.LeftOrderDecided = true;
    i.LeftOrder = leftOrder;
    i.LeftIncluded = leftIncluded;
    i.RightLimited = i.RightOrderDecided = true;
    i.RightOrder = rightOrder;
    i.RightIncluded = rightIncluded;
    return i;
}

// Marks 150 included to 120.5 excluded read "[150-120.5)" on either side. Ranks 1 to 10, both
// included, read "[顺数第1-10名]" on the high side, while the low side uses 倒数第.
QString TMexparaInfo::CalcNativeTitle(TMextremeKind kind, TPBStyle pbStyle) const
{
    if (kind == me0)
        throw FbError(QStringLiteral("TMexparaInfo.CalcNativeTitle"));
    const TMPInterval &iv = Interval;
    const QString open = iv.LeftIncluded ? QStringLiteral("[") : QStringLiteral("(");
    if (pbStyle == pbs分值) {
        return open + QString::number(iv.LeftMark, 'g', 15) + QLatin1Char('-') + QString::number(iv.RightMark, 'g', 15)
            + (iv.RightIncluded ? QStringLiteral("]") : QStringLiteral(")"));
    }
    const QString direction = kind == meH ? QStringLiteral("顺数第") : QStringLiteral("倒数第");
    return open + direction + QString::number(iv.LeftOrder) + QLatin1Char('-') + QString::number(iv.RightOrder)
        + (iv.RightIncluded ? QStringLiteral("名]") : QStringLiteral("名)"));
}

TMexpara::TMexpara(TInst *inst, int mSubjectIndex, TMextremeKind kind, TMexparas *collection,
                   const TMexparaInfo &modelInfo)
    : m_inst(inst),
      m_mSubject(inst->MSubjects()->at(mSubjectIndex)),
      m_mSubjectIndex(mSubjectIndex),
      m_kind(kind),
      m_side(m_mSubject->MextremeSide(kind)),
      m_info(modelInfo),
      m_collection(collection)
{
    // Runs in the body because Holds needs the side, the kind and the interval already set.
    gather();
}

TMexpara::~TMexpara()
{
    release();
}

bool TMexpara::Holds(const TMarkItem &item) const
{
    const TMPInterval &iv = m_info.Interval;
    if (m_side->PBStyle() == pbs名次) {
        // Ranks count from the segment's own extreme, so left is the smaller number on both sides.
        // Tied students enter or stay out together: if three share rank 9, an interval of 1 to 10
        // takes all three and holds 11 students.
        const int r = item.OrderFrom(m_kind);
        return (iv.LeftIncluded ? r >= iv.LeftOrder : r > iv.LeftOrder)
            && (iv.RightIncluded ? r <= iv.RightOrder : r < iv.RightOrder);
    }
    const double mark = item.Mark();
    // The left bound is the extreme end, so on the high side marks fall from left to right (100 to
    // 90 holds 95), and on the low side they rise (0 to 30 holds 25).
    if (m_kind == meH) {
        return (iv.LeftIncluded ? mark <= iv.LeftMark : mark < iv.LeftMark)
            && (iv.RightIncluded ? mark >= iv.RightMark : mark > iv.RightMark);
    }
    return (iv.LeftIncluded ? mark >= iv.LeftMark : mark > iv.LeftMark)
        && (iv.RightIncluded ? mark <= iv.RightMark : mark < iv.RightMark);
}

void TMexpara::gather()
{
    for (const auto &item : *m_mSubject->MarkItems()) {
        if (!Holds(*item))
            continue;
        m_markItems.push_back(item.get());
        // Each item's distance is weighted by its students: two at +30 and one at +24 give a sum
        // of 84 and an average of 28.
        m_sum += item->TiedItems().Count() * item->Mextreme();
        for (TStudent *s : item->TiedItems())
            m_students.Add(s);
        item->m_mexparas.push_back(this);
    }
    if (NOA() > 0)
        m_avg = m_sum / NOA();
    // A subject without marks has no share to give: 0.
    const int nos = m_mSubject->NOS();
    m_ratio = nos > 0 ? double(NOA()) / nos : 0.0;
}

void TMexpara::release()
{
    m_ratio = -1.0;
    m_avg = -1.0;
    m_sum = 0.0;
    // The items must still be alive here, since this segment is erased from each one's list.
    // Segments therefore have to go before the mark items do.
    for (TMarkItem *item : m_markItems) {
        auto &list = item->m_mexparas;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_markItems.clear();
    m_students.Clear();
}

void TMexpara::DoChange(const TMexparaInfo &modelInfo)
{
    // gather only appends and adds to m_sum, so the old membership has to be cleared first.
    release();
    m_info = modelInfo;
    gather();
    // Keep the book holding exactly one item for every segment with students.
    TEVBook *book = m_inst->EVBook();
    if (NeedEV() && !m_ev)
        book->AddMexpara(m_mSubject->Index(), m_kind, this);
    else if (!NeedEV() && m_ev)
        book->RemoveMexpara(this);
    // Needed even when the book's set of items is unchanged, because the segment may now hold
    // other students.
    book->InvalidateStudentFigures();
}

// ---- TMexparas ----------------------------------------------------------------------

TMexpara *TMexparas::Add(const TMexparaInfo &info, int insertIndex)
{
    // The constructor has already gathered the students, so NeedEV can be asked right after the
    // insertion.
    TMexpara *added = insertOwned(insertIndex,
                                  std::make_unique<TMexpara>(m_inst, m_mSubject->Index(), m_kind, this, info));
    if (added->NeedEV())
        m_inst->EVBook()->AddMexpara(m_mSubject->Index(), m_kind, added);
    else
        m_inst->EVBook()->MarkAllDirty();  // positions of the later segments moved
    return added;
}

void TMexparas::Remove(TMexpara *item)
{
    if (indexOf(item) < 0)
        throw FbError(QStringLiteral("TMexparas.Remove"));
    // The book drops its item while the segment still exists. Unlike Add, this also copes with a
    // task that has no book.
    if (item->EV() && m_inst->EVBook())
        m_inst->EVBook()->RemoveMexpara(item);
    takeOwned(item);
}

void TMexparas::ClearItems()
{
    while (!isEmpty())
        Remove(last());
}

void TMexparas::Exchange(int a, int b)
{
    swapOwned(a, b);
    // The swap changes only the order of the segments, not their students, so nothing is gathered
    // again.
    m_inst->EVBook()->RefreshMexparaRecord(m_mSubject->Index());
}

} // namespace fb
