#include "workbook/CsvReader.h"

#include "workbook/GeneralFormat.h"
#include "workbook/Messages.h"

#include <QStringDecoder>

namespace fb::workbook {

namespace {

bool decodeStrictly(const char *codec, QByteArrayView bytes, QString *text)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. isValid() is false when the platform has no such codec.
    QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return decoder.isValid() && !decoder.hasError();
}

// Picks the separator that occurs most often outside quotes in the first line; ',' on a tie.
QChar detectSeparator(const QString &text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    // Tabs win a tie with semicolons, but not one with commas.
    if (tabs > commas && tabs >= semicolons)
        return QLatin1Char('\t');
    if (semicolons > commas)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

Cell makeCell(QString text)
{
    if (text.isEmpty())
        return Cell::blank();
    double number = 0;
    // The text stays as written ("007" keeps its zeros); the type tells callers it is a number.
    if (parseNumber(text, &number))
        return {CellType::Number, std::move(text), number};
    return Cell::fromText(std::move(text));
}

} // namespace

CsvReader::CsvReader(QString path, QString sheetName)
    : m_path(std::move(path)), m_content(std::move(sheetName))
{
}

bool CsvReader::load(const QByteArray &bytes, QString *error)
{
    QString text;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        m_encoding = QStringLiteral("UTF-8 (BOM)");
        decodeStrictly("UTF-8", view.sliced(3), &text);  // with a BOM, stray bytes become U+FFFD
    } else if (view.startsWith("\x84\x31\x95\x33")) {
        // GB18030's own encoding of U+FEFF, which some Chinese editors write first.
        m_encoding = QStringLiteral("GB18030 (BOM)");
        decodeStrictly("GB18030", view.sliced(4), &text);
    } else if (view.startsWith("\xFF\xFE")) {
        m_encoding = QStringLiteral("UTF-16LE");
        decodeStrictly("UTF-16LE", view.sliced(2), &text);
    } else if (view.startsWith("\xFE\xFF")) {
        m_encoding = QStringLiteral("UTF-16BE");
        decodeStrictly("UTF-16BE", view.sliced(2), &text);
    } else if (decodeStrictly("UTF-8", view, &text)) {
        m_encoding = QStringLiteral("UTF-8");
    } else if (decodeStrictly("GB18030", view, &text)) {
        // What Chinese Excel and WPS write; GB18030 is a superset of GBK and GB 2312.
        m_encoding = QStringLiteral("GB18030");
    } else {
        *error = msg::csvUnknownEncoding(m_path);
        return false;
    }
    if (text.contains(QChar(0))) {
        *error = msg::csvBinary(m_path);
        return false;
    }
    if (text.trimmed().isEmpty()) {
        *error = msg::noContent(m_path);
        return false;
    }

    m_separator = detectSeparator(text);
    int row = 0;
    int column = 0;
    int line = 1;
    int quoteLine = 0;
    QString field;
    bool quoted = false;        // inside a quoted field
    bool fieldStarted = false;  // something of the current field has been seen
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == m_separator) {
            m_content.setCell(row, column++, makeCell(std::move(field)));
            field.clear();
            fieldStarted = true;  // a line ending after a separator has one more (empty) field
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            m_content.setCell(row, column, makeCell(std::move(field)));
            field.clear();
            fieldStarted = false;
            ++row;
            ++line;
            column = 0;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (quoted) {
        *error = msg::csvUnclosedQuote(m_path, quoteLine);
        return false;
    }
    if (fieldStarted)
        m_content.setCell(row, column, makeCell(std::move(field)));
    return true;
}

bool CsvReader::readSheet(int, SheetContent *out, QString *)
{
    *out = m_content;
    return true;
}

} // namespace fb::workbook
