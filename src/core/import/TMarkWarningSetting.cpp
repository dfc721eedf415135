/*
 * Tests the two cordons independently, high before low, so one call can report both faults, joined
 * by a newline; 0.8 and 1.2 pass, while 1.0 fails either test.
 */
#include "import/TMarkWarningSetting.h"

#include <QStringList>

#include <cmath>

namespace fb {

Status TMarkWarningSetting::validateCordons(double lowMarkCordon, double highMarkCordon)
{
    QStringList problems;
    if (!(std::isfinite(highMarkCordon) && highMarkCordon > 1.0))
        problems << QStringLiteral("过高警戒阀值填写有误！");
    if (!(std::isfinite(lowMarkCordon) && lowMarkCordon > 0.0 && lowMarkCordon < 1.0))
        problems << QStringLiteral("过低警戒阀值填写有误！");
    if (problems.isEmpty())
        return Status::ok();
    return Status::error(problems.join(QLatin1Char('\n')));
}

} // namespace fb
