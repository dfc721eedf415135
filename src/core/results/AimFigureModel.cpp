/*
 * Copies the settled figures of one evaluation item and recomputes its key value from them, for
 * the present classes and for a tried exchange of two students. The constructor picks a shape from
 * the item's kind, and that shape decides which figures are filled and which formula keyOf
 * applies. keyAfterExchange adjusts local copies of those figures and passes them to keyOf, so
 * many exchanges can be tried from the same base. The item is still asked for each student's
 * contribution, so it must outlive the model.
 */
#include "results/AimFigureModel.h"

#include "engine/TEVClassMeans.h"
#include "engine/TEVClassSums.h"
#include "engine/TEVWishMeet.h"
#include "model/Numeric.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb::results {

AimFigureModel::AimFigureModel(TEVItem &item) : m_item(&item)
{
    m_counts = item.Settled各班涉评人数Array();
    switch (item.kind()) {
    case TEVItem::Kind::WishMeet: {
        const auto &wish = static_cast<const TEVWishMeet &>(item);
        m_shape = Shape::Wish;
        m_disappointed = wish.Settled失望人数();
        m_involved = wish.Settled涉评人数();
        m_entries.assign(m_counts.begin(), m_counts.end());
        break;
    }
    case TEVItem::Kind::Maverage:
    case TEVItem::Kind::Mspread: {
        const auto &means = static_cast<const TEV班均序列 &>(item);
        m_shape = Shape::Means;
        m_values = means.Settled各班积值Array();
        m_standIn = means.Settled各班均值Array();
        m_entries = m_standIn;
        break;
    }
    case TEVItem::Kind::San:
        m_evenWithinOne = true;
        [[fallthrough]];
    case TEVItem::Kind::Mexpara:
    case TEVItem::Kind::DivisionItem:
        m_shape = Shape::Accumulation;
        m_values = static_cast<const TEV班积序列 &>(item).Settled各班积数Array();
        m_entries = m_values;
        break;
    // The shape stays Unknown here, so simulates() is false and the entries serve for display
    // only.
    default:
        // A kind this model does not know: its figures as far as its base class tells them.
        if (const auto *means = dynamic_cast<const TEV班均序列 *>(&item))
            m_entries = means->Settled各班均值Array();
        else if (const auto *accumulation = dynamic_cast<const TEV班积序列 *>(&item))
            m_entries = accumulation->Settled各班积数Array();
        else
            m_entries.assign(m_counts.begin(), m_counts.end());
        break;
    }
    m_pc0 = item.PC0();
    m_key = item.GetKeyValue();
    m_modelKey = simulates() ? keyOf(m_counts, m_values, m_disappointed) : m_key;
}

double AimFigureModel::evaluationOf(double key) const
{
    // A key of half m_pc0 scores 1 - 0.125 = 0.875, a key equal to it scores 0, and a larger one
    // goes negative.
    const double r = key / m_pc0;
    return 1.0 - r * r * r;
}

double AimFigureModel::keyOf(const std::vector<int> &counts, const std::vector<double> &values,
                             double disappointed) const
{
    switch (m_shape) {
    case Shape::Wish:
        return m_involved > 0 ? disappointed / m_involved : 0.0;
    case Shape::Means: {
        std::vector<double> means(counts.size());
        for (std::size_t c = 0; c < counts.size(); ++c)
            means[c] = counts[c] > 0 ? values[c] / counts[c] : m_standIn[c];
        return StdDevOf(means);
    }
    case Shape::Accumulation: {
        if (m_evenWithinOne && !values.empty()) {
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            if (*hi - *lo < 2.0)
                return 0.0;
        }
        return StdDevOf(values);
    }
    case Shape::Unknown:
        break;
    }
    return m_key;
}

double AimFigureModel::keyAfterExchange(const TStudent &a, int banA, const TStudent &b, int banB) const
{
    if (!simulates())
        return m_modelKey;
    const EVContribution ca = m_item->contributionOf(a);
    const EVContribution cb = m_item->contributionOf(b);
    // When neither student can change the key, the copies of the figures are spared.
    if (!m_item->changesKey(ca) && !m_item->changesKey(cb))
        return m_modelKey;
    std::vector<int> counts = m_counts;
    std::vector<double> values = m_values;
    double disappointed = m_disappointed;
    const auto move = [&](const EVContribution &c, int from, int to) {
        if (!c.involved)
            return;
        // With preset class 2, a move from 2 to 5 adds 1, from 5 to 2 takes 1 off, and from 3 to 5
        // changes nothing.
        if (m_shape == Shape::Wish) {
            // c.value is the preset class's index: leaving it disappoints, reaching it pleases.
            disappointed += (to != c.value ? 1 : 0) - (from != c.value ? 1 : 0);
            return;
        }
        --counts[std::size_t(from)];
        ++counts[std::size_t(to)];
        // An involved student without weight still moves the head count, and so the mean's
        // divisor, but adds nothing to the sum.
        if (c.weighted) {
            const double v = fromEVUnits(c.value);
            values[std::size_t(from)] -= v;
            values[std::size_t(to)] += v;
        }
    };
    move(ca, banA, banB);
    move(cb, banB, banA);
    return keyOf(counts, values, disappointed);
}

} // namespace fb::results
