/*
 * Lays out a compound document by settling every size first and then filling one zeroed buffer of
 * the final length in place. Sectors follow a fixed order of stream data, directory, allocation
 * table (FAT) and, for large files, the table's index (DIFAT). Each part is therefore one unbroken
 * run, and a chain simply counts upwards. Directory entries are gathered with their start sectors,
 * linked into a search tree by name, and written once all sector positions are known.
 */
#include "workbook/CompoundFile.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace fb::workbook {

namespace {

constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;
constexpr int kHeaderDifat = 109;
constexpr int kMiniStreamCutoff = 4096;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

int sectorsFor(qsizetype bytes)
{
    return static_cast<int>((bytes + kSector - 1) / kSector);
}

void put16(QByteArray &b, qsizetype at, uint16_t v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, qsizetype at, uint32_t v)
{
    qToLittleEndian(v, b.data() + at);
}

// Directory order: shorter names first, then by upper-case code units.
bool nameBefore(const QString &a, const QString &b)
{
    // Readers search the tree by this order, so length decides before letters: "B" sorts before
    // "AA".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

struct DirEntry {
    QString name;
    uint8_t type = 0;  // 5 root, 2 stream
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    uint32_t start = kEndOfChain;
    uint32_t size = 0;
};

// Links entries ids[lo, hi) (sorted by name) as a balanced binary tree; returns its root.
uint32_t linkTree(std::vector<DirEntry> &entries, const std::vector<uint32_t> &ids, size_t lo, size_t hi)
{
    if (lo >= hi)
        return kNoStream;
    const size_t mid = lo + (hi - lo) / 2;
    // The reference survives the recursion because entries is modified here but not resized. Links
    // are directory indexes, not positions in ids: with three ids the middle one becomes the root
    // and the other two its leaves.
    DirEntry &e = entries[ids[mid]];
    e.left = linkTree(entries, ids, lo, mid);
    e.right = linkTree(entries, ids, mid + 1, hi);
    return ids[mid];
}

} // namespace

QByteArray buildCompoundFile(const std::vector<std::pair<QString, QByteArray>> &streams)
{
    // Entry 0 is the root storage; streams follow in the given order.
    std::vector<DirEntry> entries(1);
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = 5;

    int dataSectors = 0;
    std::vector<qsizetype> paddedSizes;
    for (const auto &[name, bytes] : streams) {
        // The stated size has to reach the cutoff, or a reader would look for the stream in a mini
        // stream. Even an empty stream thus takes 4096 / 512 = 8 sectors.
        const qsizetype padded = std::max<qsizetype>(bytes.size(), kMiniStreamCutoff);
        paddedSizes.push_back(padded);
        DirEntry e;
        // 31 units leave room for the closing zero in the 64-byte name field.
        e.name = name.left(31);
        e.type = 2;
        e.start = static_cast<uint32_t>(dataSectors);
        e.size = static_cast<uint32_t>(padded);
        entries.push_back(e);
        dataSectors += sectorsFor(padded);
    }
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i < entries.size(); ++i)
        ids.push_back(i);
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return nameBefore(entries[a].name, entries[b].name); });
    entries[0].child = linkTree(entries, ids, 0, ids.size());

    // Four 128-byte entries fit in a sector: the root and four streams need (5 + 3) / 4 = 2
    // sectors.
    const int dirSectors = static_cast<int>((entries.size() + 3) / 4);
    // The allocation table must also cover its own sectors and those of its index (DIFAT).
    int fatSectors = 0;
    int difatSectors = 0;
    // Adding table sectors can itself call for more of them, so the counts are recomputed until
    // they stop changing. With 128 data and directory sectors, the first round asks for 1 FAT
    // sector, the second counts 129 and asks for 2, and the third counts 130 and still needs 2.
    for (;;) {
        const int total = dataSectors + dirSectors + fatSectors + difatSectors;
        const int needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // A DIFAT sector holds 127 FAT sector numbers and a link, so 236 FAT sectors need one
        // DIFAT sector and 237 need two.
        const int needDifat = needFat > kHeaderDifat
                                  ? (needFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                  : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const int dirStart = dataSectors;
    const int fatStart = dirStart + dirSectors;
    const int difatStart = fatStart + fatSectors;
    const int totalSectors = difatStart + difatSectors;

    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * kIdsPerSector, kFree);
    // A run of 3 sectors from sector 5 is recorded as 6, 7 and end of chain.
    const auto chain = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            fat[static_cast<size_t>(first + i)] = i + 1 < count ? static_cast<uint32_t>(first + i + 1) : kEndOfChain;
    };
    for (size_t i = 0; i < paddedSizes.size(); ++i)
        chain(static_cast<int>(entries[i + 1].start), sectorsFor(paddedSizes[i]));
    chain(dirStart, dirSectors);
    for (int i = 0; i < fatSectors; ++i)
        fat[static_cast<size_t>(fatStart + i)] = kFatSector;
    for (int i = 0; i < difatSectors; ++i)
        fat[static_cast<size_t>(difatStart + i)] = kDifatSector;

    // Sector 0 starts right after the 512-byte header. The zero fill supplies the stream padding,
    // the name terminators and the header fields not set below.
    QByteArray out(kSector + static_cast<qsizetype>(totalSectors) * kSector, '\0');
    const auto sectorOffset = [](int sector) { return kSector + static_cast<qsizetype>(sector) * kSector; };

    // Header.
    out.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version 3: 512-byte sectors
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // sector size 2^9
    put16(out, 32, 6);       // mini sector size 2^6
    put32(out, 44, static_cast<uint32_t>(fatSectors));
    put32(out, 48, static_cast<uint32_t>(dirStart));
    put32(out, 56, kMiniStreamCutoff);
    put32(out, 60, kEndOfChain);  // no mini FAT
    put32(out, 68, difatSectors > 0 ? static_cast<uint32_t>(difatStart) : kEndOfChain);
    put32(out, 72, static_cast<uint32_t>(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + 4 * i, i < fatSectors ? static_cast<uint32_t>(fatStart + i) : kFree);

    // Stream data.
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray &bytes = streams[i].second;
        out.replace(sectorOffset(static_cast<int>(entries[i + 1].start)), bytes.size(), bytes);
    }

    // Directory.
    for (size_t i = 0; i < entries.size(); ++i) {
        const DirEntry &e = entries[i];
        const qsizetype at = sectorOffset(dirStart) + static_cast<qsizetype>(i) * 128;
        for (qsizetype c = 0; c < e.name.size(); ++c)
            put16(out, at + 2 * c, e.name[c].unicode());
        put16(out, at + 64, static_cast<uint16_t>((e.name.size() + 1) * 2));
        out[at + 66] = static_cast<char>(e.type);
        out[at + 67] = 1;  // black
        put32(out, at + 68, e.left);
        put32(out, at + 72, e.right);
        put32(out, at + 76, e.child);
        put32(out, at + 116, e.start);
        put32(out, at + 120, e.size);
    }
    // Fills up the last directory sector. A link left at zero would point to entry 0, the root, so
    // unused slots need kNoStream.
    for (size_t i = entries.size(); i < static_cast<size_t>(dirSectors) * 4; ++i) {
        const qsizetype at = sectorOffset(dirStart) + static_cast<qsizetype>(i) * 128;
        put32(out, at + 68, kNoStream);
        put32(out, at + 72, kNoStream);
        put32(out, at + 76, kNoStream);
    }

    // Allocation table and its overflow index.
    for (size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorOffset(fatStart) + static_cast<qsizetype>(i) * 4, fat[i]);
    for (int d = 0; d < difatSectors; ++d) {
        const qsizetype at = sectorOffset(difatStart + d);
        for (int k = 0; k < kIdsPerSector - 1; ++k) {
            // The header already lists the first 109 FAT sectors, so the second DIFAT sector (d =
            // 1) starts at index 109 + 127 = 236. Slots past the last FAT sector are marked free.
            const int fatIndex = kHeaderDifat + d * (kIdsPerSector - 1) + k;
            put32(out, at + 4 * k, fatIndex < fatSectors ? static_cast<uint32_t>(fatStart + fatIndex) : kFree);
        }
        put32(out, at + 4 * (kIdsPerSector - 1),
              d + 1 < difatSectors ? static_cast<uint32_t>(difatStart + d + 1) : kEndOfChain);
    }
    return out;
}

} // namespace fb::workbook
