/*
 * Measures how evenly a divided task spreads its students, and provides a simple serpentine deal
 * as a division to measure. The measuring reads the class each student is settled in, so everyone
 * must be settled before it runs. It recalculates the evaluation and then derives worst cases over
 * subjects, categories and segments, met wishes and broken groups from the students themselves,
 * independently of the engine's book.
 */
#include "support/Quality.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/Numeric.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <numeric>

namespace fb::test {

namespace {

// The gap between the fullest and the emptiest class: {3, 5, 4} gives 2. The vector must not be
// empty, so a task needs at least one class.
int spread(const std::vector<int> &perClass)
{
    const auto [lo, hi] = std::minmax_element(perClass.begin(), perClass.end());
    return *hi - *lo;
}

} // namespace

Quality measure(TInst &inst)
{
    Quality q;
    const int k = inst.TrackCount();
    // Marks everything as out of date first, so the evaluation is worked out afresh and not from
    // values kept earlier.
    inst.EVBook()->MarkAllDirty();
    inst.EVBook()->CalcEvaluation();
    q.evaluation = inst.EVBook()->Evaluation();
    q.items = inst.EVBook()->Count();

    for (const auto &subject : *inst.MSubjects()) {
        std::vector<std::vector<double>> marks(static_cast<std::size_t>(k));
        for (const TStudent *s : subject->Students())
            marks[std::size_t(s->SettledBan()->Index())].push_back(
                s->MSubjects()[std::size_t(subject->Index())].MarkValue);
        std::vector<double> means;
        std::vector<double> sds;
        std::vector<double> all;
        for (const std::vector<double> &m : marks) {
            all.insert(all.end(), m.begin(), m.end());
            // A class without marks in this subject has no mean; counting it as 0 would distort
            // the spread.
            if (m.empty())
                continue;
            means.push_back(std::accumulate(m.begin(), m.end(), 0.0) / double(m.size()));
            sds.push_back(StdDevOf(m));
        }
        // No class has a mark in this subject, and the minimum and maximum below would have
        // nothing to point at.
        if (means.empty())
            continue;
        q.worstSubjectSdOfSds = std::max(q.worstSubjectSdOfSds, StdDevOf(sds));
        // Dividing by the spread of all marks makes subjects of different scales comparable: class
        // means spreading by 0.7 where marks spread by 14 give 0.05. Identical marks are skipped
        // to avoid dividing by zero.
        if (const double sd = StdDevOf(all); sd > 0.0) {
            q.worstSubjectSdZ = std::max(q.worstSubjectSdZ, StdDevOf(means) / sd);
            q.worstSubjectSdOfSdsZ = std::max(q.worstSubjectSdOfSdsZ, StdDevOf(sds) / sd);
        }
        q.worstSubjectSd = std::max(q.worstSubjectSd, StdDevOf(means));
        if (subject->MSubjectKind() == mskDK) {
            q.worstEnteredSubjectSd = std::max(q.worstEnteredSubjectSd, StdDevOf(means));
            q.worstEnteredSubjectSdOfSds = std::max(q.worstEnteredSubjectSdOfSds, StdDevOf(sds));
        }
        const auto [lo, hi] = std::minmax_element(means.begin(), means.end());
        q.worstSubjectRange = std::max(q.worstSubjectRange, *hi - *lo);
    }

    for (const auto &d : *inst.DSubjects()) {
        for (const auto &item : *d->DivisionItems()) {
            // Starts at 0 for every class, so a class with nobody in the category counts in the
            // spread.
            std::vector<int> perClass(std::size_t(k), 0);
            for (const auto &s : *inst.Students()) {
                if (s->DSubjects()[std::size_t(d->Index())].DivisionedItem == item.get())
                    ++perClass[std::size_t(s->SettledBan()->Index())];
            }
            const int sp = spread(perClass);
            q.categorySpreads.push_back({d->Name() + QLatin1Char('=') + item->Division(), sp});
            q.worstCategorySpread = std::max(q.worstCategorySpread, sp);
        }
    }

    for (const auto &subject : *inst.MSubjects()) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &m : *subject->MextremeSide(side)->Mexparas()) {
                std::vector<int> perClass(std::size_t(k), 0);
                for (const TStudent *s : m->Students())
                    ++perClass[std::size_t(s->SettledBan()->Index())];
                const int sp = spread(perClass);
                q.segmentSpreads.push_back({subject->Name() + QLatin1Char(':') + m->Title(), sp});
                q.worstSegmentSpread = std::max(q.worstSegmentSpread, sp);
            }
        }
    }

    for (const auto &s : *inst.Students()) {
        if (s->BWK() == bwkWish) {
            ++q.wishStudents;
            // Compares the class's SN1, not the Index used for the vectors here, with the wanted
            // number.
            q.wishesMet += s->SettledBan()->SN1() == s->WantBanSN1() ? 1 : 0;
        }
    }

    for (const auto &g : *inst.Sans()) {
        std::vector<int> perClass(std::size_t(k), 0);
        for (const TStudent *s : g->Members())
            ++perClass[std::size_t(s->SettledBan()->Index())];
        // A group counts once, however many of its members share a class.
        if (*std::max_element(perClass.begin(), perClass.end()) > 1)
            ++q.groupsBroken;
    }
    for (const auto &g : *inst.Jus()) {
        for (const TStudent *s : g->Members()) {
            // Comparing with the first member is enough, as one difference already splits the
            // group; the break keeps it from counting twice.
            if (s->SettledBan() != g->Members()[0]->SettledBan()) {
                ++q.togetherBroken;
                break;
            }
        }
    }
    return q;
}

void dealSerpentine(TInst &inst, const TMSubject &byTotal)
{
    std::vector<TStudent *> order;
    for (const auto &s : *inst.Students())
        order.push_back(s.get());
    const int t = byTotal.Index();
    auto mark = [t](const TStudent *s) {
        const auto &m = s->MSubjects()[std::size_t(t)];
        // A missing mark sorts below a real 0.
        return m.MarkIsNull ? -1.0 : m.MarkValue;
    };
    // Stable, so students with equal marks keep the task's order and the deal is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](const TStudent *a, const TStudent *b) { return mark(a) > mark(b); });
    const int k = inst.TrackCount();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int round = int(i) / k;
        const int pos = int(i) % k;
        // Every second round runs backwards. With 4 classes, positions 0 to 3 go to classes 0, 1,
        // 2, 3 and positions 4 to 7 to 3, 2, 1, 0, so no class gets the first pick each time.
        const int c = round % 2 == 0 ? pos : k - 1 - pos;
        order[i]->SettleTo(inst.Bans()->at(c), false);
    }
    // Calculated once, after the last student is settled.
    inst.EVBook()->CalcEvaluation();
}

} // namespace fb::test
