#pragma once
// A plain, non-owning list of students: the students of a class, of a group, of a segment,
// the engine's work lists. The students belong to their task's TStudents.
//
// A long list that loses students (a class during the search) keeps the place of each
// student in an index: a student leaves in constant time, its place left as a hole that the
// next read closes, so the order is that of erasing it at once. Reads are not safe from two
// threads at the same time while holes are open.

#include "model/Forward.h"

#include <unordered_map>
#include <vector>

namespace fb {

class TStudentList {
public:
    using Items = std::vector<TStudent *>;

    int Count() const noexcept { return int(m_items.size()) - m_holes; }
    bool isEmpty() const noexcept { return Count() == 0; }
    TStudent *at(int index) const;
    TStudent *operator[](int index) const { return at(index); }
    Items::const_iterator begin() const { return items().begin(); }
    Items::const_iterator end() const { return items().end(); }
    const Items &items() const
    {
        closeHoles();
        return m_items;
    }

    // Throws fb::FbError for a null student.
    void Add(TStudent *student);
    void Insert(int index, TStudent *student);
    // Removes the first occurrence; throws fb::FbError when the student is not listed.
    void Remove(const TStudent *student);
    void Clear() noexcept;
    void Reserve(int n) { m_items.reserve(std::size_t(n)); }
    int IndexOf(const TStudent *student) const;
    bool Contains(const TStudent *student) const;
    void Exchange(int a, int b);

    // The first student whose SN1 (position in its task's list + 1) equals `sn1`.
    bool FindBySN1(int sn1, TStudent *&item) const;
    // As FindBySN1; throws "TStudentList.GetBySN1" when none.
    TStudent *GetBySN1(int sn1) const;

    // Orders the list by `restlessness[student->Index()]`, largest first; students of equal
    // values keep their order. Throws fb::FbError when a student has no value.
    void SortByRestlessDESCAll(const std::vector<double> &restlessness);

private:
    // Removes the holes, keeping the order, and brings the index up to date.
    void closeHoles() const;
    // Indexes every student; no index when a student is listed twice.
    void buildIndex();
    void dropIndex() const noexcept;

    mutable Items m_items;  // null where a removed student's place is still open
    mutable int m_holes = 0;
    // With m_indexed: each student's place in m_items (the list holds no student twice).
    mutable std::unordered_map<const TStudent *, int> m_places;
    mutable bool m_indexed = false;
    bool m_twice = false;  // a student was found listed twice: searched until cleared
};

} // namespace fb
