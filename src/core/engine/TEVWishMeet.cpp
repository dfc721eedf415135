/*
 * Scores wish students by the share settled outside their preset class, updated on each move
 * instead of being derived from class entries.
 */
#include "engine/TEVWishMeet.h"

#include "engine/TPC0EBook.h"
#include "model/TInst.h"
#include "model/TStudent.h"

namespace fb {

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
    // Turns the 1-based class number into the 0-based index that move compares with.
    return {true, true, EVUnits(student.WantBanSN1() - 1)};
}

void TEVWishMeet::move(int ban, const EVContribution &c, int sign)
{
    // Moves into or out of the preset class change nothing.
    if (ban != c.value)
        m_disappointed += sign;
    // With 3 of 12 settled wish students outside their class the rate is 0.25.
    m_rate = m_settledInvolved > 0 ? double(m_disappointed) / m_settledInvolved : 0.0;
}

} // namespace fb
