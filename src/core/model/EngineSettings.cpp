/*
 * Checks a set of engine settings by walking the field table, reading each ruled member through
 * its pointer as a double. The two budget values outside the table are checked by hand afterwards.
 * The first failure ends the check, and its message carries the name and value.
 */
#include "model/EngineSettings.h"

#include "model/EngineSettingFields.h"

#include <cmath>
#include <optional>

namespace fb {

namespace {

// The value as a number for the rules: reals and integers; nullopt for the others.
std::optional<double> numberOf(const EngineSettings &s, const EngineSettingField &f)
{
    if (const auto *real = std::get_if<double EngineSettings::*>(&f.member))
        return s.**real;
    if (const auto *whole = std::get_if<int EngineSettings::*>(&f.member))
        return s.**whole;
    // Switches and the segment style have no number, so their table rows must keep
    // SettingRule::Any: validate dereferences the result unchecked for other rules.
    return std::nullopt;
}

QString valueText(const EngineSettings &s, const EngineSettingField &f)
{
    // Integers bypass the double format below, whose six significant digits would show -2000000 as
    // -2e+06.
    if (const auto *whole = std::get_if<int EngineSettings::*>(&f.member))
        return QString::number(s.**whole);
    return QStringLiteral("%1").arg(*numberOf(s, f));
}

} // namespace

Status EngineSettings::validate() const
{
    // The tolerances and bases first, then the values that only may not be negative.
    for (const SettingRule rule : {SettingRule::Positive, SettingRule::NotNegative}) {
        for (const EngineSettingField &f : engineSettingFields()) {
            // One pass per rule makes a bad CK_San_班积SD增一基数 get reported before a bad
            // PC0E_Mspread, although the latter stands earlier in the table.
            if (f.rule != rule)
                continue;
            const double v = *numberOf(*this, f);
            if (rule == SettingRule::Positive && !(std::isfinite(v) && v > 0.0))
                return Status::error(QStringLiteral("设置 %1 的值 %2 无效: 必须是大于0的数")
                                         .arg(settingName(f), valueText(*this, f)));
            if (rule == SettingRule::NotNegative && !(std::isfinite(v) && v >= 0.0))
                return Status::error(QStringLiteral("设置 %1 的值 %2 无效: 不能小于0")
                                         .arg(settingName(f), valueText(*this, f)));
        }
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(BestSeconds >= kLeastBestSeconds && BestSeconds <= kMostBestSeconds))
        return Status::error(QStringLiteral("设置 BestSeconds 的值 %1 无效: 必须在%2到%3秒之间")
                                 .arg(BestSeconds)
                                 .arg(kLeastBestSeconds)
                                 .arg(kMostBestSeconds));
    if (BestThreads < 0 || BestThreads > kMostBestThreads)
        return Status::error(QStringLiteral("设置 BestThreads 的值 %1 无效: 必须在0到%2之间")
                                 .arg(BestThreads)
                                 .arg(kMostBestThreads));
    return Status::ok();
}

} // namespace fb
