#include "engine/TEVClassMeans.h"

#include "engine/TPC0EBook.h"
#include "model/Numeric.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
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

// Students per class the spread tolerance is given for.
constexpr double kSpreadClassSize = 100.0;

} // namespace

// ---- TEV班均序列 ----------------------------------------------------------------------

EVUnits TEV班均序列::meanOf(int ban) const
{
    const int n = m_counts[std::size_t(ban)];
    return n > 0 ? roundedQuotient(m_values[std::size_t(ban)], n) : toEVUnits(classMeanStandIn());
}

void TEV班均序列::applyIn(int ban, const EVContribution &c)
{
    ++m_counts[std::size_t(ban)];
    if (c.weighted)
        m_values[std::size_t(ban)] += c.value;
    setEntry(ban, meanOf(ban));
}

void TEV班均序列::applyOut(int ban, const EVContribution &c)
{
    --m_counts[std::size_t(ban)];
    if (c.weighted)
        m_values[std::size_t(ban)] -= c.value;
    setEntry(ban, meanOf(ban));
}

void TEV班均序列::applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB)
{
    if (!ca.involved || !cb.involved) {
        TEVItem::applyExchange(ca, banA, cb, banB);
        return;
    }
    const EVUnits delta = exchangeDelta(ca, cb);
    m_values[std::size_t(banA)] += delta;
    setEntry(banA, meanOf(banA));
    m_values[std::size_t(banB)] -= delta;
    setEntry(banB, meanOf(banB));
}

void TEV班均序列::recountEntries()
{
    const EVUnits standIn = toEVUnits(classMeanStandIn());
    for (std::size_t c = 0; c < m_counts.size(); ++c)
        m_entries[c] = m_counts[c] > 0 ? roundedQuotient(m_values[c], m_counts[c]) : standIn;
}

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

// ---- SubjectClassMeans --------------------------------------------------------------

int SubjectClassMeans::GetNOSInvolved() const
{
    return m_mSubject->NOS();
}

EVContribution SubjectClassMeans::contributionOf(const TStudent &student) const
{
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mSubject->Index())].MarkItem;
    if (!item)
        return {};
    return contributionOfMark(*item);
}

// ---- TEVMaverage --------------------------------------------------------------------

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

EVContribution TEVMaverage::contributionOfMark(const TMarkItem &item) const
{
    if (item.Mark() != 0.0)
        return {true, true, toEVUnits(item.Mark())};
    return {true, false, 0};
}

// ---- TEVMspread ---------------------------------------------------------------------

double TEVMspread::GetPC0E() const
{
    return m_inst->Settings().PC0E_Mspread;
}

double TEVMspread::GetCK() const
{
    // The tolerance is meant for classes of 100 students and grows as the cube root of
    // 100 ÷ students per class: the fewer students a class has, the more its mix hangs on
    // single strong or weak students, and held to the same figure the spreads would crowd
    // out the means.
    const int classes = trackCount();
    const double perClass = classes > 0 ? double(GetNOSInvolved()) / classes : 0.0;
    const double scale = perClass > 0.0 ? std::cbrt(kSpreadClassSize / perClass) : 1.0;
    return m_inst->CKBook().Mspread班SD() * scale;
}

double TEVMspread::classMeanStandIn() const
{
    return m_mSubject->MarkSd() > 0.0 ? 1.0 : 0.0;
}

EVContribution TEVMspread::contributionOfMark(const TMarkItem &item) const
{
    const double sd = m_mSubject->MarkSd();
    const double z = sd > 0.0 ? item.Mextreme() / sd : 0.0;
    return {true, true, toEVUnits(z * z)};
}

} // namespace fb
