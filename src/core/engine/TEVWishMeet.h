#pragma once
// The wish item: the share of wish students (bwkWish) settled outside their preset class,
// Settled失望率 = Settled失望人数 ÷ Settled涉评人数 (0 before any wish student is settled).
// Its key is that share itself, not a spread over the classes. A wish student's
// contribution carries its preset class; every other student is not involved.

#include "engine/TEVItem.h"

namespace fb {

class TEVWishMeet final : public TEVItem {
public:
    explicit TEVWishMeet(TInst *inst) : TEVItem(inst, Kind::WishMeet) {}

    int Settled失望人数() const noexcept { return m_disappointed; }
    double Settled失望率() const noexcept { return m_rate; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override;
    double GetKeyValue() override { return m_rate; }
    void Reset() override;
    EVContribution contributionOf(const TStudent &student) const override;
    EVContribution defaultContribution() const noexcept override { return {}; }
    // Every move of a wish student may change the share.
    bool changesKey(const EVContribution &c) const noexcept override { return c.involved; }

    void applyIn(int ban, const EVContribution &c) override { move(ban, c, +1); }
    void applyOut(int ban, const EVContribution &c) override { move(ban, c, -1); }

protected:
    double keyFromSums() const override { return m_rate; }
    void recountEntries() override {}

private:
    void move(int ban, const EVContribution &c, int sign);

    int m_disappointed = 0;
    double m_rate = 0.0;
};

} // namespace fb
