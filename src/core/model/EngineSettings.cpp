/*
 * Checks settings in a fixed order and stops at the first unusable one, returning a message with
 * its name and value.
 */
#include "model/EngineSettings.h"

#include <cmath>

namespace fb {

namespace {

bool positive(double v)
{
    // Infinity would pass the comparison alone, so finiteness is tested too.
    return std::isfinite(v) && v > 0.0;
}

} // namespace

Status EngineSettings::validate() const
{
    // Pairing each value with its name lets one loop check them all and name the culprit. Zero is
    // refused here, unlike in the checks further down.
    const struct {
        const char *column;
        double value;
    } tolerances[] = {
        {"CK_WishMeet_失望率", CK_WishMeet_失望率},
        {"CK_Maverage_班均SD", CK_Maverage_班均SD},
        {"CK_Mspread_班SD", CK_Mspread_班SD},
        {"CK_HMexpara_班积SD增一基数", CK_HMexpara_班积SD增一基数},
        {"CK_LMexpara_班积SD增一基数", CK_LMexpara_班积SD增一基数},
        {"CK_DivisionItem_班积SD增一基数", CK_DivisionItem_班积SD增一基数},
        {"CK_San_班积SD增一基数", CK_San_班积SD增一基数},
    };
    for (const auto &t : tolerances) {
        if (!positive(t.value))
            return Status::error(QStringLiteral("设置 %1 的值 %2 无效: 必须是大于0的数")
                                     .arg(QString::fromUtf8(t.column))
                                     .arg(t.value));
    }
    // NaN < 0.0 is false, so without isfinite a NaN would be accepted.
    if (!std::isfinite(DivisionThreshold) || DivisionThreshold < 0.0)
        return Status::error(QStringLiteral("设置 DivisionThreshold 的值 %1 无效: 不能小于0")
                                 .arg(DivisionThreshold));
    if (!std::isfinite(PC0E_Mspread) || PC0E_Mspread < 0.0)
        return Status::error(QStringLiteral("设置 PC0E_Mspread 的值 %1 无效: 不能小于0").arg(PC0E_Mspread));
    if (OTCK < 0)
        return Status::error(QStringLiteral("设置 OTCK 的值 %1 无效: 不能小于0").arg(OTCK));
    return Status::ok();
}

} // namespace fb
