/*
 * Turns cell values into the text a spreadsheet shows and reads such text back, without keeping
 * state between calls. For a date cell, the format's id or code is first classified into a
 * DateKind, and serialDateText then renders the serial number by that kind. Plain numbers go
 * through generalNumberText instead. In the other direction serialFromIsoText builds a serial from
 * date and time text, taking each time field through parseNumber. The parsers write their output
 * argument only on success.
 */
#include "workbook/GeneralFormat.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fb::workbook {

QString generalNumberText(double value)
{
    // Infinity and NaN print without an exponent part, which the splitting at 'e' below relies on.
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");  // also -0

    // 15 significant digits, rounded: "-8.55000000000000e+01".
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it. 0.1 + 0.2 becomes
    // "3.00000000000000e-01", whose zeros are then stripped to leave "3". The longest result is
    // far shorter than the buffer, so res.ec needs no check.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const size_t ePos = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    }
    // The exponent is read after rounding, so a carry is already included: 999999999999999.9
    // rounds to 1.00000000000000e+15 and is shown as "1E+15".
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
            const size_t intLen = static_cast<size_t>(exponent) + 1;
            // The stripped zeros before the decimal point have to come back: 1200 has digits "12"
            // and exponent 3, so two zeros are added.
            if (digits.size() <= intLen) {
                out += digits + std::string(intLen - digits.size(), '0');
            } else {
                // 85.5 has digits "855" and exponent 1, so two digits stand before the point.
                out += digits.substr(0, intLen) + '.' + digits.substr(intLen);
            }
        } else {
            // 0.00015 has exponent -4, which gives three zeros between the point and "15".
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        const int absExp = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (absExp < 10)
            out += '0';
        out += std::to_string(absExp);
    }
    return QString::fromLatin1(out);
}

// An id in none of the lists gives None, for which serialDateText returns an empty string.
DateKind dateKindOfBuiltinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55
        || id == 56)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// Scans for the first '%' that is not skipped: "0.0%;-0" is a percentage, while 0"%" and "0\%" are
// not.
bool isPercentFormatCode(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t u = code[i].unicode();
        if (u == ';')
            return false;  // only the first section decides
        if (u == '"' || u == '[') {
            const qsizetype close = code.indexOf(QChar(u == '"' ? u'"' : u']'), i + 1);
            // With no closing mark the rest of the code is literal text, so no '%' in it can
            // count.
            if (close < 0)
                return false;
            i = close;
        } else if (u == '\\' || u == '_' || u == '*') {
            ++i;  // escaped or spacing character
        } else if (u == '%') {
            return true;
        }
    }
    return false;
}

bool isPercentBuiltinFormat(int id)
{
    return id == 9 || id == 10;
}

// Collects flags over the first section and decides at the end, because an 'm' can only be read
// once it is known whether hours or seconds occur anywhere in it.
DateKind dateKindOfFormatCode(QStringView code)
{
    bool hasDate = false;
    bool hasTime = false;
    bool hasMonthOrMinute = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        const char16_t u = c.unicode();
        if (u == ';')
            break;  // only the first section decides
        if (u == '"') {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote ends the scan, but the flags found before it still count.
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (u == '\\' || u == '_' || u == '*') {
            ++i;  // escaped or spacing character
            continue;
        }
        if (u == '[') {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                break;
            const QStringView inner = code.mid(i + 1, close - i - 1);
            // Elapsed time: [h], [mm], [ss]; everything else is colour, locale or condition.
            if (!inner.isEmpty()) {
                const QChar first = inner[0].toLower();
                bool same = true;
                for (QChar x : inner)
                    same = same && x.toLower() == first;
                // Repeats of a single letter pass, so "[hh]" is a time while "[Red]" fails at its
                // second letter.
                if (same && (first == u'h' || first == u'm' || first == u's'))
                    hasTime = true;
            }
            i = close;
            continue;
        }
        const auto startsHere = [&](QStringView token) {
            return code.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
        };
        if (startsHere(u"General")) {
            // Six here plus the loop's own step pass all seven letters. Otherwise the 'e' in
            // "General" would be taken for a year.
            i += 6;
            continue;
        }
        bool amPm = false;
        for (QStringView token : {QStringView(u"AM/PM"), QStringView(u"A/P"), QStringView(u"上午/下午")}) {
            // The lambda sees the current i, which a match has moved, so the remaining tokens must
            // not be tried.
            if (!amPm && startsHere(token)) {
                amPm = true;
                i += token.size() - 1;
            }
        }
        if (amPm) {
            hasTime = true;
            continue;
        }
        switch (c.toLower().unicode()) {
        case 'y':
        case 'd':
            hasDate = true;
            break;
        case 'e':
            // "0.00E+00" is scientific notation; a lone e is the East Asian year.
            if (i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-'))
                ++i;
            else
                hasDate = true;
            break;
        case 'h':
        case 's':
            hasTime = true;
            break;
        case 'm':
            hasMonthOrMinute = true;
            break;
        default:
            break;
        }
    }
    // "m" alone is a month; next to hours or seconds it is minutes.
    if (hasMonthOrMinute && !hasTime)
        hasDate = true;
    if (hasDate && hasTime)
        return DateKind::DateTime;
    if (hasDate)
        return DateKind::Date;
    if (hasTime)
        return DateKind::Time;
    return DateKind::None;
}

QString serialDateText(double serial, DateKind kind, bool date1904)
{
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial > 3.0e6)
        return {};
    // Rounding comes before the split into days and seconds, so a time close to midnight carries
    // into the next day: 0.999999 becomes 86400 seconds, that is day 1 at 00:00:00, never
    // 24:00:00. The range check above keeps the product well within long long.
    const long long seconds = std::llround(serial * 86400.0);
    const long long days = seconds / 86400;
    const int secondOfDay = static_cast<int>(seconds % 86400);

    QString datePart;
    // A pure time ignores whole days: 1.5 gives "12:00:00".
    if (kind != DateKind::Time) {
        QDate date;
        if (date1904) {
            date = QDate(1904, 1, 1).addDays(days);
        } else if (days == 0) {
            datePart = QStringLiteral("1900-01-00");  // what a spreadsheet shows for day 0
        } else if (days == 60) {
            datePart = QStringLiteral("1900-02-29");  // the 1900 system's phantom leap day
        } else {
            // The phantom day shifts the base by one. Day 59 counted from 1899-12-31 is
            // 1900-02-28, and day 61 counted from 1899-12-30 is 1900-03-01.
            date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
        }
        if (datePart.isEmpty()) {
            // The serial limit of 3.0e6 lies a little beyond year 9999, so the last years are cut
            // off here.
            if (!date.isValid() || date.year() > 9999)
                return {};
            datePart = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        if (kind == DateKind::Date)
            return datePart;
    }
    const QString timePart = QStringLiteral("%1:%2:%3")
                                 .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    return kind == DateKind::Time ? timePart : datePart + QLatin1Char(' ') + timePart;
}

bool serialFromIsoText(QStringView text, double *serial)
{
    text = text.trimmed();
    double result = 0;
    QStringView timeText;
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
        const QDate date = QDate::fromString(text.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return false;
        // Mirrors the two bases of serialDateText: 1900-01-01 gives 1, 1900-03-01 gives 61 and
        // 2024-01-01 gives 45292. The two must change together or round trips shift by a day.
        const QDate march1900(1900, 3, 1);
        result = date >= march1900 ? QDate(1899, 12, 30).daysTo(date)
                                   : QDate(1899, 12, 31).daysTo(date);
        if (result < 0)
            return false;
        if (text.size() > 10) {
            if (text[10] != u' ' && text[10] != u'T')
                return false;
            timeText = text.mid(11);
        }
    } else {
        timeText = text;
    }
    if (!timeText.isEmpty()) {
        const QStringList parts = timeText.toString().split(QLatin1Char(':'));
        // This also turns away plain numbers such as "85.5", which have no colon.
        if (parts.size() < 2 || parts.size() > 3)
            return false;
        double seconds = 0;
        for (int i = 0; i < parts.size(); ++i) {
            double v = 0;
            if (!parseNumber(parts[i], &v) || v < 0)
                return false;
            // Each step moves the earlier fields up by a factor of 60: "08:30:00" runs 8, 510,
            // 30600. Fields have no upper bound, so "36:00:00" gives 1.5 days.
            seconds = seconds * 60 + v;
        }
        // Hours and minutes alone have only reached minutes: "08:30" stands at 510 and needs one
        // more factor of 60.
        if (parts.size() == 2)
            seconds *= 60;
        result += seconds / 86400.0;
    }
    *serial = result;
    return true;
}

bool parseNumber(QStringView text, double *value)
{
    text = text.trimmed();
    // std::from_chars does not accept a leading plus sign.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 400)
        return false;
    std::string latin;
    latin.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        // Narrowing to char would otherwise turn some foreign characters into digits: U+0135 would
        // become '5'.
        if (c.unicode() > 0x7f)
            return false;
        latin.push_back(static_cast<char>(c.unicode()));
    }
    double v = 0;
    const auto res = std::from_chars(latin.data(), latin.data() + latin.size(), v,
                                     std::chars_format::general);
    // Rejects values out of range, trailing text as in "85.5kg", and the words "inf" and "nan",
    // which from_chars itself accepts.
    if (res.ec != std::errc() || res.ptr != latin.data() + latin.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace fb::workbook
