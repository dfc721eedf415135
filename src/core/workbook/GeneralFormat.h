#pragma once
// How a spreadsheet shows values in the General format, and how it recognises dates.

#include <QString>
#include <QStringView>

namespace fb::workbook {

// The General text of a number: at most 15 significant digits (which hides binary noise:
// 0.1 + 0.2 shows 0.3), no thousands separators, '.' as the decimal point; plain notation
// for 0.00001 <= |v| < 1E+15, otherwise scientific with a signed exponent of at least two
// digits ("1E+20", "1.5E-06"). Non-finite values give "#NUM!".
QString generalNumberText(double value);

// What a number format shows of a serial date value.
enum class DateKind { None, Date, Time, DateTime };

// The kind of a number format code such as "yyyy-mm-dd", "0.00" or "[h]:mm"; only the first
// section counts. Quoted text, escaped characters and colour/locale brackets are skipped.
DateKind dateKindOfFormatCode(QStringView code);
// The kind of one of the built-in number formats (ids 0-163), including the East Asian
// date and time formats of Chinese Excel (27-36, 50-58).
DateKind dateKindOfBuiltinFormat(int id);

// The number format shows values as percentages (0.84 as 84%): a '%' in the first section
// outside quoted text, escapes and brackets ("0%", "0.0%", "[红色]0.00%"), or one of the
// built-in percentage formats (ids 9 and 10).
bool isPercentFormatCode(QStringView code);
bool isPercentBuiltinFormat(int id);

// The text of a serial date value: "yyyy-MM-dd", "hh:mm:ss" or "yyyy-MM-dd hh:mm:ss" by kind,
// rounded to the second. `date1904` selects the 1904 date system (day 0 = 1904-01-01);
// otherwise day 1 = 1900-01-01 and the spreadsheet's phantom 1900-02-29 is day 60.
// Returns an empty string when the value is no valid date (negative, after 9999-12-31).
QString serialDateText(double serial, DateKind kind, bool date1904);

// Serial value (1900 system) of an ISO date or date-time text ("2024-01-01",
// "2024-01-01 08:30:00", "2024-01-01T08:30:00", "08:30:00"); false when the text is none.
bool serialFromIsoText(QStringView text, double *serial);

// Parses a number the way files store them ("85.5", "-1.0E2", " 90 "): C locale, surrounding
// blanks allowed, nothing else. False when the text is not wholly a finite number.
bool parseNumber(QStringView text, double *value);

} // namespace fb::workbook
