/*
 * Keeps a task's mark columns in step with the students' mark entries, the evaluation book and the
 * computed subjects built on other columns. A subject's index also addresses its entry in every
 * student and its record in the book, so NewItem and RemoveItem change all three together. For a
 * computed subject CalcXKMarks fills the values first; BuildMarkItems then creates one item per
 * distinct value. The sum, average and deviation read marks through each student's MarkItem
 * pointer, so those pointers and m_students must be set before they run.
 */
#include "model/TMSubject.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/Numeric.h"
#include "model/TInst.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb {

TMSubject::TMSubject(TInst *inst, TMSubjects *collection, const QString &name)
    : m_inst(inst),
      m_collection(collection),
      m_kind(mskDK),
      m_name(name),
      m_markItems(std::make_unique<TMarkItems>(inst, this))
{
    createSides();
}

TMSubject::TMSubject(TInst *inst, TMSubjects *collection, const QString &name, const TXKMSubjectCalcTerms &terms)
    : m_inst(inst),
      m_collection(collection),
      m_kind(mskXK),
      m_name(name),
      m_markItems(std::make_unique<TMarkItems>(inst, this))
{
    createSides();
    // m_terms is still empty here, so every term counts as added and this subject is entered in
    // the m_xksBasedOnMe list of each gene.
    SetXKCalcTerms(terms);
}

TMSubject::~TMSubject()
{
    // Segments point into the mark items: release them while the items still exist.
    for (TMextremeKind side : kMextremeSides)
        m_sides[side]->Mexparas()->ClearItems();
    // Members are destroyed in reverse order of declaration, which would free m_markItems before
    // m_sides; the explicit resets enforce the opposite order.
    for (auto &side : m_sides)
        side.reset();
    m_markItems.reset();
}

void TMSubject::createSides()
{
    m_sides[meL] = std::make_unique<TMextremeSide>(m_inst, this, meL);
    m_sides[meH] = std::make_unique<TMextremeSide>(m_inst, this, meH);
}

TMextremeSide *TMSubject::MextremeSide(TMextremeKind kind) const
{
    // Only the meL and meH slots are ever filled, so me0 is refused instead of returning a null
    // side.
    if (kind == me0)
        throw FbError(QStringLiteral("TMSubject.MextremeSide(me0)"));
    return m_sides[kind].get();
}

double TMSubject::单班理想涉评人数() const
{
    // For example, 450 marked students in 12 classes give 37.5; the result is not rounded.
    const int tc = m_inst->TrackCount();
    return tc > 0 ? double(NOS()) / tc : 0.0;
}

bool TMSubject::IsZK() const
{
    return m_inst->_总分MSubject() == this;
}

TEVMSubject *TMSubject::EV() const
{
    return m_inst->EVBook()->MSubject(m_index);
}

// Replaces the terms and keeps the genes' back-references in m_xksBasedOnMe matching them.
// RemoveItem relies on those references to refuse deleting a subject that is still in use.
void TMSubject::SetXKCalcTerms(const TXKMSubjectCalcTerms &value)
{
    TAIntegers added, deleted, updated1, updated2;
    // Equality ignores the order of terms, so a mere reordering returns here and the stored order
    // stays as it was.
    if (CompareXKCalcTerms(m_terms, value, added, deleted, updated1, updated2))
        return;
    // The deleted indexes refer to the old m_terms, so this loop must run before the assignment
    // below. A change of coefficients alone skips both loops and only replaces the terms.
    for (int i : deleted) {
        auto &based = m_terms[std::size_t(i)].GeneMSubject->m_xksBasedOnMe;
        based.erase(std::remove(based.begin(), based.end(), this), based.end());
    }
    for (int i : added)
        value[std::size_t(i)].GeneMSubject->m_xksBasedOnMe.push_back(this);
    m_terms = value;
}

// Matches terms by gene, not by position, and returns true when nothing differs. With {A×1, B×1}
// against {B×2, C×1}, the new list is {1} for C, the deleted list {0} for A, and the updated lists
// are {1} and {0} for B.
bool TMSubject::CompareXKCalcTerms(const TXKMSubjectCalcTerms &calcTerms1, const TXKMSubjectCalcTerms &calcTerms2,
                                   TAIntegers &newGeneTermIndexesIn2, TAIntegers &deletedGeneTermIndexesIn1,
                                   TAIntegers &coefficientUpdatedTermIndexesIn1,
                                   TAIntegers &coefficientUpdatedTermIndexesIn2)
{
    newGeneTermIndexesIn2.clear();
    deletedGeneTermIndexesIn1.clear();
    coefficientUpdatedTermIndexesIn1.clear();
    coefficientUpdatedTermIndexesIn2.clear();
    for (int i2 = 0; i2 < int(calcTerms2.size()); ++i2) {
        int i1 = -1;
        if (!FindGeneInXKMSubjectCalcTerms(calcTerms1, calcTerms2[std::size_t(i2)].GeneMSubject, i1))
            newGeneTermIndexesIn2.push_back(i2);
    }
    for (int i1 = 0; i1 < int(calcTerms1.size()); ++i1) {
        int i2 = -1;
        if (!FindGeneInXKMSubjectCalcTerms(calcTerms2, calcTerms1[std::size_t(i1)].GeneMSubject, i2)) {
            deletedGeneTermIndexesIn1.push_back(i1);
        } else if (calcTerms1[std::size_t(i1)].Coefficient != calcTerms2[std::size_t(i2)].Coefficient) {
            coefficientUpdatedTermIndexesIn1.push_back(i1);
            coefficientUpdatedTermIndexesIn2.push_back(i2);
        }
    }
    return newGeneTermIndexesIn2.empty() && deletedGeneTermIndexesIn1.empty()
        && coefficientUpdatedTermIndexesIn1.empty();
}

bool TMSubject::FindGeneInXKMSubjectCalcTerms(const TXKMSubjectCalcTerms &terms, const TMSubject *mSubject,
                                              int &termIndex)
{
    // The scan does not stop at a hit, so a repeated gene yields its last position; termIndex
    // stays −1 when the gene is absent.
    termIndex = -1;
    for (int i = 0; i < int(terms.size()); ++i) {
        if (terms[std::size_t(i)].GeneMSubject == mSubject)
            termIndex = i;
    }
    return termIndex >= 0;
}

// Reads gene values straight from the student entries, so a gene that is itself computed must have
// been calculated earlier. Coefficients 1 and 0.5 on marks 100 and 80 give 140. An error stops at
// the first offending student, and the students before it keep their new sums.
Status TMSubject::CalcXKMarks()
{
    for (const auto &student : *m_inst->Students()) {
        TStudentMSubject &mine = student->m_mSubjects[std::size_t(m_index)];
        // The new value may belong to a different mark item, so the old link is dropped and has to
        // be set again before the statistics are calculated.
        mine.MarkItem = nullptr;
        mine.MarkIsNull = false;
        double sum = 0.0;
        for (const TXKMSubjectCalcTerm &term : m_terms) {
            const TStudentMSubject &gene = student->MSubjects()[std::size_t(term.GeneMSubject->Index())];
            if (gene.MarkIsNull) {
                mine.MarkIsNull = true;
                break;
            }
            sum += term.Coefficient * gene.MarkValue;
        }
        if (mine.MarkIsNull)
            continue;
        // The isfinite test is needed for NaN, which would pass the magnitude comparison.
        if (!std::isfinite(sum) || std::fabs(sum) > kMaxAbsMark)
            return Status::error(QStringLiteral("第%1条记录: %2的计算结果超出范围").arg(student->SN1()).arg(m_name));
        mine.MarkValue = sum;
    }
    return Status::ok();
}

void TMSubject::BuildMarkItems()
{
    for (const auto &student : *m_inst->Students()) {
        const TStudentMSubject &entry = student->MSubjects()[std::size_t(m_index)];
        // Equal marks find the existing item, so 90, 90 and 85 produce two items. Only the items
        // are created here; the students are not linked to them.
        if (!entry.MarkIsNull)
            m_markItems->GetItem(entry.MarkValue, true);
    }
}

// Dereferences MarkItem without a test, so m_students may hold only students whose mark item is
// set.
void TMSubject::CalcMark全体加总及平均()
{
    m_markSum = 0.0;
    for (const TStudent *s : m_students)
        m_markSum += s->MSubjects()[std::size_t(m_index)].MarkItem->Mark();
    // Without marked students the average keeps its last value (0 for a new subject).
    if (NOS() > 0)
        m_maverage = m_markSum / NOS();
}

void TMSubject::CalcMarkSd()
{
    const std::vector<double> marks = GetADoublesOfMark();
    // StdDevOf yields 0 for a subject without marks.
    m_markSd = StdDevOf(marks);
}

std::vector<double> TMSubject::GetADoublesOfMark() const
{
    std::vector<double> marks;
    marks.reserve(std::size_t(NOS()));
    for (const TStudent *s : m_students)
        marks.push_back(s->MSubjects()[std::size_t(m_index)].MarkItem->Mark());
    return marks;
}

// ---- TMSubjects ---------------------------------------------------------------------

TMSubject *TMSubjects::NewItem(const QString &name, const TXKMSubjectCalcTerms &terms)
{
    // All terms are checked before anything is created, so a throw leaves the list, the students
    // and the book unchanged.
    for (const TXKMSubjectCalcTerm &term : terms) {
        if (indexOf(term.GeneMSubject) < 0)
            throw FbError(QStringLiteral("TMSubjects.NewItem(%1): 计算项不属于本任务").arg(name));
        if (!std::isfinite(term.Coefficient) || term.Coefficient <= 0.0)
            throw FbError(QStringLiteral("TMSubjects.NewItem(%1): 系数必须大于0").arg(name));
    }
    auto subject = terms.empty() ? std::make_unique<TMSubject>(m_inst, this, name)
                                 : std::make_unique<TMSubject>(m_inst, this, name, terms);
    // Appending keeps existing indexes valid, and the entry added at the end of each student's
    // vector lands at the new subject's index.
    TMSubject *added = insertOwned(-1, std::move(subject));
    for (const auto &student : *m_inst->Students())
        student->m_mSubjects.emplace_back();
    m_inst->EVBook()->AddMSubject(added->Index());
    return added;
}

void TMSubjects::RemoveItem(TMSubject *item)
{
    const int index = indexOf(item);
    if (index < 0)
        throw FbError(QStringLiteral("TMSubjects.RemoveItem"));
    // Removing a gene would leave dangling pointers in the terms of the subjects computed from it.
    if (!item->XKsDirectBasedMe().empty())
        throw FbError(QStringLiteral("TMSubjects.RemoveItem(%1): 仍是计算分值的计算项").arg(item->Name()));
    // The segments go first, because removing them still needs the subject's mark items and its
    // record in the book.
    for (TMextremeKind side : kMextremeSides)
        item->MextremeSide(side)->Mexparas()->ClearItems();
    m_inst->EVBook()->RemoveMSubject(index);
    // Emptying the terms takes this subject off its genes' lists, so those genes can be removed
    // later.
    if (item->MSubjectKind() == mskXK)
        item->SetXKCalcTerms({});
    // Later entries move down by one, as the later subjects do once the item leaves the list.
    for (const auto &student : *m_inst->Students())
        student->m_mSubjects.erase(student->m_mSubjects.begin() + index);
    takeOwned(item);
}

void TMSubjects::ClearItems()
{
    // NewItem appends and accepts only genes already listed, so going backwards removes a computed
    // subject before its genes and avoids the refusal in RemoveItem.
    while (!isEmpty())
        RemoveItem(last());
}

TMSubject *TMSubjects::FindByName(const QString &name) const
{
    for (const auto &s : *this) {
        if (s->Name() == name)
            return s.get();
    }
    return nullptr;
}

} // namespace fb
