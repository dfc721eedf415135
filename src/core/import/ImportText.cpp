/*
 * Decides whether a cell's text counts as a mark or a preset class, and whether a name is
 * reserved. Numbers are read through one shared locale that refuses group separators.
 * markTextProblem asks parseMarkText first, so it gives a reason for exactly those non-empty texts
 * that parseMarkText refuses.
 */
#include "import/ImportText.h"

#include "model/Enums.h"
#include "model/TMSubject.h"
#include "workbook/GeneralFormat.h"

#include <QLocale>

#include <cmath>

namespace fb {

namespace {

bool isTrimmedAway(QChar c)
{
    // isSpace covers tabs, line breaks and the ideographic space; the category test adds control
    // characters such as U+0007.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The C locale takes "1,234" as 1234; a mark written with a group separator is refused like
// any other text that is not a plain number.
const QLocale &numberLocale()
{
    static const QLocale locale = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
}

} // namespace

QString trimImportedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedAway(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool parseMarkText(const QString &text, double &value)
{
    bool ok = false;
    const double v = numberLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxAbsMark)
        return false;
    value = v;
    return true;
}

QString markTextProblem(const QString &text)
{
    double v = 0.0;
    if (text.isEmpty() || parseMarkText(text, v))
        return QString();
    const QString trimmed = text.trimmed();
    constexpr int kShown = 20;
    const QString shown = QStringLiteral("“%1”").arg(
        trimmed.size() > kShown ? trimmed.left(kShown) + QStringLiteral("…") : trimmed);
    const auto number = [](const QLocale &locale, const QString &t) {
        bool ok = false;
        const double value = locale.toDouble(t, &ok);
        return ok && !std::isnan(value);
    };
    // The order of the tests decides the wording, from the specific reasons to the general one at
    // the end.
    if (workbook::serialFromIsoText(trimmed, &v))
        return shown + QStringLiteral("是日期");
    if (trimmed.endsWith(QLatin1Char('%')) && number(numberLocale(), trimmed.chopped(1).trimmed()))
        return shown + QStringLiteral("是百分数");
    if (number(numberLocale(), trimmed))  // a number, yet no mark: too large or infinite
        return shown + QStringLiteral("超出分数的范围");
    // The plain C locale accepts "1,234" where numberLocale() does not, so a number that gets this
    // far was refused for its separators.
    if (number(QLocale::c(), trimmed))
        return shown + QStringLiteral("含千位分隔符");
    if (trimmed.startsWith(QLatin1Char('#')))
        return shown + QStringLiteral("是公式的错误值");
    return shown + QStringLiteral("不是数字");
}

bool parseWantBanText(const QString &text, int &value)
{
    bool ok = false;
    // "3.0" is refused here although it is a valid mark; a negative integer passes.
    const int v = numberLocale().toInt(text.trimmed(), &ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

QString removeBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Control characters that are not spaces stay, unlike in trimImportedText.
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

bool isReservedFieldName(const QString &name)
{
    // The name is compared as given, so surrounding blanks make it differ.
    for (TStudentFieldKind kind : {sfkSN1, sfkXingming, sfkXingmingYin, sfkBWK, sfkSettledBan, sfkWantBan}) {
        if (name == StudentFieldKindToString(kind))
            return true;
    }
    return false;
}

} // namespace fb
