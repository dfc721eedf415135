#include "engine/PartnerOrder.h"

#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TStudent.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace fb {

namespace {

constexpr int kPartners = 2 * PartnerOrder::kNear;

// A student's stratum key: per division subject, the index of its balanced value (−1: none).
void stratumValues(const TStudent &s, std::vector<int> &values)
{
    for (std::size_t d = 0; d < values.size(); ++d) {
        const TDivisionItem *item = s.DSubjects()[d].DivisionedItem;
        values[d] = item && item->NeedEV() && item->EVIfAny() ? item->Index() : -1;
    }
}

} // namespace

int PartnerOrder::countStrata(const TInst &inst, const std::vector<TStudent *> &free)
{
    std::set<std::vector<int>> strata;
    std::vector<int> values(std::size_t(inst.DSubjects()->Count()));
    for (const TStudent *s : free) {
        stratumValues(*s, values);
        strata.insert(values);
    }
    return int(strata.size());
}

PartnerOrder::PartnerOrder(const TInst &inst, const std::vector<TStudent *> &free)
{
    const int subjects = inst.MSubjects()->Count();
    const Indexed<double> z = orderStrata(inst, free);
    findNearPartners(z, subjects);
    // Pairs counted once: i–j with i < j, or with j > i not listing i back.
    for (int i = 0; i < size(); ++i) {
        for (const int j : nearPartners(i)) {
            const std::span<const int> back = nearPartners(j);
            if (i < j || std::find(back.begin(), back.end(), i) == back.end())
                ++m_nearPairs;
        }
    }
}

Indexed<double> PartnerOrder::orderStrata(const TInst &inst, const std::vector<TStudent *> &free)
{
    const int n = int(free.size());
    const TDSubjects &dSubjects = *inst.DSubjects();
    const TMSubjects &subjects = *inst.MSubjects();
    const int m = subjects.Count();
    std::map<std::vector<int>, int> strata;
    Indexed<double> key(n, 0.0);
    Indexed<double> z(n * m, 0.0);
    m_stratumOf.resize(n);
    std::vector<int> values(std::size_t(dSubjects.Count()));
    for (int i = 0; i < n; ++i) {
        const TStudent &s = *free[std::size_t(i)];
        stratumValues(s, values);
        m_stratumOf[i] = strata.try_emplace(values, int(strata.size())).first->second;
        // Standardised distances from the averages, so that no subject's scale dominates.
        for (int k = 0; k < m; ++k) {
            const TMarkItem *item = s.MSubjects()[std::size_t(k)].MarkItem;
            const double sd = subjects.at(k)->MarkSd();
            if (item && sd > 0.0) {
                z[i * m + k] = item->Mextreme() / sd;
                key[i] += item->Mextreme() / sd;
            }
        }
    }
    m_byStratum.resize(n);
    std::iota(m_byStratum.begin(), m_byStratum.end(), 0);
    std::stable_sort(m_byStratum.begin(), m_byStratum.end(), [&](int x, int y) {
        if (m_stratumOf[x] != m_stratumOf[y])
            return m_stratumOf[x] < m_stratumOf[y];
        return key[x] < key[y];
    });
    m_place.resize(n);
    m_stratumStart.assign(int(strata.size()) + 1, n);
    for (int p = n - 1; p >= 0; --p) {
        const int i = m_byStratum[p];
        m_place[i] = p;
        m_stratumStart[m_stratumOf[i]] = p;
    }
    return z;
}

void PartnerOrder::findNearPartners(const Indexed<double> &z, int m)
{
    const int n = size();
    // Near partners: the closest in every standardised mark at once among the window around
    // the student in its stratum's order; ties go to the closer place. A candidate is noted
    // by its distance and its offset (twice the distance in places, +1 before the student).
    m_near.assign(n * kPartners, -1);
    std::vector<std::pair<double, int>> candidates;
    for (int i = 0; i < n; ++i) {
        const int stratum = m_stratumOf[i];
        const int place = m_place[i];
        const int lo = std::max(m_stratumStart[stratum], place - kWindow);
        const int hi = std::min(m_stratumStart[stratum + 1], place + kWindow + 1);
        candidates.clear();
        const double *zi = z.data() + i * m;
        for (int p = lo; p < hi; ++p) {
            const int j = m_byStratum[p];
            if (j == i)
                continue;
            const double *zj = z.data() + j * m;
            double d2 = 0.0;
            for (int k = 0; k < m; ++k)
                d2 += (zi[k] - zj[k]) * (zi[k] - zj[k]);
            candidates.emplace_back(d2, std::abs(p - place) * 2 + (p < place ? 1 : 0));
        }
        const auto take = candidates.begin() + std::min(kPartners, int(candidates.size()));
        std::partial_sort(candidates.begin(), take, candidates.end());
        for (auto c = candidates.begin(); c != take; ++c) {
            const int offset = c->second / 2 * (c->second % 2 ? -1 : 1);
            m_near[i * kPartners + int(c - candidates.begin())] = m_byStratum[place + offset];
        }
    }
}

std::span<const int> PartnerOrder::nearPartners(int position) const
{
    const std::span<const int> all = m_near.range(position * kPartners, (position + 1) * kPartners);
    return all.first(std::size_t(std::find(all.begin(), all.end(), -1) - all.begin()));
}

int PartnerOrder::partner(int position, bool wide, SearchRandom &random) const
{
    const int stratum = m_stratumOf[position];
    const int lo = m_stratumStart[stratum];
    const int hi = m_stratumStart[stratum + 1];
    const int place = m_place[position];
    if (hi - lo < 2)
        return -1;
    if (!wide) {
        const int j = m_near[position * kPartners + random.below(kPartners)];
        if (j >= 0)
            return j;
    }
    // Now and then a student of another stratum, so that category counts the placement left
    // uneven can still be evened out.
    if (random.below(2) == 0) {
        const int j = random.below(size());
        if (j != position)
            return j;
    }
    int p = lo + random.below(hi - lo - 1);
    if (p >= place)
        ++p;
    return m_byStratum[p];
}

} // namespace fb
