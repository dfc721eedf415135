#pragma once
// Plain records of what the storage layer loads and saves for a user. They carry the server's
// values as they stand (texts for the enumerations); the task model converts them into its own
// classes. Each field is named after, and maps one to one onto, the column given beside it.

#include "model/EngineSettings.h"

#include <QList>
#include <QString>

namespace fb::storage {

// The account record read at login (table "Users"). Every field is the column of the same name.
// `engine` holds the settings the windows read and change here: the fields of the settings
// table marked loginRecord (model/EngineSettingFields.h), each from its column; its other
// fields keep their defaults and mean nothing. A task's settings are read afresh through the
// settings table and take these copies over the stored columns (loadEngineSettings).
struct UserInfo {
    QString UserCode;                         // "UserCode"
    QList<int> MenuedTracks;                  // "MenuedTracks": decimal numbers joined by ","
    QString PBStyle;                          // "PBStyle": "分值" or "名次"
    int 自动分班时机 = 0;                      // "自动分班时机": 0 at once, 1 ask, other never
    QString 牌名CH;                            // "牌名CH"
    QString 牌名EN;                            // "牌名EN"
    QString 系列EN;                            // "系列EN"
    QString Producer;                         // "Producer"
    QString WelcomePage;                      // "WelcomePage"
    QString HelpPage;                         // "HelpPage"
    QString HomePage;                         // "HomePage"
    QString PaikePage;                        // "PaikePage"
    QString ServiceCall;                      // "ServiceCall"
    QString ServiceQQ;                        // "ServiceQQ"
    QString LoginAfterMessage;                // "LoginAfterMessage"
    QString LoginAfterPage;                   // "LoginAfterPage"
    QString ExecuteAfterMessage;              // "ExecuteAfterMessage"
    QString ExecuteAfterPage;                 // "ExecuteAfterPage"
    QString ExportAfterMessage;               // "ExportAfterMessage"
    QString ExportAfterPage;                  // "ExportAfterPage"
    QString LogoutBeforeMessage;              // "LogoutBeforeMessage"
    QString LogoutBeforePage;                 // "LogoutBeforePage"
    bool AutoZK = false;                      // "AutoZK"
    bool 预设班级可见 = false;                  // "预设班级可见"
    EngineSettings engine;                    // the loginRecord fields of the settings table
    // "IsAdmin": may edit the lists shared by every account (field-name rules, usual
    // readings). Not part of userInfoColumns(): read at login beside them.
    bool IsAdmin = false;

    bool operator==(const UserInfo &) const = default;
};

// The user's defaults for extreme-mark balancing (the "高低分均衡" settings dialog).
struct UserSettingMEX {
    QString PBStyle;                          // "PBStyle": "分值" or "名次"
    bool AutoGenHMexparas = false;            // "AutoGenHMexparas"
    bool AutoGenLMexparas = false;            // "AutoGenLMexparas"

    bool operator==(const UserSettingMEX &) const = default;
};

// The abnormal-mark warning (TMarkWarningSetting). Defaults are those used when the user's
// row cannot be found: both warnings off, both cordons 0.
struct MarkWarningValues {
    bool LowMarkWarning = false;              // "LowMarkWarning"
    double LowMarkCordon = 0.0;               // "LowMarkCordon": ratio of the column average
    bool HighMarkWarning = false;             // "HighMarkWarning"
    double HighMarkCordon = 0.0;              // "HighMarkCordon": ratio of the column average

    bool operator==(const MarkWarningValues &) const = default;
};

// One field-name rule (table "FNMRules"); a rule's "ItemIndex" is its position in the list.
struct FNMRuleRow {
    QString Flag;                             // "Flag"
    QString FlagPos;                          // "FlagPos": "等于", "开头为", "结尾为" or "包含"
    QString DefaultFieldKind;                 // "DefaultFieldKind": a field kind's word ("姓名", "分值" …)
    bool NoFlagWhenNotXBWB = false;           // "NoFlagWhenNotXBWB": only stored for kinds outside
                                              //   姓名/预设标识/录取班级/预设班级; false otherwise
    bool Enabled = true;                      // "Enabled"

    bool operator==(const FNMRuleRow &) const = default;
};

// The usual readings of one polyphonic character (table "多音字常用音").
struct UsualReadingRow {
    QString HC;                               // "HC": the character
    QString 作姓常用音;                        // "作姓常用音": reading as a surname, empty = not set
    QString 作名常用音;                        // "作名常用音": reading in a given name, empty = not set

    bool operator==(const UsualReadingRow &) const = default;
};

// Everything a new account starts with (all of a "Users" row except code and password).
struct NewAccountValues {
    UserInfo info;          // UserCode unused; its engine fields equal `engine`'s
    EngineSettings engine;  // every column of the settings table
    MarkWarningValues markWarning;

    bool operator==(const NewAccountValues &) const = default;
};

// The words the server stores for the enumerations, and the checks on them.
bool isPBStyleText(const QString &text);              // "分值", "名次"
bool isPVStyleText(const QString &text);              // "计数", "拟值"
bool isFlagPosText(const QString &text);              // "等于", "开头为", "结尾为", "包含"
bool isRuleFieldKindText(const QString &text);        // a field kind a rule may propose
bool isXBWBFieldKindText(const QString &text);        // 姓名, 预设标识, 录取班级, 预设班级

} // namespace fb::storage
