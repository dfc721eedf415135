/*
 * Deals the students in an S-shape by total and measures how far the class means then lie apart,
 * beside the same figure for the actual division. Both divisions are expressed as a vector with
 * one class index per student in task order, so classMeans and largestDifference treat them alike.
 * That shared order links the vectors to the student list and must not change between calls.
 */
#include "results/SerpentineDeal.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace fb::results {
namespace {

std::optional<double> totalOf(const TStudent &s, const TMSubject *total)
{
    const auto &marks = s.MSubjects();
    if (total) {
        const TStudentMSubject &m = marks[std::size_t(total->Index())];
        return m.MarkIsNull ? std::nullopt : std::optional<double>(m.MarkValue);
    }
    // Starts empty and not at 0, so a student without a single mark has no total, while one whose
    // marks add up to 0 has one.
    std::optional<double> sum;
    for (const TStudentMSubject &m : marks)
        if (!m.MarkIsNull)
            sum = sum.value_or(0.0) + m.MarkValue;
    return sum;
}

// Classes without a mean (NaN) are skipped. With no mean at all `hi` stays below `lo` and the
// result is 0; a single mean gives 0 as well.
double largestDifference(const std::vector<double> &means)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (double m : means) {
        if (std::isnan(m))
            continue;
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    return hi >= lo ? hi - lo : 0.0;
}

} // namespace

std::vector<int> serpentineClasses(const TInst &inst)
{
    const int n = inst.Students()->Count();
    const int tracks = inst.TrackCount();
    std::vector<std::optional<double>> totals;
    totals.reserve(std::size_t(n));
    for (const auto &s : *inst.Students())
        totals.push_back(totalOf(*s, inst._总分MSubject()));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Compares student positions by total, highest first, with missing totals behind. Two missing
    // totals compare as equal, and the stable sort then leaves them in task order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto &ta = totals[std::size_t(a)];
        const auto &tb = totals[std::size_t(b)];
        if (ta.has_value() != tb.has_value())
            return ta.has_value();
        return ta && *ta > *tb;
    });
    std::vector<int> classOf(std::size_t(n), -1);
    // Without classes everyone stays at -1, and the division by `tracks` below is avoided.
    if (tracks < 1)
        return classOf;
    for (int place = 0; place < n; ++place) {
        const int round = place / tracks;
        const int step = place % tracks;
        // Odd rounds run backwards: with 3 classes, places 0 to 5 go to classes 0, 1, 2, 2, 1, 0.
        classOf[std::size_t(order[std::size_t(place)])] = round % 2 == 0 ? step : tracks - 1 - step;
    }
    return classOf;
}

std::vector<double> classMeans(const TInst &inst, int mSubjectIndex, const std::vector<int> &classOf)
{
    const auto tracks = std::size_t(std::max(0, inst.TrackCount()));
    std::vector<double> sums(tracks, 0.0);
    std::vector<int> counts(tracks, 0);
    int i = 0;
    for (const auto &s : *inst.Students()) {
        // The counter advances for each student, including those skipped below, to stay level with
        // classOf.
        const int c = classOf[std::size_t(i++)];
        const TStudentMSubject &m = s->MSubjects()[std::size_t(mSubjectIndex)];
        if (c < 0 || std::size_t(c) >= tracks || m.MarkIsNull)
            continue;
        sums[std::size_t(c)] += m.MarkValue;
        ++counts[std::size_t(c)];
    }
    std::vector<double> means(tracks, std::numeric_limits<double>::quiet_NaN());
    for (std::size_t c = 0; c < tracks; ++c)
        if (counts[c] > 0)
            means[c] = sums[c] / counts[c];
    return means;
}

std::vector<SubjectComparison> compareWithSerpentine(const TInst &inst)
{
    std::vector<int> actual;
    actual.reserve(std::size_t(inst.Students()->Count()));
    for (const auto &s : *inst.Students())
        actual.push_back(s->SettledBan() ? s->SettledBan()->Index() : -1);
    const std::vector<int> dealt = serpentineClasses(inst);
    std::vector<SubjectComparison> out;
    for (const auto &subject : *inst.MSubjects()) {
        const int m = subject->Index();
        out.push_back({m, subject->Name(), largestDifference(classMeans(inst, m, actual)),
                       largestDifference(classMeans(inst, m, dealt))});
    }
    return out;
}

} // namespace fb::results
