#pragma once
// The result summary of a task: one row per class with its averages and counts, as the
// summary view shows it and the command line prints it.
//
// Columns, in order: 班级; per mark subject its class average; per division subject each
// value the book evaluates (title "subject|value"); 人数; and, when the task balances
// extreme marks by counting (pvs计数), per mark subject, high side then low side, one column
// per segment. Titles may hold one "|" separating a two-level title.

#include "model/Forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb::results {

enum class SummaryColumnKind { BanSN1, Maverage, DivisionItem, NOS, Mexpara };

struct SummaryColumn {
    SummaryColumnKind kind;
    QString title;      // shown title, two levels split by "|"
    QString fieldName;  // stable field name, e.g. "SN1", "语文|Maverage", "性别|男"
    int width = 0;      // in pixels of the views
    int subjectIndex = -1;  // mark or division subject the column belongs to
    // The two footer lines (first shown bold): "各班均差"/"最大相差" under 班级, the mean
    // absolute deviation and the largest difference of the class averages ("0.00") under
    // each subject, "--" there before a division, empty elsewhere.
    QStringList footers{QString(), QString()};
};

struct ResultSummary {
    bool executed = false;
    std::vector<SummaryColumn> columns;
    // rows[k][c]: class k (0-based, ascending) in column c. Averages are rounded to three
    // decimals, segment values of weighted sides to four, counts to whole numbers (halves
    // to even). Empty before a division.
    std::vector<std::vector<double>> rows;
};

// Reads the task and its evaluation book; the book must be up to date (it is after a
// division run or a manual exchange). Never yields NaN or infinity.
ResultSummary buildResultSummary(const TInst &inst);

} // namespace fb::results
