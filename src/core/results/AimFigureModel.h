#pragma once
// A copy of one evaluation item's per-class figures that can try an exchange of two
// students without touching the task: what the item's key value and evaluation would be if
// student a left class A for B and b left B for A. The report uses it to find the aims that
// pull against an unmet one.
//
// Only the item kinds whose key this model knows can try exchanges (simulates()); any other
// item gives its figures for display only.

#include "model/Forward.h"

#include <vector>

namespace fb::results {

class AimFigureModel {
public:
    explicit AimFigureModel(TEVItem &item);

    TEVItem &item() const noexcept { return *m_item; }
    bool simulates() const noexcept { return m_shape != Shape::Unknown; }
    // The per-class entries the key is taken over (class means or accumulations), or for
    // the wish item the per-class counts of its students.
    const std::vector<double> &entries() const noexcept { return m_entries; }
    // The item's own key value, as the book computes it.
    double key() const noexcept { return m_key; }
    // The key as this model computes it from its copy (equal to key() up to the book's
    // rounding): the base to compare keyAfterExchange with.
    double modelKey() const noexcept { return m_modelKey; }
    // 1 − (key / PC0)³, as the book scores the item.
    double evaluationOf(double key) const;

    // The key after exchanging `a` (now in class banA) with `b` (now in banB); the model is
    // left as it was. Only when simulates().
    double keyAfterExchange(const TStudent &a, int banA, const TStudent &b, int banB) const;

private:
    enum class Shape { Means, Accumulation, Wish, Unknown };
    double keyOf(const std::vector<int> &counts, const std::vector<double> &values, double disappointed) const;

    TEVItem *m_item;
    Shape m_shape = Shape::Unknown;
    bool m_evenWithinOne = false;  // the key is 0 while the entries differ by less than 2
    std::vector<int> m_counts;
    std::vector<double> m_values;   // class sums (means) or accumulations
    std::vector<double> m_standIn;  // means: per class the mean used while it holds nobody
    std::vector<double> m_entries;
    double m_disappointed = 0.0;
    int m_involved = 0;
    double m_pc0 = 1.0;
    double m_key = 0.0;
    double m_modelKey = 0.0;
};

} // namespace fb::results
