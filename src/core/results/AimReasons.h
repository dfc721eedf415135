#pragma once
// Why an aim of a division is not met, where the reason can be computed, with what the
// teacher could do:
// - preset students already put more of an aim's students into one class than its share
//   (or, for class means, pull a class's mean off however the others are chosen; for the
//   wish item, more students wish one class than it has places);
// - other aims pull against it: the exchanges that would better it make them worse.
// When none of these shows, one general reason says so.

#include "model/Forward.h"
#include "results/DivisionReport.h"

#include <vector>

namespace fb::results {

class AimFigureModel;

class AimReasonFinder {
public:
    // `models` and `rows` are parallel: the book's items that count, in book order.
    AimReasonFinder(const TInst &inst, const std::vector<AimFigureModel> &models, const std::vector<AimRow> &rows);

    // The reasons for the unmet aim rows[index], at least one.
    std::vector<AimReason> reasonsFor(std::size_t index) const;

private:
    void presetOverload(std::size_t index, std::vector<AimReason> &out) const;
    void presetPullOnMean(std::size_t index, std::vector<AimReason> &out) const;
    void presetWishOverload(std::vector<AimReason> &out) const;
    void conflicts(std::size_t index, std::vector<AimReason> &out) const;

    const TInst &m_inst;
    const std::vector<AimFigureModel> &m_models;
    const std::vector<AimRow> &m_rows;
};

} // namespace fb::results
