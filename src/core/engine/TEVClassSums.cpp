#include "engine/TEVClassSums.h"

#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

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

void TEV班积序列::applyIn(int ban, const EVContribution &c)
{
    ++m_counts[std::size_t(ban)];
    if (c.weighted) {
        m_values[std::size_t(ban)] += c.value;
        setEntry(ban, m_values[std::size_t(ban)]);
    }
}

void TEV班积序列::applyOut(int ban, const EVContribution &c)
{
    --m_counts[std::size_t(ban)];
    if (c.weighted) {
        m_values[std::size_t(ban)] -= c.value;
        setEntry(ban, m_values[std::size_t(ban)]);
    }
}

void TEV班积序列::applySettle(int ban, const EVContribution &c)
{
    if (c.weighted)
        m_settledWeight += c.value;
    TEVItem::applySettle(ban, c);
}

void TEV班积序列::applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB)
{
    if (!ca.involved || !cb.involved) {
        TEVItem::applyExchange(ca, banA, cb, banB);
        return;
    }
    const EVUnits delta = exchangeDelta(ca, cb);
    m_values[std::size_t(banA)] += delta;
    setEntry(banA, m_values[std::size_t(banA)]);
    m_values[std::size_t(banB)] -= delta;
    setEntry(banB, m_values[std::size_t(banB)]);
}

// ---- TEVMexpara ---------------------------------------------------------------------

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

const TStudentList *TEVSan::studentsOfNote() const noexcept
{
    return &m_san->Members();
}

} // namespace fb
