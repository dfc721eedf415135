#include "engine/TEVItem.h"

#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/Numeric.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

namespace {

// A class mean in units: S / n rounded to a whole unit (n > 0). Class sums of marks stay
// far below 2⁵³ units, so the quotient is taken in double precision — the same function
// wherever a mean is formed, so the figures stay exact and reproducible.
EVUnits roundedQuotient(EVUnits s, int n)
{
    return roundToEVUnits(double(s) / n);
}

} // namespace

TEVItem::TEVItem(TInst *inst, Kind kind) : m_inst(inst), m_kind(kind)
{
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

void TEVItem::applyIn(int ban, const EVContribution &c)
{
    switch (m_kind) {
    case Kind::WishMeet:
        wishMove(ban, c, +1);
        return;
    case Kind::Mspread:
    case Kind::Maverage: {
        const int n = ++m_counts[std::size_t(ban)];
        if (c.weighted)
            m_values[std::size_t(ban)] += c.value;
        setEntry(ban, roundedQuotient(m_values[std::size_t(ban)], n));
        return;
    }
    default:
        ++m_counts[std::size_t(ban)];
        if (c.weighted) {
            m_values[std::size_t(ban)] += c.value;
            setEntry(ban, m_values[std::size_t(ban)]);
        }
    }
}

void TEVItem::applyOut(int ban, const EVContribution &c)
{
    switch (m_kind) {
    case Kind::WishMeet:
        wishMove(ban, c, -1);
        return;
    case Kind::Mspread:
    case Kind::Maverage: {
        const int n = --m_counts[std::size_t(ban)];
        if (c.weighted)
            m_values[std::size_t(ban)] -= c.value;
        const auto *self = static_cast<const TEV班均序列 *>(this);
        setEntry(ban, n > 0 ? roundedQuotient(m_values[std::size_t(ban)], n)
                            : toEVUnits(self->classMeanStandIn()));
        return;
    }
    default:
        --m_counts[std::size_t(ban)];
        if (c.weighted) {
            m_values[std::size_t(ban)] -= c.value;
            setEntry(ban, m_values[std::size_t(ban)]);
        }
    }
}

void TEVItem::applyDelta(int ban, EVUnits delta)
{
    EVUnits &value = m_values[std::size_t(ban)];
    value += delta;
    if (isClassMeans()) {
        const int n = m_counts[std::size_t(ban)];
        setEntry(ban, n > 0 ? roundedQuotient(value, n) : toEVUnits(static_cast<const TEV班均序列 *>(this)->classMeanStandIn()));
    } else {
        setEntry(ban, value);
    }
}

void TEVItem::applySettle(int ban, const EVContribution &c)
{
    ++m_settledInvolved;
    if (c.weighted && m_kind != Kind::WishMeet && !isClassMeans())
        static_cast<TEV班积序列 *>(this)->m_settledWeight += c.value;
    applyIn(ban, c);
}

void TEVItem::wishMove(int ban, const EVContribution &c, int sign)
{
    auto *self = static_cast<TEVWishMeet *>(this);
    // Moves into or out of the preset class change nothing.
    if (ban != c.value)
        self->m_disappointed += sign;
    self->m_rate = m_settledInvolved > 0 ? double(self->m_disappointed) / m_settledInvolved : 0.0;
}

void TEVItem::refreshFigures()
{
    if (isClassMeans()) {
        const EVUnits standIn = toEVUnits(static_cast<const TEV班均序列 *>(this)->classMeanStandIn());
        for (std::size_t c = 0; c < m_counts.size(); ++c)
            m_entries[c] = m_counts[c] > 0 ? roundedQuotient(m_values[c], m_counts[c]) : standIn;
    } else if (m_kind != Kind::WishMeet) {
        m_entries = m_values;
    }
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
    const int n = int(m_entries.size());
    if (n == 0)
        return 0.0;
    // Most figures are small enough for exact 64-bit products, which cost a fraction of the
    // 128-bit ones; both give the same exact spread.
    std::int64_t sumSq64, nSumSq, sumSquared, spread64;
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
    m_evaluation = 1.0 - m_relativeDeviation * m_relativeDeviation * m_relativeDeviation;
}

void TEVItem::CalcEvaluation()
{
    refreshFigures();
    evaluateFromSums();
}

void TEVItem::Reset()
{
    m_settledInvolved = 0;
    m_evaluation = 0.0;
    m_relativeDeviation = 0.0;
    DoSetArrayLengthByTrackCount();
}

void TEVItem::DoSetArrayLengthByTrackCount()
{
    const auto n = std::size_t(std::max(0, trackCount()));
    m_counts.assign(n, 0);
    m_values.assign(n, 0);
    m_entries.assign(m_kind == Kind::WishMeet ? 0 : n, 0);
    m_sdScale = n > 0 ? 1.0 / (double(n) * kEVUnitsPerMark) : 0.0;
    m_sum = 0;
    m_sumSq = 0;
}

std::vector<double> TEVItem::valuesAsDouble() const
{
    std::vector<double> out;
    out.reserve(m_values.size());
    for (EVUnits v : m_values)
        out.push_back(fromEVUnits(v));
    return out;
}

// ---- TEVWishMeet --------------------------------------------------------------------

int TEVWishMeet::GetNOSInvolved() const
{
    return m_inst->NOSWish();
}

double TEVWishMeet::GetPC0E() const
{
    return m_inst->PC0EBook()->WishMeet();
}

double TEVWishMeet::GetCK() const
{
    return m_inst->CKBook().WishMeet失望率();
}

void TEVWishMeet::Reset()
{
    TEVItem::Reset();
    m_disappointed = 0;
    m_rate = 0.0;
}

EVContribution TEVWishMeet::contributionOf(const TStudent &student) const
{
    if (student.BWK() != bwkWish)
        return {};
    return {true, true, EVUnits(student.WantBanSN1() - 1)};
}

// ---- TEV班均序列 ----------------------------------------------------------------------

std::vector<double> TEV班均序列::Settled各班均值Array() const
{
    const double standIn = classMeanStandIn();
    std::vector<double> means;
    means.reserve(m_counts.size());
    for (std::size_t c = 0; c < m_counts.size(); ++c)
        means.push_back(m_counts[c] > 0 ? fromEVUnits(m_values[c]) / m_counts[c] : standIn);
    return means;
}

double TEV班均序列::GetKeyValue()
{
    m_sdOfMeans = TEVItem::GetKeyValue();
    return m_sdOfMeans;
}

double TEV班均序列::GetMaxDValueOfSettled各班均值Array()
{
    const std::vector<double> means = Settled各班均值Array();
    if (means.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(means.begin(), means.end());
    return *hi - *lo;
}

double TEV班均序列::GetMaxDValueOfSettled各班积值Array() const
{
    if (m_values.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
    return fromEVUnits(*hi - *lo);
}

double TEV班均序列::GetADOfSettled各班均值Array()
{
    m_adOfMeans = MeanAbsDevOf(Settled各班均值Array());
    return m_adOfMeans;
}

// ---- TEVMaverage --------------------------------------------------------------------

TEVMaverage::TEVMaverage(TInst *inst, TMSubject *mSubject) : TEV班均序列(inst, Kind::Maverage), m_mSubject(mSubject)
{
}

int TEVMaverage::GetNOSInvolved() const
{
    return m_mSubject->NOS();
}

double TEVMaverage::GetPC0E() const
{
    return m_inst->PC0EBook()->Maverage();
}

double TEVMaverage::GetCK() const
{
    // The tolerance is meant for a typical entered subject; each subject gets it in
    // proportion to its own spread across students, so that a wide subject such as the total
    // is not held many times tighter than the others relative to its marks.
    double sum = 0.0;
    int entered = 0;
    for (const auto &subject : *m_inst->MSubjects()) {
        if (subject->MSubjectKind() == mskDK && subject->MarkSd() > 0.0) {
            sum += subject->MarkSd();
            ++entered;
        }
    }
    const double sd = m_mSubject->MarkSd();
    const double scale = entered > 0 && sd > 0.0 ? sd / (sum / entered) : 1.0;
    return m_inst->CKBook().Maverage班均SD() * scale;
}

double TEVMaverage::classMeanStandIn() const
{
    return m_mSubject->Maverage();
}

EVContribution TEVMaverage::contributionOf(const TStudent &student) const
{
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mSubject->Index())].MarkItem;
    if (!item)
        return {};
    // A mark of 0 is counted in its class but adds nothing to the class sum.
    if (item->Mark() != 0.0)
        return {true, true, toEVUnits(item->Mark())};
    return {true, false, 0};
}

// ---- TEVMspread ---------------------------------------------------------------------

namespace {
// Students per class the spread tolerance is given for.
constexpr double kSpreadClassSize = 100.0;
} // namespace

TEVMspread::TEVMspread(TInst *inst, TMSubject *mSubject) : TEV班均序列(inst, Kind::Mspread), m_mSubject(mSubject)
{
}

int TEVMspread::GetNOSInvolved() const
{
    return m_mSubject->NOS();
}

double TEVMspread::GetPC0E() const
{
    return m_inst->Settings().PC0E_Mspread;
}

double TEVMspread::GetCK() const
{
    // The tolerance is meant for classes of 100 students and grows as the cube root of
    // 100 ÷ students per class: the fewer students a class has, the more its mix hangs on
    // single strong or weak students, and held to the same figure the spreads would crowd
    // out the means (measured: in classes of 50 the means then end about a tenth further from
    // even).
    const int classes = trackCount();
    const double perClass = classes > 0 ? double(GetNOSInvolved()) / classes : 0.0;
    const double scale = perClass > 0.0 ? std::cbrt(kSpreadClassSize / perClass) : 1.0;
    return m_inst->CKBook().Mspread班SD() * scale;
}

double TEVMspread::classMeanStandIn() const
{
    return m_mSubject->MarkSd() > 0.0 ? 1.0 : 0.0;
}

EVContribution TEVMspread::contributionOf(const TStudent &student) const
{
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mSubject->Index())].MarkItem;
    if (!item)
        return {};
    const double sd = m_mSubject->MarkSd();
    const double z = sd > 0.0 ? item->Mextreme() / sd : 0.0;
    return {true, true, toEVUnits(z * z)};
}

// ---- TEV班积序列 ----------------------------------------------------------------------

void TEV班积序列::Reset()
{
    TEVItem::Reset();
    m_settledWeight = 0;
}

double TEV班积序列::countTolerance() const
{
    return (GetMemberCount() / trackCount() / GetCKBase() + 1.0) * 0.125;
}

// ---- TEVMexpara ---------------------------------------------------------------------

TEVMexpara::TEVMexpara(TInst *inst, TMexpara *mexpara) : TEV班积序列(inst, Kind::Mexpara), m_mexpara(mexpara)
{
}

TMSubject *TEVMexpara::MSubject() const
{
    return m_mexpara->MSubject();
}

TMextremeKind TEVMexpara::MextremeKind() const
{
    return m_mexpara->MextremeKind();
}

TMextremeSide *TEVMexpara::MextremeSide() const
{
    return m_mexpara->MextremeSide();
}

int TEVMexpara::GetNOSInvolved() const
{
    return m_mexpara->MSubject()->NOS();
}

double TEVMexpara::GetPC0E() const
{
    return m_inst->PC0EBook()->MextremeHLSides(m_mexpara->MextremeKind());
}

double TEVMexpara::GetMemberCount() const
{
    return m_mexpara->NOA();
}

double TEVMexpara::GetCKBase() const
{
    return m_inst->CKBook().Mexpara班积SD增一基数(m_mexpara->MextremeKind());
}

double TEVMexpara::ratioToSide() const
{
    const double r = m_mexpara->MextremeAVG() / m_mexpara->MextremeSide()->MextremeAVG();
    return std::isfinite(r) && r > 0.0 ? r : 1.0;
}

double TEVMexpara::GetCK() const
{
    if (m_inst->PVStyle() == pvs计数)
        return countTolerance() / ratioToSide();
    // By target value each member weighs its distance over the segment's mean distance, so
    // the class sums are counted in students as by count. The members of an extreme segment
    // differ most in weight, and with one or two of them per class those differences cannot
    // be evened out: such a segment gets the count tolerance itself, not one tightened by
    // its distance. (A scale falling with the fourth power of the distance gave the most
    // extreme segment ten-thousandths of a student, which no division meets, and that one
    // item then outweighed every other aim.)
    return countTolerance();
}

double TEVMexpara::weightOf(const TMarkItem &item) const
{
    if (m_inst->PVStyle() == pvs计数)
        return 1.0;
    const double avg = m_mexpara->MextremeAVG();
    if (avg == 0.0)
        return 1.0;
    // Within a segment on one side the weights stay below its number of students; the
    // bound only keeps a segment reaching across the average within the figures' range.
    return std::clamp(item.Mextreme() / avg, -1e6, 1e6);
}

EVContribution TEVMexpara::contributionOf(const TStudent &student) const
{
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mexpara->MSubject()->Index())].MarkItem;
    if (!item)
        return {};
    if (!item->InMexpara(m_mexpara))
        return {true, false, 0};
    return {true, true, toEVUnits(weightOf(*item))};
}

// ---- TEVDivisionItem ----------------------------------------------------------------

TEVDivisionItem::TEVDivisionItem(TInst *inst, TDivisionItem *divisionItem)
    : TEV班积序列(inst, Kind::DivisionItem), m_item(divisionItem)
{
}

TDSubject *TEVDivisionItem::DSubject() const
{
    return m_item->DSubject();
}

int TEVDivisionItem::GetNOSInvolved() const
{
    return m_inst->Students()->Count();
}

double TEVDivisionItem::GetPC0E() const
{
    return m_inst->PC0EBook()->DivisionItem();
}

double TEVDivisionItem::GetMemberCount() const
{
    return m_item->NOA();
}

double TEVDivisionItem::GetCKBase() const
{
    return m_inst->CKBook().DivisionItem班积SD增一基数();
}

EVContribution TEVDivisionItem::contributionOf(const TStudent &student) const
{
    if (student.DSubjects()[std::size_t(m_item->DSubject()->Index())].DivisionedItem == m_item)
        return {true, true, toEVUnits(1.0)};
    return {true, false, 0};
}

// ---- TEVSan -------------------------------------------------------------------------

TEVSan::TEVSan(TInst *inst, TSan *san) : TEV班积序列(inst, Kind::San), m_san(san)
{
}

int TEVSan::GetNOSInvolved() const
{
    return m_inst->Students()->Count();
}

double TEVSan::GetPC0E() const
{
    return m_inst->PC0EBook()->San();
}

double TEVSan::GetMemberCount() const
{
    return m_san->NOA();
}

double TEVSan::GetCKBase() const
{
    return m_inst->CKBook().San班积SD增一基数();
}

double TEVSan::keyFromSums() const
{
    // Member counts are whole numbers k (one unit of weight each). They differ by less than
    // 2 exactly when they all lie in {m, m+1}, which is exactly when n·Σk² − (Σk)² takes
    // its least possible value r·(n − r), r = Σk mod n — decided in exact integers.
    const int n = int(m_entries.size());
    if (n > 0) {
        const EVUnits unit = toEVUnits(1.0);
        const EVUnits members = m_sum / unit;
        const EVUnits r = ((members % n) + n) % n;
        const EVWide spread = EVWide(n) * m_sumSq - EVWide(m_sum) * m_sum;
        if (spread != 0 && spread == EVWide(r) * (n - r) * unit * unit)
            return 0.0;
    }
    return sdFromSums();
}

EVContribution TEVSan::contributionOf(const TStudent &student) const
{
    if (student.AgreeOf(m_san))
        return {true, true, toEVUnits(1.0)};
    return {true, false, 0};
}

} // namespace fb
