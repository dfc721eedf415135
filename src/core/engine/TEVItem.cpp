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
#include <cmath>

namespace fb {

TEVItem::TEVItem(TInst *inst, Kind kind) : m_inst(inst), m_kind(kind)
{
    const auto n = std::size_t(std::max(0, inst->TrackCount()));
    m_counts.assign(n, 0);
    m_values.assign(n, 0.0);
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
    ++m_settledInvolved;
    if (c.weighted && m_kind != Kind::WishMeet && m_kind != Kind::Maverage)
        static_cast<TEV班积序列 *>(this)->m_settledWeight += c.weight;
    applyIn(ban, c);
}

void TEVItem::wishMove(int ban, const EVContribution &c, int sign)
{
    auto *self = static_cast<TEVWishMeet *>(this);
    // Moves into or out of the preset class change nothing.
    if (ban != int(c.weight))
        self->m_disappointed += sign;
    self->m_rate = m_settledInvolved > 0 ? double(self->m_disappointed) / m_settledInvolved : 0.0;
}

void TEVItem::Reset()
{
    m_settledInvolved = 0;
    m_evaluation = 0.0;
    m_relativeDeviation = 0.0;
    std::fill(m_counts.begin(), m_counts.end(), 0);
    std::fill(m_values.begin(), m_values.end(), 0.0);
}

void TEVItem::DoSetArrayLengthByTrackCount()
{
    const auto n = std::size_t(std::max(0, trackCount()));
    m_counts.assign(n, 0);
    m_values.assign(n, 0.0);
}

void TEVItem::CalcEvaluation()
{
    m_relativeDeviation = GetKeyValue() / PC0();
    m_evaluation = 1.0 - m_relativeDeviation * m_relativeDeviation * m_relativeDeviation;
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
    return {true, true, double(student.WantBanSN1() - 1)};
}

// ---- TEV班均序列 ----------------------------------------------------------------------

void TEV班均序列::calcMeans()
{
    const double standIn = classMeanStandIn();
    m_means.resize(m_counts.size());
    for (std::size_t c = 0; c < m_counts.size(); ++c)
        m_means[c] = m_counts[c] > 0 ? m_values[c] / m_counts[c] : standIn;
}

double TEV班均序列::GetKeyValue()
{
    calcMeans();
    m_sdOfMeans = StdDevOf(m_means);
    return m_sdOfMeans;
}

void TEV班均序列::Reset()
{
    TEVItem::Reset();
    m_means.clear();
    m_sdOfMeans = 0.0;
    m_adOfMeans = 0.0;
}

void TEV班均序列::DoSetArrayLengthByTrackCount()
{
    TEVItem::DoSetArrayLengthByTrackCount();
    m_means.clear();
}

double TEV班均序列::GetMaxDValueOfSettled各班均值Array()
{
    calcMeans();
    if (m_means.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(m_means.begin(), m_means.end());
    return *hi - *lo;
}

double TEV班均序列::GetMaxDValueOfSettled各班积值Array() const
{
    if (m_values.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
    return *hi - *lo;
}

double TEV班均序列::GetADOfSettled各班均值Array()
{
    calcMeans();
    m_adOfMeans = MeanAbsDevOf(m_means);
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
    return m_inst->CKBook().Maverage班均SD();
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
        return {true, true, item->Mark()};
    return {true, false, 0.0};
}

// ---- TEV班积序列 ----------------------------------------------------------------------

double TEV班积序列::GetKeyValue()
{
    return StdDevOf(m_values);
}

void TEV班积序列::Reset()
{
    TEVItem::Reset();
    m_settledWeight = 0.0;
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
    const double r = ratioToSide();
    if (m_inst->PVStyle() == pvs计数)
        return countTolerance() / r;
    const double k = m_mexpara->Index() + 1;
    const double rk = r / k;
    return countTolerance() / (rk * rk * rk * rk) / 10.0;
}

EVContribution TEVMexpara::contributionOf(const TStudent &student) const
{
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mexpara->MSubject()->Index())].MarkItem;
    if (!item)
        return {};
    if (!item->InMexpara(m_mexpara))
        return {true, false, 0.0};
    if (m_inst->PVStyle() == pvs计数)
        return {true, true, 1.0};
    // By target value the weight is the mark's distance from the average in units of the
    // segment's mean distance; a segment centred on the average (mean distance 0) weighs
    // its students by count instead of dividing by zero.
    const double avg = m_mexpara->MextremeAVG();
    return {true, true, avg != 0.0 ? item->Mextreme() / avg : 1.0};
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
        return {true, true, 1.0};
    return {true, false, 0.0};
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

double TEVSan::GetKeyValue()
{
    const double sd = TEV班积序列::GetKeyValue();
    if (sd != 0.0 && !m_values.empty()) {
        const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
        if (*hi - *lo < 2.0)
            return 0.0;
    }
    return sd;
}

EVContribution TEVSan::contributionOf(const TStudent &student) const
{
    if (student.AgreeOf(m_san))
        return {true, true, 1.0};
    return {true, false, 0.0};
}

} // namespace fb
