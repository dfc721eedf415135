#pragma once
// The automatic segmenters (tentative schemes) of one side of a mark subject. Both walk the
// side's mark items from the extreme towards the average, take them in whole (a mark's tied
// students are never split) and cut nested segments — the first N₁ students, then the first
// N₂ > N₁, … — each written as a definition "前N人" (high side) or "后N人" (low side) whose
// interval runs from the first taken mark (rank) to the last, both bounds included.
//
//  - TTentativeScheme计数 (by count, for tasks balancing by count): a segment ends as soon
//    as it holds a whole number of students per class — or, with many classes, so nearly
//    one that the SD of the per-class counts can stay within 0.125 — and at least as many
//    per class as any class has forced students among them. What is left at the end, short
//    of that, stays uncovered.
//  - TTentativeScheme拟值 (by target value, "超强逐点均衡"): deals the students into trial
//    classes — forced ones into their preset class, the others each into a class with the
//    smallest accumulated share (a mark's distance from the average over the side's mean
//    distance), drawn at random among equals — and ends a segment where the spread of the
//    trial classes' shares is smallest once every class has received something. It covers
//    the whole side.
//
// A scheme is made, asked for its definitions once, and dropped. It reads the task and
// changes nothing in it. A forced student whose preset class the task does not have is
// treated as free (the division run refuses such a task anyway).
//
// autoMexparaInfos picks the scheme by the task's PVStyle: it is what the new-task wizard,
// the segment dialogs and the command line call.

#include "common/Result.h"
#include "engine/TEVItem.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/TMexpara.h"
#include "model/TStudentList.h"

#include <deque>
#include <functional>
#include <vector>

namespace fb {

// Ok when segments can be cut on the side: the task has classes and the side has students.
// Otherwise the message says which (a side without students has no mean distance, and its
// shares would divide by zero).
Status checkSegmentable(const TMextremeSide &side);

// What the two schemes share: the side, the items not yet taken and those taken so far.
class TTentativeScheme {
public:
    TTentativeScheme(const TTentativeScheme &) = delete;
    TTentativeScheme &operator=(const TTentativeScheme &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    TMextremeKind MextremeKind() const noexcept { return m_kind; }
    TMextremeSide *MextremeSide() const noexcept { return m_side; }
    // Mark items of the side not taken yet, the next one first (non-owning).
    const std::deque<TMarkItem *> &UneatenMarkItems() const noexcept { return m_uneaten; }
    // Mark items taken so far, in the order taken (non-owning).
    const std::vector<TMarkItem *> &InMarkItems() const noexcept { return m_in; }
    // Their tied students, item by item.
    const TStudentList &InStudents() const noexcept { return m_inStudents; }

    // Appends the generated definitions to `infos`, nearest the extreme first. Fails,
    // appending nothing, where checkSegmentable fails.
    Status GetMexparaInfos(std::vector<TMexparaInfo> &infos);

protected:
    // Throws "TTentativeScheme.Create" for the side me0.
    explicit TTentativeScheme(TMextremeSide &side);
    virtual ~TTentativeScheme() = default;

    // Takes the next segment's items and appends its definition; false when there is none.
    virtual bool TryBuildBatch(std::vector<TMexparaInfo> &infos) = 0;

    // The 0-based class a student is forced into, or −1 when it is free here.
    int forcedBanOf(const TStudent &student) const;
    // Moves the next uneaten item to the end of the taken ones (with its students).
    TMarkItem *takeNext();
    // Moves the last taken item back to the front of the uneaten ones.
    TMarkItem *giveBackLast();
    // The definition of the segment taken so far (GenMexparaInfo).
    TMexparaInfo GenMexparaInfo() const;

    TInst *m_inst;
    TMSubject *m_mSubject;
    TMextremeKind m_kind;
    TMextremeSide *m_side;
    int m_trackCount;
    std::deque<TMarkItem *> m_uneaten;
    std::vector<TMarkItem *> m_in;
    TStudentList m_inStudents;
};

class TTentativeScheme计数 final : public TTentativeScheme {
public:
    // Throws "TTentativeScheme.Create" for the side me0.
    explicit TTentativeScheme计数(TMextremeSide &side);

    // Per class, the number of taken forced students preset to it.
    const std::vector<int> &ArrayForcedNOSs() const noexcept { return m_forcedNOSs; }

private:
    void BringMarkItemIn();
    bool IsOk() const;
    bool TryBuildBatch(std::vector<TMexparaInfo> &infos) override;

    std::vector<int> m_forcedNOSs;
};

class TTentativeScheme拟值 final : public TTentativeScheme {
public:
    // One trial class. Shares are held exactly, in units of 2⁻²⁰ (as the evaluation book
    // holds its figures), so taking a student out leaves the sum exactly as it was.
    struct TBan {
        int Count = 0;        // students dealt here
        int ForcedCount = 0;  // of which forced
        EVUnits Sum = 0;      // 积数SUM in units
        double 积数SUM() const { return fromEVUnits(Sum); }
    };
    enum TSdTrend { sdUp, sdDown, sdPlane };
    enum TFirstEnd { fstEndUp, fstEndDown, fstIsZero };

    // Every random choice draws from `random`, which must outlive the scheme. Throws
    // "TTentativeScheme.Create" for the side me0.
    TTentativeScheme拟值(TMextremeSide &side, RandomSource &random);

    const std::vector<TBan> &ArrayBans() const noexcept { return m_bans; }
    int ForcedCount() const noexcept { return m_forcedCount; }
    double 积数SUM() const;
    // Standard deviation (population form) of the trial classes' 积数SUM.
    double Sd() const;
    // The trial class a student has been dealt into, −1 when it is not dealt.
    int TrialBanOf(const TStudent &student) const;

private:
    EVUnits shareOf(const TMarkItem &item) const;
    void SettleOneToBan(const TStudent &student, bool forced, int ban, EVUnits share);
    void CancelOneFromBan(const TStudent &student);
    void settleForced(const TMarkItem &item);
    void settleFree(const TMarkItem &item);
    void cancelForced(const TMarkItem &item);
    void cancelFree(const TMarkItem &item);
    bool hasForced(const TMarkItem &item) const;
    // Takes every taken item's free students out and deals them again, first item first.
    void redealFree();
    // n × Σx² − (Σx)² over the trial classes' sums: n² times their variance, exactly.
    EVWide spreadNumerator() const;
    EVUnits minSum() const;
    EVUnits maxSum() const;

    TSdTrend DoTryStepwise();
    void CancelTryStepwise();
    bool TryFirst(TFirstEnd &sdt);
    void TryBestAfterFirst();
    bool TryBuildBatch(std::vector<TMexparaInfo> &infos) override;

    RandomSource &m_random;
    std::vector<TBan> m_bans;
    std::vector<int> m_banOf;  // per student index: trial class, −1 when not dealt
    int m_forcedCount = 0;
    EVUnits m_sum = 0;
    EVWide m_spread = 0;  // spreadNumerator() as of the last step
    std::vector<int> m_minBans;
};

// The segments to give `side` by the task's PVStyle: the count scheme for 计数, the
// target-value scheme (drawing from `random`) for 拟值. Fails where checkSegmentable fails.
Result<std::vector<TMexparaInfo>> autoMexparaInfos(TMextremeSide &side, RandomSource &random);

// autoMexparaInfos in the shape NewTaskBuilder::setMexparaGenerator takes; a side that
// cannot be segmented gets no segments. `random` must outlive the returned function.
std::function<std::vector<TMexparaInfo>(TMextremeSide &)> autoMexparaGenerator(RandomSource &random);

} // namespace fb
