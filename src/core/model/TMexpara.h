#pragma once
// Extreme-mark parameters: a segment of marks on the high or the low side of one mark
// subject (for example the top 20 by rank, or every mark from 95 up). A parameter gathers
// the subject's mark items inside its interval, with their tied students; the evaluation
// book spreads those students evenly over the classes.

#include "model/Enums.h"
#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TStudentList.h"

#include <QString>

#include <memory>
#include <vector>

namespace fb {

class TMexparasPlan;

// A segment's interval. "Left" is the end nearer the extreme (the higher mark on the high
// side, the lower mark on the low side, the smaller rank on either side), "Right" the end
// towards the average. Only the marks, ranks and the two Included flags decide membership;
// the other flags are kept for editing and titles.
struct TMPInterval {
    bool LeftLimited = false;
    double LeftMark = -1.0;
    bool LeftMarkDecided = false;
    int LeftOrder = -1;
    bool LeftOrderDecided = false;
    bool LeftIncluded = true;
    bool RightLimited = false;
    double RightMark = -1.0;
    bool RightMarkDecided = false;
    int RightOrder = -1;
    bool RightOrderDecided = false;
    bool RightIncluded = true;
    bool operator==(const TMPInterval &) const = default;

    // Interval by mark, both ends limited and decided.
    static TMPInterval ByMark(double leftMark, bool leftIncluded, double rightMark, bool rightIncluded);
    // Interval by rank counted from the extreme, both ends limited and decided.
    static TMPInterval ByOrder(int leftOrder, bool leftIncluded, int rightOrder, bool rightIncluded);
};

// One segment definition.
struct TMexparaInfo {
    bool TitleIsNative = false;  // the title is generated from the interval
    QString Title;
    TMPInterval Interval;
    bool operator==(const TMexparaInfo &) const = default;

    // The title generated from the interval: by mark "[95-90)" (bounds in general format,
    // up to 15 significant digits), by rank "[顺数第1-20名]" on the high side and
    // "[倒数第1-20名]" on the low side; "[" / "]" for an included bound, "(" / ")" otherwise.
    // Throws "TMexparaInfo.CalcNativeTitle" for the side me0.
    QString CalcNativeTitle(TMextremeKind kind, TPBStyle pbStyle) const;
};

class TMexpara {
public:
    // Gathers the segment at once. Use TMexparas::Add, which also gives it a book item.
    TMexpara(TInst *inst, int mSubjectIndex, TMextremeKind kind, TMexparas *collection, const TMexparaInfo &modelInfo);
    // Releases the segment.
    ~TMexpara();
    TMexpara(const TMexpara &) = delete;
    TMexpara &operator=(const TMexpara &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    int MSubjectIndex() const noexcept { return m_mSubjectIndex; }
    TMextremeKind MextremeKind() const noexcept { return m_kind; }
    TMextremeSide *MextremeSide() const noexcept { return m_side; }
    const TMexparaInfo &MexparaInfo() const noexcept { return m_info; }
    TMexparas *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    const std::vector<TMarkItem *> &MarkItems() const noexcept { return m_markItems; }
    const TStudentList &Students() const noexcept { return m_students; }
    // Total signed distance of the segment's students from the subject average.
    double MextremeSUM() const noexcept { return m_sum; }
    // MextremeSUM / NOA; −1.0 while the segment has no students.
    double MextremeAVG() const noexcept { return m_avg; }
    // NOA / the subject's NOS; −1.0 while released; 0 for a subject without marks.
    double 符涉Ratio() const noexcept { return m_ratio; }
    const QString &Title() const noexcept { return m_info.Title; }
    int NOA() const noexcept { return m_students.Count(); }
    bool NeedEV() const noexcept { return NOA() > 0; }
    // The segment's evaluation item, nullptr while it has none (owned by the book).
    TEVMexpara *EV() const noexcept { return m_ev; }

    // Whether `item` belongs to this segment's interval, by the task's PBStyle.
    bool Holds(const TMarkItem &item) const;
    // Releases the segment, takes the model's definition, gathers it again; the book gets
    // or loses the segment's item when it gains its first or loses its last student.
    void DoChange(const TMexparaInfo &modelInfo);

    // Restlessness of a student with mark `item` inside / outside this segment (0 for a
    // segment without students).
    double GetMarkRestlessWhenAgree(const TMarkItem &item) const;
    double GetMarkRestlessWhenNotAgree() const;

private:
    template <class>
    friend class OwningList;
    friend class TEVBook;

    void gather();
    void release();

    TInst *m_inst;
    TMSubject *m_mSubject;
    int m_mSubjectIndex;
    TMextremeKind m_kind;
    TMextremeSide *m_side;
    TMexparaInfo m_info;
    TMexparas *m_collection;
    int m_index = -1;
    std::vector<TMarkItem *> m_markItems;
    TStudentList m_students;
    double m_sum = 0.0;
    double m_avg = -1.0;
    double m_ratio = -1.0;
    TEVMexpara *m_ev = nullptr;
};

// The parameters of one side of one subject; owns them.
class TMexparas final : public OwningList<TMexpara> {
public:
    TMexparas(TInst *inst, TMSubject *mSubject, TMextremeKind kind)
        : m_inst(inst), m_mSubject(mSubject), m_kind(kind) {}
    ~TMexparas() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    TMextremeKind MextremeKind() const noexcept { return m_kind; }
    double SumOfMexparaSN1DS() const noexcept { return m_sumOfSN1DS; }

    // A segment of a copy of `info`, appended (−1) or inserted; gets a book item when it
    // has students.
    TMexpara *Add(const TMexparaInfo &info, int insertIndex = -1);
    // Removes its book item (if any), releases and frees it.
    void Remove(TMexpara *item);
    void ClearItems();
    // Exchanges the segments at two positions (a segment's position weighs in its tolerance).
    void Exchange(int a, int b);
    // GetMarkRestlessWhenNotAgree of every segment, in order.
    std::vector<double> GetNotAgreeRSDict() const;
    // Makes the segments equal to `plan` (engine/TMexparasPlan.h); the new segments are
    // appended to `newMexparas`, in plan order. The caller then calls plan.DoAfterApply.
    void ApplyPlan(const TMexparasPlan &plan, std::vector<TMexpara *> &newMexparas);

protected:
    const char *listName() const override { return "TMexparas"; }

private:
    TInst *m_inst;
    TMSubject *m_mSubject;
    TMextremeKind m_kind;
    double m_sumOfSN1DS = 0.0;
};

} // namespace fb
