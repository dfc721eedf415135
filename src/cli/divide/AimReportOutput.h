#pragma once
// The division report (results/DivisionReport.h) as the command line shows it: closing lines
// of the terminal summary, and members of the --json summary.

#include "results/DivisionReport.h"

#include <QJsonObject>
#include <QString>

namespace fb::cli {

// The unmet aims, each with its achieved figures, reasons and advice (or "全部目标达到"),
// then the comparison with the S-shaped deal per subject. Ends with a newline.
QString aimReportText(const results::DivisionReport &report);

// Adds to `summary`: "aims_total", "aims_met", "aims": [{"kind", "name", "tolerance",
// "weight", "met", "evaluation", "achieved": {"key", "per_class", "worst_class",
// "worst_value", "max_minus_min", "sd"}, "reasons": [{"kind", "text", "advice",
// "opposing"}]}] (unmet first), and "serpentine": [{"subject", "largest_difference",
// "serpentine_largest_difference"}].
void addAimReportJson(const results::DivisionReport &report, QJsonObject &summary);

} // namespace fb::cli
