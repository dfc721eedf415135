#include "app/CoreCalls.h"

namespace fb::app {

// The engine's run and the exporter land with the engine and results libraries.
Status ExecuteDivision(TInst &, int, ProgressSink &, const CancelToken &)
{
    return Status::error(QStringLiteral("TInst.Execute: the division engine is not part of this build"));
}

Status ExportResultWorkbook(const TInst &, const QString &, const QString &, ProgressSink &, const CancelToken &)
{
    return Status::error(QStringLiteral("TInst.ExportToXLS: the export is not part of this build"));
}

} // namespace fb::app
