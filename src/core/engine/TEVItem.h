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
// This file holds the base every item derives from; each family of items has its own file:
//     engine/TEVWishMeet.h    TEVWishMeet — wish students outside their preset class;
//     engine/TEVClassMeans.h  TEV班均序列 — class means of a value per student: TEVMaverage
//                             (a mark subject's marks) and TEVMspread (how widely they spread
//                             within each class), both on the per-subject base SubjectClassMeans;
//     engine/TEVClassSums.h   TEV班积序列 — per-class accumulations of a weight: TEVMexpara (an
//                             extreme-mark segment's students), TEVDivisionItem (a division
//                             value's students), TEVSan (an exclusion group's members).
// An item's behaviour comes from its class alone (virtual functions); kind() only names
// the aim, for reports.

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

// The book's running tally of the students it counts with the default contribution of the
// items that take such students by tally (TEVItem::defaultIsCountOnly): per class, and how
// many of them were settles. An item following the tally takes the difference since it last
// looked whenever its counts are read.
struct DefaultTally {
    std::vector<int> perClass;
    int settled = 0;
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
    int Settled涉评人数() const noexcept
    {
        return m_settledInvolved + (m_tally ? m_tally->settled - m_taken.settled : 0);
    }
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
    // The contribution of a student with no particular figure here (most students): counted,
    // adding nothing to its class.
    virtual EVContribution defaultContribution() const noexcept { return {true, false, 0}; }
    // The only students whose contribution may differ from the default, where the item
    // knows them (a group's members); null when any student may. Saves asking every student
    // of a large intake about every small group.
    virtual const TStudentList *studentsOfNote() const noexcept { return nullptr; }
    // Whether a student with the default contribution changes nothing but its class's count
    // and the settled count: the book may then count such students by a tally of its own.
    virtual bool defaultIsCountOnly() const noexcept { return false; }
    // Whether applying `c` can change the key value (and so the item's evaluation): here
    // only a student adding a weight.
    virtual bool changesKey(const EVContribution &c) const noexcept { return c.involved && c.weighted; }
    // The key is taken over class means (TEV班均序列), not over per-class accumulations.
    virtual bool isClassMeans() const noexcept { return false; }

    // ---- used by the book -------------------------------------------------------------
    // Figure arithmetic; `c` must be involved.
    virtual void applyIn(int ban, const EVContribution &c) = 0;
    virtual void applyOut(int ban, const EVContribution &c) = 0;
    // One more settled student, then as applyIn.
    virtual void applySettle(int ban, const EVContribution &c);
    // Student a (contribution ca) left class banA for banB and b (cb) left banB for banA; a
    // contribution not involved is left out. Here the four steps of a real exchange: both out
    // of their classes, then each into the other's.
    virtual void applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB);
    // Recounts the key's entries and their sums from the per-class figures, and PC0.
    void refreshFigures();
    // 相对偏差 and Evaluation from the running sums and the PC0 of the last refresh.
    void evaluateFromSums();

    // Per-class student counts. Reading them takes the book's tally into them, so two threads
    // must not read one item at the same time.
    const std::vector<int> &Settled各班涉评人数Array() const
    {
        takeTally();
        return m_counts;
    }

protected:
    TEVItem(TInst *inst, Kind kind);
    int trackCount() const;
    // The key from the running sums (constant time).
    virtual double keyFromSums() const;
    // m_entries from the per-class figures (refreshFigures forms their sums).
    virtual void recountEntries() = 0;
    // Standard deviation of the key's entries from their sums.
    double sdFromSums() const;
    std::vector<double> valuesAsDouble() const;
    // What an exchange of two counted students moves between their classes: b's value less a's.
    static EVUnits exchangeDelta(const EVContribution &ca, const EVContribution &cb) noexcept
    {
        return (cb.weighted ? cb.value : 0) - (ca.weighted ? ca.value : 0);
    }
    // Sets one class's entry, keeping Σ entries and Σ entries² exact.
    void setEntry(int ban, EVUnits value)
    {
        EVUnits &entry = m_entries[std::size_t(ban)];
        m_sum += value - entry;
        m_sumSq += EVWide(value - entry) * (value + entry);
        entry = value;
    }

    TInst *m_inst;
    Kind m_kind;
    int m_bookIndex = -1;
    // With a tally followed, the true figures are these plus the tally's gain since m_taken.
    mutable int m_settledInvolved = 0;
    double m_relativeDeviation = 0.0;
    double m_evaluation = 0.0;
    double m_pc0 = 1.0;             // as of the last refresh
    double m_invPc0 = 1.0;          // 1 / m_pc0
    double m_sdScale = 0.0;         // 1 / (classes × units per mark)
    mutable std::vector<int> m_counts;  // per class
    std::vector<EVUnits> m_values;  // per class: sum of values (班均) or accumulated weight (班积)
    // The key is the SD of these entries: the class means (班均) or m_values (班积); the wish
    // item, whose key is a share of students, leaves them at 0.
    std::vector<EVUnits> m_entries;
    EVUnits m_sum = 0;   // Σ entries
    EVWide m_sumSq = 0;  // Σ entries²

private:
    friend class TEVBook;  // sets m_bookIndex, has the items follow its tally

    // Adds what the followed tally gained since the item last looked to its own counts.
    // Throws when the tally does not have one entry per class.
    void takeTally() const;
    // Follows `tally` (null: none) from its current state on; the old tally must be taken.
    void followTally(const DefaultTally *tally);
    // Takes back one settle with the default contribution in `ban`: the tally counted a
    // student whose own contribution the book applies instead.
    void unsettleDefault(int ban);

    const DefaultTally *m_tally = nullptr;  // the book's, non-owning
    mutable DefaultTally m_taken;           // the tally as the item last took it
};

} // namespace fb
