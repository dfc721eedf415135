/*
 * Compares a stored record with the program version and digests of a task at hand, and names the
 * first difference met. checkBeforeDivision covers the inputs and checkResult the output, so a
 * division is reproduced only when both return Same. Digests are compared as hex text.
 */
#include "publicdivision/RecordCheck.h"

namespace fb::publicdivision {

namespace {

// A missing object or key reads as an empty string, so an incomplete record compares as different
// from a computed digest instead of failing.
QString recorded(const QJsonObject &record, const char *key)
{
    return record.value(QStringLiteral("fingerprints")).toObject().value(QString::fromLatin1(key)).toString();
}

} // namespace

QString checkOutcomeText(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Same:
        return QStringLiteral("结果一致");
    case CheckOutcome::OtherVersion:
        return QStringLiteral("程序版本不同");
    case CheckOutcome::ListChanged:
        return QStringLiteral("名单已改变");
    case CheckOutcome::SettingsChanged:
        return QStringLiteral("设置已改变");
    case CheckOutcome::ResultDiffers:
        return QStringLiteral("结果不同");
    }
    return {};
}

CheckOutcome checkBeforeDivision(const QJsonObject &record, const QString &programVersion,
                                 const TaskFingerprint &fingerprint)
{
    if (record.value(QStringLiteral("program_version")).toString() != programVersion)
        return CheckOutcome::OtherVersion;
    if (recorded(record, "list") != fingerprint.listHex())
        return CheckOutcome::ListChanged;
    // The task digest also covers the version and the list, but both have matched by here, so a
    // mismatch in it is put down to the settings.
    if (recorded(record, "settings") != fingerprint.settingsHex() || recorded(record, "task") != fingerprint.taskHex())
        return CheckOutcome::SettingsChanged;
    return CheckOutcome::Same;
}

CheckOutcome checkResult(const QJsonObject &record, const QByteArray &resultFingerprint)
{
    return recorded(record, "result") == QString::fromLatin1(resultFingerprint.toHex()) ? CheckOutcome::Same
                                                                                        : CheckOutcome::ResultDiffers;
}

} // namespace fb::publicdivision
