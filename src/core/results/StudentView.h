#pragma once
// The student tables of a task: the all-students view (with each student's class) and the
// per-class views. One column per field of the task, in field order; the reading and the
// preset marker are not shown. A task with keep-together or keep-apart groups adds a column
// for each kind: the numbers of the student's groups.

#include "model/Forward.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace fb::results {

enum class StudentColumnKind { SN1, Xingming, WantBan, SettledBan, Mark, Division, Note, Jus, Sans };

struct StudentViewColumn {
    StudentColumnKind kind;
    QString title;      // the field's name
    QString fieldName;  // "SN1", "Xingming", "WantBanSN1", "SettledBanSN1", "语文|Mark", …
    int width = 0;      // in pixels; 0 = the view's default
    int index = -1;     // mark subject, division subject or note index
    // Shown only while the account's 预设班级可见 is set.
    bool presetClass = false;
};

// Columns of the all-students view (withSettledBan) or of a class view.
std::vector<StudentViewColumn> studentViewColumns(const TInst &inst, bool withSettledBan);

// The value of one cell: an int (serial numbers), a double (marks), a QString, or an
// invalid QVariant for an empty cell (no mark, no preset class, not yet settled).
QVariant studentViewValue(const TStudent &student, const StudentViewColumn &column);

// Titles of the group columns (views and exported lists).
QString juColumnTitle();
QString sanColumnTitle();
// The numbers (1-based) of the student's keep-together / keep-apart groups, joined by ",";
// empty when it has none.
QString juNumbersOf(const TStudent &student);
QString sanNumbersOf(const TStudent &student);

// The student's rank from the top in a mark subject (competition ranking: 90, 90, 85 rank
// 1, 1, 3); 0 when the student has no mark there.
int studentOrderHL(const TStudent &student, int mSubjectIndex);

} // namespace fb::results
