#pragma once
// The usual-readings manager: every character of the pronunciation table with its
// syllables, and for each polyphonic character its usual reading as a surname (作姓常用音)
// and in a given name (作名常用音). From these it proposes the default reading of a name.
//
// It holds plain in-memory data: the storage layer loads the rows of the table
// 多音字常用音 into it (loadFromRecords) and writes them back (toRecords); a new
// installation starts from seedRecords().

#include "names/THanDict.h"
#include "names/UsualReadings.h"
#include "common/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace fb {

// The usual readings of one polyphonic character; either may be empty (not set).
struct T多音字常用音 {
    QString 作姓常用音;
    QString 作名常用音;
};

class T字音Manager {
public:
    // Takes every character and its syllables from `dict` (only during construction) and
    // makes an empty record for every character with more than one syllable.
    explicit T字音Manager(const THanDict &dict = THanDict::standard());

    // Every character of the table with all its syllables, in table order.
    const QHash<QChar, QStringList> &HC_Yins() const { return m_hcYins; }
    // The syllables of one character; empty when the table lacks it.
    QStringList yinsOf(QChar HC) const { return m_hcYins.value(HC); }
    // One record per polyphonic character, and only for those.
    const QHash<QChar, T多音字常用音> &多音字_常用音() const { return m_多音字_常用音; }
    // The polyphonic characters in dictionary order (the order of the usual-readings dialog).
    const QString &多音字List() const { return m_多音字List; }

    // Makes the usual readings exactly those of `rows` (the whole table 多音字常用音);
    // characters without a row are left unset. Each row's character is the first character
    // of its HC; readings are trimmed. Fails, leaving the manager unchanged, when a row has no
    // character, a character that is not polyphonic, or a reading that is not one of its
    // character's syllables; the message lists every such row (1-based).
    Status loadFromRecords(const QList<UsualReadingRecord> &rows);
    // One row per polyphonic character with a setting, in dictionary order.
    QList<UsualReadingRecord> toRecords() const;

    // The default reading of a name: for each character at position p (from 1, leading and
    // trailing blanks ignored), nothing when the table lacks it, its syllable when it has
    // one, else its 作姓常用音 (if set) at p = 1 and its 作名常用音 otherwise, nothing when
    // that is empty; joined by single blanks.
    QString Get姓名默认读音(const QString &姓名) const;

    // The seed shipped with the program (data/names/usual_readings.tsv, compiled in).
    static QList<UsualReadingRecord> seedRecords();

private:
    QHash<QChar, QStringList> m_hcYins;
    QHash<QChar, T多音字常用音> m_多音字_常用音;
    QString m_多音字List;
};

} // namespace fb
