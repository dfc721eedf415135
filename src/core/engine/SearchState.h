#pragma once
// The division the exchange search works on: the free students, the class of each, their
// partner order and counted sets, and the evaluation. Every phase tries and keeps exchanges
// through it, so that the book, the counts, the screen (when one is told) and the class lists
// move together. Positions are places in the free list.
//
// Weighing an exchange: the book is told of it and gives the change of the evaluation; the
// book is then left holding it until `keep` (class lists and counts follow) or `undo`.

#include "engine/ClassMembers.h"
#include "engine/CountedSets.h"
#include "engine/Indexed.h"
#include "engine/PartnerOrder.h"
#include "model/Forward.h"

#include <climits>
#include <vector>

namespace fb {

class ExchangeScreen;
class KeepApart;

// A division of the free students (class index per position) and its evaluation.
struct SearchDivision {
    Indexed<int> classOf;
    double evaluation = 0.0;
};

class SearchState {
public:
    // The free students of `inst` in `freeStudents` order, as settled now. Holds references
    // to the task and to `keepApart`, which must outlive it.
    SearchState(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart);

    TInst &inst() const noexcept { return m_inst; }
    const KeepApart &keepApart() const noexcept { return m_keepApart; }
    int size() const noexcept { return int(m_free.size()); }
    const std::vector<TStudent *> &free() const noexcept { return m_free; }
    TStudent &student(int position) const { return *m_free[std::size_t(position)]; }
    int classOf(int position) const { return m_classOf[position]; }
    int classes() const noexcept { return m_sets.classes(); }
    const PartnerOrder &order() const noexcept { return m_order; }
    const CountedSets &sets() const noexcept { return m_sets; }
    // The free students of each class by stratum, as the division is now.
    const ClassMembers &members() const noexcept { return m_members; }
    double evaluation() const noexcept { return m_evaluation; }
    // The evaluation is taken afresh from the book.
    void readEvaluation();

    // The screen told of every exchange kept from now on (nullptr: none); not owned.
    void tellScreen(ExchangeScreen *screen) noexcept { m_screen = screen; }
    ExchangeScreen *screen() const noexcept { return m_screen; }
    // Whether the screen weighs an exchange of i and j in closed form: one is told, and the
    // two are of one stratum (the screen sees no category item).
    bool closedForm(int i, int j) const;

    // The two are in different classes, no keep-apart group comes together, and no counted
    // set below `upTo` ends spread (CountedSets::keepsEven).
    bool allowed(int i, int j, int upTo = INT_MAX) const;
    // Whether exchanging the two is allowed (sets below `upTo` checked) and raises the
    // evaluation by more than `best`, which it then becomes; the book is left as it was.
    bool beats(int i, int j, int upTo, double &best);
    // Tells the book of the exchange and returns the change of the evaluation.
    double tryExchange(int i, int j);
    void undo(int i, int j);
    void keep(int i, int j);
    // tryExchange and keep.
    void exchange(int i, int j);

    SearchDivision division() const;
    // Moves every free student into its class in `division` (told to the book and the screen).
    void restore(const SearchDivision &division);

private:
    TInst &m_inst;
    const KeepApart &m_keepApart;
    std::vector<TStudent *> m_free;
    Indexed<int> m_classOf;
    PartnerOrder m_order;
    CountedSets m_sets;
    ClassMembers m_members;
    ExchangeScreen *m_screen = nullptr;
    double m_evaluation = 0.0;
};

} // namespace fb
