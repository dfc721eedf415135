/*
 * Keeps students in a plain vector whose order callers see, and does positional edits,
 * front-to-back searches and one sort on it without creating or freeing a student. Searches are
 * linear and stop at the first match. A miss is a return value in FindBySN1 and IndexOf, but an
 * FbError in GetBySN1 and Remove.
 */
#include "model/TStudentList.h"

#include "common/Result.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

TStudent *TStudentList::at(int index) const
{
    if (index < 0 || index >= Count())
        throw FbError(QStringLiteral("TStudentList.at(%1)").arg(index));
    return m_items[std::size_t(index)];
}

void TStudentList::Insert(int index, TStudent *student)
{
    // Unlike at, this accepts index == Count() and then appends: with three students, 0 to 3 are
    // valid.
    if (index < 0 || index > Count())
        throw FbError(QStringLiteral("TStudentList.Insert(%1)").arg(index));
    m_items.insert(m_items.begin() + index, student);
}

void TStudentList::Remove(const TStudent *student)
{
    const auto it = std::find(m_items.begin(), m_items.end(), student);
    if (it == m_items.end())
        throw FbError(QStringLiteral("TStudentList.Remove"));
    m_items.erase(it);
}

int TStudentList::IndexOf(const TStudent *student) const noexcept
{
    const auto it = std::find(m_items.begin(), m_items.end(), student);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TStudentList::Exchange(int a, int b)
{
    // A negative position becomes a huge size_t, so the vector's own at throws std::out_of_range,
    // not FbError.
    std::swap(m_items.at(std::size_t(a)), m_items.at(std::size_t(b)));
}

bool TStudentList::FindBySN1(int sn1, TStudent *&item) const
{
    for (TStudent *s : m_items) {
        if (s->SN1() == sn1) {
            item = s;
            return true;
        }
    }
    item = nullptr;
    return false;
}

TStudent *TStudentList::GetBySN1(int sn1) const
{
    TStudent *item = nullptr;
    if (!FindBySN1(sn1, item))
        throw FbError(QStringLiteral("TStudentList.GetBySN1"));
    return item;
}

void TStudentList::SortByRestlessDESCAll(const std::vector<double> &restlessness)
{
    auto value = [&](const TStudent *s) {
        // Values are looked up by the student's Index(), not by the place in this list.
        const int i = s->Index();
        if (i < 0 || i >= int(restlessness.size()))
            throw FbError(QStringLiteral("TStudentList.SortByRestlessDESCAll"));
        return restlessness[std::size_t(i)];
    };
    for (std::size_t i = 1; i < m_items.size(); ++i) {
        TStudent *moving = m_items[i];
        const double v = value(moving);
        std::size_t j = i;
        // Values 2, 5, 5 become 5, 5, 2; the second 5 stops behind the first.
        while (j > 0 && value(m_items[j - 1]) < v) {
            m_items[j] = m_items[j - 1];
            --j;
        }
        m_items[j] = moving;
    }
}

} // namespace fb
