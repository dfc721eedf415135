#pragma once
// The per-class accumulation items: each counted student adds a weight to its class, and
// the key is the standard deviation of the classes' accumulated weights. A student adding no
// weight (most students) only changes its class's count, never the key.
//
//     TEV班积序列 (per-class accumulations of a weight)
//       ├ TEVMexpara — an extreme-mark segment's students (by count, or by target value)
//       ├ TEVDivisionItem — the students of one value of a division subject
//       └ TEVSan — the members of one exclusion group

#include "engine/TEVItem.h"

namespace fb {

class TEV班积序列 : public TEVItem {
public:
    double Settled积数() const noexcept { return fromEVUnits(m_settledWeight); }
    std::vector<double> Settled各班积数Array() const { return valuesAsDouble(); }

    virtual double GetMemberCount() const = 0;
    virtual double GetCKBase() const = 0;
    void Reset() override;

    // The default student adds no weight: only its class's count moves.
    bool defaultIsCountOnly() const noexcept override { return true; }
    void applyIn(int ban, const EVContribution &c) override;
    void applyOut(int ban, const EVContribution &c) override;
    // Also adds the student's weight to Settled积数.
    void applySettle(int ban, const EVContribution &c) override;
    // Both counted: the class counts stay and each class's weight changes by the difference.
    // The figures are exact integers, so this equals the four single steps.
    void applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB) override;

protected:
    TEV班积序列(TInst *inst, Kind kind) : TEVItem(inst, kind) {}
    // (members / TrackCount / base + 1) × 0.125: the tolerated SD grows by 0.125 for every
    // `base` students expected per class.
    double countTolerance() const;
    void recountEntries() override { m_entries = m_values; }

private:
    EVUnits m_settledWeight = 0;
};

class TEVMexpara final : public TEV班积序列 {
public:
    TEVMexpara(TInst *inst, TMexpara *mexpara) : TEV班积序列(inst, Kind::Mexpara), m_mexpara(mexpara) {}
    TMexpara *Mexpara() const noexcept { return m_mexpara; }
    TMSubject *MSubject() const;
    TMextremeKind MextremeKind() const;
    TMextremeSide *MextremeSide() const;

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override;
    double GetMemberCount() const override;
    double GetCKBase() const override;
    EVContribution contributionOf(const TStudent &student) const override;
    // The weight of a student with mark item `item` inside the segment: 1 by count; by
    // target value the mark's distance from the average over the segment's mean distance
    // (1 when that mean distance is 0, bounded by ±10⁶).
    double weightOf(const TMarkItem &item) const;

    // The segment's mean distance from the average over the side's. Where that is not a
    // positive finite number (a side without students, or a segment reaching across the
    // average) the segment is taken as typical of its side: 1.
    double ratioToSide() const;

private:
    TMexpara *m_mexpara;
};

class TEVDivisionItem final : public TEV班积序列 {
public:
    TEVDivisionItem(TInst *inst, TDivisionItem *divisionItem)
        : TEV班积序列(inst, Kind::DivisionItem), m_item(divisionItem)
    {
    }
    TDSubject *DSubject() const;
    TDivisionItem *DivisionItem() const noexcept { return m_item; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override { return countTolerance(); }
    double GetMemberCount() const override;
    double GetCKBase() const override;
    EVContribution contributionOf(const TStudent &student) const override;

private:
    TDivisionItem *m_item;
};

class TEVSan final : public TEV班积序列 {
public:
    TEVSan(TInst *inst, TSan *san) : TEV班积序列(inst, Kind::San), m_san(san) {}
    TSan *San() const noexcept { return m_san; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override { return countTolerance(); }
    double GetMemberCount() const override;
    double GetCKBase() const override;
    EVContribution contributionOf(const TStudent &student) const override;
    const TStudentList *studentsOfNote() const noexcept override;

protected:
    // As the SD of the member counts, but 0 once the counts differ by less than 2: members
    // spread as evenly as whole students allow.
    double keyFromSums() const override;

private:
    TSan *m_san;
};

} // namespace fb
