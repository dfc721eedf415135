#pragma once
// A hook into `quenorfb divide` for the public division (PublicCommands.h): the command
// builds the task exactly as a plain division does, then hands it over.

#include "common/Result.h"
#include "engine/DivisionRunReport.h"
#include "model/Forward.h"

#include <QTextStream>

#include <optional>

namespace fb {
class CancelToken;
class ProgressSink;
} // namespace fb

namespace fb::cli {

class DivideHook {
public:
    virtual ~DivideHook() = default;
    // The task is built (groups and sound-alike names included) and not yet registered in the
    // store; a value ends the command there with that exit code.
    virtual std::optional<int> built(TInst &inst, QTextStream &out, QTextStream &err) = 0;
    // Divides the task in place of the seeded run.
    virtual Result<DivisionRunReport> divide(TInst &inst, ProgressSink &progress, const CancelToken &cancel) = 0;
};

} // namespace fb::cli
