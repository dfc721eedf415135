/*
 * Converts enumeration values to fixed texts or characters and back. Parsing comes in two layers:
 * a Try function reports failure by returning false, and its throwing counterpart wraps it and
 * raises FbError. Some parsers compare against the output of the forward converter, so both
 * directions share one set of texts.
 */
#include "model/Enums.h"

#include "common/Result.h"

namespace fb {

namespace {

QString raiseText(const char *function, const QString &input)
{
    return QString::fromUtf8(function) + QLatin1Char('(') + input + QLatin1Char(')');
}

} // namespace

QString PBStyleToString(TPBStyle value)
{
    return value == pbs名次 ? QStringLiteral("名次") : QStringLiteral("分值");
}

bool TryStringToPBStyle(const QString &text, TPBStyle &value)
{
    // The match is exact, and on failure the caller's value is left untouched.
    if (text == QStringLiteral("分值")) {
        value = pbs分值;
        return true;
    }
    if (text == QStringLiteral("名次")) {
        value = pbs名次;
        return true;
    }
    return false;
}

TPBStyle StringToPBStyle(const QString &text)
{
    // Uninitialised on purpose: it is returned only after the parse has succeeded and set it.
    TPBStyle value;
    if (!TryStringToPBStyle(text, value))
        throw FbError(QStringLiteral("StringToPBStyle"));
    return value;
}

QString PVStyleToString(TPVStyle value)
{
    return value == pvs拟值 ? QStringLiteral("拟值") : QStringLiteral("计数");
}

QChar MextremeKindToCHChar(TMextremeKind value)
{
    switch (value) {
    case meH: return QChar(0x9AD8); // 高
    case meL: return QChar(0x4F4E); // 低
    // The middle has no character, so it leaves the switch and reaches the throw.
    case me0: break;
    }
    throw FbError(QStringLiteral("MextremeKindToCHChar(me0)"));
}

QChar MextremeKindToENChar(TMextremeKind value)
{
    switch (value) {
    case meH: return QLatin1Char('H');
    case meL: return QLatin1Char('L');
    case me0: break;
    }
    throw FbError(QStringLiteral("MextremeKindToENChar(me0)"));
}

QString FNMRuleFlagPosToString(TFNMRuleFlagPos value)
{
    switch (value) {
    case fpSameToFlag: return QStringLiteral("等于");
    case fpStartsAsFlag: return QStringLiteral("开头为");
    case fpEndsAsFlag: return QStringLiteral("结尾为");
    case fpContainsFlag: return QStringLiteral("包含");
    }
    // Reached only by a number outside the enumeration; the result is then an empty text, not an
    // exception.
    return {};
}

TFNMRuleFlagPos StringToFNMRuleFlagPos(const QString &text)
{
    // Searching through the forward converter keeps the two directions in step, but a new position
    // must be added to this list as well or its text will be refused.
    for (auto pos : {fpSameToFlag, fpStartsAsFlag, fpEndsAsFlag, fpContainsFlag}) {
        if (text == FNMRuleFlagPosToString(pos))
            return pos;
    }
    // The message keeps the name this converter has always reported under.
    throw FbError(raiseText("FNMRuleFlagPosToString", text));
}

QString BWKToString(TBanWantKind value)
{
    switch (value) {
    case bwkForced: return QStringLiteral("限定");
    case bwkWish: return QStringLiteral("优先");
    // The meaningless kind is written as an empty text, which TryStringToBWK reads back as the
    // same kind, so all three values survive a round trip.
    case bwkUnmeaning: break;
    }
    return {};
}

bool TryStringToBWK(const QString &text, TBanWantKind &value)
{
    // An empty text is a valid input here, not an error. A text holding just a space is not empty
    // and is refused.
    if (text.isEmpty())
        value = bwkUnmeaning;
    else if (text == QStringLiteral("限定"))
        value = bwkForced;
    else if (text == QStringLiteral("优先"))
        value = bwkWish;
    else
        return false;
    return true;
}

TBanWantKind StringToBWK(const QString &text)
{
    TBanWantKind value;
    if (!TryStringToBWK(text, value))
        throw FbError(raiseText("StringToBWK", text));
    return value;
}

QString StudentFieldKindToString(TStudentFieldKind value)
{
    switch (value) {
    case sfkSN1: return QStringLiteral("序号");
    case sfkXingming: return QStringLiteral("姓名");
    case sfkXingmingYin: return QStringLiteral("读音");
    case sfkBWK: return QStringLiteral("预设标识");
    case sfkSettledBan: return QStringLiteral("录取班级");
    case sfkWantBan: return QStringLiteral("预设班级");
    case sfkMSubjectDK: return QStringLiteral("分值");
    case sfkMSubjectXK: return QStringLiteral("自动分值");
    case sfkDSubject: return QStringLiteral("分类");
    case sfkNote: return QStringLiteral("备注");
    case sfk同班组: return QStringLiteral("同班组");
    case sfk互斥组: return QStringLiteral("互斥组");
    }
    return {};
}

bool TryStringToStudentFieldKind(const QString &text, TStudentFieldKind &value)
{
    // sfkXingmingYin is left out, so its text has a forward form but no way back. A new kind that
    // may be typed in needs an entry here besides its case in StudentFieldKindToString.
    for (auto kind : {sfkSN1, sfkBWK, sfkSettledBan, sfkWantBan, sfkXingming, sfkMSubjectDK,
                      sfkMSubjectXK, sfkDSubject, sfkNote, sfk同班组, sfk互斥组}) {
        if (text.compare(StudentFieldKindToString(kind), Qt::CaseInsensitive) == 0) {
            value = kind;
            return true;
        }
    }
    return false;
}

TStudentFieldKind StringToStudentFieldKind(const QString &text)
{
    TStudentFieldKind value;
    if (!TryStringToStudentFieldKind(text, value))
        throw FbError(raiseText("StringToStudentFieldKind", text));
    return value;
}

bool SameTextIgnoringLatinCase(const QString &a, const QString &b)
{
    // Equal lengths also keep b.at(i) within range in the loop.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Only a to z are folded, by offset: 'c' is 0x63, and 0x63 - 0x61 + 0x41 gives 0x43, 'C'.
        // Full-width or accented letters lie outside the range and must match exactly.
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace fb
