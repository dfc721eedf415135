#pragma once
// The public division of a task that is built but not divided: fingerprint, seed from the
// draw, the division run, the drawn class order, the result fingerprint. The command line,
// the check of a record and the projector screen all divide through here, so they agree.

#include "common/Result.h"
#include "engine/DivisionRunReport.h"
#include "model/Forward.h"
#include "publicdivision/DivisionRecord.h"

namespace fb {
class CancelToken;
class ProgressSink;
} // namespace fb

namespace fb::publicdivision {

struct PublicRunOutcome {
    PublicDivision division;
    DivisionRunReport report;
};

Result<PublicRunOutcome> runPublicDivision(TInst &inst, const DrawNumbers &draw, const QString &programVersion,
                                           ProgressSink &progress, const CancelToken &cancel);

} // namespace fb::publicdivision
