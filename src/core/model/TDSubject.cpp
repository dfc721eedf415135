/*
 * Keeps the distinct values of each division subject with their student counts and spread, and
 * links the frequent ones to the evaluation book. For a loaded list the texts first become items,
 * the students are then bound to those items, and only after that can counts, shares and SD be
 * computed, each from the one before. A subject's index is also its position in every student's
 * entries and in the book, so adding or removing a subject changes all three.
 */
#include "model/TDSubject.h"

#include "engine/TEVBook.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <cmath>

namespace fb {

TDivisionItem::TDivisionItem(TInst *inst, TDSubject *dSubject, TDivisionItems *collection, const QString &division)
    : m_inst(inst), m_dSubject(dSubject), m_collection(collection), m_division(division)
{
}

TDivisionItem::~TDivisionItem()
{
    // The book owns the entry, so it is asked to drop it; the book must therefore still exist, or
    // its pointer be null, when items are destroyed.
    if (m_ev && m_inst->EVBook())
        m_inst->EVBook()->RemoveDivisionItem(this);
}

bool TDivisionItem::NeedEV() const
{
    // With 5 classes and a threshold of 0.5 the product 2.5 rounds up, so a value needs 3
    // students.
    const double needed = std::ceil(m_inst->TrackCount() * m_inst->Settings().DivisionThreshold);
    return m_noa >= needed;
}

TEVDivisionItem *TDivisionItem::EV()
{
    if (!m_ev) {
        if (!NeedEV())
            throw FbError(QStringLiteral("TDivisionItem.GetEV"));
        // The book creates the entry and sets m_ev through its friend access; nothing is assigned
        // here.
        m_inst->EVBook()->AddDivisionItem(m_dSubject->Index(), this);
    }
    return m_ev;
}

void TDivisionItem::CalcSD()
{
    const int n = m_inst->Students()->Count();
    if (n == 0 || m_noaPercapita < 0.0) {
        m_sd = 0.0;  // not counted yet: no spread
        return;
    }
    const double p = m_noaPercapita;
    // The n − m_noa students without the value deviate by p, the m_noa holders by 1 − p. With n =
    // 4 and one holder, p = 0.25 and the SD is √((0.0625 × 3 + 0.5625) / 4) ≈ 0.433.
    m_sd = std::sqrt((p * p * (n - m_noa) + (1.0 - p) * (1.0 - p) * m_noa) / n);
}

// ---- TDivisionItems -----------------------------------------------------------------

TDivisionItem *TDivisionItems::AddItem(const QString &division)
{
    return insertOwned(-1, std::make_unique<TDivisionItem>(m_inst, m_dSubject, this, division));
}

bool TDivisionItems::FindItem(const QString &division, TDivisionItem *&item) const
{
    for (const auto &i : *this) {
        if (SameTextIgnoringLatinCase(i->Division(), division)) {
            item = i.get();
            return true;
        }
    }
    item = nullptr;
    return false;
}

TDivisionItem *TDivisionItems::GetItem(const QString &division) const
{
    TDivisionItem *item = nullptr;
    if (!FindItem(division, item))
        throw FbError(QStringLiteral("TDivisionItems.GetItem(%1)").arg(division));
    return item;
}


// ---- TDSubject ----------------------------------------------------------------------

TDSubject::TDSubject(TInst *inst, TDSubjects *collection, const QString &name)
    : m_inst(inst), m_collection(collection), m_name(name), m_items(std::make_unique<TDivisionItems>(inst, this))
{
}

TEVDSubject *TDSubject::EV() const
{
    return m_inst->EVBook()->DSubject(m_index);
}

void TDSubject::BuildDivisionItemsOfNewInst()
{
    for (const auto &student : *m_inst->Students()) {
        const QString &value = student->DSubjects()[std::size_t(m_index)].DivisionedItemAsString;
        TDivisionItem *found = nullptr;
        // An empty text makes no item, and a text differing only in Latin case reuses the first
        // spelling met.
        if (!value.isEmpty() && !m_items->FindItem(value, found))
            m_items->AddItem(value);
    }
}

void TDSubject::Calc各DivisionItemNOA全体加总及平均()
{
    // Clearing the old figures makes a recount possible; with no students the share stays at −1.0,
    // which CalcSD reads as not counted.
    for (const auto &item : *m_items) {
        item->m_noa = 0;
        item->m_noaPercapita = -1.0;
    }
    for (const auto &student : *m_inst->Students()) {
        // Counts through the bound item pointer, not the text, so students must be bound to their
        // items beforehand; an unbound student counts nowhere.
        if (TDivisionItem *item = student->DSubjects()[std::size_t(m_index)].DivisionedItem)
            ++item->m_noa;
    }
    const int n = m_inst->Students()->Count();
    if (n > 0) {
        for (const auto &item : *m_items)
            item->m_noaPercapita = double(item->m_noa) / n;
    }
}

void TDSubject::CalcSD()
{
    for (const auto &item : *m_items)
        item->CalcSD();
}

void TDSubject::GetEVDivisionItems(std::vector<TDivisionItem *> &list) const
{
    for (const auto &item : *m_items) {
        if (item->NeedEV())
            list.push_back(item.get());
    }
}

int TDSubject::GetMaxLengthOfDivisionItems() const
{
    qsizetype longest = 2;
    for (const auto &item : *m_items)
        longest = std::max(longest, item->Division().size());
    return int(longest);
}

// ---- TDSubjects ---------------------------------------------------------------------

TDSubject *TDSubjects::NewItem(const QString &name)
{
    TDSubject *added = insertOwned(-1, std::make_unique<TDSubject>(m_inst, this, name));
    for (const auto &student : *m_inst->Students())
        student->m_dSubjects.emplace_back();
    // The index is known only after insertion, and the book's record is added under it.
    m_inst->EVBook()->AddDSubject(added->Index());
    return added;
}

void TDSubjects::RemoveItem(TDSubject *item)
{
    const int index = indexOf(item);
    if (index < 0)
        throw FbError(QStringLiteral("TDSubjects.RemoveItem"));
    // Destroying the values removes their evaluation entries, so this comes while the subject's
    // book record and index are still in place.
    item->DivisionItems()->ClearItems();
    m_inst->EVBook()->RemoveDSubject(index);
    for (const auto &student : *m_inst->Students())
        student->m_dSubjects.erase(student->m_dSubjects.begin() + index);
    takeOwned(item);
}

void TDSubjects::ClearItems()
{
    while (!isEmpty())
        RemoveItem(last());
}

} // namespace fb
