#pragma once
// One line per student of a divided task, as the school tells the family: the student's
// name, the identifying number the family knows (考号, the last digits of an ID…), the class,
// its 班主任 when teachers were matched, and any note the message text names.

#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb {
class TInst;
}

namespace fb::family {

struct StudentNotice {
    int sn1 = 0;         // the student's serial number in the task (row in the list)
    QString name;        // as in the task
    QString number;      // normalNumber() of the identifying column; empty when the cell is
    QString className;   // "3班"
    QString teacher;     // empty when no teacher is known for the class
    QStringList notes;   // the task's note values, by note index
};

// Which note column identifies a student to its family and how much of it counts.
struct NumberRule {
    QString column;      // the note's name, e.g. 考号 or 身份证号; empty: no number
    int lastDigits = 0;  // only the last characters count; 0: the whole number
};

// The names a task's identifying column usually has, tried in this order when none is named.
QStringList usualNumberColumns();

// The notice of every student of a divided task, in task order. `teacherOfClass` holds the
// 班主任 (or team) of class i at index i; it may be shorter or empty. Fails with a message when
// the task is not divided or the rule names a column that is not one of the task's notes.
Result<std::vector<StudentNotice>> noticesOf(const TInst &inst, const NumberRule &rule,
                                             const QStringList &teacherOfClass);

// The forms both the page writer and the page's script compare, so that what a parent types
// finds what the list holds however either was written: compatibility forms folded (NFKC:
// full-width digits and letters), and no blank, control or invisible format character (a
// zero-width space pasted along) anywhere. In a name also no separating dot (阿依古丽·买买提
// is typed with any dot or none) and letters in small; in a number no dash, letters in
// capitals (an ID's check digit x) and, with `lastDigits` > 0, only its last characters.
QString normalName(const QString &name);
QString normalNumber(const QString &number, int lastDigits);

} // namespace fb::family
