#include "engine/EVAttainable.h"

#include "engine/TEVItem.h"
#include "model/TInst.h"

#include <algorithm>
#include <cmath>

namespace fb {

double leastCountSD(int classes, long long students)
{
    if (classes <= 0)
        return 0.0;
    const long long r = ((students % classes) + classes) % classes;
    return std::sqrt(double(r) * double(classes - r)) / classes;
}

bool TEV班积序列::countsWholeStudents() const
{
    // Segments by target value weigh their members unequally: no whole-student floor there.
    return m_kind == Kind::DivisionItem || (m_kind == Kind::Mexpara && m_inst->PVStyle() == pvs计数);
}

double TEV班积序列::keyFromSums() const
{
    const double sd = sdFromSums();
    if (!countsWholeStudents() || sd == 0.0)
        return sd;
    const EVUnits unit = toEVUnits(1.0);
    return std::max(0.0, sd - leastCountSD(int(m_entries.size()), m_sum / unit));
}

} // namespace fb
