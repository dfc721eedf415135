#pragma once
// Reader of .xls workbooks (BIFF in a compound document) through libfreexl. Internal header.

#include "workbook/FormatReader.h"

namespace fb::workbook {

class XlsReader final : public FormatReader {
public:
    explicit XlsReader(QString path);
    ~XlsReader() override;
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    // Opens the file and reads the sheet names. False and *error set when it cannot.
    bool load(QString *error);

    QStringList sheetNames() const override { return m_names; }
    bool readSheet(int index, SheetContent *out, QString *error) override;

private:
    QString m_path;
    const void *m_handle = nullptr;
    QStringList m_names;
};

} // namespace fb::workbook
