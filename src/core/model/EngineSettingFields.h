#pragma once
// The engine settings as one table. Everything that stores, encodes or shows the settings as
// a whole walks this table instead of naming each field: the task snapshot (in the table's
// order), the account store (a column of "Users" named like the field), a new account's
// values (the defaults of EngineSettings), the validity check, the captions of the settings
// dialogs and the account record read at login, for the settings it holds (loginRecord). A
// new setting is a member of EngineSettings with its default, one line here and its column in
// the schema (sql/).

#include "model/EngineSettings.h"

#include <QString>

#include <span>
#include <variant>

namespace fb {

// What a value must be for the engine to use it (EngineSettings::validate).
enum class SettingRule {
    Any,
    Positive,      // finite and greater than 0
    NotNegative,   // finite (for a real) and not below 0
};

using EngineSettingMember = std::variant<double EngineSettings::*, int EngineSettings::*, bool EngineSettings::*,
                                         TPBStyle EngineSettings::*>;

struct EngineSettingField {
    const char *name;            // the member, and the column of "Users" holding it
    EngineSettingMember member;
    SettingRule rule;
    const char *label;           // the caption a settings dialog shows; "" where none does
    // The windows read and change it in the account record loaded at login, so a task takes
    // that copy over the stored column.
    bool loginRecord = false;
};

// Every setting, in the order a task snapshot stores them.
std::span<const EngineSettingField> engineSettingFields();

// The field named `name`; throws FbError when there is none.
const EngineSettingField &engineSettingField(const char *name);

QString settingName(const EngineSettingField &field);
QString settingLabel(const EngineSettingField &field);

} // namespace fb
