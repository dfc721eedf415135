#pragma once
// One distinct mark of a mark subject (TMarkItem) and the subject's list of them
// (TMarkItems, owning, ordered from the highest mark to the lowest, marks unique by exact
// floating-point equality). A mark item knows its competition ranks from the top and the
// bottom, its signed distance from the subject average and the students who share it.

#include "engine/Restlessness.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TStudentList.h"

#include <vector>

namespace fb {

class TMarkItem {
public:
    TMarkItem(TInst *inst, TMSubject *mSubject, TMarkItems *collection, double mark);
    TMarkItem(const TMarkItem &) = delete;
    TMarkItem &operator=(const TMarkItem &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    TMarkItems *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    double Mark() const noexcept { return m_mark; }

    const TArrayMextremeHLSides<int> &HLOrders() const noexcept { return m_hlOrders; }
    // 1 + number of students with a higher mark (rank from the top).
    int OrderHL() const noexcept { return m_hlOrders[meH]; }
    // 1 + number of students with a lower mark (rank from the bottom).
    int OrderLH() const noexcept { return m_hlOrders[meL]; }
    // OrderHL on the high side, OrderLH on the low side; throws "TMarkItem.GetMEOrder" at me0.
    int OrderMEX() const;
    // The rank counted from the given side's extreme.
    int OrderFrom(TMextremeKind side) const { return m_hlOrders[side]; }

    TMextremeKind MextremeKind() const noexcept { return m_mextremeKind; }
    double Mextreme() const noexcept { return m_mextreme; }
    const TStudentList &TiedItems() const noexcept { return m_tiedItems; }
    // The extreme-mark parameters whose segment holds this mark (non-owning).
    const std::vector<TMexpara *> &Mexparas() const noexcept { return m_mexparas; }
    bool InMexpara(const TMexpara *mexpara) const noexcept;

    // Number of tied students who are not forced into a preset class.
    int GetFreeCount() const;

private:
    template <class>
    friend class OwningList;
    friend class TMarkItems;
    friend class TMexpara;
    friend class TStudent;

    TInst *m_inst;
    TMSubject *m_mSubject;
    TMarkItems *m_collection;
    int m_index = -1;
    double m_mark;
    TArrayMextremeHLSides<int> m_hlOrders{0, 0, 0};
    TMextremeKind m_mextremeKind = me0;
    double m_mextreme = 0.0;
    TStudentList m_tiedItems;
    std::vector<TMexpara *> m_mexparas;
};

class TMarkItems final : public OwningList<TMarkItem> {
public:
    TMarkItems(TInst *inst, TMSubject *mSubject) : m_inst(inst), m_mSubject(mSubject) {}
    ~TMarkItems() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }

    // The item of `markValue`, or false with the position that keeps the order when a new
    // item is inserted there (Count() when every item is higher; 0 in an empty list).
    bool FindItem(double markValue, TMarkItem *&item, int &posToInsertNewIfNotFind) const;
    // The item of the mark; a missing one is inserted when `insertNewIfNotFind`, otherwise
    // throws "TMarkItems.GetItem(<mark>)".
    TMarkItem *GetItem(double markValue, bool insertNewIfNotFind);
    TMarkItem *InsertMark(int insertPos, double mark);
    void ClearItems() { clearOwned(); }

    void CalcOrderHL();
    void CalcOrderLH();
    // Mextreme := Mark − subject average, MextremeKind by its sign.
    void GetMextreme();
    // Restlessness figures of every item, by item index.
    TMarkRSDict GetMarkRSDict() const;

protected:
    const char *listName() const override { return "TMarkItems"; }

private:
    TInst *m_inst;
    TMSubject *m_mSubject;
};

} // namespace fb
