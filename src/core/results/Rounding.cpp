/*
 * Rounds figures through decimal scaling or decimal text, so that results match the digits a user
 * sees rather than the binary remainder.
 */
#include "results/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace fb::results {

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    // Within a few units of the last place of 0.5: the decimal value was a half.
    const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(scaled));
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    else
        rounded = std::round(scaled);
    return rounded / scale;
}

double toFifteenDigits(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buffer[40];
    // Fifteen digits with sign, point and exponent fit well within 40 characters, and neither
    // conversion depends on the locale.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double result = value;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

} // namespace fb::results
