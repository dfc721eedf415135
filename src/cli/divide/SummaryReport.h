#pragma once
// The class summary the command line prints after a division: a table for people, or one
// JSON object for scripts.

#include "model/Forward.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace fb::cli {

struct RunFacts {
    std::optional<quint32> seed;  // the seed the run was started with
    double seconds = 0.0;         // the division run's wall time
    bool cancelled = false;
    int trips = 0;
    long long exchanges = 0;
    QString best;                 // what the best mode gained (bestModeSummary); empty without it
    QString output;               // the written workbook; empty when none
    QString taskId;               // the identifier the store gave the task
    bool saved = false;           // the divided task is saved under taskId
};

// Per class: size, subject averages, the counts of every category the book evaluates;
// per subject the mean deviation and the largest difference of the class averages; then
// the division report's closing lines (AimReportOutput.h).
QString summaryText(const TInst &inst, const RunFacts &facts);

// "evaluation" is the report's, as the text gives it (DivisionReport.h).
// {"students", "classes", "seed", "seconds", "evaluation", "items", "output", "task_id", "saved",
//  "cancelled", "trips", "exchanges", "best" (the best mode's line, null without it),
//  "subjects": [{"name", "average", "mean_deviation", "largest_difference"}],
//  "class_list": [{"class", "size", "averages": {subject: avg}, "categories": {"性别|男": n}}],
//  and the division report's members (AimReportOutput.h)}
QJsonObject summaryJson(const TInst &inst, const RunFacts &facts);

} // namespace fb::cli
