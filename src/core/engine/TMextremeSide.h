#pragma once
// One side (high or low) of one mark subject: the students whose mark lies above,
// respectively below, the subject average, their mean distance from it, and the side's
// extreme-mark parameters.

#include "model/Enums.h"
#include "model/Forward.h"
#include "model/TStudentList.h"

#include <memory>

namespace fb {

class TMextremeSide {
public:
    TMextremeSide(TInst *inst, TMSubject *mSubject, TMextremeKind kind);
    ~TMextremeSide();
    TMextremeSide(const TMextremeSide &) = delete;
    TMextremeSide &operator=(const TMextremeSide &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TMSubject *MSubject() const noexcept { return m_mSubject; }
    TMextremeKind MextremeKind() const noexcept { return m_kind; }
    const TStudentList &Students() const noexcept { return m_students; }
    int NOA() const noexcept { return m_students.Count(); }
    double MextremeSUM() const noexcept { return m_sum; }
    // MextremeSUM / NOA; 0 for a side without students (every mark at the average, or no
    // marks at all): such a side has no extreme to balance, and 0 keeps it finite.
    double MextremeAVG() const noexcept { return m_avg; }
    TMexparas *Mexparas() const noexcept { return m_mexparas.get(); }
    TPBStyle PBStyle() const;
    TPVStyle PVStyle() const;

    // Side totals from the subject's mark items of this side.
    void Calc全体加总及平均();

private:
    TInst *m_inst;
    TMSubject *m_mSubject;
    TMextremeKind m_kind;
    TStudentList m_students;
    double m_sum = 0.0;
    double m_avg = 0.0;
    std::unique_ptr<TMexparas> m_mexparas;
};

} // namespace fb
