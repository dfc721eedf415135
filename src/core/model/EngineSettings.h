#pragma once
// The account values the task and the division engine read: tolerances of the evaluation
// book, the division threshold, the default segment style, the name-reading switch and the
// optimisation budget. The storage layer fills one of these from the user's row of the
// Users table (one field per column, same names) and hands it to each new task as a value;
// new accounts are seeded with the defaults below, which live only here.

#include "common/Result.h"
#include "model/Enums.h"

namespace fb {

// The defaults were chosen with quenorfb-bench (bench/engine/), which divides generated
// intakes of several sizes and prints what the division achieves beside serpentine dealing
// of the same intake, and how long it takes: with them every category and every top/bottom
// segment ends within one student per class, the keep-apart groups apart and nearly every
// class wish met, while the class means and class spreads come far closer than serpentine
// dealing brings them. The figures for a given build are the bench's to print.
struct EngineSettings {
    // Tolerances of the evaluation items. An item whose deviation equals its tolerance
    // (divided by its weight) scores 0, a perfect one scores 1.
    // Share of wish students outside their preset class.
    double CK_WishMeet_失望率 = 0.05;
    // SD of the class means of a mark subject, in marks, for a subject whose marks spread as
    // widely as the entered subjects' on average; every subject, the total too, gets it in
    // proportion to the SD of its own marks. Tighter values buy little; looser ones leave the
    // means to chance.
    double CK_Maverage_班均SD = 0.2;
    // SD over the classes of each class's mean squared standardised distance from the
    // subject average (the class's variance in units of the subject's): how unequal the
    // classes' mixes of strong and weak students may be. Given for classes of 100 students;
    // a class of m students gets it times ∛(100 ÷ m), looser for small classes, whose mix
    // hangs on single students, so that there the spreads do not crowd out the means.
    double CK_Mspread_班SD = 0.015;
    // Weight of the spread aims of new tasks; 0 leaves them out.
    double PC0E_Mspread = 1.0;
    // Students expected per class for each further 0.125 of tolerated SD of per-class counts.
    double CK_HMexpara_班积SD增一基数 = 10.0;
    double CK_LMexpara_班积SD增一基数 = 10.0;
    double CK_DivisionItem_班积SD增一基数 = 10.0;
    double CK_San_班积SD增一基数 = 10.0;

    TPBStyle PBStyle = pbs名次;          // default segment style of new tasks
    bool AutoGenHMexparas = true;        // new tasks get high-side segments automatically
    bool AutoGenLMexparas = true;        // … and low-side segments
    bool XingmingYinEnabled = true;      // new tasks keep name readings

    // A division value is balanced when at least ⌈TrackCount × DivisionThreshold⌉ students hold it.
    double DivisionThreshold = 0.5;
    // Length of the search's perturbation phase: OTCK ÷ 20,000 exchange tries per free
    // student, counting at least 10,000 students (0: no search at all).
    int OTCK = 2000000;
    // Trip limit of a run when ExecuteBest is off; runs rarely need more than ten.
    int ExecuteFastTripCountUpperLimit = 10;
    // Best mode: trips repeat until one changes nothing, then the best phase searches on
    // for BestSeconds (engine/BestMode.h).
    bool ExecuteBest = false;
    // The best phase's time budget in seconds and the threads its chains run on (0: every
    // core). Chosen per run by the caller (the command line, the window), not kept with the
    // account: they are no column of "Users" and no part of a task snapshot.
    double BestSeconds = 10.0;
    int BestThreads = 0;
    static constexpr double kLeastBestSeconds = 0.1;
    static constexpr double kMostBestSeconds = 3600.0;
    static constexpr int kMostBestThreads = 256;

    // The trip limit a run is started with: −1 (no limit) in best mode.
    int 轮回上限() const { return ExecuteBest ? -1 : ExecuteFastTripCountUpperLimit; }

    // Ok, or a message naming the first value that cannot be used: tolerances and bases
    // must be finite and positive, the threshold finite and not negative, OTCK not negative,
    // the best budget from 0.1 to 3600 seconds, its threads from 0 to 256.
    Status validate() const;

    bool operator==(const EngineSettings &) const = default;
};

} // namespace fb
