#pragma once
// Reader of .xlsx workbooks (Office Open XML spreadsheets) over an XlsxPartSource and pugixml.
// Internal header.

#include "workbook/FormatReader.h"
#include "workbook/GeneralFormat.h"
#include "workbook/XlsxPackage.h"

#include <memory>
#include <vector>

namespace fb::workbook {

class XlsxReader final : public FormatReader {
public:
    // `path` only names the file in messages.
    XlsxReader(std::unique_ptr<XlsxPartSource> parts, QString path);

    // Reads the workbook part, its relationships, the shared strings and the styles.
    // False and *error set (a complete user message) when the package is unusable.
    bool load(QString *error);

    QStringList sheetNames() const override;
    bool sheetHidden(int index) const override { return m_sheets.at(std::size_t(index)).hidden; }
    bool readSheet(int index, SheetContent *out, QString *error) override;

private:
    struct SheetRef {
        QString name;
        QString part;
        bool hidden = false;
    };
    bool loadSharedStrings(const QString &part, QString *error);
    bool loadStyles(const QString &part, QString *error);

    std::unique_ptr<XlsxPartSource> m_parts;
    QString m_path;
    std::vector<SheetRef> m_sheets;
    std::vector<QString> m_sharedStrings;
    std::vector<DateKind> m_xfDateKinds;  // by cell style (xf) index
    std::vector<bool> m_xfPercent;        // by cell style index: shows percentages
    bool m_date1904 = false;
};

} // namespace fb::workbook
