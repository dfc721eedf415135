#pragma once
// The items of the evaluation book. Each item scores one aim of a division against a
// tolerance: key value 0 is perfect and scores 1; a key value equal to PC0 (tolerance ÷
// weight) scores 0; larger deviations score below 0 without bound:
//     相对偏差 = key value / PC0,   Evaluation = 1 − 相对偏差³.
//
// Items keep per-class figures (one entry per class, indexed by the class's 0-based index)
// that the book updates whenever a student is settled in, moved into or moved out of a
// class. What a student adds is its contribution (EVContribution): whether the item counts
// the student at all, and the value or weight it adds to its class.
//
// Exact figures. Values are kept as integers in units of 2⁻²⁰ of a mark (or of a weight),
// so sums are exact: a student moved out and back in leaves every figure exactly as it
// was, and the running sums of the key's entries (Σx, Σx²) always equal a recount. A key
// value is the population standard deviation √(n·Σx² − (Σx)²) / n of those entries,
// computed from the sums in constant time — or after recounting them from the per-class
// figures (refreshFigures), which gives the very same number. The quantisation (under 10⁻⁶
// of a mark) is far below any difference a division could show.
//
// Item kinds: TEVWishMeet (wish students outside their preset class), TEVMaverage (class
// means of a mark subject), TEVMexpara (an extreme-mark segment's students per class),
// TEVDivisionItem (a division value's students per class), TEVSan (an exclusion group's
// members per class).

#include "model/Enums.h"
#include "model/Forward.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace fb {

// Fixed-point units of the evaluation figures.
using EVUnits = std::int64_t;
__extension__ typedef __int128 EVWide;
inline constexpr double kEVUnitsPerMark = 1048576.0;  // 2^20
// Nearest whole number of units, halves away from zero (inline: this runs on every move).
inline EVUnits roundToEVUnits(double units)
{
    return EVUnits(units + (units < 0.0 ? -0.5 : 0.5));
}
inline EVUnits toEVUnits(double value)
{
    return roundToEVUnits(value * kEVUnitsPerMark);
}
inline double fromEVUnits(EVUnits units)
{
    return double(units) / kEVUnitsPerMark;
}

// How one student enters one item's figures.
struct EVContribution {
    bool involved = false;  // the item is told about the student's moves (class counts)
    bool weighted = false;  // the student adds `value` to its class's figure
    // The value or weight added, in EVUnits; for the wish item, the preset class's 0-based index.
    EVUnits value = 0;
    bool operator==(const EVContribution &) const = default;
};

class TEVItem {
public:
    enum class Kind : std::uint8_t { WishMeet, Maverage, Mexpara, DivisionItem, San, Mspread };

    virtual ~TEVItem() = default;
    TEVItem(const TEVItem &) = delete;
    TEVItem &operator=(const TEVItem &) = delete;

    Kind kind() const noexcept { return m_kind; }
    TInst *Inst() const noexcept { return m_inst; }
    // Position in the book's Items.
    int bookIndex() const noexcept { return m_bookIndex; }
    // Settle notifications received since the last reset; an item counts in the book's
    // evaluation only when this is above 0.
    int Settled涉评人数() const noexcept { return m_settledInvolved; }
    double 相对偏差() const noexcept { return m_relativeDeviation; }
    double Evaluation() const noexcept { return m_evaluation; }
    // GetCK / GetPC0E; throws when that is not a positive finite number.
    double PC0() const;

    virtual int GetNOSInvolved() const = 0;
    virtual double GetPC0E() const = 0;
    virtual double GetCK() const = 0;
    // The current deviation, from freshly recounted figures.
    virtual double GetKeyValue();
    virtual void DoOnMove涉评StudentInToBan(const TStudent &student, int banIndex);
    virtual void DoOnMove涉评StudentOutFromBan(const TStudent &student, int banIndex);
    virtual void DoOnSettle涉评StudentToBan(const TStudent &student, int banIndex);
    virtual bool IsEnabled() const { return true; }
    virtual void Reset();
    // Resizes and zeroes the per-class figures to the task's track count.
    virtual void DoSetArrayLengthByTrackCount();

    // 相对偏差 and Evaluation, from recounted figures and a fresh PC0.
    void CalcEvaluation();

    // The student's contribution, read from the task model.
    virtual EVContribution contributionOf(const TStudent &student) const = 0;
    // The contribution of a student with no particular figure here (most students).
    EVContribution defaultContribution() const noexcept
    {
        return m_kind == Kind::WishMeet ? EVContribution{} : EVContribution{true, false, 0};
    }
    // Whether applying `c` can change the key value (and so the item's evaluation).
    bool changesKey(const EVContribution &c) const noexcept
    {
        return c.involved && (c.weighted || isClassMeans() || m_kind == Kind::WishMeet);
    }
    // The key is taken over class means (TEV班均序列), not over per-class accumulations.
    bool isClassMeans() const noexcept { return m_kind == Kind::Maverage || m_kind == Kind::Mspread; }

    // ---- used by the book -------------------------------------------------------------
    // Figure arithmetic; `c` must be involved.
    void applyIn(int ban, const EVContribution &c);
    void applyOut(int ban, const EVContribution &c);
    void applySettle(int ban, const EVContribution &c);
    // Adds `delta` to the class's value, its count unchanged (not for the wish item).
    void applyDelta(int ban, EVUnits delta);
    // Recounts the key's entries and their sums from the per-class figures, and PC0.
    void refreshFigures();
    // 相对偏差 and Evaluation from the running sums and the PC0 of the last refresh.
    void evaluateFromSums();

    // Per-class student counts.
    const std::vector<int> &Settled各班涉评人数Array() const noexcept { return m_counts; }

protected:
    TEVItem(TInst *inst, Kind kind);
    int trackCount() const;
    // The key from the running sums (constant time).
    virtual double keyFromSums() const;
    // Standard deviation of the key's entries from their sums.
    double sdFromSums() const;
    std::vector<double> valuesAsDouble() const;

    TInst *m_inst;
    Kind m_kind;
    int m_bookIndex = -1;
    int m_settledInvolved = 0;
    double m_relativeDeviation = 0.0;
    double m_evaluation = 0.0;
    double m_pc0 = 1.0;             // as of the last refresh
    double m_invPc0 = 1.0;          // 1 / m_pc0
    double m_sdScale = 0.0;         // 1 / (classes × units per mark)
    std::vector<int> m_counts;      // per class
    std::vector<EVUnits> m_values;  // per class: sum of values (班均) or accumulated weight (班积)
    // The key is the SD of these entries: the class means (班均) or m_values (班积).
    std::vector<EVUnits> m_entries;
    EVUnits m_sum = 0;   // Σ entries
    EVWide m_sumSq = 0;  // Σ entries²

private:
    friend class TEVBook;
    void setEntry(int ban, EVUnits value)
    {
        EVUnits &entry = m_entries[std::size_t(ban)];
        m_sum += value - entry;
        m_sumSq += EVWide(value - entry) * (value + entry);
        entry = value;
    }
    void wishMove(int ban, const EVContribution &c, int sign);
};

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

protected:
    double keyFromSums() const override { return m_rate; }

private:
    friend class TEVItem;
    int m_disappointed = 0;
    double m_rate = 0.0;
};

// Class means of a value per student (TEVMaverage).
class TEV班均序列 : public TEVItem {
public:
    std::vector<double> Settled各班积值Array() const { return valuesAsDouble(); }
    // The class means the key is taken over. A class with no counted student takes the
    // stand-in (see classMeanStandIn), never a division by zero.
    std::vector<double> Settled各班均值Array() const;
    double SDOfSettled各班均值Array() const noexcept { return m_sdOfMeans; }
    double ADOfSettled各班均值Array() const noexcept { return m_adOfMeans; }

    // SD of the class means (also stored in SDOfSettled各班均值Array).
    double GetKeyValue() override;

    // Largest minus smallest class mean / class sum (0 without classes).
    double GetMaxDValueOfSettled各班均值Array();
    double GetMaxDValueOfSettled各班积值Array() const;
    // Stores and returns the mean absolute deviation of the class means.
    double GetADOfSettled各班均值Array();

protected:
    TEV班均序列(TInst *inst, Kind kind) : TEVItem(inst, kind) {}
    // The mean a class without any counted student is taken to have.
    virtual double classMeanStandIn() const = 0;

private:
    friend class TEVItem;
    double m_sdOfMeans = 0.0;
    double m_adOfMeans = 0.0;
};

class TEVMaverage final : public TEV班均序列 {
public:
    TEVMaverage(TInst *inst, TMSubject *mSubject);
    TMSubject *MSubject() const noexcept { return m_mSubject; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override;
    EVContribution contributionOf(const TStudent &student) const override;

protected:
    // A class holding no student with a mark in the subject counts as meeting the subject
    // average: it neither helps nor hurts the balance until such a student arrives.
    double classMeanStandIn() const override;

private:
    TMSubject *m_mSubject;
};

// How evenly a mark subject's marks spread within each class: the class means of the
// squared standardised distance from the subject average ((mark − average) / SD)², whose
// class mean is the class's own variance around the average in units of the subject's. Equal
// class means of it give classes of equally wide mixes; standardising makes one tolerance fit
// every subject.
class TEVMspread final : public TEV班均序列 {
public:
    TEVMspread(TInst *inst, TMSubject *mSubject);
    TMSubject *MSubject() const noexcept { return m_mSubject; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override;
    EVContribution contributionOf(const TStudent &student) const override;

protected:
    // A class without a marked student counts as having the subject's own spread (1).
    double classMeanStandIn() const override;

private:
    TMSubject *m_mSubject;
};

// Per-class accumulations of a weight (segments, division values, groups).
class TEV班积序列 : public TEVItem {
public:
    double Settled积数() const noexcept { return fromEVUnits(m_settledWeight); }
    std::vector<double> Settled各班积数Array() const { return valuesAsDouble(); }

    virtual double GetMemberCount() const = 0;
    virtual double GetCKBase() const = 0;
    void Reset() override;

protected:
    TEV班积序列(TInst *inst, Kind kind) : TEVItem(inst, kind) {}
    // (members / TrackCount / base + 1) × 0.125: the tolerated SD grows by 0.125 for every
    // `base` students expected per class.
    double countTolerance() const;

private:
    friend class TEVItem;
    EVUnits m_settledWeight = 0;
};

class TEVMexpara final : public TEV班积序列 {
public:
    TEVMexpara(TInst *inst, TMexpara *mexpara);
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
    TEVDivisionItem(TInst *inst, TDivisionItem *divisionItem);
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
    TEVSan(TInst *inst, TSan *san);
    TSan *San() const noexcept { return m_san; }

    int GetNOSInvolved() const override;
    double GetPC0E() const override;
    double GetCK() const override { return countTolerance(); }
    double GetMemberCount() const override;
    double GetCKBase() const override;
    EVContribution contributionOf(const TStudent &student) const override;

protected:
    // As the SD of the member counts, but 0 once the counts differ by less than 2: members
    // spread as evenly as whole students allow.
    double keyFromSums() const override;

private:
    TSan *m_san;
};

} // namespace fb
