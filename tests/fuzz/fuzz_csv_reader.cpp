// Any bytes as a CSV file: detect the encoding, split the fields, read the sheet.

#include "workbook/WorkbookReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fb::workbook::WorkbookReader reader;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!reader.openData(bytes, fb::workbook::FileFormat::Csv, QStringLiteral("fuzz.csv")))
        return 0;
    if (const auto sheet = reader.readSheet(0)) {
        for (int r = 0; r < sheet->rowCount(); ++r)
            (void)sheet->rowTexts(r);
    }
    return 0;
}
