/*
 * Keeps a subject's distinct marks in descending order and derives ranks and signed distances from
 * them. One binary search serves both lookup and insertion, which lets GetItem add a mark without
 * disturbing the order. The ranks count tied students, so the tied lists must be filled first, and
 * GetMextreme needs the subject's average.
 */
#include "model/TMarkItem.h"

#include "model/TMSubject.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

TMarkItem::TMarkItem(TInst *inst, TMSubject *mSubject, TMarkItems *collection, double mark)
    : m_inst(inst), m_mSubject(mSubject), m_collection(collection), m_mark(mark)
{
}

int TMarkItem::OrderMEX() const
{
    // The kind is me0 until GetMextreme has run, and stays so for a mark equal to the average.
    if (m_mextremeKind == me0)
        throw FbError(QStringLiteral("TMarkItem.GetMEOrder"));
    return m_hlOrders[m_mextremeKind];
}

bool TMarkItem::InMexpara(const TMexpara *mexpara) const noexcept
{
    return std::find(m_mexparas.begin(), m_mexparas.end(), mexpara) != m_mexparas.end();
}

int TMarkItem::GetFreeCount() const
{
    int n = 0;
    for (const TStudent *s : m_tiedItems)
        n += s->BWK() != bwkForced ? 1 : 0;
    return n;
}

bool TMarkItems::FindItem(double markValue, TMarkItem *&item, int &posToInsertNewIfNotFind) const
{
    // Items run from the highest mark to the lowest: the first item not above the mark is
    // either the mark itself or the place to insert it.
    const auto it = std::partition_point(begin(), end(),
                                         [markValue](const auto &m) { return m->Mark() > markValue; });
    posToInsertNewIfNotFind = int(it - begin());
    if (it != end() && (*it)->Mark() == markValue) {
        item = it->get();
        return true;
    }
    item = nullptr;
    return false;
}

TMarkItem *TMarkItems::GetItem(double markValue, bool insertNewIfNotFind)
{
    TMarkItem *item = nullptr;
    int pos = 0;
    if (FindItem(markValue, item, pos))
        return item;
    if (!insertNewIfNotFind)
        throw FbError(QStringLiteral("TMarkItems.GetItem(%1)").arg(QString::number(markValue, 'g', 15)));
    return InsertMark(pos, markValue);
}

TMarkItem *TMarkItems::InsertMark(int insertPos, double mark)
{
    // The position is not checked against the mark; callers must pass the one FindItem returned.
    return insertOwned(insertPos, std::make_unique<TMarkItem>(m_inst, m_mSubject, this, mark));
}


// Tied counts of 2, 1 and 3 from the top give ranks 1, 3 and 4.
void TMarkItems::CalcOrderHL()
{
    int before = 0;
    for (const auto &item : *this) {
        item->m_hlOrders[meH] = 1 + before;
        before += item->TiedItems().Count();
    }
}

// The same counts of 2, 1 and 3, walked from the bottom, give ranks 5, 4 and 1.
void TMarkItems::CalcOrderLH()
{
    int after = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        TMarkItem *item = at(i);
        item->m_hlOrders[meL] = 1 + after;
        after += item->TiedItems().Count();
    }
}

void TMarkItems::GetMextreme()
{
    const double average = m_mSubject->Maverage();
    for (const auto &item : *this) {
        item->m_mextreme = item->Mark() - average;
        // With an average of 80, marks 90, 80 and 70 become meH, me0 and meL.
        item->m_mextremeKind = item->m_mextreme > 0.0 ? meH : (item->m_mextreme < 0.0 ? meL : me0);
    }
}

} // namespace fb
