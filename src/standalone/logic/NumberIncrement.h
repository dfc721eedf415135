#pragma once
// The student number the basic-data panel proposes after adding a student.

#include <QString>

namespace fbqs {

// For a digit string: its value plus one, keeping leading zeros and the length when it began
// with zeros (17 → 18, 999 → 1000, 009 → 010, 0099 → 0100, 0100 → 0101); a string of zeros
// only stays as it is (000 → 000). Anything that is not a digit string is returned unchanged.
QString nextNumber(const QString &number);

} // namespace fbqs
