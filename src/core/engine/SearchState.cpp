/*
 * Holds the division the exchange search is working on and keeps its views in step: class indexes,
 * counted sets, class members, the screen and the evaluation book. An exchange is first tried in
 * the book alone, then either undone or kept, and only keeping it updates the other views.
 * m_evaluation is the value of the last kept or restored division, against which each trial is
 * measured.
 */
#include "engine/SearchState.h"

#include "engine/ExchangeScreen.h"
#include "engine/KeepApart.h"
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"

#include <algorithm>

namespace fb {

namespace {

Indexed<int> positionsInTask(const TInst &inst, const std::vector<TStudent *> &free)
{
    Indexed<int> positionOf(inst.Students()->Count(), -1);
    for (int i = 0; i < int(free.size()); ++i)
        positionOf[free[std::size_t(i)]->Index()] = i;
    return positionOf;
}

} // namespace

SearchState::SearchState(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart)
    : m_inst(inst), m_keepApart(keepApart), m_free(freeStudents.begin(), freeStudents.end()),
      m_order(inst, m_free), m_sets(inst, positionsInTask(inst, m_free), int(m_free.size()))
{
    // Each free student must already be settled in a class, since SettledBan() is dereferenced
    // here.
    for (const TStudent *s : m_free)
        m_classOf.push_back(s->SettledBan()->Index());
    Indexed<int> stratumOf(size());
    for (int i = 0; i < size(); ++i)
        stratumOf[i] = m_order.stratumOf(i);
    m_members = ClassMembers(m_sets.classes(), std::max(0, m_order.strata()), stratumOf, m_classOf);
}

void SearchState::readEvaluation()
{
    m_evaluation = m_inst.EVBook()->Evaluation();
}

bool SearchState::closedForm(int i, int j) const
{
    return m_screen && m_order.sameStratum(i, j);
}

bool SearchState::allowed(int i, int j, int upTo) const
{
    return m_classOf[i] != m_classOf[j] && (m_keepApart.empty() || m_keepApart.allowsExchange(student(i), student(j)))
        && m_sets.keepsEven(i, m_classOf[i], j, m_classOf[j], upTo);
}

bool SearchState::beats(int i, int j, int upTo, double &best)
{
    if (!allowed(i, j, upTo))
        return false;
    // The trial is undone whether or not it wins, so the caller must make the exchange again to
    // keep it. A tie with best loses, so the earlier candidate stands.
    const double delta = tryExchange(i, j);
    undo(i, j);
    if (delta <= best)
        return false;
    best = delta;
    return true;
}

double SearchState::tryExchange(int i, int j)
{
    TEVBook &book = *m_inst.EVBook();
    book.DoOnExchangeStudents(student(i), m_classOf[i], student(j), m_classOf[j]);
    book.CalcEvaluation();
    return book.Evaluation() - m_evaluation;
}

void SearchState::undo(int i, int j)
{
    // The book holds i in j's class and j in i's; the class lists still hold the old ones.
    TEVBook &book = *m_inst.EVBook();
    book.DoOnExchangeStudents(student(i), m_classOf[j], student(j), m_classOf[i]);
    book.CalcEvaluation();
}

// Call only after tryExchange(i, j) with no undo between: the book already has the exchange, and
// its evaluation is read at the end without being calculated again. Both old classes are saved
// first because the moves and the screen need them after m_classOf changes.
void SearchState::keep(int i, int j)
{
    const int c = m_classOf[i];
    const int d = m_classOf[j];
    m_sets.move(i, c, d);
    m_sets.move(j, d, c);
    m_members.move(i, c, d);
    m_members.move(j, d, c);
    m_classOf[i] = d;
    m_classOf[j] = c;
    if (m_screen)
        m_screen->exchanged(i, c, j, d);
    student(i).CommitExchangeToldToBook(&student(j));
    readEvaluation();
}

void SearchState::exchange(int i, int j)
{
    tryExchange(i, j);
    keep(i, j);
}

SearchDivision SearchState::division() const
{
    return {m_classOf, m_evaluation};
}

void SearchState::restore(const SearchDivision &division)
{
    // Only students whose class differs are moved. These are single moves rather than exchanges,
    // so the screen is recounted once at the end.
    for (int i = 0; i < size(); ++i) {
        if (const int now = m_classOf[i]; now != division.classOf[i]) {
            m_sets.move(i, now, division.classOf[i]);
            m_members.move(i, now, division.classOf[i]);
            m_classOf[i] = division.classOf[i];
            student(i).MoveTo(m_inst.Bans()->at(division.classOf[i]));
        }
    }
    readEvaluation();
    if (m_screen)
        m_screen->recount();
}

} // namespace fb
