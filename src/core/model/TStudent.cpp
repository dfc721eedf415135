/*
 * Builds students from source records, ties them to mark and division items, and carries out their
 * class changes. NewItemsByXMTable reads the raw values first; the Band methods can link them only
 * afterwards, once the subjects have their items. A class change touches three things that must
 * agree: the member lists of the classes, m_settledBan and the evaluation book. SettleTo, MoveTo
 * and ExchangeWithAnother see to the evaluation as well, while the two Commit methods change only
 * the lists and m_settledBan.
 */
#include "model/TStudent.h"

#include "engine/TEVBook.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"

#include <QLocale>

#include <cmath>

namespace fb {

TStudent::TStudent(TInst *inst, TStudents *collection)
    : m_inst(inst),
      m_collection(collection),
      m_mSubjects(std::size_t(inst->MSubjects()->Count())),
      m_dSubjects(std::size_t(inst->DSubjects()->Count())),
      m_sans(std::size_t(inst->Sans()->Count())),
      m_notes(std::size_t(inst->Notes()->Count()))
{
}

// The group's index is its position in m_sans, so a group that is not in the task's list (index
// -1) throws.
bool TStudent::AgreeOf(const TSan *san) const
{
    const int i = san->Index();
    if (i < 0 || i >= int(m_sans.size()))
        throw FbError(QStringLiteral("TStudent.AgreeOf"));
    return m_sans[std::size_t(i)].Agree;
}

Status TStudent::ReadFromXMRecord(const StudentRecordSource &source, int recordNumber)
{
    auto fail = [recordNumber](const QString &what) {
        return Status::error(QStringLiteral("第%1条记录: %2").arg(recordNumber).arg(what));
    };

    const QString bwkText = source.BWKAsString();
    if (!TryStringToBWK(bwkText, m_bwk))
        return fail(QStringLiteral("预设标识“%1”无法识别, 只能是“限定”、“优先”或空白").arg(bwkText));

    // Empty text means no preset class and is stored as -1. Text of blanks alone is not empty: it
    // trims to nothing, fails toInt and is reported as not an integer.
    const QString wantText = source.WantBanAsString();
    if (wantText.isEmpty()) {
        m_wantBanSN1 = -1;
    } else {
        bool ok = false;
        const int sn1 = QLocale::c().toInt(wantText.trimmed(), &ok);
        if (!ok)
            return fail(QStringLiteral("预设班级“%1”不是整数").arg(wantText));
        m_wantBanSN1 = sn1;
    }

    m_xingming = source.XingmingAsString();
    if (m_inst->XingmingYinEnabled())
        m_xingmingYin = source.XingmingYinAsString();

    const TMSubjects &subjects = *m_inst->MSubjects();
    for (int i = 0; i < subjects.Count(); ++i) {
        const TMSubject *subject = subjects.at(i);
        // Only mskDK subjects have a mark text to read. Entries of other kinds are left as they
        // are, with MarkIsNull still true in a new student.
        if (subject->MSubjectKind() != mskDK)
            continue;
        TStudentMSubject &entry = m_mSubjects[std::size_t(i)];
        const QString text = source.MSubjectDKMarkAsString(i);
        entry.MarkIsNull = text.isEmpty();
        entry.MarkItem = nullptr;
        if (entry.MarkIsNull)
            continue;
        bool ok = false;
        const double mark = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(mark))
            return fail(QStringLiteral("%1的分值“%2”不是数字").arg(subject->Name(), text));
        if (std::fabs(mark) > kMaxAbsMark)
            return fail(QStringLiteral("%1的分值“%2”超出范围").arg(subject->Name(), text));
        entry.MarkValue = mark;
    }

    for (int i = 0; i < int(m_dSubjects.size()); ++i)
        m_dSubjects[std::size_t(i)].DivisionedItemAsString = source.DivisionItemAsString(i);
    for (int i = 0; i < int(m_notes.size()); ++i)
        m_notes[std::size_t(i)].Value = source.NoteAsString(i);
    return Status::ok();
}

// Links both ways: the entry points to the mark item and the item lists the student as tied. The
// subject's items must be built already. MarkIsNull is not tested here; BandMSubjectMarkItems
// leaves out students without a mark.
void TStudent::BandMSubjectMarkItem(int mSubjectIndex)
{
    TStudentMSubject &entry = m_mSubjects.at(std::size_t(mSubjectIndex));
    TMarkItem *item = m_inst->MSubjects()->at(mSubjectIndex)->MarkItems()->GetItem(entry.MarkValue, false);
    entry.MarkItem = item;
    item->m_tiedItems.Add(this);
}

void TStudent::BandDivisionItem(int dSubjectIndex)
{
    TStudentDSubject &entry = m_dSubjects.at(std::size_t(dSubjectIndex));
    entry.DivisionedItem =
        m_inst->DSubjects()->at(dSubjectIndex)->DivisionItems()->GetItem(entry.DivisionedItemAsString);
}

// Throws for a student who already has a class, who would otherwise stand in two class lists.
// Passing false for doEvaluation lets a caller place many students and compute the evaluation once
// at the end.
void TStudent::SettleTo(TBan *ban, bool doEvaluation)
{
    if (m_settledBan)
        throw FbError(QStringLiteral("TStudent.SettleTo: %1 已在%2").arg(m_xingming, m_settledBan->Name()));
    ban->m_students.Add(this);
    m_settledBan = ban;
    TEVBook *book = m_inst->EVBook();
    book->DoOnSettleStudentToBan(*this, ban->Index());
    if (doEvaluation)
        book->CalcEvaluation();
}

void TStudent::MoveTo(TBan *newBan)
{
    if (!m_settledBan)
        throw FbError(QStringLiteral("TStudent.MoveTo: %1 未分班").arg(m_xingming));
    // The former class is needed for this call, so m_settledBan changes only after both classes
    // have been dealt with.
    m_settledBan->MoveStudentOut(this);
    newBan->MoveStudentIn(this);
    m_settledBan = newBan;
    m_inst->EVBook()->CalcEvaluation();
}

void TStudent::ExchangeWithAnother(TStudent *another)
{
    TBan *mine = m_settledBan;
    TBan *theirs = another->m_settledBan;
    if (!mine || !theirs)
        throw FbError(QStringLiteral("TStudent.ExchangeWithAnother: 学生未分班"));
    // Tested after the check above, so an unsettled student exchanged with itself still throws.
    if (another == this)
        return;
    // Out of both classes, then each into the other's former class; the book is told once
    // for the pair so that it touches only the items in which the two differ.
    mine->m_students.Remove(this);
    theirs->m_students.Remove(another);
    mine->m_students.Add(another);
    theirs->m_students.Add(this);
    m_settledBan = theirs;
    another->m_settledBan = mine;
    TEVBook *book = m_inst->EVBook();
    // Within one class the book has nothing to learn, but the lists were still rewritten:
    // exchanging A and C in A, B, C leaves B, C, A.
    if (mine != theirs)
        book->DoOnExchangeStudents(*this, mine->Index(), *another, theirs->Index());
    book->CalcEvaluation();
}

// Stricter than ExchangeWithAnother: two students of the same class throw. The book already counts
// the exchange, so telling it again here would count it twice.
void TStudent::CommitExchangeToldToBook(TStudent *another)
{
    TBan *mine = m_settledBan;
    TBan *theirs = another->m_settledBan;
    if (!mine || !theirs || mine == theirs)
        throw FbError(QStringLiteral("TStudent.CommitExchangeToldToBook: 学生未分班或同班"));
    mine->m_students.Remove(this);
    theirs->m_students.Remove(another);
    mine->m_students.Add(another);
    theirs->m_students.Add(this);
    m_settledBan = theirs;
    another->m_settledBan = mine;
}

void TStudent::CommitMoveToldToBook(TBan *newBan)
{
    if (!m_settledBan)
        throw FbError(QStringLiteral("TStudent.CommitMoveToldToBook: %1 未分班").arg(m_xingming));
    // A trial can end in the class where it began; the lists then stay untouched and the student
    // keeps its place in the class.
    if (newBan == m_settledBan)
        return;
    m_settledBan->m_students.Remove(this);
    newBan->m_students.Add(this);
    m_settledBan = newBan;
}

// Expects the group to be in the task's list already. Later flags shift up by one: with flags 1,
// 0, 1 and a new group at index 1, the result is 1, new, 0, 1. The new flag is set when the
// group's members include this student.
void TStudent::AddSan(const TSan *san)
{
    const int i = san->Index();
    m_sans.insert(m_sans.begin() + i, TStudentSan{});
    if (san->SanInfo().Contains(this))
        m_sans[std::size_t(i)].Agree = true;
}

// Later flags shift down by one, so this must run while the group still has the index it held
// among the flags.
void TStudent::RemoveSan(const TSan *san)
{
    const int i = san->Index();
    if (i < 0 || i >= int(m_sans.size()))
        throw FbError(QStringLiteral("TStudent.RemoveSan"));
    m_sans.erase(m_sans.begin() + i);
}

void TStudent::DoOnJoinSan(const TSan *san)
{
    m_sans.at(std::size_t(san->Index())).Agree = true;
}

void TStudent::DoOnQuitSan(const TSan *san)
{
    m_sans.at(std::size_t(san->Index())).Agree = false;
}

// ---- TStudents ----------------------------------------------------------------------

Status TStudents::NewItemsByXMTable(StudentRecordSource &source)
{
    const int n = source.recordCount();
    reserveOwned(Count() + n);
    for (int r = 0; r < n; ++r) {
        // NewItemByXMRecord reads whatever record is current, so the source must be moved first.
        // Positions count from 0 and messages from 1: a failure at r = 0 names record 1.
        source.goToRecord(r);
        Result<TStudent *> made = NewItemByXMRecord(source, r + 1);
        if (!made)
            return made.status();
    }
    return Status::ok();
}

Result<TStudent *> TStudents::NewItemByXMRecord(const StudentRecordSource &source, int recordNumber)
{
    // The student stays outside the list until its record has been read in full; on failure it is
    // destroyed here and the list is unchanged.
    auto student = std::make_unique<TStudent>(m_inst, this);
    Status read = student->ReadFromXMRecord(source, recordNumber);
    if (!read)
        return read;
    return insertOwned(-1, std::move(student));
}

int TStudents::GetNOSForced() const
{
    int n = 0;
    for (const auto &s : *this)
        n += s->BWK() == bwkForced ? 1 : 0;
    return n;
}

int TStudents::GetNOSWish() const
{
    int n = 0;
    for (const auto &s : *this)
        n += s->BWK() == bwkWish ? 1 : 0;
    return n;
}

// Appends to the list without clearing it. Together with GetNotForcedStudents it splits the
// students in two: bwkWish and bwkUnmeaning both count as not forced.
void TStudents::GetForcedStudents(TStudentList &list) const
{
    for (const auto &s : *this) {
        if (s->BWK() == bwkForced)
            list.Add(s.get());
    }
}

void TStudents::GetNotForcedStudents(TStudentList &list) const
{
    for (const auto &s : *this) {
        if (s->BWK() != bwkForced)
            list.Add(s.get());
    }
}

// Students are visited in task order, so the subject's list gets them in that order. Those without
// a mark enter neither that list nor a mark item.
void TStudents::BandMSubjectMarkItems(int mSubjectIndex)
{
    TMSubject *subject = m_inst->MSubjects()->at(mSubjectIndex);
    for (const auto &s : *this) {
        if (s->MSubjects()[std::size_t(mSubjectIndex)].MarkIsNull)
            continue;
        s->BandMSubjectMarkItem(mSubjectIndex);
        subject->m_students.Add(s.get());
    }
}

// A student with an empty value is passed over, and its DivisionedItem stays as it was, nullptr by
// default.
void TStudents::BandDivisionItems(int dSubjectIndex)
{
    for (const auto &s : *this) {
        if (!s->DSubjects()[std::size_t(dSubjectIndex)].DivisionedItemAsString.isEmpty())
            s->BandDivisionItem(dSubjectIndex);
    }
}


TStudentList TStudents::AsList() const
{
    TStudentList list;
    list.Reserve(Count());
    for (const auto &s : *this)
        list.Add(s.get());
    return list;
}

} // namespace fb
