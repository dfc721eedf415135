#pragma once
// An independent recount of every aim of a division, straight from the class lists in plain
// doubles, written from the definitions of the aims and sharing no code with the evaluation
// book: the tests check runs and moves against it.

#include "engine/TEVBook.h"
#include "engine/TEVItem.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fb::test {

struct RecountedItem {
    double key = 0.0;
    double pc0 = 1.0;
    bool counts = false;  // at least one settled student concerns it
    double evaluation() const { return 1.0 - std::pow(key / pc0, 3.0); }
};

inline double populationSd(const std::vector<double> &xs)
{
    if (xs.empty())
        return 0.0;
    double mean = 0.0;
    for (double x : xs)
        mean += x;
    mean /= double(xs.size());
    double sq = 0.0;
    for (double x : xs)
        sq += (x - mean) * (x - mean);
    return std::sqrt(sq / double(xs.size()));
}

// SD across students of a subject's marks (students with a mark item).
inline double markSd(const TInst &inst, const TMSubject &subject)
{
    std::vector<double> marks;
    for (const auto &s : *inst.Students()) {
        if (const TMarkItem *mark = s->MSubjects()[std::size_t(subject.Index())].MarkItem)
            marks.push_back(mark->Mark());
    }
    return populationSd(marks);
}

// Average mark of a subject over the students with a mark.
inline double markAverage(const TInst &inst, const TMSubject &subject)
{
    double sum = 0.0;
    int n = 0;
    for (const auto &s : *inst.Students()) {
        if (const TMarkItem *mark = s->MSubjects()[std::size_t(subject.Index())].MarkItem) {
            sum += mark->Mark();
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Mean distance of a segment's students from their subject's average.
inline double segmentMeanDistance(const TInst &inst, const TMexpara &segment)
{
    const TMSubject &subject = *inst.MSubjects()->at(segment.MSubjectIndex());
    const double average = markAverage(inst, subject);
    double sum = 0.0;
    for (const TStudent *s : segment.Students())
        sum += s->MSubjects()[std::size_t(subject.Index())].MarkItem->Mark() - average;
    return sum / segment.Students().Count();
}

// Whether a division value is held by enough students to be balanced.
inline bool balancedValue(const TInst &inst, const TDivisionItem &value)
{
    int holders = 0;
    for (const auto &s : *inst.Students())
        holders += s->DSubjects()[std::size_t(value.DSubject()->Index())].DivisionedItem == &value ? 1 : 0;
    return holders >= std::ceil(inst.TrackCount() * inst.Settings().DivisionThreshold);
}

// The class-mean tolerance of a subject: the set one scaled by the subject's SD over the
// mean SD of the entered subjects (unscaled without any such SD).
inline double meanTolerance(const TInst &inst, const TMSubject &subject)
{
    double sum = 0.0;
    int entered = 0;
    for (const auto &other : *inst.MSubjects()) {
        const double sd = markSd(inst, *other);
        if (other->MSubjectKind() == mskDK && sd > 0.0) {
            sum += sd;
            ++entered;
        }
    }
    const double sd = markSd(inst, subject);
    return inst.Settings().CK_Maverage_班均SD * (entered > 0 && sd > 0.0 ? sd / (sum / entered) : 1.0);
}

// The item's aim, recounted. `item` only names which aim; its figures are not read.
inline RecountedItem recount(const TInst &inst, const TEVItem &item)
{
    const int tc = inst.TrackCount();
    const EngineSettings &ck = inst.Settings();
    const TPC0EBook &w = *inst.PC0EBook();
    auto countTolerance = [&](double members, double base) { return (members / tc / base + 1.0) * 0.125; };
    RecountedItem r;
    std::vector<double> perClass(std::size_t(tc), 0.0);
    switch (item.kind()) {
    case TEVItem::Kind::WishMeet: {
        int settled = 0, outside = 0;
        for (const auto &s : *inst.Students()) {
            if (s->BWK() != bwkWish || !s->SettledBan())
                continue;
            ++settled;
            outside += s->SettledBan()->SN1() != s->WantBanSN1() ? 1 : 0;
        }
        r.counts = settled > 0;
        r.key = settled > 0 ? double(outside) / settled : 0.0;
        r.pc0 = ck.CK_WishMeet_失望率 / w.WishMeet();
        return r;
    }
    case TEVItem::Kind::Maverage: {
        const TMSubject &subject = *static_cast<const TEVMaverage &>(item).MSubject();
        std::vector<int> n(std::size_t(tc), 0);
        for (const auto &s : *inst.Students()) {
            const TMarkItem *mark = s->MSubjects()[std::size_t(subject.Index())].MarkItem;
            if (!mark || !s->SettledBan())
                continue;
            r.counts = true;
            ++n[std::size_t(s->SettledBan()->Index())];
            perClass[std::size_t(s->SettledBan()->Index())] += mark->Mark();
        }
        for (int c = 0; c < tc; ++c)
            perClass[std::size_t(c)] = n[std::size_t(c)] > 0 ? perClass[std::size_t(c)] / n[std::size_t(c)]
                                                              : subject.Maverage();
        r.key = populationSd(perClass);
        r.pc0 = meanTolerance(inst, subject) / w.Maverage();
        return r;
    }
    case TEVItem::Kind::Mspread: {
        // Class means of ((mark − average) / SD)²; a class without a marked student: 1.
        const TMSubject &subject = *static_cast<const TEVMspread &>(item).MSubject();
        std::vector<int> n(std::size_t(tc), 0);
        for (const auto &s : *inst.Students()) {
            const TMarkItem *mark = s->MSubjects()[std::size_t(subject.Index())].MarkItem;
            if (!mark || !s->SettledBan())
                continue;
            r.counts = true;
            const double z = subject.MarkSd() > 0.0 ? (mark->Mark() - subject.Maverage()) / subject.MarkSd() : 0.0;
            ++n[std::size_t(s->SettledBan()->Index())];
            perClass[std::size_t(s->SettledBan()->Index())] += z * z;
        }
        for (int c = 0; c < tc; ++c)
            perClass[std::size_t(c)] = n[std::size_t(c)] > 0 ? perClass[std::size_t(c)] / n[std::size_t(c)]
                                                              : (subject.MarkSd() > 0.0 ? 1.0 : 0.0);
        r.key = populationSd(perClass);
        // Given for classes of 100 marked students, scaled by the cube root of 100 over the
        // marked students per class.
        const auto marked = std::count_if(inst.Students()->begin(), inst.Students()->end(), [&](const auto &s) {
            return s->MSubjects()[std::size_t(subject.Index())].MarkItem != nullptr;
        });
        const double markedPerClass = tc > 0 ? double(marked) / tc : 0.0;
        r.pc0 = ck.CK_Mspread_班SD * (markedPerClass > 0.0 ? std::cbrt(100.0 / markedPerClass) : 1.0)
            / ck.PC0E_Mspread;
        return r;
    }
    case TEVItem::Kind::Mexpara: {
        const TMexpara &segment = *static_cast<const TEVMexpara &>(item).Mexpara();
        const TMSubject &subject = *inst.MSubjects()->at(segment.MSubjectIndex());
        const TMextremeSide &side = *segment.MextremeSide();
        const bool byValue = inst.PVStyle() == pvs拟值;
        for (const auto &s : *inst.Students()) {
            const TMarkItem *mark = s->MSubjects()[std::size_t(subject.Index())].MarkItem;
            if (!mark || !s->SettledBan())
                continue;
            r.counts = true;
            if (segment.Students().Contains(s.get()))
                perClass[std::size_t(s->SettledBan()->Index())] +=
                    byValue ? (mark->Mark() - subject.Maverage()) / segment.MextremeAVG() : 1.0;
        }
        r.key = populationSd(perClass);
        const double ratio = segment.MextremeAVG() / side.MextremeAVG();
        const double base = side.MextremeKind() == meL ? ck.CK_LMexpara_班积SD增一基数 : ck.CK_HMexpara_班积SD增一基数;
        const double tolerance = countTolerance(segment.NOA(), base) / (byValue ? 1.0 : ratio);
        r.pc0 = tolerance / w.MextremeHLSides(side.MextremeKind());
        return r;
    }
    case TEVItem::Kind::DivisionItem: {
        const TDivisionItem &value = *static_cast<const TEVDivisionItem &>(item).DivisionItem();
        const int d = static_cast<const TEVDivisionItem &>(item).DSubject()->Index();
        for (const auto &s : *inst.Students()) {
            if (!s->SettledBan())
                continue;
            r.counts = true;
            if (s->DSubjects()[std::size_t(d)].DivisionedItem == &value)
                perClass[std::size_t(s->SettledBan()->Index())] += 1.0;
        }
        r.key = populationSd(perClass);
        r.pc0 = countTolerance(value.NOA(), ck.CK_DivisionItem_班积SD增一基数) / w.DivisionItem();
        return r;
    }
    case TEVItem::Kind::San: {
        const TSan &group = *static_cast<const TEVSan &>(item).San();
        for (const auto &s : *inst.Students()) {
            if (!s->SettledBan())
                continue;
            r.counts = true;
            if (group.Members().Contains(s.get()))
                perClass[std::size_t(s->SettledBan()->Index())] += 1.0;
        }
        const auto [least, most] = std::minmax_element(perClass.begin(), perClass.end());
        r.key = *most - *least < 2.0 ? 0.0 : populationSd(perClass);
        r.pc0 = countTolerance(group.NOA(), ck.CK_San_班积SD增一基数) / w.San();
        return r;
    }
    }
    return r;
}

// The book's evaluation, recounted: the sum over the aims that concern a settled student.
inline double recountEvaluation(const TInst &inst)
{
    double total = 0.0;
    for (const auto &item : inst.EVBook()->Items()) {
        const RecountedItem r = recount(inst, *item);
        if (r.counts)
            total += r.evaluation();
    }
    return total;
}

// Whether the book's evaluation agrees with the recount (to the book's rounding of figures).
inline ::testing::AssertionResult bookMatchesRecount(const TInst &inst)
{
    const double book = inst.EVBook()->Evaluation();
    const double recounted = recountEvaluation(inst);
    if (std::fabs(book - recounted) <= 1e-6 * std::max(1.0, std::fabs(recounted)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "book " << book << ", recounted " << recounted;
}

} // namespace fb::test
