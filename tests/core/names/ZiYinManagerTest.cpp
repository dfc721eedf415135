/*
 * Covers the manager of usual readings, which decides how a polyphonic character is read as a
 * surname and in a given name. Records with a character and its two readings are checked against
 * the dictionary and loaded as a whole; Get姓名默认读音 then builds a name's default reading from them
 * character by character. The seed tests run this path with the built-in records, and the last
 * tests check the parser that turns tab-separated text into such records. Faults in records or
 * text come back as a failed status with a message, not as an exception.
 */
#include "names/ZiYinManager.h"

#include <gtest/gtest.h>

using fb::T字音Manager;
using fb::UsualReadingRecord;

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The second argument is the reading as a surname, the third the one in a given name. An empty
// text means that this reading is not set.
UsualReadingRecord row(const char *hc, const char *surname, const char *given)
{
    return UsualReadingRecord{q(hc), q(surname), q(given)};
}

} // namespace

TEST(T字音Manager, KnowsEveryCharacterAndRecordsOnlyPolyphonicOnes)
{
    // A new manager already has an entry for every polyphonic character, but without readings.
    // Such unset entries are left out of toRecords(), so that list is empty.
    const T字音Manager manager;
    EXPECT_EQ(manager.HC_Yins().size(), fb::THanDict::standard().HCList().size());
    EXPECT_EQ(manager.yinsOf(u'单'), (QStringList{q("CHan"), q("Dan"), q("SHan")}));
    EXPECT_EQ(manager.多音字_常用音().size(), manager.多音字List().size());
    EXPECT_TRUE(manager.多音字_常用音().contains(u'单'));
    EXPECT_FALSE(manager.多音字_常用音().contains(u'张'));
    for (const QChar hc : manager.多音字List())
        EXPECT_GT(manager.yinsOf(hc).size(), 1) << QString(hc).toStdString();
    EXPECT_TRUE(manager.toRecords().isEmpty());
}

TEST(T字音Manager, DefaultReadingOfANameFollowsThePositionOfEachCharacter)
{
    T字音Manager manager;
    ASSERT_TRUE(manager.loadFromRecords({
        row("单", "SHan", "Dan"), // both set
        row("曾", "", "Zeng"),    // only the given-name reading
        row("乐", "Yve", ""),     // only the surname reading
    }));
    // The fallback works one way only. A surname without its own reading takes the given-name one,
    // but a later character never takes the surname one. The result can thus have fewer syllables
    // than the name has characters, and callers who need a full reading must compare the counts.
    struct Case { const char *name, *reading; };
    const Case cases[] = {
        {"单田芳", "SHan Tian Fang"}, // surname reading first
        {"王单", "Wang Dan"},         // given-name reading elsewhere
        {"单单单", "SHan Dan Dan"},
        {"曾小明", "Zeng Xiao Ming"}, // no surname reading: the given-name one
        {"乐乐", "Yve"},              // second place without 作名常用音: one syllable less
        {"张和平", "ZHang Ping"},     // 和 polyphonic and unset: nothing
        {"张A三", "ZHang San"},       // outside the table: skipped
        {" 单芳 ", "SHan Fang"},      // blanks around the name do not shift the surname
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.Get姓名默认读音(q(c.name)), q(c.reading));
    }
}

TEST(T字音Manager, LoadingRejectsRowsThatDoNotFitTheTableAndChangesNothing)
{
    T字音Manager manager;
    ASSERT_TRUE(manager.loadFromRecords({row("单", "SHan", "Dan")}));
    struct Case { UsualReadingRecord bad; const char *message; };
    const Case cases[] = {
        {row("张", "ZHang", ""), "多音字常用音第2条：“张”不是多音字"},
        {row("", "SHan", ""), "多音字常用音第2条：缺少多音字"},
        {row("单", "Shan", ""), "多音字常用音第2条：“Shan”不是“单”的读音（可选：CHan Dan SHan）"},
        {row("单", "", "Zeng"), "多音字常用音第2条：“Zeng”不是“单”的读音（可选：CHan Dan SHan）"},
        {row("A", "", ""), "多音字常用音第2条：“A”不是多音字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The valid row for 曾 comes first, so the messages say record 2, counted from 1. It must
        // not take effect either: the check below finds only the earlier setting for 单.
        const fb::Status status = manager.loadFromRecords({row("曾", "Zeng", "Ceng"), c.bad});
        ASSERT_FALSE(status);
        EXPECT_EQ(status.message(), q(c.message));
        EXPECT_EQ(manager.toRecords(), QList<UsualReadingRecord>{row("单", "SHan", "Dan")});
    }
    // Every faulty row is listed, not only the first.
    const fb::Status two = manager.loadFromRecords({row("张", "", ""), row("单", "X", "Y")});
    // Two line breaks separate three faults: 张 is not polyphonic, and both "X" and "Y" are no
    // readings of 单. Both readings of a row are thus checked even if the first fails.
    EXPECT_EQ(two.message().count(QLatin1Char('\n')), 2);
}

TEST(T字音Manager, LoadingReplacesTheSettingsAndTakesTheFirstCharacterOfHC)
{
    T字音Manager manager;
    ASSERT_TRUE(manager.loadFromRecords({row("单", "SHan", "Dan"), row("曾", "Zeng", "")}));
    // 单 is missing from this second load and so loses its setting. "曾国" is cut to its first
    // character, and the blanks around the readings are trimmed.
    ASSERT_TRUE(manager.loadFromRecords({row("曾国", " Zeng ", "Ceng  ")}));
    EXPECT_EQ(manager.toRecords(), QList<UsualReadingRecord>{row("曾", "Zeng", "Ceng")});
    // 单 is polyphonic and no longer set, so it adds no syllable and the reading is empty.
    EXPECT_EQ(manager.Get姓名默认读音(q("单")), QString());
}

TEST(T字音Manager, SeedGivesTheUsualReadingsOfCommonNames)
{
    T字音Manager manager;
    const QList<UsualReadingRecord> seed = T字音Manager::seedRecords();
    // The streamed message is evaluated only when the assertion fails, so the second load does not
    // run in a passing test.
    ASSERT_TRUE(manager.loadFromRecords(seed)) << manager.loadFromRecords(seed).message().toStdString();
    // Every polyphonic character gets a given-name reading, so no syllable goes missing.
    EXPECT_EQ(seed.size(), manager.多音字List().size());
    for (const UsualReadingRecord &r : seed)
        EXPECT_FALSE(r.作名常用音.isEmpty()) << r.HC.toStdString();

    struct Case { const char *name, *reading; };
    // The same character can differ by position: 乐 is "Yve" in 乐嘉 but "Le" in 王乐, and 单 is "SHan"
    // in 单丹 but "Dan" in 王单.
    const Case cases[] = {
        {"单雄信", "SHan Xiong Xin"}, {"曾国藩", "Zeng Guo Fan"}, {"解缙", "Xie Jin"},
        {"仇英", "Qiu Ying"}, {"区华", "ou Hua"}, {"朴智星", "Piao ZHi Xing"},
        {"查良镛", "ZHa Liang Yong"}, {"缪斯", "Miao Si"}, {"盖聂", "Ge Nie"},
        {"翟志刚", "ZHai ZHi Gang"}, {"王乐", "Wang Le"}, {"李行", "Li Xing"},
        {"乐嘉", "Yve Jia"}, {"张朝阳", "ZHang ZHao Yang"}, {"沈长春", "SHen CHang CHun"},
        {"万和平", "Wan He Ping"}, {"单丹", "SHan Dan"}, {"王单", "Wang Dan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.Get姓名默认读音(q(c.name)), q(c.reading));
    }
}

TEST(UsualReadingsTsv, ParsesTheDocumentedFormat)
{
    // Combines what the parser has to tolerate: a byte order mark, CRLF and LF line ends, a
    // comment, a blank line, an empty surname reading and blanks around a field. The escape \xBF
    // ends before "HC" because H is no hexadecimal digit.
    const QByteArray text = "\xEF\xBB\xBFHC\t作姓常用音\t作名常用音\r\n"
                            "# comment\r\n"
                            "单\tSHan\tDan\r\n"
                            "\r\n"
                            "的\t\t De \n";
    const auto parsed = fb::parseUsualReadingsTsv(text, q("seed.tsv"));
    ASSERT_TRUE(parsed) << parsed.message().toStdString();
    EXPECT_EQ(*parsed, (QList<UsualReadingRecord>{row("单", "SHan", "Dan"), row("的", "", "De")}));
}

TEST(UsualReadingsTsv, RejectsMalformedTextNamingTheLine)
{
    struct Case { QByteArray text; const char *message; };
    const Case cases[] = {
        {"", "seed.tsv：缺少标题行“HC、作姓常用音、作名常用音”"},
        {"HC,作姓常用音,作名常用音\n", "seed.tsv 第1行：标题应为“HC、作姓常用音、作名常用音”三列，以制表符分隔"},
        {"HC\t作姓常用音\t作名常用音\n单\tSHan\n", "seed.tsv 第2行：应有 3 列，实有 2 列"},
        {"HC\t作姓常用音\t作名常用音\n单\tSHan\tDan\tx\n", "seed.tsv 第2行：应有 3 列，实有 4 列"},
        {"HC\t作姓常用音\t作名常用音\n\n单田\tSHan\tDan\n", "seed.tsv 第3行：第一列应为一个汉字，实为“单田”"},
        {"HC\t作姓常用音\t作名常用音\n\tSHan\tDan\n", "seed.tsv 第2行：第一列应为一个汉字，实为“”"},
        {"HC\t作姓常用音\t作名常用音\n\xB5\xA5\tSHan\tDan\n", "seed.tsv：不是 UTF-8 文本"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const auto parsed = fb::parseUsualReadingsTsv(c.text, q("seed.tsv"));
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.message(), q(c.message));
    }
}
