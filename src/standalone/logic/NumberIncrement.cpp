#include "logic/NumberIncrement.h"

namespace fbqs {

QString nextNumber(const QString &number)
{
    if (number.isEmpty())
        return number;
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return number;
    qsizetype zeros = 0;
    while (zeros < number.size() && number[zeros] == QLatin1Char('0'))
        ++zeros;
    if (zeros == number.size())
        return number;
    // Up to 12 digits are typed, so the value fits easily; longer texts are not numbers the
    // panel produces and stay unchanged.
    if (number.size() > 18)
        return number;
    const qint64 next = number.mid(zeros).toLongLong() + 1;
    const QString digits = QString::number(next);
    if (zeros == 0)
        return digits;
    const QString padded = number.left(zeros) + digits;
    return next >= 10 ? padded.right(number.size()) : padded;
}

} // namespace fbqs
