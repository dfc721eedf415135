/*
 * Builds a task, loads its students and keeps classes and evaluation book in step when its
 * settings change. NewStudents reads the records first, then derives mark items and division items
 * and binds the students to them, and finally opens book entries for the division values frequent
 * enough to balance. A new track count replaces the classes, so any result is cleared beforehand.
 * A successful load, a new track count or a new PVS ends by invalidating the book's student
 * figures, whereas SetSpreadAim recomputes at once. TInstManager owns the tasks.
 */
#include "model/TInst.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

// Runs inside the initializer list, so invalid settings throw before any book or list is built
// from them.
const EngineSettings &checked(const EngineSettings &settings)
{
    const Status valid = settings.validate();
    if (!valid)
        throw FbError(QStringLiteral("TInst.CreateAsNew: ") + valid.message());
    return settings;
}

} // namespace

TInst::TInst(const EngineSettings &settings)
    : m_settings(checked(settings)),
      m_ckBook(m_settings),
      m_pbStyle(m_settings.PBStyle),
      m_xingmingYinEnabled(m_settings.XingmingYinEnabled)
{
    m_pc0eBook = std::make_unique<TPC0EBook>(this);
    m_evBook = std::make_unique<TEVBook>(this);
    m_mSubjects = std::make_unique<TMSubjects>(this);
    m_dSubjects = std::make_unique<TDSubjects>(this);
    m_sans = std::make_unique<TSans>(this);
    m_jus = std::make_unique<TJus>(this);
    m_notes = std::make_unique<TNotes>(this);
    m_students = std::make_unique<TStudents>(this);
    m_bans = std::make_unique<TBans>(this);
    m_fieldInfos = std::make_unique<TStudentFieldInfos>(this);
}

TInst::~TInst()
{
    // Removing a group, subject or note also updates every student and the book, so these
    // lists go first, while students, classes and the book still exist.
    m_sans->ClearItems();
    m_jus->ClearItems();
    m_dSubjects->ClearItems();
    m_mSubjects->ClearItems();
    m_notes->ClearItems();
    m_fieldInfos.reset();
    m_bans.reset();
    m_students.reset();
    m_evBook.reset();
    m_pc0eBook.reset();
    m_sans.reset();
    // TDSubjects and TNotes call ClearItems again when destroyed; being empty by now, they no
    // longer reach the freed book or students.
    m_dSubjects.reset();
    m_mSubjects.reset();
    m_notes.reset();
}

void TInst::SetTrackCount(int trackCount)
{
    if (trackCount < 1)
        throw FbError(QStringLiteral("TInst.SetTrackCount(%1)").arg(trackCount));
    if (trackCount == m_trackCount)
        return;
    // Students may sit in classes although the task is not marked executed, so both are checked.
    // They must leave before ClearItems frees the classes their SettledBan points to.
    const bool anySettled = std::any_of(m_students->begin(), m_students->end(),
                                        [](const auto &s) { return s->SettledBan() != nullptr; });
    if (m_executed || anySettled)
        TurnToUnexecuted();
    m_bans->ClearItems();
    for (int i = 0; i < trackCount; ++i)
        m_bans->AddItem();
    // Stored before the division values are examined below, because NeedEV reads it.
    m_trackCount = trackCount;
    if (!m_students->isEmpty())
        m_idealBNOS = double(m_students->Count()) / m_trackCount;
    m_evBook->DoSetArrayLengthByTrackCount();
    // Whether a division value is balanced depends on the class count: keep the book
    // holding an item for exactly the values that are.
    if (!m_students->isEmpty()) {
        // With a threshold of 0.5, going from 4 to 8 classes raises the need from 2 to 4 students,
        // so a value held by 3 loses its entry; going back restores it through EV().
        for (const auto &subject : *m_dSubjects) {
            for (const auto &item : *subject->DivisionItems()) {
                if (item->NeedEV())
                    item->EV();
                else if (item->EVIfAny())
                    m_evBook->RemoveDivisionItem(item.get());
            }
        }
    }
    m_evBook->InvalidateStudentFigures();
}

void TInst::SetPVS(TPVStyle pvs)
{
    if (pvs == m_pvStyle)
        return;
    m_pvStyle = pvs;
    m_evBook->InvalidateStudentFigures();
}

Status TInst::SetSpreadAim(double tolerance, double weight)
{
    // Both numbers are tested before either is stored, so a refusal changes nothing. NaN would
    // pass the comparison with 0, hence the isfinite test.
    for (double v : {tolerance, weight})
        if (!std::isfinite(v) || v <= 0.0)
            return Status::error(QStringLiteral("分布均衡的容差和强度必须是大于0的数(%1)").arg(v));
    m_settings.CK_Mspread_班SD = tolerance;
    m_settings.PC0E_Mspread = weight;
    // Everything is marked dirty first so that the recalculation does not reuse results weighed
    // with the old aim.
    m_evBook->MarkAllDirty();
    m_evBook->CalcEvaluation();
    return Status::ok();
}

Status TInst::NewStudents(StudentRecordSource &source)
{
    // Calls in the wrong order throw, while bad records come back as a Status. The track count
    // check also keeps the division by it below defined.
    if (!m_students->isEmpty())
        throw FbError(QStringLiteral("TInst.NewStudents: 学生已载入"));
    if (m_trackCount < 1)
        throw FbError(QStringLiteral("TInst.NewStudents: 未设定分班轨数"));

    // Drops the students already read, so the list is empty again and a later load passes the
    // check above.
    auto discard = [this](const Status &failure) {
        m_students->ClearItems();
        return failure;
    };

    // 1. The students, in record order.
    Status read = m_students->NewItemsByXMTable(source);
    if (!read)
        return discard(read);
    // Computed marks are checked before anything is built on the students, so that a
    // failure leaves the task as it was.
    for (const auto &subject : *m_mSubjects) {
        if (subject->MSubjectKind() == mskXK) {
            Status calc = subject->CalcXKMarks();
            if (!calc)
                return discard(calc);
        }
    }

    // 2. Counts and the wish item.
    m_idealBNOS = double(m_students->Count()) / m_trackCount;
    m_nosForced = m_students->GetNOSForced();
    m_nosWish = m_students->GetNOSWish();
    // The wish item is added only when some student has a wish and the book does not hold one yet.
    if (m_nosWish > 0 && !m_evBook->WishMeet())
        m_evBook->AddWishMeet();

    // 3. Mark subjects, in list order.
    for (const auto &subject : *m_mSubjects) {
        const int i = subject->Index();
        subject->BuildMarkItems();
        m_students->BandMSubjectMarkItems(i);
        subject->MarkItems()->CalcOrderHL();
        subject->MarkItems()->CalcOrderLH();
        subject->CalcMark全体加总及平均();
        subject->CalcMarkSd();
        subject->MarkItems()->GetMextreme();
        subject->MextremeSide(meH)->Calc全体加总及平均();
        subject->MextremeSide(meL)->Calc全体加总及平均();
    }

    // 4. Division subjects, in list order; then the items of the balanced values.
    for (const auto &subject : *m_dSubjects) {
        // The order matters: items are created from the texts, students are bound to them, the
        // count follows those bindings, and CalcSD needs the count and share, giving 0 without
        // them.
        subject->BuildDivisionItemsOfNewInst();
        m_students->BandDivisionItems(subject->Index());
        subject->Calc各DivisionItemNOA全体加总及平均();
        subject->CalcSD();
    }
    for (const auto &subject : *m_dSubjects) {
        for (const auto &item : *subject->DivisionItems()) {
            // EV() is called only for its side effect of creating the entry; it throws for a value
            // below the threshold, hence the test.
            if (item->NeedEV())
                item->EV();
        }
    }
    m_evBook->InvalidateStudentFigures();
    return Status::ok();
}

void TInst::TurnToUnexecuted()
{
    // The book is reset while the students are still in their classes; the clearing that follows
    // does not go through MoveStudentOut.
    m_evBook->Reset();
    清除录取结果();
    m_executed = false;
}

void TInst::清除录取结果()
{
    for (const auto &student : *m_students) {
        // Takes the student off the class list directly, so this removal sends the book no
        // DoOnMoveStudentOutFromBan; TurnToUnexecuted resets the book beforehand.
        if (TBan *ban = student->SettledBan())
            ban->m_students.Remove(student.get());
        student->SetBan(nullptr);
    }
}

// ---- TInstManager -------------------------------------------------------------------

TInstManager::TInstManager() = default;
TInstManager::~TInstManager() = default;

TInst *TInstManager::NewInst(const EngineSettings &settings)
{
    // The task is fully constructed before it is appended, so a constructor that throws leaves the
    // list unchanged.
    m_insts.push_back(std::make_unique<TInst>(settings));
    return m_insts.back().get();
}

TInst *TInstManager::AddInst(std::unique_ptr<TInst> inst)
{
    if (!inst)
        throw FbError(QStringLiteral("TInstManager.AddInst(null)"));
    m_insts.push_back(std::move(inst));
    // The returned pointer stays valid when the vector grows, since only the unique_ptr moves,
    // until RemoveInst or the manager's end frees the task.
    return m_insts.back().get();
}

void TInstManager::RemoveInst(TInst *inst)
{
    const auto it = std::find_if(m_insts.begin(), m_insts.end(), [inst](const auto &p) { return p.get() == inst; });
    if (it == m_insts.end())
        throw FbError(QStringLiteral("TInstManager.RemoveInst"));
    // Erasing destroys the task and moves later ones down by one, so indexes held for Inst() must
    // be looked up again.
    m_insts.erase(it);
}

TInst *TInstManager::Inst(int index) const
{
    if (index < 0 || index >= Count())
        throw FbError(QStringLiteral("TInstManager.Inst(%1)").arg(index));
    return m_insts[std::size_t(index)].get();
}

} // namespace fb
