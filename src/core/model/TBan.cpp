/*
 * Moves students in and out of classes, answers questions about class sizes, and adds or removes
 * note columns. A move changes the class's own list and then informs the evaluation book. A note's
 * index is also the position of its text in every student, so the note list and the students'
 * texts change together.
 */
#include "model/TBan.h"

#include "engine/TEVBook.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

QString TBan::Name() const
{
    return QString::number(SN1()) + QStringLiteral("班");
}

void TBan::MoveStudentIn(TStudent *inStudent)
{
    // The list changes first, so the book is told when NOS() already reflects the move;
    // MoveStudentOut keeps the same order.
    m_students.Add(inStudent);
    m_inst->EVBook()->DoOnMoveStudentInToBan(*inStudent, m_index);
}

void TBan::MoveStudentOut(TStudent *outStudent)
{
    m_students.Remove(outStudent);
    m_inst->EVBook()->DoOnMoveStudentOutFromBan(*outStudent, m_index);
}

TBan *TBans::AddItem()
{
    return insertOwned(-1, std::make_unique<TBan>(m_inst, this));
}


int TBans::MinNOSOfBan() const
{
    if (isEmpty())
        throw FbError(QStringLiteral("TBans.MinNOSOfBan"));
    int least = first()->NOS();
    for (const auto &ban : *this)
        least = std::min(least, ban->NOS());
    return least;
}

void TBans::GetSpecificNOSBans(int specificNOS, std::vector<TBan *> &bans) const
{
    for (const auto &ban : *this) {
        if (ban->NOS() == specificNOS)
            bans.push_back(ban.get());
    }
}

int TNote::GetMaxLengthOfValues() const
{
    qsizetype longest = 2;
    for (const auto &student : *m_inst->Students())
        longest = std::max(longest, student->Notes()[std::size_t(m_index)].Value.size());
    return int(longest);
}

TNote *TNotes::NewItem(const QString &name)
{
    TNote *added = insertOwned(-1, std::make_unique<TNote>(m_inst, this, name));
    // Keeps every student's m_notes as long as the note list; GetMaxLengthOfValues indexes it by
    // the note's position.
    for (const auto &student : *m_inst->Students())
        student->m_notes.emplace_back();
    return added;
}

void TNotes::RemoveItem(TNote *item)
{
    const int index = indexOf(item);
    if (index < 0)
        throw FbError(QStringLiteral("TNotes.RemoveItem"));
    // Uses the index found above, before the note itself is freed.
    for (const auto &student : *m_inst->Students())
        student->m_notes.erase(student->m_notes.begin() + index);
    takeOwned(item);
}

void TNotes::ClearItems()
{
    // Taking the last note each time leaves the positions of the remaining texts unchanged.
    while (!isEmpty())
        RemoveItem(last());
}

} // namespace fb
