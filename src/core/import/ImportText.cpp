/*
 * Reads numbers, blanks and field names from text by rules that do not depend on the user's
 * locale. The parse functions write to their output only on success, so a caller's value survives
 * a failed read.
 */
#include "import/ImportText.h"

#include "model/Enums.h"
#include "model/TMSubject.h"

#include <QLocale>

#include <cmath>

namespace fb {

namespace {

bool isTrimmedAway(QChar c)
{
    // Some control characters, such as U+0000, are not spaces to Qt and need the second test.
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

bool parseWantBanText(const QString &text, int &value)
{
    bool ok = false;
    // “3.0” and numbers beyond the range of int fail; zero and negative numbers pass, so limits
    // are the caller's to check.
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
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

bool isReservedFieldName(const QString &name)
{
    // The comparison is exact, so blanks must be removed beforehand, as FieldTyping::validate
    // does.
    for (TStudentFieldKind kind : {sfkSN1, sfkXingming, sfkXingmingYin, sfkBWK, sfkSettledBan, sfkWantBan}) {
        if (name == StudentFieldKindToString(kind))
            return true;
    }
    return false;
}

} // namespace fb
