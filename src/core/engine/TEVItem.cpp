/*
 * Keeps the bookkeeping that evaluation items share: exact per-class figures and running sums,
 * turned into a key value, a relative deviation and a score. Student moves arrive through the
 * DoOn… calls, which look up the contribution and pass it to the apply functions. A full
 * calculation recounts entries, sums and PC0 first; evaluateFromSums alone relies on the last
 * refresh.
 */
#include "engine/TEVItem.h"

#include "model/TInst.h"

#include <algorithm>

namespace fb {

TEVItem::TEVItem(TInst *inst, Kind kind) : m_inst(inst), m_kind(kind)
{
    // During construction this call reaches the base version, so an override in a derived class
    // does not run here.
    DoSetArrayLengthByTrackCount();
}

int TEVItem::trackCount() const
{
    return m_inst->TrackCount();
}

double TEVItem::PC0() const
{
    const double pc0 = GetCK() / GetPC0E();
    // Tolerances and weights are checked to be positive and finite where they are set.
    if (!std::isfinite(pc0) || pc0 <= 0.0)
        throw FbError(QStringLiteral("TEVItem.PC0"));
    return pc0;
}

void TEVItem::DoOnMove涉评StudentInToBan(const TStudent &student, int banIndex)
{
    applyIn(banIndex, contributionOf(student));
}

void TEVItem::DoOnMove涉评StudentOutFromBan(const TStudent &student, int banIndex)
{
    applyOut(banIndex, contributionOf(student));
}

void TEVItem::DoOnSettle涉评StudentToBan(const TStudent &student, int banIndex)
{
    applySettle(banIndex, contributionOf(student));
}

void TEVItem::applySettle(int ban, const EVContribution &c)
{
    // Counted before applyIn because a derived item may divide by the settled count there, as the
    // wish item does.
    ++m_settledInvolved;
    applyIn(ban, c);
}

void TEVItem::applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB)
{
    // Both students leave before either enters, so neither class's count rises above its starting
    // value when both are involved.
    if (ca.involved)
        applyOut(banA, ca);
    if (cb.involved)
        applyOut(banB, cb);
    if (cb.involved)
        applyIn(banA, cb);
    if (ca.involved)
        applyIn(banB, ca);
}

void TEVItem::refreshFigures()
{
    recountEntries();
    m_sum = 0;
    m_sumSq = 0;
    for (EVUnits e : m_entries) {
        m_sum += e;
        m_sumSq += EVWide(e) * e;
    }
    m_pc0 = PC0();
    m_invPc0 = 1.0 / m_pc0;
}

double TEVItem::sdFromSums() const
{
    // Worked example: entries of 1, 2 and 3 marks give a spread of 3·14 − 6² = 6, so the deviation
    // is √6 / 3 ≈ 0.816.
    const int n = int(m_entries.size());
    if (n == 0)
        return 0.0;
    // Most figures are small enough for exact 64-bit products, which cost a fraction of the
    // 128-bit ones; both give the same exact spread.
    std::int64_t sumSq64, nSumSq, sumSquared, spread64;
    // Any product or difference that does not fit 64 bits makes the condition false and falls
    // through to the 128-bit form.
    if (m_sumSq <= EVWide(INT64_MAX) && (sumSq64 = std::int64_t(m_sumSq), true)
        && !__builtin_mul_overflow(std::int64_t(n), sumSq64, &nSumSq)
        && !__builtin_mul_overflow(m_sum, m_sum, &sumSquared)
        && !__builtin_sub_overflow(nSumSq, sumSquared, &spread64)) {
        return spread64 > 0 ? std::sqrt(double(spread64)) * m_sdScale : 0.0;
    }
    const EVWide spread = EVWide(n) * m_sumSq - EVWide(m_sum) * m_sum;
    if (spread <= 0)
        return 0.0;
    const double d = spread <= EVWide(INT64_MAX) ? double(std::int64_t(spread)) : double(spread);
    return std::sqrt(d) * m_sdScale;
}

double TEVItem::keyFromSums() const
{
    return sdFromSums();
}

double TEVItem::GetKeyValue()
{
    refreshFigures();
    return keyFromSums();
}

void TEVItem::evaluateFromSums()
{
    m_relativeDeviation = keyFromSums() * m_invPc0;
    // A relative deviation of 0.5 scores 1 − 0.125 = 0.875. The cube keeps the sign, so a larger
    // deviation lowers the score.
    m_evaluation = 1.0 - m_relativeDeviation * m_relativeDeviation * m_relativeDeviation;
}

void TEVItem::CalcEvaluation()
{
    refreshFigures();
    evaluateFromSums();
}

void TEVItem::Reset()
{
    m_evaluation = 0.0;
    m_relativeDeviation = 0.0;
    DoSetArrayLengthByTrackCount();
    // Must follow the resize, which deliberately carries the settled count over.
    m_settledInvolved = 0;
}

void TEVItem::DoSetArrayLengthByTrackCount()
{
    // The counts start again from 0; the settled count keeps what the tally brought.
    m_settledInvolved = Settled涉评人数();
    // Taken only after the settled count was read above; the other way round the tally's pending
    // gain would be lost.
    if (m_tally)
        m_taken = *m_tally;
    const auto n = std::size_t(std::max(0, trackCount()));
    m_counts.assign(n, 0);
    m_values.assign(n, 0);
    m_entries.assign(n, 0);
    m_sdScale = n > 0 ? 1.0 / (double(n) * kEVUnitsPerMark) : 0.0;
    m_sum = 0;
    m_sumSq = 0;
}

void TEVItem::takeTally() const
{
    if (!m_tally)
        return;
    const std::vector<int> &now = m_tally->perClass;
    if (now.size() != m_counts.size() || m_taken.perClass.size() != m_counts.size())
        throw FbError(QStringLiteral("TEVItem.takeTally"));
    for (std::size_t b = 0; b < now.size(); ++b) {
        // Adds the gain only: with 5 in the tally and 3 already taken, the class count grows by 2,
        // and a second read adds nothing.
        m_counts[b] += now[b] - m_taken.perClass[b];
        m_taken.perClass[b] = now[b];
    }
    m_settledInvolved += m_tally->settled - m_taken.settled;
    m_taken.settled = m_tally->settled;
}

void TEVItem::followTally(const DefaultTally *tally)
{
    m_tally = tally;
    m_taken = tally ? *tally : DefaultTally{};
}

void TEVItem::unsettleDefault(int ban)
{
    // May fall below 0 while the tally's matching settle is still untaken; only the sum of both is
    // the true count.
    --m_settledInvolved;
    applyOut(ban, defaultContribution());
}

std::vector<double> TEVItem::valuesAsDouble() const
{
    std::vector<double> out;
    out.reserve(m_values.size());
    for (EVUnits v : m_values)
        out.push_back(fromEVUnits(v));
    return out;
}

} // namespace fb
