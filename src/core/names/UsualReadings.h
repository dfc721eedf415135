#pragma once
// Rows of the usual readings of polyphonic characters (the table 多音字常用音) and their
// text form, the format of data/names/usual_readings.tsv:
//
//   UTF-8, lines ending in LF (CRLF accepted), fields separated by one TAB, no quoting;
//   first line the header "HC<TAB>作姓常用音<TAB>作名常用音"; then one row per character:
//   the character, its usual reading as a surname, its usual reading in a given name
//   (syllables such as "SHan", empty = not set). Empty lines and lines starting with "#"
//   are skipped.

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fb {

struct UsualReadingRecord {
    QString HC;         // the character
    QString 作姓常用音; // reading when it stands first in a name; empty = not set
    QString 作名常用音; // reading elsewhere in a name; empty = not set

    friend bool operator==(const UsualReadingRecord &, const UsualReadingRecord &) = default;
};

// The rows of a text in the format above, in order, readings trimmed of blanks. Fails with a
// message naming `sourceName` and the line for a missing or wrong header, a line without
// exactly three fields, a first field that is not one character, or text that is not UTF-8.
// Whether the characters and readings fit the dictionary is checked when the rows are
// loaded (T字音Manager::loadFromRecords).
Result<QList<UsualReadingRecord>> parseUsualReadingsTsv(const QByteArray &text, const QString &sourceName);

} // namespace fb
