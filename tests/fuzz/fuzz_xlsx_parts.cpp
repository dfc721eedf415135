// The XML level of the .xlsx reader without the zip around it. The first input byte chooses
// which part of a small, sound package the rest of the input replaces.

#include "workbook/XlsxReader.h"

#include <cstddef>
#include <cstdint>

using namespace fb::workbook;

namespace {

// Feeds arbitrary bytes to XlsxReader as one part of an otherwise valid package held in memory.
// The first byte picks a name from this table, the remaining bytes replace that part, and then the
// package is loaded and every sheet read. Because the other parts stay intact, the input can get
// past the opening steps and reach the code behind them. A failed load or read is a normal
// outcome.
const char *const kPartNames[] = {
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
    "xl/_rels/workbook.xml.rels", "_rels/.rels",
};

// The parts vary on purpose in what the reader must cope with: relative and absolute targets,
// plain and rich shared strings, cells with and without a reference, and shared, inline, boolean
// and date-styled values.
QHash<QString, QByteArray> soundPackage()
{
    return {
        {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<workbook xmlns:r="r"><workbookPr/><sheets><sheet name="名单" sheetId="1" r:id="rId1"/><sheet name="二" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="x/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="x/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", R"(<sst><si><t>姓名</t></si><si><r><t>语</t></r><r><t>文</t></r><rPh><t>x</t></rPh></si></sst>)"},
        {"xl/styles.xml", R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c t="s"><v>1</v></c></row><row><c s="1"><v>45536</v></c><c t="inlineStr"><is><t>a</t></is></c><c t="b"><v>1</v></c></row></sheetData></worksheet>)"},
        {"xl/worksheets/sheet2.xml", R"(<worksheet><sheetData><row><c><v>1.5</v></c></row></sheetData></worksheet>)"},
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Built once for the whole run. Each input works on its own copy, so a replaced part does not
    // carry over to the next input.
    static const QHash<QString, QByteArray> sound = soundPackage();
    QHash<QString, QByteArray> parts = sound;
    // The modulo keeps the index within the six names: a first byte of 7 selects entry 1, the
    // shared strings.
    const char *part = kPartNames[data[0] % (sizeof kPartNames / sizeof kPartNames[0])];
    parts.insert(QString::fromLatin1(part),
                 QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)));
    XlsxReader reader(std::make_unique<MapPartSource>(parts), QStringLiteral("fuzz.xlsx"));
    QString error;
    if (!reader.load(&error))
        return 0;
    // The count comes from the loaded workbook part, which may itself be the replaced one, so it
    // need not be two.
    for (int i = 0; i < static_cast<int>(reader.sheetNames().size()); ++i) {
        SheetContent content;
        if (reader.readSheet(i, &content, &error))
            (void)content.columnTitles();
    }
    return 0;
}
