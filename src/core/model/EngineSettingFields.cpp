/*
 * Keeps one constant table that ties each setting's name to a pointer to its member, its rule, its
 * caption and its login flag. Callers get the whole table as a span or one row by name, then read
 * or write the setting by applying the row's member pointer to an EngineSettings. BestSeconds and
 * BestThreads have no row, so code walking the table never meets them.
 */
#include "model/EngineSettingFields.h"

#include "common/Result.h"

#include <cstring>

namespace fb {

namespace {

using S = EngineSettings;

// The snapshot's order: the tolerances and the spread weight, the segment defaults and the
// name-reading switch, then the threshold and the search's budget.
const EngineSettingField kFields[] = {
    {"CK_WishMeet_失望率", &S::CK_WishMeet_失望率, SettingRule::Positive, ""},
    {"CK_Maverage_班均SD", &S::CK_Maverage_班均SD, SettingRule::Positive, "平均分均衡(各班均分的标准差)"},
    {"CK_Mspread_班SD", &S::CK_Mspread_班SD, SettingRule::Positive, "分布均衡(各班离散程度的标准差)"},
    {"PC0E_Mspread", &S::PC0E_Mspread, SettingRule::NotNegative, "分布均衡"},
    {"CK_HMexpara_班积SD增一基数", &S::CK_HMexpara_班积SD增一基数, SettingRule::Positive, ""},
    {"CK_LMexpara_班积SD增一基数", &S::CK_LMexpara_班积SD增一基数, SettingRule::Positive, ""},
    {"CK_DivisionItem_班积SD增一基数", &S::CK_DivisionItem_班积SD增一基数, SettingRule::Positive, ""},
    {"CK_San_班积SD增一基数", &S::CK_San_班积SD增一基数, SettingRule::Positive, ""},
    {"PBStyle", &S::PBStyle, SettingRule::Any, "高低分界定依据"},
    {"AutoGenHMexparas", &S::AutoGenHMexparas, SettingRule::Any, "启用高分方向均衡", true},
    {"AutoGenLMexparas", &S::AutoGenLMexparas, SettingRule::Any, "启用低分方向均衡", true},
    {"XingmingYinEnabled", &S::XingmingYinEnabled, SettingRule::Any, "", true},
    {"DivisionThreshold", &S::DivisionThreshold, SettingRule::NotNegative, "", true},
    {"OTCK", &S::OTCK, SettingRule::NotNegative, "", true},
    {"ExecuteFastTripCountUpperLimit", &S::ExecuteFastTripCountUpperLimit, SettingRule::Any, "", true},
    {"ExecuteBest", &S::ExecuteBest, SettingRule::Any, "", true},
};

} // namespace

std::span<const EngineSettingField> engineSettingFields()
{
    // The span views a static array, so it stays valid after the call.
    return kFields;
}

const EngineSettingField &engineSettingField(const char *name)
{
    // Matching is exact and case-sensitive: "OTCK" is found, "otck" is not. The name must not be
    // null, since strcmp reads it.
    for (const EngineSettingField &f : kFields) {
        if (std::strcmp(f.name, name) == 0)
            return f;
    }
    throw FbError(QStringLiteral("engineSettingField(%1)").arg(QString::fromUtf8(name)));
}

QString settingName(const EngineSettingField &field)
{
    // Some names contain Chinese characters, which a Latin-1 conversion would garble.
    return QString::fromUtf8(field.name);
}

QString settingLabel(const EngineSettingField &field)
{
    return QString::fromUtf8(field.label);
}

} // namespace fb
