#pragma once
// Reader of .xls workbooks (BIFF in a compound document) through libfreexl. Internal header.

#include "workbook/BiffScan.h"
#include "workbook/FormatReader.h"

#include <QHash>

namespace fb::workbook {

class XlsReader final : public FormatReader {
public:
    // `bytes` is the file's content, read already; freexl opens the file by its path.
    XlsReader(QString path, const QByteArray &bytes);
    ~XlsReader() override;
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    // Opens the file and reads the sheet names. False and *error set when it cannot.
    bool load(QString *error);

    QStringList sheetNames() const override { return m_names; }
    bool sheetHidden(int index) const override { return m_facts.value(m_names.at(index)).hidden; }
    bool readSheet(int index, SheetContent *out, QString *error) override;

private:
    QString m_path;
    const void *m_handle = nullptr;
    QStringList m_names;
    QHash<QString, BiffSheetFacts> m_facts;  // by sheet name
};

} // namespace fb::workbook
