#pragma once
// Checking a division against its record: the first difference found, in the order a
// supervisor would look — the program version, the list, the settings, the result.
// (A damaged record is found when it is read, DivisionRecord.h.)

#include "publicdivision/TaskFingerprint.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace fb::publicdivision {

enum class CheckOutcome { Same, OtherVersion, ListChanged, SettingsChanged, ResultDiffers };

// "结果一致", "程序版本不同", "名单已改变", "设置已改变", "结果不同"
QString checkOutcomeText(CheckOutcome outcome);

// Before dividing again: the version, then the list and settings fingerprints.
CheckOutcome checkBeforeDivision(const QJsonObject &record, const QString &programVersion,
                                 const TaskFingerprint &fingerprint);
// After dividing again with the recorded draw: the result fingerprint.
CheckOutcome checkResult(const QJsonObject &record, const QByteArray &resultFingerprint);

} // namespace fb::publicdivision
