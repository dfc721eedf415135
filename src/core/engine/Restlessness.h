#pragma once
// Restlessness: how hard a free student is to place well. The first placement puts the
// restless students first, while many classes are still open to them. A student's value
// sums, over the aims it touches, what its presence costs an even spread: distance from the
// subject average per ideal class share, membership of segments, rare division values and
// exclusion groups — each divided by the PC0 of the aim's evaluation item.
//
// The records below hold the figures of one division run (TRSBook); they are indexed like
// the model lists (mark items by Index() within their subject, segments by position in
// their side), so computing a student's value looks nothing up by key.

#include "model/Enums.h"
#include "model/Forward.h"

#include <vector>

namespace fb {

struct TRSWishDict {
    double RSWhenWish = 0.0;     // a wish student
    double RSWhenNotWish = 0.0;  // everybody else
};

struct TFTMextremeSide {
    double Total = 0.0;
    std::vector<double> Mexparas;  // one value per parameter of the side, in order
};

// Restlessness figures of one mark item.
struct TFTMSubject {
    double Total = 0.0;
    double Maverage = 0.0;
    TArrayMextremeHLSides<TFTMextremeSide> MextremeHLSides;
};

// By mark item index.
using TMarkRSDict = std::vector<TFTMSubject>;

struct TFTDSubject {
    double Total = 0.0;
    std::vector<double> DivisionItems;  // one value per item of the subject
};

struct TDSubjectRSDict {
    TFTDSubject RestlessWhenAllNotAgree;
    std::vector<TFTDSubject> RestlessWhenAgreeOne;  // by division item index
};

struct TSanRSDict {
    double RestlessWhenAgree = 0.0;
    double RestlessWhenNotAgree = 0.0;
};

// All restlessness figures of a task, for one run.
struct TRSBook {
    bool HasWish = false;
    TRSWishDict Wish;
    std::vector<TMarkRSDict> MarkRSDicts;     // by mark subject index
    std::vector<TDSubjectRSDict> DSubjects;   // by division subject index
    std::vector<TSanRSDict> Sans;             // by group index
    // When no group adds anything for a non-member (+0 exactly, which leaves any sum as it
    // is), each student's groups in group order, by student Index(): a student's value then
    // takes its own groups alone. Empty otherwise.
    std::vector<int> SanStart;  // per student, plus one end mark
    std::vector<int> SanOf;

    // The figures of `inst` as it stands (its evaluation items must exist).
    static TRSBook Build(const TInst &inst);
};

} // namespace fb
