#pragma once
// Reader of comma-separated text files as saved by Excel, WPS and school systems. Internal header.

#include "workbook/FormatReader.h"

#include <QByteArray>

namespace fb::workbook {

class CsvReader final : public FormatReader {
public:
    // `path` names the file in messages; `sheetName` is the one sheet's name (the file's base
    // name, as a spreadsheet shows it).
    CsvReader(QString path, QString sheetName);

    // Detects the encoding, decodes and splits `bytes` into cells. False and *error set when
    // the text is undecodable, holds NUL characters (a binary file), is empty or ends inside a
    // quoted field.
    bool load(const QByteArray &bytes, QString *error);

    // "UTF-8", "UTF-8 (BOM)", "GB18030", "GB18030 (BOM)", "UTF-16LE" or "UTF-16BE".
    QString encoding() const { return m_encoding; }
    // The field separator found in the first line: ',', ';' or '\t'.
    QChar separator() const { return m_separator; }

    QStringList sheetNames() const override { return {m_content.name()}; }
    bool readSheet(int index, SheetContent *out, QString *error) override;

private:
    QString m_path;
    QString m_encoding;
    QChar m_separator = QLatin1Char(',');
    SheetContent m_content;
};

} // namespace fb::workbook
