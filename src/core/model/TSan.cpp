/*
 * Keeps exclusion groups and the flags that mirror them on the students in step. TSans::Add,
 * Remove and Exchange alter the group list, the flag array of every student and the evaluation
 * book together, because a flag is found only by its group's current index. TSan::DoChange
 * replaces the members of one group in place, so no index moves and only flags are rewritten.
 */
#include "model/TSan.h"

#include "engine/TEVBook.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <QStringList>

#include <cmath>

namespace fb {

std::unique_ptr<TSanInfo> TSanInfo::CreateCopyOf(const TSanInfo &another)
{
    auto copy = std::make_unique<TSanInfo>();
    copy->m_members = another.m_members;
    return copy;
}

bool TSanInfo::Contains(const TStudent *student) const
{
    return m_members.Contains(student);
}

// With members at indices 2, 5 and 9, student 7 goes in at position 2, while student 5 stops the
// scan at position 1 and is returned unchanged.
int TSanInfo::Add(TStudent *student)
{
    int pos = 0;
    while (pos < m_members.Count() && m_members[pos]->Index() < student->Index())
        ++pos;
    if (pos < m_members.Count() && m_members[pos] == student)
        return pos;
    m_members.Insert(pos, student);
    return pos;
}

// Compares the pointers in sequence. Add keeps ascending order, so the same members compare equal
// however they were added.
bool TSanInfo::CheckIsEqualToAnother(const TSanInfo &another) const
{
    return m_members.items() == another.m_members.items();
}

void TSanInfo::DoChange(const TSanInfo &model)
{
    m_members = model.m_members;
}

QString TSanInfo::GetAsString(bool withName) const
{
    QStringList parts;
    for (const TStudent *s : m_members)
        parts << (withName ? QString::number(s->SN1()) + s->Xingming() : QString::number(s->SN1()));
    return parts.join(QLatin1Char(','));
}

// ---- TSan ---------------------------------------------------------------------------

TSan::TSan(TInst *inst, TSans *collection, const TSanInfo &modelInfo)
    : m_inst(inst), m_collection(collection), m_info(TSanInfo::CreateCopyOf(modelInfo))
{
    calcShare();
}

// Computes the mean and the population standard deviation of the 0/1 membership flags. For 5
// members among 50 students p is 0.1, and the deviation is sqrt((45 * 0.01 + 5 * 0.81) / 50) =
// 0.3.
void TSan::calcShare()
{
    const int n = m_inst->Students()->Count();
    const int members = NOA();
    if (n == 0) {
        // A task without students has no share to speak of.
        m_noaPercapita = 0.0;
        m_sd = 0.0;
        return;
    }
    const double p = double(members) / n;
    m_noaPercapita = p;
    m_sd = std::sqrt(((n - members) * p * p + members * (1.0 - p) * (1.0 - p)) / n);
}

void TSan::DoChange(const TSanInfo &modelSanInfo)
{
    // The old members must quit before m_info is overwritten; a student in both lists is cleared
    // here and set again below.
    for (TStudent *s : Members())
        s->DoOnQuitSan(this);
    m_info->DoChange(modelSanInfo);
    for (TStudent *s : Members())
        s->DoOnJoinSan(this);
    calcShare();
    m_inst->EVBook()->InvalidateStudentFigures();
}

// ---- TSans --------------------------------------------------------------------------

TSan *TSans::Add(const TSanInfo &sanInfo, int insertIndex)
{
    // The group must be in the list first, since AddSan uses its Index() as the place for the new
    // flag.
    TSan *san = insertOwned(insertIndex, std::make_unique<TSan>(m_inst, this, sanInfo));
    for (const auto &student : *m_inst->Students())
        student->AddSan(san);
    m_inst->EVBook()->AddSan(san);
    return san;
}

void TSans::Remove(TSan *item)
{
    if (indexOf(item) < 0)
        throw FbError(QStringLiteral("TSans.Remove"));
    // The book and the students let go while the group still exists and holds its index; takeOwned
    // comes last.
    m_inst->EVBook()->RemoveSan(item);
    for (const auto &student : *m_inst->Students())
        student->RemoveSan(item);
    takeOwned(item);
}

void TSans::ClearItems()
{
    while (!isEmpty())
        Remove(last());
}

void TSans::Exchange(int a, int b)
{
    if (a == b)
        return;
    // at() throws on a bad position before the first swap.
    for (const auto &student : *m_inst->Students())
        std::swap(student->m_sans.at(std::size_t(a)), student->m_sans.at(std::size_t(b)));
    swapOwned(a, b);
    m_inst->EVBook()->InvalidateStudentFigures();
}

} // namespace fb
