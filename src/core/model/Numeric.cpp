/*
 * Computes means, spreads and extreme positions over spans it does not own. The spread functions
 * build on AverageOf, and the functions that gather ties start from IndexOfMin or IndexOfMax.
 */
#include "model/Numeric.h"

#include "model/RandomSource.h"

#include <cmath>

namespace fb {

double AverageOf(std::span<const double> values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

double StdDevOf(std::span<const double> values)
{
    if (values.empty())
        return 0.0;
    const double mean = AverageOf(values);
    double squares = 0.0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // For 2 and 4 the mean is 3, the squares sum to 2, and the result is 1.
    return std::sqrt(squares / double(values.size()));
}

double MeanAbsDevOf(std::span<const double> values)
{
    if (values.empty())
        return 0.0;
    const double mean = AverageOf(values);
    double sum = 0.0;
    for (double v : values)
        sum += std::fabs(v - mean);
    return sum / double(values.size());
}

int IndexOfMax(std::span<const double> values)
{
    int best = -1;
    for (int i = 0; i < int(values.size()); ++i) {
        // The strict comparison keeps the earliest of equals: 5, 7, 7 gives 1. The test for best <
        // 0 must come first, as it guards values[best].
        if (best < 0 || values[i] > values[best])
            best = i;
    }
    return best;
}

int IndexOfMin(std::span<const double> values)
{
    int best = -1;
    for (int i = 0; i < int(values.size()); ++i) {
        if (best < 0 || values[i] < values[best])
            best = i;
    }
    return best;
}

double IndicesOfMin(std::span<const double> values, TAIntegers &indices)
{
    indices.clear();
    const int at = IndexOfMin(values);
    if (at < 0)
        return 0.0;
    const double min = values[at];
    // Starting at the first minimum misses nothing, since everything before it is larger. For 3,
    // 1, 2, 1 the indices are 1 and 3.
    for (int i = at; i < int(values.size()); ++i) {
        if (values[i] == min)
            indices.push_back(i);
    }
    return min;
}

int RandomIndexOfMax(std::span<const double> values, RandomSource &random)
{
    const int at = IndexOfMax(values);
    if (at < 0)
        return -1;
    TAIntegers best;
    for (int i = at; i < int(values.size()); ++i) {
        if (values[i] == values[at])
            best.push_back(i);
    }
    // A unique maximum returns without drawing, so the random source is used only for real ties.
    if (best.size() == 1)
        return best.front();
    return best[random.RandomBelow(int(best.size()))];
}

} // namespace fb
