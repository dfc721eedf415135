#pragma once
// The evaluation book of a task: one number, Evaluation, that scores the current division
// (higher is better) as the sum of the evaluations of its items that have at least one
// settled student, in the order of Items. The division run keeps a move only when it
// raises this number.
//
// Notifications. The task model tells the book when a student is settled in, moved into or
// moved out of a class (TStudent::SettleTo, TBan::MoveStudentIn/Out) and when two students
// swap classes (TStudent::ExchangeWithAnother). The book applies each student's
// contribution to the per-class figures of every item concerned; CalcEvaluation then
// refreshes the item evaluations and re-sums them.
//
// Students of default figures. Most students add nothing to most group, segment and value
// items but one to their class's count. In the incremental mode the book counts those
// students in a tally of its own (per class, and settles) instead of telling every such item;
// an item adds the tally's gain to its counts whenever they are read (TEVItem::takeTally),
// so every reader sees exactly the figures of telling each item. A student with a figure of
// its own in such an item is taken out of the tally's count for that item and applied as
// itself.
//
// Evaluation modes. By default the book works incrementally: it keeps, per student, the
// contributions that differ from each item's default (a dense row for the class-mean
// items, a short list for the others; built on first use, rebuilt after the model
// changes), applies a move only to the items it changes, re-evaluates only those items from
// their running sums, and updates the total by their differences. With
// SetFullRecompute(true) it reads every contribution from the model, recounts every item's
// figures and sums every item afresh. Figures and the total are exact integers (item
// evaluations enter the total in units of 2⁻⁴⁰), so both modes reach the same numbers bit
// for bit and take every decision alike; the full mode exists to check that and to measure
// the gain.
//
// Ownership: the book owns its items; the model objects hold non-owning pointers to their
// items (TMexpara::EV, TSan::EV, TDivisionItem::EV), which the book sets and clears.

#include "engine/TEVClassMeans.h"
#include "engine/TEVClassSums.h"
#include "engine/TEVItem.h"
#include "engine/TEVWishMeet.h"
#include "model/Enums.h"
#include "model/Forward.h"

#include <memory>
#include <vector>

namespace fb {

// The book's record of one mark subject.
struct TEVMSubject {
    TEVMaverage *Maverage = nullptr;
    // The spread item, when the task's settings weigh spreads (PC0E_Mspread > 0).
    TEVMspread *Mspread = nullptr;
    // The items of the side's parameters that have students, in the side's order.
    TArrayMextremeHLSides<std::vector<TEVMexpara *>> MextremeHLSides;
};

// The book's record of one division subject.
struct TEVDSubject {
    std::vector<TEVDivisionItem *> DivisionItems;
};

class TEVBook {
public:
    explicit TEVBook(TInst *inst);
    ~TEVBook();
    TEVBook(const TEVBook &) = delete;
    TEVBook &operator=(const TEVBook &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    int Count() const noexcept { return int(m_items.size()); }
    TEVItem *Item(int index) const;
    const std::vector<std::unique_ptr<TEVItem>> &Items() const noexcept { return m_items; }
    TEVWishMeet *WishMeet() const noexcept { return m_wishMeet; }
    int MSubjectCount() const noexcept { return int(m_mSubjects.size()); }
    TEVMSubject *MSubject(int mSubjectIndex) const;
    TEVDSubject *DSubject(int dSubjectIndex) const;
    // Evaluation as of the last CalcEvaluation.
    double Evaluation() const noexcept { return m_evaluation; }

    // Structure, called by the model as its objects come and go.
    void AddWishMeet();
    void AddMSubject(int mSubjectIndex);
    void AddMexpara(int mSubjectIndex, TMextremeKind kind, TMexpara *mexpara);
    void AddDSubject(int dSubjectIndex);
    TEVDivisionItem *AddDivisionItem(int dSubjectIndex, TDivisionItem *divisionItem);
    void AddSan(TSan *san);
    void RemoveWishMeet();
    void RemoveMaverageOfMSubject(int mSubjectIndex);
    void RemoveMexpara(TMexpara *mexpara);
    void RemoveDivisionItem(TDivisionItem *divisionItem);
    void RemoveSan(TSan *san);
    void RemoveDSubject(int dSubjectIndex);
    void RemoveMSubject(int mSubjectIndex);
    // Rebuilds the subject's per-side item lists after its segments changed order.
    void RefreshMexparaRecord(int mSubjectIndex);
    // Every group item, the division subjects and mark subjects from the last, the wish item.
    void ClearItemsOfInst();

    // Zeroes every item's figures (the task becomes unexecuted).
    void Reset();
    void DoSetArrayLengthByTrackCount();
    void CalcEvaluation();

    // Notifications of the placement operations (banIndex: the class's 0-based index).
    void DoOnSettleStudentToBan(const TStudent &student, int banIndex);
    void DoOnMoveStudentInToBan(const TStudent &student, int banIndex);
    void DoOnMoveStudentOutFromBan(const TStudent &student, int banIndex);
    // `a` left class banA for banB and `b` left banB for banA (banA ≠ banB).
    void DoOnExchangeStudents(const TStudent &a, int banA, const TStudent &b, int banB);
    // The first placement weighs a settled student in one class after another. Only the items
    // the student adds a figure to follow each trial (they alone can change the evaluation);
    // the others, which count the student as one more and nothing else, follow once from the
    // class it was settled in to the one chosen (DoOnTrialSettled). In full mode every item
    // follows every trial, as a plain move.
    void DoOnTrialMove(const TStudent &student, int from, int to);
    void DoOnTrialSettled(const TStudent &student, int settledIn, int chosen);

    void SetFullRecompute(bool full) noexcept { m_fullRecompute = full; }
    bool FullRecompute() const noexcept { return m_fullRecompute; }
    // The model changed what students contribute (membership, weights by value, students
    // added): the per-student lists are rebuilt and every item is refreshed next time.
    void InvalidateStudentFigures() noexcept;
    // Tolerances or weights changed: every item is refreshed next time.
    void MarkAllDirty() noexcept
    {
        m_allDirty = true;
        m_uncountedValid = false;
    }

private:
    struct ProfileEntry {
        int item;
        EVContribution c;
    };

    TEVItem *appendItem(std::unique_ptr<TEVItem> item);
    void removeItem(TEVItem *item);
    void ensureProfiles();
    void markDirty(int item);
    void moveOne(const TStudent &student, int banIndex, bool in);
    // Every item takes the tally, which then starts again from 0 (at the track count); the
    // items flagged in m_byTally follow it.
    void restartTally();
    // Marks the items the tally just brought into the sum (their first settled student).
    void markNewlyCounted();
    // Calls f(item, contribution, byTally, own) for every item whose figures a move of the
    // student concerns beyond the tally: the class-mean items and the items where the student
    // has a figure of its own (own), then the items that take default students one by one,
    // with the default (not own). `byTally`: the tally counted the student in the item with
    // the default contribution. Incremental mode only.
    template <class F>
    void forEachApplied(const TStudent &student, F &&f);
    void exchangeItem(TEVItem &item, const EVContribution &ca, int banA, const EVContribution &cb, int banB);

    TInst *m_inst;
    std::vector<std::unique_ptr<TEVItem>> m_items;
    TEVWishMeet *m_wishMeet = nullptr;
    std::vector<std::unique_ptr<TEVMSubject>> m_mSubjects;
    std::vector<std::unique_ptr<TEVDSubject>> m_dSubjects;
    double m_evaluation = 0.0;

    bool m_fullRecompute = false;
    bool m_allDirty = true;
    std::vector<EVWide> m_counted;  // per item: its evaluation in units of 2⁻⁴⁰, 0 while it does not count
    EVWide m_countedSum = 0;        // Σ m_counted, exact
    std::vector<char> m_dirty;      // per item
    std::vector<int> m_dirtyList;
    bool m_profilesValid = false;
    std::vector<int> m_denseItems;           // the class-mean items, in book order
    std::vector<int> m_denseSlot;            // per item: its place in a dense row, or −1
    std::vector<EVContribution> m_dense;     // per student, one row of m_denseItems.size()
    std::vector<int> m_profileStart;         // per student, plus one end mark
    std::vector<ProfileEntry> m_profile;     // the other items, where not the default
    DefaultTally m_tally;
    std::vector<char> m_byTally;             // per item: it follows m_tally
    std::vector<int> m_oneByOne;             // items outside the tally whose default counts
    // Items following the tally that had no settled student when last looked at.
    std::vector<int> m_uncounted;
    bool m_uncountedValid = false;
};

} // namespace fb
