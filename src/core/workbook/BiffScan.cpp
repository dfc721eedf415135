/*
 * Takes the workbook stream out of a compound document and walks its BIFF8 records once to collect
 * facts about worksheets. readCompoundStream joins the FAT first, since the directory and the
 * streams are chains through it, then copies the stream sector by sector. scanBiffSheets depends
 * on record order: the globals part lists sheets and formats, which the sheet parts look up by
 * stream position and XF index. A malformed container gives std::nullopt; a record cut off by the
 * stream's end only ends the scan, keeping what was found.
 */
#include "workbook/BiffScan.h"

#include "workbook/GeneralFormat.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace fb::workbook {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// Little-endian: the bytes 09 08 give 0x0809. The quint8 casts prevent sign extension of bytes
// from 0x80 up. Bounds are not checked here; callers must do it.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// Follows a sector chain from `start` through `fat`; every sector at most once.
std::optional<QList<quint32>> chain(const QList<quint32> &fat, quint32 start)
{
    QList<quint32> sectors;
    for (quint32 s = start; s != kEndOfChain; s = fat[qsizetype(s)]) {
        // The free-sector mark lies beyond the table and fails here too. A chain that loops never
        // meets its end mark, so it is given up once longer than the table. A start of kEndOfChain
        // gives an empty list, not a failure.
        if (s >= quint32(fat.size()) || sectors.size() > fat.size())
            return std::nullopt;
        sectors.append(s);
    }
    return sectors;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

Cell typedCell(bool isError, quint8 value)
{
    if (isError)
        return {CellType::Error, errorText(value), 0};
    return {CellType::Boolean, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), value ? 1.0 : 0.0};
}

// Functions whose result may be a text (or whatever a referenced cell holds), by their
// BIFF function number: CHOOSE, VLOOKUP, HLOOKUP, INDEX, LOOKUP, OFFSET, INDIRECT, MID, LEFT,
// RIGHT, TRIM, SUBSTITUTE, REPLACE, TEXT, CONCATENATE, T, REPT, LOWER, UPPER, PROPER, CLEAN.
bool mayReturnText(quint16 function)
{
    static const QSet<quint16> functions{100, 102, 101, 29, 28, 78, 148, 31, 115, 116, 118,
                                         120, 119, 48, 336, 130, 30, 112, 113, 114, 162};
    return functions.contains(function & 0x7FFF);
}

// Whether the formula tokens at `at` (`length` bytes) could give a text: a string constant,
// a function that returns text, or a token this walk does not know.
bool formulaMayGiveText(const QByteArray &s, qsizetype at, qsizetype length)
{
    const qsizetype end = at + length;
    qsizetype i = at;
    while (i < end) {
        // A token is one id byte plus `size` operand bytes, so a wrong size would make the walk
        // read operands as ids. Doubtful tokens therefore end it with true, and the caller then
        // leaves the cell unrecorded.
        const quint8 ptg = quint8(s[i++]);
        qsizetype size = -1;
        if (ptg >= 0x03 && ptg <= 0x16) {
            size = 0;  // operators, parentheses, missing argument
        } else if (ptg >= 0x20) {
            // From 0x20 on, ids come in reference, value and array variants that share the low
            // five bits: 0x24, 0x44 and 0x64 are all the cell reference 0x04.
            switch (ptg & 0x1F) {
            case 0x00: size = 7; break;   // tArray
            case 0x01:                    // tFunc
                if (i + 2 > end || mayReturnText(u16(s, i)))
                    return true;
                size = 2;
                break;
            case 0x02:                    // tFuncVar
                if (i + 3 > end || mayReturnText(u16(s, i + 1)))
                    return true;
                size = 3;
                break;
            case 0x03: case 0x04: case 0x0A: case 0x0C: size = 4; break;  // name, references
            case 0x05: case 0x0B: case 0x0D: size = 8; break;             // areas
            case 0x06: case 0x07: case 0x08: size = 6; break;             // memory areas
            case 0x09: size = 2; break;
            case 0x19: case 0x1A: case 0x1C: size = 6; break;             // external name, 3-D refs
            case 0x1B: case 0x1D: size = 10; break;                       // 3-D areas
            default: return true;
            }
        } else {
            switch (ptg) {
            case 0x01: case 0x02: size = 4; break;  // tExp, tTbl
            case 0x1C: case 0x1D: size = 1; break;  // tErr, tBool
            case 0x1E: size = 2; break;             // tInt
            case 0x1F: size = 8; break;             // tNum
            case 0x19:                              // tAttr (a choose carries its jump table)
                if (i + 3 > end)
                    return true;
                // A plain tAttr has a flag byte and a two-byte word. With the choose bit that word
                // counts the choices, and count + 1 two-byte offsets follow: three choices give 3
                // + 4 * 2 = 11 bytes.
                size = 3 + ((quint8(s[i]) & 0x04) ? (qsizetype(u16(s, i + 1)) + 1) * 2 : 0);
                break;
            default: return true;  // tStr (0x17), extended tokens, anything unknown
            }
        }
        i += size;
    }
    return false;
}

} // namespace

std::optional<QByteArray> readCompoundStream(const QByteArray &doc, const QString &name)
{
    // 512 bytes cover the header fields read below: the last of the 109 FAT entries ends at 0x4C +
    // 109 * 4 = 512.
    if (doc.size() < 512)
        return std::nullopt;
    const int shift = u16(doc, 0x1E);
    if (shift != 9 && shift != 12)
        return std::nullopt;
    const qsizetype sectorSize = qsizetype(1) << shift;
    const qsizetype perSector = sectorSize / 4;
    const qsizetype sectorCount = (doc.size() - sectorSize + sectorSize - 1) / sectorSize;
    auto sectorAt = [&](quint32 s) -> std::optional<qsizetype> {
        // The header takes up one whole sector, so with 512-byte sectors, sector 2 starts at 1536.
        // The last sector may be cut short by the end of the file; code that reads a sector
        // directly checks its end itself.
        const qsizetype offset = (qsizetype(s) + 1) * sectorSize;
        if (s >= quint32(sectorCount) || offset + sectorSize > doc.size() + sectorSize)
            return std::nullopt;
        return offset;
    };
    auto readSectors = [&](const QList<quint32> &sectors, qint64 size) -> std::optional<QByteArray> {
        QByteArray out;
        for (quint32 s : sectors) {
            const auto at = sectorAt(s);
            if (!at)
                return std::nullopt;
            out.append(doc.mid(*at, sectorSize));
        }
        // mid() shortens a sector cut off by the end of the file, so the total is checked here. A
        // stream of 5000 bytes takes ten 512-byte sectors, and the surplus 120 bytes are dropped.
        if (out.size() < size)
            return std::nullopt;
        out.truncate(qsizetype(size));
        return out;
    };

    // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(doc, 0x4C + i * 4);
        if (s != kFreeSector)
            fatSectors.append(s);
    }
    quint32 difat = u32(doc, 0x44);
    // The last entry of a DIFAT sector is the number of the next one, which leaves 127 FAT sector
    // numbers in 512 bytes. The guard ends a chain that loops.
    for (qsizetype guard = 0; difat != kEndOfChain && difat != kFreeSector; ++guard) {
        const auto at = sectorAt(difat);
        if (!at || guard > sectorCount || *at + sectorSize > doc.size())
            return std::nullopt;
        for (qsizetype i = 0; i < perSector - 1; ++i) {
            const quint32 s = u32(doc, *at + i * 4);
            if (s != kFreeSector)
                fatSectors.append(s);
        }
        difat = u32(doc, *at + (perSector - 1) * 4);
    }
    QList<quint32> fat;
    // The sectors must be joined in the listed order, because entry n of the whole table is the
    // successor of sector n.
    for (quint32 s : fatSectors) {
        const auto at = sectorAt(s);
        if (!at || *at + sectorSize > doc.size())
            return std::nullopt;
        for (qsizetype i = 0; i < perSector; ++i)
            fat.append(u32(doc, *at + i * 4));
    }

    const auto dirSectors = chain(fat, u32(doc, 0x30));
    if (!dirSectors)
        return std::nullopt;
    const auto directory = readSectors(*dirSectors, qint64(dirSectors->size()) * sectorSize);
    if (!directory || directory->size() < 128)
        return std::nullopt;
    const quint32 cutoff = u32(doc, 0x38);
    for (qsizetype e = 0; e + 128 <= directory->size(); e += 128) {
        // The name's length is in bytes and counts the closing zero: "Workbook" has 18, so 18 / 2
        // - 1 = 8 characters are compared. Kind 2 is a stream.
        const int nameBytes = u16(*directory, e + 0x40);
        if (quint8((*directory)[e + 0x42]) != 2 || nameBytes < 2 || nameBytes > 64)
            continue;
        const QString entryName = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(directory->constData() + e), nameBytes / 2 - 1);
        if (entryName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const quint32 start = u32(*directory, e + 0x74);
        const qint64 size = u32(*directory, e + 0x78);
        if (size >= cutoff) {
            const auto sectors = chain(fat, start);
            return sectors ? readSectors(*sectors, size) : std::nullopt;
        }
        // A small stream lives in the mini stream, in 64-byte sectors of its own FAT.
        const auto miniFatSectors = chain(fat, u32(doc, 0x3C));
        // The root storage is the first directory entry, and its start sector leads to the mini
        // stream.
        const auto rootSectors = chain(fat, u32(*directory, 0x74));
        if (!miniFatSectors || !rootSectors)
            return std::nullopt;
        const auto miniFatBytes = readSectors(*miniFatSectors, qint64(miniFatSectors->size()) * sectorSize);
        const auto ministream = readSectors(*rootSectors, qint64(rootSectors->size()) * sectorSize);
        if (!miniFatBytes || !ministream)
            return std::nullopt;
        QList<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes->size(); i += 4)
            miniFat.append(u32(*miniFatBytes, i));
        const auto miniSectors = chain(miniFat, start);
        if (!miniSectors)
            return std::nullopt;
        QByteArray out;
        for (quint32 s : *miniSectors) {
            if ((qsizetype(s) + 1) * 64 > ministream->size())
                return std::nullopt;
            out.append(ministream->mid(qsizetype(s) * 64, 64));
        }
        if (out.size() < size)
            return std::nullopt;
        out.truncate(qsizetype(size));
        return out;
    }
    return std::nullopt;
}

QHash<QString, BiffSheetFacts> scanBiffSheets(const QByteArray &s)
{
    QHash<QString, BiffSheetFacts> facts;
    QHash<quint32, QString> sheetAtOffset;  // BOF position → worksheet name
    BiffSheetFacts *current = nullptr;
    QSet<int> percentFormats{9, 10};  // format numbers that show percentages
    std::vector<bool> percentXfs;      // by XF index
    // Call it only while `current` is set. XF numbers beyond the table are ignored.
    const auto markPercent = [&](int row, int column, int xf) {
        if (std::size_t(xf) < percentXfs.size() && percentXfs[std::size_t(xf)])
            current->percentCells.insert({row, column});
    };
    qsizetype at = 0;
    bool globals = true;
    while (at + 4 <= s.size()) {
        const quint16 type = u16(s, at);
        const quint16 length = u16(s, at + 2);
        const qsizetype data = at + 4;
        if (data + length > s.size())
            break;
        switch (type) {
        case 0x0809:  // BOF
            if (length < 4 || u16(s, data) != 0x0600)
                return {};  // not BIFF8
            if (!globals) {
                // BOUNDSHEET gave the stream position of the sheet's BOF, so `at` identifies the
                // sheet. A BOF elsewhere, or of a kind other than worksheet (0x0010), turns
                // recording off. The pointer into `facts` stays valid because entries are added
                // only in the globals part, before it is first set.
                const auto name = sheetAtOffset.constFind(quint32(at));
                current = name != sheetAtOffset.cend() && u16(s, data + 2) == 0x0010 ? &facts[*name] : nullptr;
            }
            break;
        case 0x000A:  // EOF
            globals = false;
            current = nullptr;
            break;
        case 0x0085:  // BOUNDSHEET: position, state, kind, then the name as a short string
            // Kind 0 is a worksheet; other kinds get no entry. Without the wide flag a character
            // is stored as one byte, the low half of its UTF-16 unit. A name that overruns its
            // record leaves the sheet out.
            if (globals && length >= 8 && quint8(s[data + 5]) == 0) {
                const int count = quint8(s[data + 6]);
                const bool wide = quint8(s[data + 7]) & 1;
                if (8 + count * (wide ? 2 : 1) > length)
                    break;
                QString name;
                for (int i = 0; i < count; ++i)
                    name.append(wide ? QChar(u16(s, data + 8 + i * 2)) : QChar(quint8(s[data + 8 + i])));
                sheetAtOffset.insert(u32(s, data), name);
                facts[name].hidden = (quint8(s[data + 4]) & 0x03) != 0;
            }
            break;
        case 0x0200:  // DIMENSIONS: first row, row after the last, first column, column after
            if (current && length >= 12) {
                const qint64 rows = qint64(u32(s, data + 4)) - u32(s, data);
                const qint64 columns = qint64(u16(s, data + 10)) - u16(s, data + 8);
                // The spans are clamped separately, since two negative ones would multiply to a
                // positive count. Rows 0 to 100 and columns 0 to 5, ends excluded, give 500.
                current->declaredCells = std::max<qint64>(0, rows) * std::max<qint64>(0, columns);
            }
            break;
        case 0x0205:  // BOOLERR
            if (current && length >= 8)
                current->typedCells.insert({u16(s, data), u16(s, data + 2)},
                                           typedCell(quint8(s[data + 7]) != 0, quint8(s[data + 6])));
            break;
        case 0x0006:  // FORMULA: a result other than a number is flagged by 0xFFFF in its last bytes
            // The result fills bytes 6 to 13. When flagged, byte 6 tells its kind: 1 boolean, 2
            // error, 3 empty text; the value of the first two is in byte 8. Kind 0, a text, is
            // left unrecorded.
            if (current && length >= 14 && u16(s, data + 12) == 0xFFFF) {
                const quint8 kind = quint8(s[data + 6]);
                if (kind == 1 || kind == 2) {
                    current->typedCells.insert({u16(s, data), u16(s, data + 2)},
                                               typedCell(kind == 2, quint8(s[data + 8])));
                } else if (kind == 3 && length >= 22
                           && !formulaMayGiveText(s, data + 22, std::min<qsizetype>(u16(s, data + 20), length - 22))) {
                    // Reached when the saved text is empty yet no token could have given a text.
                    // The token length from byte 20 is capped at the record's end, so the walk
                    // does not run into the next record.
                    current->typedCells.insert({u16(s, data), u16(s, data + 2)}, {CellType::Uncalculated, QString(), 0});
                }
            } else if (current && length >= 14) {
                markPercent(u16(s, data), u16(s, data + 2), u16(s, data + 4));
            }
            break;
        case 0x041E:  // FORMAT: number, then the code as a unicode string
            if (globals && length >= 5) {
                const int count = u16(s, data + 2);
                const bool wide = quint8(s[data + 4]) & 1;
                if (5 + count * (wide ? 2 : 1) > length)
                    break;
                QString code;
                for (int i = 0; i < count; ++i)
                    code.append(wide ? QChar(u16(s, data + 5 + i * 2)) : QChar(quint8(s[data + 5 + i])));
                // A workbook may redefine the built-in numbers 9 and 10, so a code without
                // percentages must also remove its number.
                if (isPercentFormatCode(code))
                    percentFormats.insert(u16(s, data));
                else
                    percentFormats.remove(u16(s, data));
            }
            break;
        case 0x00E0:  // XF: font, then the format number
            // XF records carry no index; their order is the index that cells use. The format is
            // judged at once, so a FORMAT record has to come before the XFs that use it.
            if (globals && length >= 4)
                percentXfs.push_back(percentFormats.contains(u16(s, data + 2)));
            break;
        case 0x0203:  // NUMBER
        case 0x027E:  // RK
            if (current && length >= 6)
                markPercent(u16(s, data), u16(s, data + 2), u16(s, data + 4));
            break;
        case 0x00BD:  // MULRK: row, first column, (XF, RK) pairs, last column
            if (current && length >= 6) {
                const int row = u16(s, data);
                const int first = u16(s, data + 2);
                // The last two bytes are the last column, not part of a pair. Three cells make 4 +
                // 3 * 6 + 2 = 24 bytes: k = 2 ends at 22 and is taken, k = 3 would end at 28.
                for (qsizetype k = 0; 4 + k * 6 + 6 <= length - 2; ++k)
                    markPercent(row, first + int(k), u16(s, data + 4 + k * 6));
            }
            break;
        default:
            break;
        }
        at = data + length;
    }
    return facts;
}

} // namespace fb::workbook
