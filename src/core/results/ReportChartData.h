#pragma once
// The figures behind the charts of the division report, as the window draws them and the
// result workbook plots them: per mark subject each class's mean with the overall mean and
// the tolerance band; per division subject the count of each evaluated value per class; per
// class the spread of the marks of the total (or, without one, of the first subject).

#include "model/Forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb::results {

struct SubjectMeans {
    QString subject;
    std::vector<double> means;  // per class; a class without a marked student holds the overall mean
    double overall = 0.0;       // the subject's average over all students
    double tolerance = 0.0;     // the tolerated SD of the class means: the band is overall ± tolerance
};

struct CategoryCounts {
    QString subject;
    QStringList values;                    // the evaluated values, in the subject's order
    std::vector<std::vector<int>> counts;  // counts[value][class]
};

// Five-number summary and SD of one class's marks; all 0 for a class without marks.
struct MarkSpread {
    int count = 0;
    double min = 0.0;
    double lowerQuartile = 0.0;
    double median = 0.0;
    double upperQuartile = 0.0;
    double max = 0.0;
    double sd = 0.0;
};

struct ReportChartData {
    std::vector<SubjectMeans> means;          // per mark subject, in task order
    std::vector<CategoryCounts> categories;   // per division subject with evaluated values
    QString spreadSubject;                    // the subject the spreads are of; empty without one
    std::vector<MarkSpread> spreads;          // per class
};

// From the divided task (its classes and evaluation book); empty before a division.
ReportChartData buildReportChartData(const TInst &inst);

// Quartiles by linear interpolation between the closest ranks (as spreadsheets' QUARTILE);
// `marks` need not be sorted.
MarkSpread markSpreadOf(std::vector<double> marks);

} // namespace fb::results
