/*
 * Keeps student pointers in order and searches them one by one while the list is short; the first
 * removal from a list of 64 or more builds a map from student to place. With the map, a removal
 * only nulls the place, and reads that need real positions go through closeHoles, which compacts
 * the vector and renumbers the map. Inserting and sorting drop the map, and the next long removal
 * rebuilds it.
 */
#include "model/TStudentList.h"

#include "common/Result.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

namespace {

// Shorter lists are searched: an index would cost more than it saves.
constexpr int kIndexFrom = 64;

} // namespace

TStudent *TStudentList::at(int index) const
{
    if (index < 0 || index >= Count())
        throw FbError(QStringLiteral("TStudentList.at(%1)").arg(index));
    // Count() leaves the holes out but m_items still holds them, so without this a valid index
    // could return null.
    closeHoles();
    return m_items[std::size_t(index)];
}

void TStudentList::Add(TStudent *student)
{
    if (!student)
        throw FbError(QStringLiteral("TStudentList.Add"));
    m_items.push_back(student);
    // The place recorded is the raw position, open holes included; closeHoles renumbers it later.
    if (m_indexed && !m_places.emplace(student, int(m_items.size()) - 1).second)
        dropIndex();  // listed twice: the index could not say which place goes first
}

void TStudentList::Insert(int index, TStudent *student)
{
    if (index < 0 || index > Count() || !student)
        throw FbError(QStringLiteral("TStudentList.Insert(%1)").arg(index));
    closeHoles();
    // Places from `index` on shift by one, so the map would be wrong.
    dropIndex();
    m_items.insert(m_items.begin() + index, student);
}

void TStudentList::Remove(const TStudent *student)
{
    // A list found to hold a student twice is not tried again, which would cost a full pass at
    // each removal.
    if (!m_indexed && !m_twice && Count() >= kIndexFrom)
        buildIndex();
    if (!m_indexed) {
        closeHoles();
        const auto it = std::find(m_items.begin(), m_items.end(), student);
        if (it == m_items.end())
            throw FbError(QStringLiteral("TStudentList.Remove"));
        m_items.erase(it);
        return;
    }
    const auto place = m_places.find(student);
    if (place == m_places.end())
        throw FbError(QStringLiteral("TStudentList.Remove"));
    m_items[std::size_t(place->second)] = nullptr;
    // With 200 places and no read between, the 101st hole closes them all (202 > 200); with 100
    // places it is the 65th.
    ++m_holes;
    m_places.erase(place);
    // Closed at the latest when half the places are holes: a list that is never read stays
    // within twice its length.
    if (m_holes > kIndexFrom && std::size_t(m_holes) * 2 > m_items.size())
        closeHoles();
}

void TStudentList::Clear() noexcept
{
    m_items.clear();
    m_holes = 0;
    m_twice = false;
    dropIndex();
}

int TStudentList::IndexOf(const TStudent *student) const
{
    closeHoles();
    if (m_indexed) {
        const auto place = m_places.find(student);
        return place == m_places.end() ? -1 : place->second;
    }
    const auto it = std::find(m_items.begin(), m_items.end(), student);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

bool TStudentList::Contains(const TStudent *student) const
{
    // Removed students have left the map already, so open holes need not be closed first.
    if (m_indexed)
        return m_places.contains(student);
    return IndexOf(student) >= 0;
}

void TStudentList::Exchange(int a, int b)
{
    closeHoles();
    // The bounds-checked at() throws std::out_of_range for a bad index, a negative one included.
    std::swap(m_items.at(std::size_t(a)), m_items.at(std::size_t(b)));
    if (m_indexed) {
        m_places[m_items[std::size_t(a)]] = a;
        m_places[m_items[std::size_t(b)]] = b;
    }
}

bool TStudentList::FindBySN1(int sn1, TStudent *&item) const
{
    for (TStudent *s : items()) {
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
    closeHoles();
    dropIndex();
    // A stable sort, largest first: the order an insertion sort moving each student forward
    // past strictly smaller values gives, without its quadratic time on a large intake.
    for (const TStudent *s : m_items)
        (void)value(s);
    // The loop above has looked up each value once, so a missing one throws before the order
    // changes.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const TStudent *a, const TStudent *b) { return value(a) > value(b); });
}

void TStudentList::closeHoles() const
{
    if (m_holes == 0)
        return;
    std::erase(m_items, nullptr);
    m_holes = 0;
    if (m_indexed) {
        // Each remaining student already has an entry; only its number changes.
        for (std::size_t i = 0; i < m_items.size(); ++i)
            m_places[m_items[i]] = int(i);
    }
}

void TStudentList::buildIndex()
{
    closeHoles();
    m_places.clear();
    m_places.reserve(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_places.emplace(m_items[i], int(i)).second) {
            m_places.clear();
            m_twice = true;
            return;
        }
    }
    m_indexed = true;
}

void TStudentList::dropIndex() const noexcept
{
    m_places.clear();
    m_indexed = false;
}

} // namespace fb
