#pragma once
// A vector indexed by int: free-list positions, places in an order, classes and counted sets
// are ints in the search (they take part in arithmetic and come from int random draws), so
// the one conversion to the vector's size type is made here.

#include <cstddef>
#include <span>
#include <vector>

namespace fb {

template <class T>
class Indexed {
public:
    Indexed() = default;
    explicit Indexed(int size, const T &value = T()) : m_items(std::size_t(size), value) {}

    int size() const noexcept { return int(m_items.size()); }
    bool empty() const noexcept { return m_items.empty(); }
    T &operator[](int i) { return m_items[std::size_t(i)]; }
    const T &operator[](int i) const { return m_items[std::size_t(i)]; }
    void assign(int size, const T &value) { m_items.assign(std::size_t(size), value); }
    void resize(int size, const T &value = T()) { m_items.resize(std::size_t(size), value); }
    void push_back(const T &value) { m_items.push_back(value); }
    void clear() noexcept { m_items.clear(); }
    // The items at [from, to).
    std::span<const T> range(int from, int to) const
    {
        return std::span<const T>(m_items).subspan(std::size_t(from), std::size_t(to - from));
    }
    std::span<T> range(int from, int to) { return std::span<T>(m_items).subspan(std::size_t(from), std::size_t(to - from)); }
    T *data() noexcept { return m_items.data(); }
    const T *data() const noexcept { return m_items.data(); }
    auto begin() noexcept { return m_items.begin(); }
    auto end() noexcept { return m_items.end(); }
    auto begin() const noexcept { return m_items.begin(); }
    auto end() const noexcept { return m_items.end(); }
    bool operator==(const Indexed &) const = default;

private:
    std::vector<T> m_items;
};

} // namespace fb
