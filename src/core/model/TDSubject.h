#pragma once
// Division subjects (分类 columns such as gender or origin) and their values. Each
// distinct value of a division subject is a TDivisionItem counting its students; values
// held by enough students (NeedEV) get an evaluation item that spreads them evenly.

#include "engine/Restlessness.h"
#include "model/Forward.h"
#include "model/OwningList.h"

#include <QString>

#include <memory>

namespace fb {

class TDivisionItem {
public:
    TDivisionItem(TInst *inst, TDSubject *dSubject, TDivisionItems *collection, const QString &division);
    // Also removes the item's evaluation entry from the book.
    ~TDivisionItem();
    TDivisionItem(const TDivisionItem &) = delete;
    TDivisionItem &operator=(const TDivisionItem &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TDSubject *DSubject() const noexcept { return m_dSubject; }
    TDivisionItems *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    const QString &Division() const noexcept { return m_division; }
    int NOA() const noexcept { return m_noa; }
    // NOA / number of students; −1.0 after a reset until counted.
    double NOAPercapita() const noexcept { return m_noaPercapita; }
    double SD() const noexcept { return m_sd; }
    // Held by at least ⌈TrackCount × DivisionThreshold⌉ students.
    bool NeedEV() const;
    // The item's evaluation entry, created on first request; throws "TDivisionItem.GetEV"
    // when the value is not evaluated.
    TEVDivisionItem *EV();
    // The entry if it exists (no creation), else nullptr.
    TEVDivisionItem *EVIfAny() const noexcept { return m_ev; }

    // SD of the 0/1 membership indicator over all students; 0 while not counted.
    void CalcSD();

    // Restlessness of a student holding / not holding this value (0 for a value that is
    // not balanced).
    double CalcRestlessWhenAgree();
    static double CalcRestlessWhenNotAgree() { return 0.0; }

private:
    template <class>
    friend class OwningList;
    friend class TDSubject;
    friend class TEVBook;

    TInst *m_inst;
    TDSubject *m_dSubject;
    TDivisionItems *m_collection;
    int m_index = -1;
    QString m_division;
    int m_noa = 0;
    double m_noaPercapita = -1.0;
    double m_sd = 0.0;
    TEVDivisionItem *m_ev = nullptr;  // owned by the book
};

// The values of one division subject, in order of first appearance; owns them. Texts are
// unique when the case of Latin letters is ignored.
class TDivisionItems final : public OwningList<TDivisionItem> {
public:
    TDivisionItems(TInst *inst, TDSubject *dSubject) : m_inst(inst), m_dSubject(dSubject) {}
    ~TDivisionItems() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    TDSubject *DSubject() const noexcept { return m_dSubject; }

    TDivisionItem *AddItem(const QString &division);
    bool FindItem(const QString &division, TDivisionItem *&item) const;
    // Throws "TDivisionItems.GetItem(<text>)" when none.
    TDivisionItem *GetItem(const QString &division) const;
    void RemoveItem(TDivisionItem *item) { takeOwned(item); }
    void ClearItems() { clearOwned(); }

protected:
    const char *listName() const override { return "TDivisionItems"; }

private:
    TInst *m_inst;
    TDSubject *m_dSubject;
};

class TDSubject {
public:
    TDSubject(TInst *inst, TDSubjects *collection, const QString &name);
    TDSubject(const TDSubject &) = delete;
    TDSubject &operator=(const TDSubject &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TDSubjects *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    const QString &Name() const noexcept { return m_name; }
    TDivisionItems *DivisionItems() const noexcept { return m_items.get(); }
    // The subject's record in the task's evaluation book.
    TEVDSubject *EV() const;

    void BuildDivisionItemsOfNewInst();
    void Calc各DivisionItemNOA全体加总及平均();
    void CalcSD();
    // Appends the values whose NeedEV holds.
    void GetEVDivisionItems(std::vector<TDivisionItem *> &list) const;
    // Longest value in characters, at least 2 (column widths).
    int GetMaxLengthOfDivisionItems() const;
    TDSubjectRSDict GetRSDict() const;

private:
    template <class>
    friend class OwningList;

    TInst *m_inst;
    TDSubjects *m_collection;
    int m_index = -1;
    QString m_name;
    std::unique_ptr<TDivisionItems> m_items;
};

// The task's division subjects; owns them.
class TDSubjects final : public OwningList<TDSubject> {
public:
    explicit TDSubjects(TInst *inst) : m_inst(inst) {}
    ~TDSubjects() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    // Appends a subject; every student gets an empty value for it, the book its record.
    TDSubject *NewItem(const QString &name);
    // Clears its values, removes its book record and every student's entry, frees it.
    void RemoveItem(TDSubject *item);
    void ClearItems();
    std::vector<TDSubjectRSDict> GetRSDicts() const;

protected:
    const char *listName() const override { return "TDSubjects"; }

private:
    TInst *m_inst;
};

} // namespace fb
