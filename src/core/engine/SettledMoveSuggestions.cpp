// Manual moves of a settled student: the candidate list, its weighing and the exchange.

#include "engine/SettledMoveSuggestions.h"

#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <algorithm>
#include <numeric>

namespace fb {

// Only students whose BWK is bwkUnmeaning may be sent back, so a class whose students all have
// another value gives an empty list.
void SettledMoveSuggestions::BuldList已决学生调班(TStudent *主动学生, const TBan *目标班级)
{
    m_mover = 主动学生;
    m_candidates.clear();
    for (TStudent *s : 目标班级->Students()) {
        if (s->BWK() == bwkUnmeaning)
            m_candidates.push_back(s);
    }
}

std::vector<TStudent *> TInst::Get已决学生调班回调建议名单(TStudent *待调学生, TBan *目标班级)
{
    // A student with no settled class, or one already in the target class, gets an empty list and
    // nothing is tried.
    if (!待调学生->SettledBan() || 待调学生->SettledBan() == 目标班级)
        return {};
    SettledMoveSuggestions suggestions;
    suggestions.BuldList已决学生调班(待调学生, 目标班级);
    std::vector<double> evaluations;
    已决学生调班Test(suggestions, evaluations);
    std::vector<int> order(std::size_t(suggestions.Count()));
    // Sorting indices leaves evaluations and candidates paired by position: evaluations 2, 5, 5
    // give the order 1, 2, 0.
    std::iota(order.begin(), order.end(), 0);
    // Equal evaluations keep the class's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return evaluations[std::size_t(x)] > evaluations[std::size_t(y)]; });
    std::vector<TStudent *> result;
    result.reserve(order.size());
    for (int i : order)
        result.push_back(suggestions.Candidates()[std::size_t(i)]);
    return result;
}

// Each candidate is weighed by really making the exchange, reading the book and exchanging back,
// so the division is changed while this runs.
void TInst::已决学生调班Test(const SettledMoveSuggestions &suggestions, std::vector<double> &evaluations)
{
    evaluations.clear();
    TStudent *a = suggestions.Mover();
    for (TStudent *b : suggestions.Candidates()) {
        TBan *banA = a->SettledBan();
        TBan *banB = b->SettledBan();
        // Trying must not reorder the classes' student lists either.
        const TStudentList keepA = banA->Students();
        const TStudentList keepB = banB->Students();
        a->ExchangeWithAnother(b);
        evaluations.push_back(m_evBook->Evaluation());
        // The same call a second time returns both students to their classes, so the next
        // candidate is weighed from the same division.
        a->ExchangeWithAnother(b);
        banA->m_students = keepA;
        banB->m_students = keepB;
    }
}

void TInst::已决学生调班Execute(TStudent *待调学生, TStudent *回调学生)
{
    待调学生->ExchangeWithAnother(回调学生);
}

} // namespace fb
