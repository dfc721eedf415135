/*
 * Cuts a script into statements in one forward pass, collecting text in `current` until a
 * semicolon or the end flushes it. Quoted text and dollar-quoted bodies are copied whole, so
 * semicolons in them are never looked at.
 */
#include "storage/SqlScript.h"

namespace fb::storage {

namespace {

// At `pos` a dollar-quote opener such as $$ or $body$: returns its length, or 0.
qsizetype dollarTagLength(const QString &s, qsizetype pos)
{
    if (s.at(pos) != QLatin1Char('$'))
        return 0;
    qsizetype i = pos + 1;
    while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
        ++i;
    // A tag may not begin with a digit: "$$" gives 2 and "$body$" 6, but "$1$" gives 0.
    if (i < s.size() && s.at(i) == QLatin1Char('$') && !(i > pos + 1 && s.at(pos + 1).isDigit()))
        return i - pos + 1;
    return 0;
}

} // namespace

QStringList splitSqlStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const auto flush = [&] {
        const QString trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            statements << trimmed;
        current.clear();
    };
    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // Stops at the line break and leaves it for the next round, so words on either side of
            // the comment stay apart.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is an escaped one; the loop handles it as close + reopen.
            const qsizetype end = script.indexOf(c, i + 1);
            // An unclosed quote takes in the rest of the script.
            const qsizetype stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (const qsizetype tagLength = dollarTagLength(script, i)) {
            const QString tag = script.mid(i, tagLength);
            const qsizetype end = script.indexOf(tag, i + tagLength);
            const qsizetype stop = end < 0 ? n : end + tagLength;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement needs no semicolon.
    flush();
    return statements;
}

} // namespace fb::storage
