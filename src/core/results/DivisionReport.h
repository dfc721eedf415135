#pragma once
// The report on a division (分班评价): one row per aim of the division — each item of the
// task's evaluation book told in words — with its tolerance, what the division achieved,
// whether the aim is met and, for an unmet aim, why and what the teacher could do; and a
// comparison with the classic S-shaped deal of the same intake by total.
//
// An aim is met when its achieved figure (the item's key value) is within its tolerance. The
// weight does not move that line: it only tells the division how hard to pull towards it. An
// aim over whole students (a category, a segment by count, a keep-apart group) spread as
// evenly as whole students allow is met, shown as "已最优": its key value here is its spread
// beyond that best (EVAttainable.h), so it is 0 there, and the report's evaluation gives
// back what that best costs in the book's, so it scores as a perfect split.
//
// Items of a kind this report does not know are still shown: named by their place in the
// book, with their tolerance, weight, key value and per-class figures, and judged by the same
// rule; only the reasons are left out for them.

#include "model/Forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb::results {

enum class AimKind { WishMeet, ClassMean, ClassSpread, Segment, Category, Group, Other };

// "wish", "class_mean", "segment", "category", "group", "other" (for scripts).
QString aimKindCode(AimKind kind);

// What the division achieved on one aim, over the classes.
struct AimFigures {
    QString measure;               // what perClass holds: "班均分", "人数", "未如愿人数", …
    std::vector<double> perClass;  // class k (0-based)'s figure
    double overall = 0.0;          // mean of perClass: what every class would hold if all were even
    int worstClass = 0;            // 1-based class farthest from `overall`; 0 without classes
    double worstValue = 0.0;       // that class's figure
    double spread = 0.0;           // largest minus smallest figure
    double sd = 0.0;               // population standard deviation of perClass
};

// Why an aim is not met, and what the teacher could do about it.
struct AimReason {
    enum class Kind { PresetOverload, AimsInConflict, Unexplained };
    Kind kind;
    QString text;
    QString advice;
    QStringList opposingAims;  // AimsInConflict: the names of the aims pulling the other way
};

// "preset_overload", "aims_in_conflict", "unexplained" (for scripts).
QString aimReasonCode(AimReason::Kind kind);

struct AimRow {
    int bookIndex = -1;     // the item's place in the book
    AimKind kind = AimKind::Other;
    QString name;           // "语文 班均分", "性别 男", "总分 高分段 [顺数第1-40名]", "互斥组 张伟/张维"
    double tolerance = 0.0; // the account's tolerance for the item (GetCK)
    double weight = 0.0;    // the task's weight (GetPC0E)
    // Achieved deviation the tolerance is measured against: for whole students, beyond the
    // least they allow.
    double keyValue = 0.0;
    double evaluation = 0.0;  // the item's share of the report's evaluation
    bool met = false;
    // Met, and as even as whole students allow though the classes still differ.
    bool atBest = false;
    AimFigures figures;
    std::vector<AimReason> reasons;  // empty when met
};

// One mark subject: the largest difference between class averages in this division and in
// the S-shaped deal by total.
struct SubjectComparison {
    int subjectIndex = -1;
    QString subject;
    double spread = 0.0;
    double serpentineSpread = 0.0;
};

struct DivisionReport {
    bool executed = false;
    // The book's evaluation, each aim's least whole-student spread given back
    // (attainableEvaluation).
    double evaluation = 0.0;
    std::vector<AimRow> aims;    // unmet first, each part in book order
    std::vector<SubjectComparison> serpentine;  // per mark subject in task order

    int aimCount() const { return int(aims.size()); }
    int metCount() const;
};

// Builds the report from the task and its evaluation book (as of the last evaluation, which
// the division run and the manual exchange leave up to date). Items that no settled student
// concerns take no part in the evaluation and are left out. Before a division the report is
// empty (executed false). Never yields NaN or infinity.
DivisionReport buildDivisionReport(const TInst &inst);

// "37 项目标中 35 项达到"
QString aimsMetText(const DivisionReport &report);
// "全部目标达到": every aim of a division met (the same words in the window and the summary).
QString allAimsMetText();
// The line a screen or a record shows: "全部目标达到（6 项）" when every aim is met, else
// aimsMetText.
QString aimsLineText(const DivisionReport &report);
// An aim's 达到 cell: "是", "已最优" or "否".
QString metText(const AimRow &aim);
// What the evaluation number means: how an aim is scored, and the most the report can score.
QString evaluationMeaningText(const DivisionReport &report);
// "评价 29.9392（37 项目标中 35 项达到）"
QString evaluationText(const DivisionReport &report);
// "语文班均分最大相差 0.30，S形分班 5.40"
QString comparisonText(const SubjectComparison &comparison);
// The achieved figures in one line: "最差 3 班 85.20；最大相差 0.30；标准差 0.12".
QString achievedText(const AimRow &aim);

} // namespace fb::results
