#pragma once
// The ordered owning list behind the task's lists (students, subjects, classes …): holds
// its items through std::unique_ptr and keeps each item's position (`m_index`) current on
// every insert and removal, so Index()/SN1() cost nothing to read.
// Items must declare `template <class> friend class OwningList;` and an `int m_index`.

#include "common/Result.h"

#include <QString>

#include <memory>
#include <vector>

namespace fb {

template <class T>
class OwningList {
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    OwningList() = default;
    OwningList(const OwningList &) = delete;
    OwningList &operator=(const OwningList &) = delete;

    int Count() const noexcept { return int(m_items.size()); }
    bool isEmpty() const noexcept { return m_items.empty(); }
    // Throws fb::FbError for a position outside the list.
    T *at(int index) const
    {
        if (index < 0 || index >= Count())
            throw FbError(QStringLiteral("%1.at(%2)").arg(QString::fromUtf8(listName())).arg(index));
        return m_items[std::size_t(index)].get();
    }
    T *operator[](int index) const { return at(index); }
    T *first() const { return at(0); }
    T *last() const { return at(Count() - 1); }
    typename Storage::const_iterator begin() const noexcept { return m_items.begin(); }
    typename Storage::const_iterator end() const noexcept { return m_items.end(); }
    int indexOf(const T *item) const noexcept
    {
        return item && item->m_index >= 0 && item->m_index < Count()
                && m_items[std::size_t(item->m_index)].get() == item
            ? item->m_index
            : -1;
    }

protected:
    ~OwningList() = default;
    virtual const char *listName() const = 0;

    // Inserts at `index` (−1 or Count() appends) and returns the item.
    T *insertOwned(int index, std::unique_ptr<T> item)
    {
        if (index < 0 || index > Count())
            index = Count();
        T *raw = item.get();
        m_items.insert(m_items.begin() + index, std::move(item));
        renumberFrom(index);
        return raw;
    }
    // Takes the item out of the list; the caller frees it.
    std::unique_ptr<T> takeOwned(const T *item)
    {
        const int index = indexOf(item);
        if (index < 0)
            throw FbError(QStringLiteral("%1.RemoveItem").arg(QString::fromUtf8(listName())));
        std::unique_ptr<T> owned = std::move(m_items[std::size_t(index)]);
        m_items.erase(m_items.begin() + index);
        owned->m_index = -1;
        renumberFrom(index);
        return owned;
    }
    // Frees every item, from the last to the first.
    void clearOwned()
    {
        while (!m_items.empty())
            takeOwned(m_items.back().get());
    }
    void swapOwned(int a, int b)
    {
        std::swap(m_items[std::size_t(a)], m_items[std::size_t(b)]);
        m_items[std::size_t(a)]->m_index = a;
        m_items[std::size_t(b)]->m_index = b;
    }
    void reserveOwned(int n) { m_items.reserve(std::size_t(n)); }

private:
    void renumberFrom(int index)
    {
        for (int i = index; i < Count(); ++i)
            m_items[std::size_t(i)]->m_index = i;
    }

    Storage m_items;
};

} // namespace fb
