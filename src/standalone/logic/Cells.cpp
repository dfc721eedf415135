/*
 * Turns typed text into column values: cellValue settles blank and text cells itself and sends the
 * rest through parseNumber, then through the rounding helper for the column type.
 */
#include "logic/Cells.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace fbqs {

std::optional<int> roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds to even under the default rounding mode.
    const double rounded = std::nearbyint(value);
    // The bounds are tested before the cast, because converting an out-of-range double to int is
    // undefined.
    if (rounded < double(std::numeric_limits<int>::min())
        || rounded > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

double roundToHundredths(double value)
{
    // For example 0.125 becomes 12.5, rounds to the even 12 and returns 0.12.
    return std::nearbyint(value * 100.0) / 100.0;
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QVariant> cellValue(const ColumnSpec &column, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    if (column.type == ColumnType::Text) {
        // Width counts code points, so a character stored as a surrogate pair counts once; blanks
        // around the text count too and are kept.
        if (text.toUcs4().size() > column.width)
            return std::nullopt;
        return QVariant(text);
    }
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return std::nullopt;
    if (column.type == ColumnType::Decimal)
        return QVariant(roundToHundredths(*number));
    const std::optional<int> rounded = roundHalfEven(*number);
    if (!rounded)
        return std::nullopt;
    return QVariant(*rounded);
}

QString refusedCellMessage(const ColumnSpec &column, const QString &text)
{
    if (column.type == ColumnType::Text)
        return QStringLiteral("“%1”最多%2个字，“%3”太长。").arg(column.name).arg(column.width).arg(text);
    return QStringLiteral("“%1”只能输入数字，不能输入“%2”。").arg(column.name, text);
}

} // namespace fbqs
