// Any bytes as an .xlsx file: open, list the sheets, read each one.

#include "workbook/WorkbookReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fb::workbook::WorkbookReader reader;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!reader.openData(bytes, fb::workbook::FileFormat::Xlsx, QStringLiteral("fuzz.xlsx")))
        return 0;
    for (int i = 0; i < reader.sheetCount(); ++i) {
        if (const auto sheet = reader.readSheet(i))
            (void)sheet->columnTitles();
    }
    return 0;
}
