/*
 * Collects plain numbers for the charts from a divided task, so that drawing code needs neither
 * the students nor the evaluation book. Class means and tolerances come from the book, while
 * category counts and mark spreads are gathered by passing over the settled students. Every
 * per-class list is indexed by the class's 0-based Index.
 */
#include "results/ReportChartData.h"

#include "engine/TEVBook.h"
#include "model/Numeric.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb::results {
namespace {

double finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Needs a non-empty list in ascending order and p from 0 to 1; size() - 1 would wrap around on an
// empty one. For 60, 70, 80, 90 and p = 0.25 the position is 0.75, giving 60 + 0.75 * 10 = 67.5.
// Capping `above` covers p = 1 and single marks.
double quantile(const std::vector<double> &sorted, double p)
{
    const double at = p * double(sorted.size() - 1);
    const auto below = std::size_t(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - double(below)) * (sorted[above] - sorted[below]);
}

} // namespace

MarkSpread markSpreadOf(std::vector<double> marks)
{
    MarkSpread s;
    if (marks.empty())
        return s;
    std::sort(marks.begin(), marks.end());
    s.count = int(marks.size());
    s.min = marks.front();
    s.max = marks.back();
    s.lowerQuartile = quantile(marks, 0.25);
    s.median = quantile(marks, 0.5);
    s.upperQuartile = quantile(marks, 0.75);
    s.sd = StdDevOf(marks);
    return s;
}

ReportChartData buildReportChartData(const TInst &inst)
{
    ReportChartData data;
    if (!inst.Executed())
        return data;
    const auto tracks = std::size_t(std::max(0, inst.TrackCount()));
    TEVBook &book = *inst.EVBook();
    for (const auto &subject : *inst.MSubjects()) {
        TEVMaverage *ev = book.MSubject(subject->Index())->Maverage;
        SubjectMeans m{subject->Name(), ev->Settled各班均值Array(), finite(subject->Maverage()), finite(ev->GetCK())};
        for (double &v : m.means)
            v = finite(v);
        data.means.push_back(std::move(m));
    }
    for (const auto &dSubject : *inst.DSubjects()) {
        std::vector<TDivisionItem *> items;
        dSubject->GetEVDivisionItems(items);
        if (items.empty())
            continue;
        CategoryCounts c{dSubject->Name(), {}, {}};
        for (TDivisionItem *item : items) {
            c.values << item->Division();
            std::vector<int> perClass(tracks, 0);
            // The student's value is matched by item pointer, not by text, and students without a
            // class are left out.
            for (const auto &s : *inst.Students())
                if (s->SettledBan() && s->DSubjects()[std::size_t(dSubject->Index())].DivisionedItem == item)
                    ++perClass[std::size_t(s->SettledBan()->Index())];
            c.counts.push_back(std::move(perClass));
        }
        data.categories.push_back(std::move(c));
    }
    const TMSubject *spreadSubject = inst._总分MSubject();
    if (!spreadSubject && inst.MSubjects()->Count() > 0)
        spreadSubject = inst.MSubjects()->at(0);
    if (spreadSubject) {
        data.spreadSubject = spreadSubject->Name();
        std::vector<std::vector<double>> marks(tracks);
        for (const auto &s : *inst.Students()) {
            const TStudentMSubject &m = s->MSubjects()[std::size_t(spreadSubject->Index())];
            // A missing mark is skipped rather than counted as 0, which would drag down the
            // minimum and the quartiles.
            if (s->SettledBan() && !m.MarkIsNull)
                marks[std::size_t(s->SettledBan()->Index())].push_back(m.MarkValue);
        }
        // A class without marks still adds an entry, so spreads[k] stays class k.
        for (auto &classMarks : marks)
            data.spreads.push_back(markSpreadOf(std::move(classMarks)));
    }
    return data;
}

} // namespace fb::results
