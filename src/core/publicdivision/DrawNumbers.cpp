/*
 * Reads drawn numbers from typed text, makes them from the system's random source, and joins them
 * into the one spelling that gets hashed. Since joined() prints values and not the typed text,
 * "007 12" and "7，12" both become "7,12" and lead to the same digest.
 */
#include "publicdivision/DrawNumbers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace fb::publicdivision {

QString DrawNumbers::joined() const
{
    QStringList parts;
    for (quint32 n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

Result<DrawNumbers> parseDrawNumbers(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,，、\\s]+"));
    DrawNumbers draw;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qulonglong n = part.toULongLong(&ok);
        // toULongLong accepts a leading plus sign, so the first character must be a digit: "+5" is
        // refused, as is 4294967296.
        if (!ok || n > 0xFFFFFFFFull || !part.front().isDigit())
            return Result<DrawNumbers>::error(
                QStringLiteral("抽取的号码“%1”不是 0 到 4294967295 之间的整数").arg(part));
        draw.numbers.push_back(quint32(n));
    }
    if (draw.numbers.empty())
        return Result<DrawNumbers>::error(QStringLiteral("没有抽取的号码"));
    return draw;
}

DrawNumbers systemDrawNumbers(int count)
{
    DrawNumbers draw;
    draw.bySystem = true;
    for (int i = 0; i < count; ++i)
        draw.numbers.push_back(QRandomGenerator::system()->bounded(1000u));
    return draw;
}

} // namespace fb::publicdivision
