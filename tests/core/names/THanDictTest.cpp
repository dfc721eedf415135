/*
 * Checks the reading dictionary from its parts upwards: syllables split into initial and final,
 * initials and finals merged into sounds by the similar-sound definitions, and syllables compared
 * through those sounds. On top of that come the lookups from characters to syllables and from
 * names to candidate readings, and the conversion between reading texts and lists of syllable
 * indexes. Tests of normal behaviour mainly use the shared standard dictionary. Those about
 * definitions or table rows construct their own, and faulty input shows up as an FbError thrown by
 * the constructor.
 */
#include "names/THanDict.h"
#include "common/Result.h"

#include <gtest/gtest.h>

using fb::THanDict;
using fb::TXMSoundsDefine;

namespace {

// Returns a reference to the shared standard dictionary, so indexes taken in one call stay
// meaningful in the next. They must not be mixed with those of a dictionary built from other rows.
const THanDict &dict()
{
    return THanDict::standard();
}

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The two-letter initials have to win over their first letter: "ZHuang" gives "ZH", not "Z" with a
// final "Huang". Either part may be empty: "M" has no final, and the lower-case "n" and "ng" are
// finals without an initial.
TEST(THanDict, SplitsSyllablesIntoInitialAndFinal)
{
    struct Case { const char *syllable, *sm, *ym; };
    const Case cases[] = {
        {"ZHuang", "ZH", "uang"}, {"M", "M", ""}, {"ng", "", "ng"}, {"n", "", "n"},
        {"er", "", "er"}, {"Jvan", "J", "van"}, {"Lve", "L", "ve"}, {"Yvn", "Y", "vn"},
        {"Jiong", "J", "iong"}, {"CHuai", "CH", "uai"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syllable);
        const auto [sm, ym] = THanDict::splitHCYin(q(c.syllable));
        EXPECT_EQ(sm, q(c.sm));
        EXPECT_EQ(ym, q(c.ym));
        // The dictionary resolved the same parts into its lists (−1 for an empty part).
        const int j = dict().indexOfHCYin(q(c.syllable));
        ASSERT_GE(j, 0);
        const fb::THCYinInfo &info = dict().HCYinInfoList().at(j);
        // The -1 is chosen by the test for an empty part, so a non-empty part missing from the
        // list would not be passed off as a valid index: indexOf would give -1, and the dictionary
        // would have to hold the same.
        EXPECT_EQ(info.SMYinIndex, sm.isEmpty() ? -1 : int(dict().SMYinList().indexOf(sm)));
        EXPECT_EQ(info.YMYinIndex, ym.isEmpty() ? -1 : int(dict().YMYinList().indexOf(ym)));
    }
}

// Both parts must match, each directly or through a merge. "ZHang" and "Zan" need two merges at
// once, ZH/Z and ang/an, whereas "Ba" and "Pa" fail on the initial alone.
TEST(THanDict, SyllablesShareASoundExactlyWhenInitialAndFinalSoundsMatch)
{
    struct Case { const char *a, *b; bool same; };
    const Case cases[] = {
        {"ZHang", "Zang", true}, {"ZHang", "ZHan", true}, {"ZHang", "Zan", true},
        {"Lin", "Ning", true}, {"Lin", "Nin", true}, {"Ren", "Leng", true}, {"Fu", "Hu", true},
        {"CHuan", "CHuang", true}, {"Xian", "Xiang", true}, {"SHi", "Si", true},
        {"Ba", "Pa", false}, {"San", "Sa", false}, {"Ming", "Min", true}, {"Li", "Ni", true},
        {"Jian", "Jiang", true}, {"M", "Ma", false}, {"n", "ng", false}, {"e", "ei", false},
        {"Yvan", "Yuan", false}, // ü is written v: Yuan is no syllable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        const int a = dict().indexOfHCYin(q(c.a));
        const int b = dict().indexOfHCYin(q(c.b));
        // The first syllable of each case must exist; only the second may be missing from the
        // table.
        ASSERT_GE(a, 0);
        if (b < 0) { // not a syllable of the table: can share nothing
            EXPECT_FALSE(c.same);
            continue;
        }
        EXPECT_EQ(dict().GetSoundOfHCYin(a) == dict().GetSoundOfHCYin(b), c.same);
    }
}

TEST(THanDict, BuildsInitialAndFinalSoundsFromTheDefinitions)
{
    // Ungrouped members first, in list order, each on its own; then one merged sound per group.
    const auto &sm = dict().SMYinList();
    const auto &smSounds = dict().SMSoundInfoList();
    ASSERT_EQ(sm.size(), 23);
    ASSERT_EQ(dict().YMYinList().size(), 38);
    // Eleven of the 23 initials belong to the five groups. The other 12 keep a sound each, which
    // makes 12 + 5 = 17 sounds.
    ASSERT_EQ(smSounds.size(), 23 - 11 + 5);
    EXPECT_EQ(smSounds.first().SoundKind, fb::TSoundKind::sk单);
    EXPECT_EQ(smSounds.first().YinIndexes, QList<int>{int(sm.indexOf(q("B")))});
    // Goes from the initial to its info and from there to the sound index. That index counts
    // sounds, not initials, so it cannot be used in the list of initials.
    const fb::TSMSoundInfo &nlr = smSounds.at(dict().SMYinInfoList().at(sm.indexOf(q("N"))).SoundIndex);
    EXPECT_EQ(nlr.SoundKind, fb::TSoundKind::sk混);
    EXPECT_EQ(nlr.YinIndexes, (QList<int>{int(sm.indexOf(q("N"))), int(sm.indexOf(q("L"))), int(sm.indexOf(q("R")))}));
    // uan stands twice among the finals; the syllables use the first, which is grouped with uang.
    const auto &ym = dict().YMYinList();
    EXPECT_EQ(ym.count(q("uan")), 2);
    const int uan = dict().HCYinInfoList().at(dict().indexOfHCYin(q("Guan"))).YMYinIndex;
    EXPECT_EQ(uan, ym.indexOf(q("uan")));
    EXPECT_EQ(dict().YMYinInfoList().at(uan).SoundIndex,
              dict().YMYinInfoList().at(ym.indexOf(q("uang"))).SoundIndex);
}

// The first character varies fastest. With two syllables for 乐 and three for 单, the reading at
// position k uses syllable k % 2 of the first and k / 2 of the second: k = 3 gives "Yve Dan". A
// name with no known character gives an empty list, not a list with one empty reading.
TEST(THanDict, CandidateReadingsComeInCombinationOrder)
{
    struct Case { const char *name; QStringList yins; };
    const Case cases[] = {
        {"张", {q("ZHang")}},
        // A character read CHong and ZHong: two readings, in syllable order.
        {"重", {q("CHong"), q("ZHong")}},
        // 乐 (Le, Yve) and 单 (CHan, Dan, SHan): six readings, grouped by the last character.
        {"乐单", {q("Le CHan"), q("Yve CHan"), q("Le Dan"), q("Yve Dan"), q("Le SHan"), q("Yve SHan")}},
        {"张三", {q("ZHang San")}},
        // Characters outside the table are skipped.
        {"张A三", {q("ZHang San")}},
        {"𠀀", {}},
        {"", {}},
        {"ABC", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dict().GetYinsOfHW(q(c.name)), c.yins);
    }
}

TEST(THanDict, CandidateReadingsAreCappedForTextsThatAreNoNames)
{
    // 和 has three syllables: seven of them give 2,187 readings, eight would give 6,561.
    ASSERT_EQ(dict().yinsOfHC(u'和').size(), 3);
    // Above the cap the result is empty, not cut short, so callers cannot tell such a text from
    // one without known characters by the list alone.
    EXPECT_EQ(dict().GetYinsOfHW(QString(7, QChar(u'和'))).size(), 2187);
    EXPECT_TRUE(dict().GetYinsOfHW(QString(8, QChar(u'和'))).isEmpty());
    // The 3 to the power of 200 combinations exceed any 64-bit count, so the limit has to hold
    // without first computing the full product.
    EXPECT_TRUE(dict().GetYinsOfHW(QString(200, QChar(u'和'))).isEmpty());
}

TEST(THanDict, ReadingTextsAndSyllableIndexes)
{
    const int zhang = dict().indexOfHCYin(q("ZHang"));
    const int san = dict().indexOfHCYin(q("San"));
    // An unknown syllable keeps its place as -1, so the makeup has as many entries as the text has
    // syllables. Extra blanks add none.
    struct Case { const char *text; QList<int> makeup; };
    const Case cases[] = {
        {"ZHang San", {zhang, san}},
        {" ZHang  San ", {zhang, san}},
        {"ZHang Sna", {zhang, -1}},
        {"zhang San", {-1, san}}, // exact, case-sensitive
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dict().GetMakeupOfHWYin(q(c.text)), c.makeup);
    }
    EXPECT_EQ(dict().MakeupToHWYin({zhang, san}), q("ZHang San"));
    EXPECT_EQ(dict().MakeupToHWYin({}), QString());
    // The -1 that GetMakeupOfHWYin gives for an unknown syllable cannot be turned back into text,
    // so a makeup has to be checked for it first.
    EXPECT_THROW((void)dict().MakeupToHWYin({zhang, -1}), fb::FbError);
    EXPECT_THROW((void)dict().GetSoundOfHCYin(-1), fb::FbError);
    // The list's size is one past the last valid index and must be refused like -1.
    EXPECT_THROW((void)dict().GetSoundOfHCYin(int(dict().HCYinList().size())), fb::FbError);
}

TEST(THanDict, CharactersAndTheirSyllables)
{
    EXPECT_EQ(dict().yinsOfHC(u'单'), (QStringList{q("CHan"), q("Dan"), q("SHan")}));
    EXPECT_TRUE(dict().yinsOfHC(u'A').isEmpty());
    // Unlike an unknown syllable in a reading text, a character outside the table leaves no
    // placeholder, so positions in this makeup may not line up with those in the name.
    EXPECT_EQ(dict().GetMakeupOfHW(q("王A芳")).size(), 2);
    EXPECT_TRUE(dict().hasAllHC(q("欧阳修")));
    EXPECT_FALSE(dict().hasAllHC(q("王·芳")));
    // Empty text counts as not covered, although it contains no unknown character.
    EXPECT_FALSE(dict().hasAllHC(QString()));
}

TEST(THanDict, RejectsFaultySimilarSoundDefinitions)
{
    const TXMSoundsDefine goodSM = TXMSoundsDefine::standardSM();
    const TXMSoundsDefine goodYM = TXMSoundsDefine::standardYM();
    // A null definition stands for the valid standard one, so that each case shows a fault in a
    // chosen part. Names are compared exactly, with case and blanks, which is why " L" and "zh"
    // are refused. A trailing semicolon opens one more group, which is empty.
    struct Case { const char *sm, *ym, *message; };
    const Case cases[] = {
        {"N,L;;Z,ZH", nullptr, "Check混SMSoundsDefine(group 2 is empty)"},
        {"N,L;", nullptr, "Check混SMSoundsDefine(group 2 is empty)"},
        {"", nullptr, "Check混SMSoundsDefine(group 1 is empty)"},
        {"N,L,V", nullptr, "Check混SMSoundsDefine(\"V\" is not an initial)"},
        {"N, L", nullptr, "Check混SMSoundsDefine(\" L\" is not an initial)"},
        {"zh,Z", nullptr, "Check混SMSoundsDefine(\"zh\" is not an initial)"},
        {"N,L;L,R", nullptr, "Check混SMSoundsDefine(\"L\" is named twice)"},
        {nullptr, "an,ang;an,en", "Check混YMSoundsDefine(\"an\" is named twice)"},
        {nullptr, "an,ZH", "Check混YMSoundsDefine(\"ZH\" is not a final)"},
        {nullptr, "an,ang;;", "Check混YMSoundsDefine(group 2 is empty)"},
        // Both faulty: the initials are reported.
        {"X,Q,Q", "a,a", "Check混SMSoundsDefine(\"Q\" is named twice)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const TXMSoundsDefine sm = c.sm ? TXMSoundsDefine(q(c.sm)) : goodSM;
        const TXMSoundsDefine ym = c.ym ? TXMSoundsDefine(q(c.ym)) : goodYM;
        try {
            // Construction has to throw. The failure on the next line is reached only if the
            // faulty definition was accepted.
            THanDict bad(sm, ym);
            ADD_FAILURE() << "accepted";
        } catch (const fb::FbError &e) {
            EXPECT_EQ(e.message(), q(c.message));
        }
    }
    try {
        // A default-constructed definition has no group at all and gets its own message, whereas
        // the empty text above counts as one empty group.
        THanDict bad(TXMSoundsDefine(), goodYM);
        ADD_FAILURE() << "accepted";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.message(), q("Check混SMSoundsDefine(no group)"));
    }
}

TEST(THanDict, OtherDefinitionsChangeWhichSyllablesSoundAlike)
{
    // Only B/P and en/eng merged: Lin and Ling, Lin and Nin now differ.
    const THanDict custom(TXMSoundsDefine(q("B,P")), TXMSoundsDefine(q("en,eng")));
    // Both syllables must be in the table, as GetSoundOfHCYin throws for the -1 of an unknown one.
    auto same = [&](const char *a, const char *b) {
        return custom.GetSoundOfHCYin(custom.indexOfHCYin(q(a))) == custom.GetSoundOfHCYin(custom.indexOfHCYin(q(b)));
    };
    EXPECT_TRUE(same("Ba", "Pa"));
    EXPECT_TRUE(same("CHen", "CHeng"));
    // Custom definitions replace the standard merges instead of adding to them. The finals are
    // equal here, so the missing CH/C merge alone keeps the two apart.
    EXPECT_FALSE(same("CHen", "Cen"));
    EXPECT_FALSE(same("Lin", "Ling"));
    EXPECT_FALSE(same("Lin", "Nin"));
}

TEST(THanDict, RejectsATableWithUnknownParts)
{
    // "Bx" begins with a valid initial, but "x" is no final, so the row cannot be resolved and the
    // message names its syllable.
    const fb::HanziTableRow rows[] = {{u"Ba", u"八"}, {u"Bx", u"X"}};
    try {
        THanDict bad(TXMSoundsDefine::standardSM(), TXMSoundsDefine::standardYM(), rows);
        ADD_FAILURE() << "accepted";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.message(), q("THanDict.LoadConsts(Bx)"));
    }
    // 八 is listed twice under the same syllable, which is refused even though the syllable itself
    // is valid.
    const fb::HanziTableRow twice[] = {{u"Ba", u"八巴八"}};
    EXPECT_THROW(THanDict(TXMSoundsDefine::standardSM(), TXMSoundsDefine::standardYM(), twice), fb::FbError);
}
