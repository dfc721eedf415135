#pragma once
// The account values the task and the division engine read: tolerances of the evaluation
// book, the division threshold, the default segment style, the name-reading switch and the
// optimisation budget. The storage layer fills one of these from the user's row of the
// Users table (one field per column, same names) and hands it to each new task as a value;
// new accounts are seeded with the defaults below, which live only here.

#include "common/Result.h"
#include "model/Enums.h"

namespace fb {

struct EngineSettings {
    // Tolerances of the evaluation items. An item whose deviation equals its tolerance
    // (divided by its weight) scores 0, a perfect one scores 1.
    double CK_WishMeet_失望率 = 0.1;                 // share of wish students outside their class
    double CK_Maverage_班均SD = 1.0;                 // SD of class means of a mark subject, in marks
    double CK_HMexpara_班积SD增一基数 = 10.0;        // students per class per extra 0.125 of tolerated SD
    double CK_LMexpara_班积SD增一基数 = 10.0;
    double CK_DivisionItem_班积SD增一基数 = 10.0;
    double CK_San_班积SD增一基数 = 10.0;

    TPBStyle PBStyle = pbs名次;          // default segment style of new tasks
    bool AutoGenHMexparas = true;        // new tasks get high-side segments automatically
    bool AutoGenLMexparas = true;        // … and low-side segments
    bool XingmingYinEnabled = true;      // new tasks keep name readings

    // A division value is balanced when at least ⌈TrackCount × DivisionThreshold⌉ students hold it.
    double DivisionThreshold = 0.5;
    // Pair trials per evaluation item in one optimisation trip.
    int OTCK = 5000;
    // Trip limit of a run when ExecuteBest is off.
    int ExecuteFastTripCountUpperLimit = 10;
    // Best mode: trips repeat until one changes nothing.
    bool ExecuteBest = false;

    // The trip limit a run is started with: −1 (no limit) in best mode.
    int 轮回上限() const { return ExecuteBest ? -1 : ExecuteFastTripCountUpperLimit; }

    // Ok, or a message naming the first value that cannot be used: tolerances and bases
    // must be finite and positive, the threshold finite and not negative, OTCK not negative.
    Status validate() const;
};

} // namespace fb
