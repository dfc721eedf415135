#include "workbook/XlsWriter.h"

#include "workbook/CompoundFile.h"
#include "workbook/Workbook.h"

#include <QHash>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <vector>

namespace fb::workbook {

namespace {

// Record identifiers.
enum : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
    kPane = 0x0041,
    kMergedCells = 0x00E5,
};

constexpr int kMaxRecordData = 8224;
constexpr int kDefaultCellXf = 15;  // XFs 0-14 are style XFs, as in files the spreadsheet writes
constexpr int kFirstUserFormat = 164;

class Bytes {
public:
    void u8(unsigned v) { m_data.append(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        char b[2];
        qToLittleEndian(static_cast<uint16_t>(v), b);
        m_data.append(b, 2);
    }
    void u32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_data.append(b, 8);
    }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // Unicode string with an 8-bit length, stored uncompressed.
    void shortString(const QString &s)
    {
        u8(static_cast<unsigned>(s.size()));
        u8(0x01);
        utf16(s);
    }
    // Unicode string with a 16-bit length, stored uncompressed.
    void longString(const QString &s)
    {
        u16(static_cast<unsigned>(s.size()));
        u8(0x01);
        utf16(s);
    }
    const QByteArray &data() const { return m_data; }
    QByteArray &data() { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

class BiffStream {
public:
    void record(uint16_t id, const Bytes &body)
    {
        m_out.u16(id);
        m_out.u16(static_cast<unsigned>(body.size()));
        m_out.data().append(body.data());
    }
    qsizetype position() const { return m_out.size(); }
    void patch32(qsizetype at, uint32_t v) { qToLittleEndian(v, m_out.data().data() + at); }
    QByteArray &data() { return m_out.data(); }

private:
    Bytes m_out;
};

void writeBof(BiffStream &s, unsigned type)
{
    Bytes b;
    b.u16(0x0600);  // BIFF8
    b.u16(type);    // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);  // build
    b.u16(0x07CC);  // year
    b.u32(0);       // file history
    b.u32(0x06);    // lowest BIFF version
    s.record(kBof, b);
}

void writeEof(BiffStream &s)
{
    s.record(kEof, Bytes());
}

// Built-in number formats that need no FORMAT record.
int builtinFormatId(const QString &code)
{
    static const QHash<QString, int> builtins = {
        {QString(), 0},          {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},
        {QStringLiteral("0.00"), 2}, {QStringLiteral("#,##0"), 3},  {QStringLiteral("#,##0.00"), 4},
        {QStringLiteral("0%"), 9},   {QStringLiteral("0.00%"), 10}, {QStringLiteral("0.00E+00"), 11},
        {QStringLiteral("@"), 49},
    };
    return builtins.value(code, -1);
}

struct FontKey {
    bool bold;
    int twips;
    friend bool operator==(const FontKey &, const FontKey &) = default;
};

struct XfKey {
    int font;
    int format;
    HorizontalAlignment alignment;
    friend bool operator==(const XfKey &, const XfKey &) = default;
};

// Fonts, number formats and XF records of the workbook, collected from every cell format.
class Styles {
public:
    explicit Styles(const Workbook &book)
    {
        m_fonts.push_back({false, 220});  // font 0: the default, 11 points
        for (int i = 0; i < book.sheetCount(); ++i) {
            for (const auto &entry : book.sheet(i)->cells())
                xfIndex(entry.second.format);
        }
    }

    // XF record index of a format (registered on first use).
    int xfIndex(const CellFormat &format)
    {
        if (m_lastXf >= 0 && m_lastFormat == format)
            return m_lastXf;
        const XfKey key{fontIndex(format), formatId(format.numberFormat), format.alignment};
        int index = -1;
        for (size_t i = 0; i < m_xfs.size(); ++i) {
            if (m_xfs[i] == key)
                index = kDefaultCellXf + 1 + static_cast<int>(i);
        }
        if (index < 0) {
            m_xfs.push_back(key);
            index = kDefaultCellXf + static_cast<int>(m_xfs.size());
        }
        m_lastFormat = format;
        m_lastXf = index;
        return index;
    }

    void write(BiffStream &s, const QString &fontName) const
    {
        // Fonts 0-3 are the default font; index 4 does not exist, so font i >= 1 of ours is
        // record i + 4 - 1 + 1 (see fontRecordIndex()).
        for (int i = 0; i < 4; ++i)
            writeFont(s, m_fonts[0], fontName);
        for (size_t i = 1; i < m_fonts.size(); ++i)
            writeFont(s, m_fonts[i], fontName);
        for (const auto &[code, id] : m_formats) {
            Bytes b;
            b.u16(static_cast<unsigned>(id));
            b.longString(code);
            s.record(kFormat, b);
        }
        for (int i = 0; i < kDefaultCellXf; ++i)
            writeXf(s, {0, 0, HorizontalAlignment::General}, true);
        writeXf(s, {0, 0, HorizontalAlignment::General}, false);
        for (const XfKey &xf : m_xfs)
            writeXf(s, xf, false);
        Bytes style;  // the built-in style "Normal" is style XF 0
        style.u16(0x8000);
        style.u8(0x00);
        style.u8(0xFF);
        s.record(kStyle, style);
    }

    // Row height in twips that fits the largest font of a row.
    static int rowHeightTwips(double largestFontPoints)
    {
        return static_cast<int>(std::lround(std::max(largestFontPoints, 11.0) * 25.0));
    }

private:
    int fontIndex(const CellFormat &format)
    {
        const FontKey key{format.bold, static_cast<int>(std::lround(format.fontSize * 20))};
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i] == key)
                return static_cast<int>(i);
        }
        m_fonts.push_back(key);
        return static_cast<int>(m_fonts.size()) - 1;
    }

    int formatId(const QString &code)
    {
        const int builtin = builtinFormatId(code);
        if (builtin >= 0)
            return builtin;
        for (const auto &[known, id] : m_formats) {
            if (known == code)
                return id;
        }
        const int id = kFirstUserFormat + static_cast<int>(m_formats.size());
        m_formats.emplace_back(code, id);
        return id;
    }

    static int fontRecordIndex(int font) { return font == 0 ? 0 : font + 4; }

    static void writeFont(BiffStream &s, const FontKey &font, const QString &name)
    {
        bool ascii = true;
        for (QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        Bytes b;
        b.u16(static_cast<unsigned>(font.twips));
        b.u16(font.bold ? 0x0001 : 0);   // old readers take bold from this flag, not the weight
        b.u16(0x7FFF);                   // automatic colour
        b.u16(font.bold ? 700 : 400);    // weight
        b.u16(0);                        // no super/subscript
        b.u8(0);                         // no underline
        b.u8(0);                         // family
        b.u8(ascii ? 0x00 : 0x86);       // character set: ANSI or GB 2312
        b.u8(0);
        b.shortString(name);
        s.record(kFont, b);
    }

    static void writeXf(BiffStream &s, const XfKey &xf, bool style)
    {
        Bytes b;
        b.u16(static_cast<unsigned>(fontRecordIndex(xf.font)));
        b.u16(static_cast<unsigned>(xf.format));
        b.u16(style ? 0xFFF5 : 0x0001);  // style XF with no parent / locked cell XF of style 0
        unsigned horizontal = 0;
        switch (xf.alignment) {
        case HorizontalAlignment::General:
            break;
        case HorizontalAlignment::Left:
            horizontal = 1;
            break;
        case HorizontalAlignment::Center:
            horizontal = 2;
            break;
        case HorizontalAlignment::Right:
            horizontal = 3;
            break;
        }
        b.u8(horizontal | 0x20);  // vertically at the bottom
        b.u8(0);                  // not rotated
        b.u8(0);                  // no indent
        b.u8(style ? 0xF4 : 0xFC);  // cell XFs use their own attributes
        b.u32(0);                 // no borders
        b.u32(0);                 // no fill pattern
        b.u16(0x20C0);            // automatic pattern colours
        s.record(kXf, b);
    }

    std::vector<FontKey> m_fonts;
    std::vector<std::pair<QString, int>> m_formats;
    std::vector<XfKey> m_xfs;
    CellFormat m_lastFormat;
    int m_lastXf = -1;
};

// The shared string table: unique texts in order of first use.
class SharedStrings {
public:
    int add(const QString &text)
    {
        ++m_references;
        const auto it = m_index.constFind(text);
        if (it != m_index.cend())
            return *it;
        const int index = static_cast<int>(m_strings.size());
        m_index.insert(text, index);
        m_strings.push_back(text);
        return index;
    }

    // SST with CONTINUE records, then EXTSST (the index into it every `bucket` strings).
    void write(BiffStream &s) const
    {
        const int unique = static_cast<int>(m_strings.size());
        const int bucket = std::max(8, (unique + 127) / 128);
        struct BucketStart {
            qsizetype streamPos;
            int offsetInRecord;
        };
        std::vector<BucketStart> buckets;

        Bytes record;  // body of the record being filled
        record.u32(static_cast<uint32_t>(m_references));
        record.u32(static_cast<uint32_t>(unique));
        uint16_t recordId = kSst;
        const auto flush = [&] {
            s.record(recordId, record);
            record = Bytes();
            recordId = kContinue;
        };
        for (int i = 0; i < unique; ++i) {
            const QString &text = m_strings[static_cast<size_t>(i)];
            // The 3-byte string header and the first character must share a record.
            if (record.size() + 3 + 2 > kMaxRecordData)
                flush();
            if (i % bucket == 0)
                buckets.push_back({s.position() + 4 + record.size(), static_cast<int>(4 + record.size())});
            record.u16(static_cast<unsigned>(text.size()));
            record.u8(0x01);
            qsizetype done = 0;
            while (done < text.size()) {
                const qsizetype room = (kMaxRecordData - record.size()) / 2;
                if (room <= 0) {
                    flush();
                    record.u8(0x01);  // a continued string restates its character size
                    continue;
                }
                qsizetype n = std::min(room, text.size() - done);
                if (done + n < text.size() && n > 1 && text[done + n - 1].isHighSurrogate())
                    --n;  // keep surrogate pairs together

                record.utf16(text.mid(done, n));
                done += n;
            }
        }
        flush();

        Bytes ext;
        ext.u16(static_cast<unsigned>(bucket));
        for (const BucketStart &b : buckets) {
            ext.u32(static_cast<uint32_t>(b.streamPos));
            ext.u16(static_cast<unsigned>(b.offsetInRecord));
            ext.u16(0);
        }
        s.record(kExtSst, ext);
    }

private:
    std::vector<QString> m_strings;
    QHash<QString, int> m_index;
    int m_references = 0;
};

// Column width as stored in the file: the width users see plus the cell padding, in 1/256
// of the digit width (the same conversion libxlsxwriter makes for .xlsx).
unsigned storedColumnWidth(double width)
{
    constexpr double digit = 7.0;
    constexpr double padding = 5.0;
    const double stored = width < 1 ? std::floor(width * (digit + padding) + 0.5) / digit
                                    : (std::floor(width * digit + 0.5) + padding) / digit;
    return static_cast<unsigned>(std::min(65535L, std::lround(stored * 256.0)));
}

void writeSheet(BiffStream &s, const Worksheet &sheet, bool active, Styles &styles,
                const std::vector<int> &sstIndexes, size_t &sstCursor)
{
    writeBof(s, 0x0010);
    for (const auto &[column, width] : sheet.columnWidths()) {
        Bytes b;
        b.u16(static_cast<unsigned>(column));
        b.u16(static_cast<unsigned>(column));
        b.u16(storedColumnWidth(width));
        b.u16(kDefaultCellXf);
        b.u16(0x0002);  // width set by the user
        b.u16(0);
        s.record(kColInfo, b);
    }
    const Worksheet::CellMap &cells = sheet.cells();
    {
        Bytes b;
        b.u32(0);
        b.u32(static_cast<uint32_t>(sheet.rowCount()));
        b.u16(0);
        b.u16(static_cast<unsigned>(sheet.columnCount()));
        b.u16(0);
        s.record(kDimensions, b);
    }

    // Rows in blocks of 32: the ROW records of a block, then its cells.
    auto it = cells.begin();
    while (it != cells.end()) {
        const int blockEnd = (it->first.first / 32 + 1) * 32;
        auto blockLast = it;
        while (blockLast != cells.end() && blockLast->first.first < blockEnd)
            ++blockLast;
        for (auto r = it; r != blockLast;) {
            const int row = r->first.first;
            int firstColumn = r->first.second;
            int lastColumn = firstColumn;
            double largestFont = 0;
            for (; r != blockLast && r->first.first == row; ++r) {
                lastColumn = r->first.second;
                largestFont = std::max(largestFont, r->second.format.fontSize);
            }
            Bytes b;
            b.u16(static_cast<unsigned>(row));
            b.u16(static_cast<unsigned>(firstColumn));
            b.u16(static_cast<unsigned>(lastColumn + 1));
            b.u16(static_cast<unsigned>(Styles::rowHeightTwips(largestFont)));
            b.u16(0);
            b.u16(0);
            // Height not set by the user, so the spreadsheet may fit it to the contents.
            b.u32(0x000F0100);
            s.record(kRow, b);
        }
        for (; it != blockLast; ++it) {
            const auto [row, column] = it->first;
            const WorksheetCell &cell = it->second;
            Bytes b;
            b.u16(static_cast<unsigned>(row));
            b.u16(static_cast<unsigned>(column));
            b.u16(static_cast<unsigned>(styles.xfIndex(cell.format)));
            if (cell.type == CellType::Number) {
                b.f64(cell.number);
                s.record(kNumber, b);
            } else if (cell.type == CellType::Text && !cell.text.isEmpty()) {
                b.u32(static_cast<uint32_t>(sstIndexes[sstCursor++]));
                s.record(kLabelSst, b);
            } else {
                s.record(kBlank, b);
            }
        }
    }

    {
        unsigned flags = 0x00B6;  // grid, headers, zeros, automatic grid colour, outline symbols
        if (sheet.frozenRows() > 0)
            flags |= 0x0008 | 0x0100;  // frozen panes, no split left behind
        if (active)
            flags |= 0x0200 | 0x0400;  // selected and shown
        Bytes b;
        b.u16(flags);
        b.u16(0);
        b.u16(0);
        b.u16(0x40);  // grid line colour index
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        s.record(kWindow2, b);
    }
    if (sheet.frozenRows() > 0) {
        Bytes b;
        b.u16(0);
        b.u16(static_cast<unsigned>(sheet.frozenRows()));
        b.u16(static_cast<unsigned>(sheet.frozenRows()));
        b.u16(0);
        b.u8(2);  // the lower pane is active
        b.u8(0);
        s.record(kPane, b);
    }
    const std::vector<CellRange> &merges = sheet.mergedRanges();
    for (size_t first = 0; first < merges.size(); first += 1026) {
        const size_t count = std::min<size_t>(1026, merges.size() - first);
        Bytes b;
        b.u16(static_cast<unsigned>(count));
        for (size_t i = first; i < first + count; ++i) {
            b.u16(static_cast<unsigned>(merges[i].firstRow));
            b.u16(static_cast<unsigned>(merges[i].lastRow));
            b.u16(static_cast<unsigned>(merges[i].firstColumn));
            b.u16(static_cast<unsigned>(merges[i].lastColumn));
        }
        s.record(kMergedCells, b);
    }
    writeEof(s);
}

} // namespace

QByteArray writeXls(const Workbook &book)
{
    Styles styles(book);
    SharedStrings strings;
    std::vector<int> sstIndexes;  // per text cell, in the order the sheets are written
    for (int i = 0; i < book.sheetCount(); ++i) {
        for (const auto &[key, cell] : book.sheet(i)->cells()) {
            if (cell.type == CellType::Text && !cell.text.isEmpty())
                sstIndexes.push_back(strings.add(cell.text));
        }
    }
    const int active = std::max(0, book.indexOf(book.activeSheet()));

    BiffStream s;
    writeBof(s, 0x0005);
    {
        Bytes b;
        b.u16(0x04B0);  // text is UTF-16
        s.record(kCodepage, b);
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);
        b.u16(0x2000);
        b.u16(0x0038);  // scroll bars and sheet tabs shown
        b.u16(static_cast<unsigned>(active));
        b.u16(0);       // first tab shown
        b.u16(1);       // one selected tab
        b.u16(0x0258);
        s.record(kWindow1, b);
    }
    {
        Bytes b;
        b.u16(0);  // 1900 date system
        s.record(kDateMode, b);
    }
    styles.write(s, book.fontName());
    std::vector<qsizetype> sheetOffsetAt;
    for (int i = 0; i < book.sheetCount(); ++i) {
        Bytes b;
        sheetOffsetAt.push_back(s.position() + 4);
        b.u32(0);  // patched below
        b.u8(0);   // visible
        b.u8(0);   // worksheet
        b.shortString(book.sheet(i)->name());
        s.record(kBoundSheet, b);
    }
    strings.write(s);
    writeEof(s);

    size_t sstCursor = 0;
    for (int i = 0; i < book.sheetCount(); ++i) {
        s.patch32(sheetOffsetAt[static_cast<size_t>(i)], static_cast<uint32_t>(s.position()));
        writeSheet(s, *book.sheet(i), i == active, styles, sstIndexes, sstCursor);
    }
    return buildCompoundFile({{QStringLiteral("Workbook"), s.data()}});
}

} // namespace fb::workbook
