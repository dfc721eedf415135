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
        const int i = s->Index();
        if (i < 0 || i >= int(restlessness.size()))
            throw FbError(QStringLiteral("TStudentList.SortByRestlessDESCAll"));
        return restlessness[std::size_t(i)];
    };
    // A stable sort, largest first: the order an insertion sort moving each student forward
    // past strictly smaller values gives, without its quadratic time on a large intake.
    for (const TStudent *s : m_items)
        (void)value(s);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const TStudent *a, const TStudent *b) { return value(a) > value(b); });
}

} // namespace fb
