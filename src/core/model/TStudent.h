#pragma once
// A student of a task and the task's owning student list.
//
// A student carries its name, its preset-class marker, the class it is settled in, one
// mark per mark subject, one value per division subject, one membership flag per exclusion
// group and one text per note column — each array in the order of the task's own list.
// Students are created once from records (TStudents::NewItemsByXMTable); afterwards only
// the settled class changes, through SettleTo / MoveTo / ExchangeWithAnother, each of which
// tells the task's evaluation book.

#include "common/Result.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TStudentList.h"

#include <QString>

#include <vector>

namespace fb {

struct TStudentMSubject {
    bool MarkIsNull = true;           // the mark cell was empty
    double MarkValue = 0.0;           // meaningless when MarkIsNull
    TMarkItem *MarkItem = nullptr;    // non-owning; set once the subject's items are built
};

struct TStudentDSubject {
    QString DivisionedItemAsString;       // the value as read, e.g. 男
    TDivisionItem *DivisionedItem = nullptr;  // non-owning
};

struct TStudentSan {
    bool Agree = false;  // the student is a member of the group
};

struct TStudentNote {
    QString Value;
};

class TStudent {
public:
    // Sizes the per-subject, per-division-subject, per-group and per-note arrays from the
    // task's current lists; all empty.
    TStudent(TInst *inst, TStudents *collection);
    TStudent(const TStudent &) = delete;
    TStudent &operator=(const TStudent &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TStudents *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    int SN1() const noexcept { return m_index + 1; }

    const QString &Xingming() const noexcept { return m_xingming; }
    const QString &XingmingYin() const noexcept { return m_xingmingYin; }
    TBanWantKind BWK() const noexcept { return m_bwk; }
    int WantBanSN1() const noexcept { return m_wantBanSN1; }
    TBan *SettledBan() const noexcept { return m_settledBan; }
    const std::vector<TStudentMSubject> &MSubjects() const noexcept { return m_mSubjects; }
    const std::vector<TStudentDSubject> &DSubjects() const noexcept { return m_dSubjects; }
    // One entry per exclusion group of the task, in the task's group order.
    const std::vector<TStudentSan> &Sans() const noexcept { return m_sans; }
    bool AgreeOf(const TSan *san) const;
    const std::vector<TStudentNote> &Notes() const noexcept { return m_notes; }

    // Reads the source's current record. Fails with a message naming the record
    // (`recordNumber`, 1-based) and the column when a marker, preset class or mark text
    // cannot be read; the student is then incomplete and must be discarded.
    Status ReadFromXMRecord(const StudentRecordSource &source, int recordNumber);

    // Ties the student to the existing mark item of its mark in subject `mSubjectIndex`.
    void BandMSubjectMarkItem(int mSubjectIndex);
    void BandDivisionItem(int dSubjectIndex);

    // Sets SettledBan and nothing else.
    void SetBan(TBan *ban) noexcept { m_settledBan = ban; }
    // First placement of an unplaced student: appended to the class, the evaluation book
    // told; the book's evaluation is recomputed when `doEvaluation`.
    void SettleTo(TBan *ban, bool doEvaluation);
    // From the current class into `newBan`; the evaluation is recomputed.
    void MoveTo(TBan *newBan);
    // Swaps the classes of two settled students; the evaluation is recomputed once.
    void ExchangeWithAnother(TStudent *another);
    // The class lists and SettledBan of an exchange the evaluation book was already told of
    // (TEVBook::DoOnExchangeStudents): the search tries exchanges on the book alone and
    // carries out only those it keeps. Both students must be settled in different classes.
    void CommitExchangeToldToBook(TStudent *another);
    // The class lists and SettledBan of a move the evaluation book was already told of
    // (TEVBook::DoOnTrialMove and DoOnTrialSettled): the first placement weighs a student in
    // one class after another on the book alone. The student must be settled.
    void CommitMoveToldToBook(TBan *newBan);

    // Membership flags of exclusion groups, kept in step by TSans / TSan.
    void AddSan(const TSan *san);
    void RemoveSan(const TSan *san);
    void DoOnJoinSan(const TSan *san);
    void DoOnQuitSan(const TSan *san);

    // Restlessness of the student for the first placement.
    double CalcRS(const TRSBook &book) const;

private:
    template <class>
    friend class OwningList;
    friend class TMSubjects;
    friend class TMSubject;
    friend class TDSubjects;
    friend class TNotes;
    friend class TSans;

    TInst *m_inst;
    TStudents *m_collection;
    int m_index = -1;
    QString m_xingming;
    QString m_xingmingYin;
    TBanWantKind m_bwk = bwkUnmeaning;
    int m_wantBanSN1 = -1;
    TBan *m_settledBan = nullptr;
    std::vector<TStudentMSubject> m_mSubjects;
    std::vector<TStudentDSubject> m_dSubjects;
    std::vector<TStudentSan> m_sans;
    std::vector<TStudentNote> m_notes;
};

// The task's students; owns them. Students are only appended (from records) and cleared.
class TStudents final : public OwningList<TStudent> {
public:
    explicit TStudents(TInst *inst) : m_inst(inst) {}
    ~TStudents() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }

    // One student per record of `source`, in record order. Stops at the first record that
    // cannot be read and returns its message; the students read before it stay.
    Status NewItemsByXMTable(StudentRecordSource &source);
    // A student from the source's current record, appended; recordNumber is for messages.
    Result<TStudent *> NewItemByXMRecord(const StudentRecordSource &source, int recordNumber);

    int GetNOSForced() const;
    int GetNOSWish() const;
    void GetForcedStudents(TStudentList &list) const;
    void GetNotForcedStudents(TStudentList &list) const;
    // Binds every student with a mark in the subject and appends it to the subject's Students.
    void BandMSubjectMarkItems(int mSubjectIndex);
    void BandDivisionItems(int dSubjectIndex);

    void RemoveItem(TStudent *item) { takeOwned(item); }
    void ClearItems() { clearOwned(); }

    // The task's students as a plain list, in task order.
    TStudentList AsList() const;

protected:
    const char *listName() const override { return "TStudents"; }

private:
    TInst *m_inst;
};

} // namespace fb
