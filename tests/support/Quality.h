#pragma once
// Quality figures of a division, computed from the classes' students alone (independent of
// the evaluation book, so that the engine's own bookkeeping is not graded by itself).

#include "model/Forward.h"

#include <QString>

#include <vector>

namespace fb::test {

struct Quality {
    double evaluation = 0.0;        // the task's evaluation book, recomputed
    int items = 0;                  // evaluation items
    double worstSubjectSd = 0.0;    // largest SD of class means over the mark subjects
    double worstSubjectRange = 0.0; // largest (max − min) of class means
    double worstSubjectSdOfSds = 0.0;  // largest SD over classes of the class SD of a subject's marks
    int worstCategorySpread = 0;    // largest per-class (max − min) count of a division value
    int worstSegmentSpread = 0;     // largest per-class (max − min) count of a segment
    int groupsBroken = 0;           // keep-apart groups with two members in one class
    int togetherBroken = 0;         // keep-together groups with members in two classes
    int wishStudents = 0;           // students preferring a class
    int wishesMet = 0;              // … placed in it
    double worstEnteredSubjectSd = 0.0;  // as worstSubjectSd, entered subjects only (not the total)
    double worstEnteredSubjectSdOfSds = 0.0;  // as worstSubjectSdOfSds, entered subjects only
    // As worstSubjectSd and worstSubjectSdOfSds, each subject's figure divided by the SD of its
    // marks across students: every subject, the total too, in its own scale.
    double worstSubjectSdZ = 0.0;
    double worstSubjectSdOfSdsZ = 0.0;
    std::vector<std::pair<QString, int>> categorySpreads;  // per division value
    std::vector<std::pair<QString, int>> segmentSpreads;   // per segment
};

Quality measure(TInst &inst);

// Plain serpentine dealing by the total, highest first: 1, 2, …, K, K, …, 2, 1, 1, 2, …
// Settles every student of an unexecuted task.
void dealSerpentine(TInst &inst, const TMSubject &byTotal);

} // namespace fb::test
