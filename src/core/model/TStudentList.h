#pragma once
// A plain, non-owning list of students: the students of a class, of a group, of a segment,
// the engine's work lists. The students belong to their task's TStudents.

#include "model/Forward.h"

#include <vector>

namespace fb {

class TStudentList {
public:
    using Items = std::vector<TStudent *>;

    int Count() const noexcept { return int(m_items.size()); }
    bool isEmpty() const noexcept { return m_items.empty(); }
    TStudent *at(int index) const;
    TStudent *operator[](int index) const { return at(index); }
    Items::const_iterator begin() const noexcept { return m_items.begin(); }
    Items::const_iterator end() const noexcept { return m_items.end(); }
    const Items &items() const noexcept { return m_items; }

    void Add(TStudent *student) { m_items.push_back(student); }
    void Insert(int index, TStudent *student);
    // Removes the first occurrence; throws fb::FbError when the student is not listed.
    void Remove(const TStudent *student);
    void Clear() noexcept { m_items.clear(); }
    void Reserve(int n) { m_items.reserve(std::size_t(n)); }
    int IndexOf(const TStudent *student) const noexcept;
    bool Contains(const TStudent *student) const noexcept { return IndexOf(student) >= 0; }
    void Exchange(int a, int b);

    // The first student whose SN1 (position in its task's list + 1) equals `sn1`.
    bool FindBySN1(int sn1, TStudent *&item) const;
    // As FindBySN1; throws "TStudentList.GetBySN1" when none.
    TStudent *GetBySN1(int sn1) const;

    // Orders the list by `restlessness[student->Index()]`, largest first; students of equal
    // values keep their order. Throws fb::FbError when a student has no value.
    void SortByRestlessDESCAll(const std::vector<double> &restlessness);

private:
    Items m_items;
};

} // namespace fb
