#pragma once
// Turning typed or imported text into the value a column of studscore accepts.

#include "logic/Schema.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace fbqs {

// The stored value for `text` in `column`: a null QVariant for empty text, the text itself for
// a text column when it fits its width, an integer for an integer column when the text is a
// number (a fraction goes to the nearest integer, a half to the even one), the number to two
// decimals for a decimal column. std::nullopt when the column does not accept the text.
std::optional<QVariant> cellValue(const ColumnSpec &column, const QString &text);

// The message for a value the column refused (grid editing shows it).
QString refusedCellMessage(const ColumnSpec &column, const QString &text);

// The nearest integer, a half going to the even one (as the legacy conversions round).
// std::nullopt when `value` is not finite or outside the 32-bit range.
std::optional<int> roundHalfEven(double value);

// `value` to two decimals, a half hundredth going to the even one.
double roundToHundredths(double value);

// A number typed by the user: decimal, point as separator, blanks around allowed.
std::optional<double> parseNumber(const QString &text);

} // namespace fbqs
