// Prints what the built-in reading table covers (run with --gtest_filter=ReadingTable.*) and
// checks the promises behind those figures.

#include "names/THanDict.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The hanzi of GB 2312 (rows 16–87 of EUC-CN), decoded by the C library.
QString gb2312Hanzi()
{
    // An empty result stands for a decoder that could not be opened. The size assertion in the
    // Coverage test then stops it before any figure is printed.
    QString hanzi;
    iconv_t cd = iconv_open("UTF-16LE", "GB2312");
    if (cd == iconv_t(-1))
        return hanzi;
    for (int hi = 0xB0; hi <= 0xF7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char in[2] = {char(hi), char(lo)};
            char16_t out[2] = {};
            char *inPtr = in;
            char *outPtr = reinterpret_cast<char *>(out);
            size_t inLeft = sizeof in, outLeft = sizeof out;
            // Calling iconv with null buffers puts the descriptor back into its initial state, so
            // a pair that failed to decode cannot affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // The output buffer holds two UTF-16 units, four bytes. Two bytes left therefore means
            // that exactly one unit was written, which fits a single QChar.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2)
                hanzi.append(QChar(out[0]));
        }
    }
    iconv_close(cd);
    return hanzi;
}

} // namespace

TEST(ReadingTable, Coverage)
{
    const fb::THanDict &dict = fb::THanDict::standard();
    const QString gb = gb2312Hanzi();
    // 72 lead bytes times 94 trail bytes give 6768 pairs, of which five at the end of row D7 are
    // unassigned: 6763 remain.
    ASSERT_EQ(gb.size(), 6763) << "the C library's GB 2312 decoder";

    int entries = 0, polyphonic = 0, basicBlock = 0;
    for (const fb::THCInfo &info : dict.HCInfoList()) {
        // A character with three syllables adds three entries here but only one to the polyphonic
        // count.
        entries += int(info.YinIndexes.size());
        polyphonic += info.YinIndexes.size() > 1;
    }
    for (const QChar c : dict.HCList())
        basicBlock += c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    int gbCovered = 0, gbPolyphonic = 0;
    for (const QChar c : gb) {
        const int index = dict.indexOfHC(c);
        gbCovered += index >= 0;
        // The index test must come first, because at() may not be called with the -1 of an
        // uncovered character.
        gbPolyphonic += index >= 0 && dict.HCInfoList().at(index).YinIndexes.size() > 1;
    }
    std::cout << "syllables:             " << dict.HCYinList().size() << "\n"
              << "characters:            " << dict.HCList().size() << " (" << basicBlock
              << " of 20992 in U+4E00..U+9FFF)\n"
              << "character entries:     " << entries << "\n"
              << "polyphonic characters: " << polyphonic << " (" << gbPolyphonic << " in GB 2312)\n"
              << "GB 2312 hanzi covered: " << gbCovered << " of " << gb.size() << "\n"
              << "syllable sounds:       " << dict.HCSoundInfoList().size() << "\n";

    EXPECT_EQ(gbCovered, gb.size());
    EXPECT_EQ(basicBlock, dict.HCList().size());
    EXPECT_GT(basicBlock, 20000);
}

TEST(ReadingTable, HoldsThe413SyllablesInOrderEachWithCharacters)
{
    const fb::THanDict &dict = fb::THanDict::standard();
    const QStringList &syllables = dict.HCYinList();
    ASSERT_EQ(syllables.size(), 413);
    for (int j = 0; j < syllables.size(); ++j) {
        SCOPED_TRACE(syllables.at(j).toStdString());
        // Strictly rising order also rules out duplicates. Case has to be ignored: by code unit
        // "ZHa" would sort before "Zeng", since 'H' is less than 'e'.
        if (j > 0) {
            EXPECT_LT(QString::compare(syllables.at(j - 1), syllables.at(j), Qt::CaseInsensitive), 0);
        }
        EXPECT_FALSE(dict.HCYinInfoList().at(j).HCIndexes.isEmpty());
    }
    // A character never stands under more syllables than a name needs to choose from.
    for (const fb::THCInfo &info : dict.HCInfoList())
        EXPECT_LE(info.YinIndexes.size(), 6);
}
