/*
 * Feeds in-memory CSV bytes to WorkbookReader and checks the reported encoding, the split into
 * cells and the error texts. A test calls openData first and then reads sheet 0 through readSheet;
 * allRows turns that sheet into plain string lists so that a whole table compares in one
 * expectation. The table-driven tests create a fresh reader for each case, so nothing carries over
 * from one input to the next, and SCOPED_TRACE names the case that failed.
 */
#include "workbook/WorkbookReader.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace fb::workbook;

namespace {

// The encoder writes no byte order mark by default, so callers prepend one where a case needs it.
// Qt supports GBK and GB18030 only where ICU or a similar converter backs it, so those cases
// depend on the Qt build.
QByteArray encoded(const char *codec, const QString &text)
{
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

std::vector<QStringList> allRows(const SheetContent &sheet)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < sheet.rowCount(); ++r)
        rows.push_back(sheet.rowTexts(r));
    return rows;
}

} // namespace

TEST(CsvReader, detectsAndReportsTheEncoding)
{
    const QString text = QStringLiteral("姓名,语文\n张三,90\n");
    QByteArray utf16le("\xFF\xFE", 2);
    utf16le += encoded("UTF-16LE", QStringLiteral("姓名\t语文\r\n张三\t90\r\n"));
    QByteArray utf16be("\xFE\xFF", 2);
    utf16be += encoded("UTF-16BE", text);
    // Plain GBK bytes are expected to be reported as GB18030, the larger encoding that extends
    // GBK. The "(BOM)" suffix appears for UTF-8 and GB18030 but not for UTF-16, although both
    // UTF-16 samples start with a mark. The UTF-16LE sample also uses tabs and CRLF, yet must give
    // the same two rows as the comma samples.
    const struct {
        const char *label;
        QByteArray bytes;
        const char *encoding;
    } cases[] = {
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-8 (BOM)"},
        {"UTF-8", text.toUtf8(), "UTF-8"},
        {"GBK", encoded("GBK", text), "GB18030"},
        {"UTF-16LE (Excel's Unicode text, tab-separated)", utf16le, "UTF-16LE"},
        {"UTF-16BE", utf16be, "UTF-16BE"},
        // U+FEFF in GB18030 is the four bytes 84 31 95 33, not part of the first title.
        {"GB18030 with BOM", QByteArray("\x84\x31\x95\x33") + encoded("GB18030", text), "GB18030 (BOM)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WorkbookReader reader;
        ASSERT_TRUE(reader.openData(c.bytes, FileFormat::Csv, QStringLiteral("名单.csv")))
            << reader.errorString().toStdString();
        EXPECT_EQ(reader.encoding(), QString::fromLatin1(c.encoding));
        // The single sheet takes its name from the file name without the extension.
        EXPECT_EQ(reader.sheetNames(), QStringList({"名单"}));
        const std::optional<SheetContent> sheet = reader.readSheet(0);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(allRows(*sheet), (std::vector<QStringList>{{"姓名", "语文"}, {"张三", "90"}}));
    }
}

TEST(CsvReader, gb18030FourByteCharacters)
{
    // U+3400 and U+20000 exist in GB18030 only as four-byte sequences, not in GBK.
    const QString name = QStringLiteral("㐀") + QString::fromUcs4(U"\U00020000");
    WorkbookReader reader;
    ASSERT_TRUE(reader.openData(encoded("GB18030", QStringLiteral("姓名\n") + name + QLatin1Char('\n')),
                                FileFormat::Csv, QStringLiteral("x.csv")));
    EXPECT_EQ(reader.encoding(), QStringLiteral("GB18030"));
    // The expected cell is three UTF-16 units long, since U+20000 needs a surrogate pair, so
    // losing half of the pair would fail this comparison.
    EXPECT_EQ(reader.readSheet(0)->text(1, 0), name);
}

TEST(CsvReader, splitsFieldsAsSpreadsheetsWriteThem)
{
    using Rows = std::vector<QStringList>;
    // Rows come out equally wide: in the three-column case the blank line becomes three empty
    // cells and "d" gains two. The semicolon case keeps "1,5" in one cell, so a decimal comma must
    // not win over the real separator.
    const struct {
        const char *label;
        const char *input;
        Rows rows;
    } cases[] = {
        {"quoted separator", "a,\"b,c\",d\n", {{"a", "b,c", "d"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        {"line break inside quotes", "\"two\nlines\",y\r\nz,w\r\n", {{"two\nlines", "y"}, {"z", "w"}}},
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"old Mac line ends", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"empty fields and rows", "a,,c\n\n,,\nd\n", {{"a", "", "c"}, {"", "", ""}, {"", "", ""}, {"d", "", ""}}},
        {"semicolons", "a;b;c\n1,5;2;3\n", {{"a", "b", "c"}, {"1,5", "2", "3"}}},
        {"tabs", "a\tb\n1\t2\n", {{"a", "b"}, {"1", "2"}}},
        {"blanks kept", " a , b \n", {{" a ", " b "}}},
        {"quote inside a field is literal", "5\" tall,x\n", {{"5\" tall", "x"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WorkbookReader reader;
        ASSERT_TRUE(reader.openData(QByteArray(c.input), FileFormat::Csv, QStringLiteral("t.csv")))
            << reader.errorString().toStdString();
        EXPECT_EQ(allRows(*reader.readSheet(0)), c.rows);
    }
}

TEST(CsvReader, refusesWhatItCannotReadFaithfully)
{
    // The unclosed quote is reported on row 2, where it opens, although the input runs on to row
    // 3. The NUL case passes its length of 10 explicitly, because a QByteArray built from the bare
    // literal would end at the first NUL. Empty input and input with nothing but a BOM get
    // different messages.
    const struct {
        const char *label;
        QByteArray input;
        const char16_t *expected;
    } cases[] = {
        {"unclosed quote", QByteArray("a,b\nc,\"d\ne,f\n"), u"第 2 行的引号没有闭合"},
        {"only blanks", QByteArray(" \r\n\r\n"), u"没有任何数据"},
        {"empty", QByteArray(), u"空文件"},
        {"only a BOM", QByteArray("\xEF\xBB\xBF"), u"没有任何数据"},
        {"NUL bytes", QByteArray("a,b\nc,\0\0d\n", 10), u"含有空字符（NUL），是二进制文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WorkbookReader reader;
        EXPECT_FALSE(reader.openData(c.input, FileFormat::Csv, QStringLiteral("成绩.csv")));
        EXPECT_TRUE(reader.errorString().contains(QString::fromUtf16(c.expected))) << reader.errorString().toStdString();
        EXPECT_TRUE(reader.errorString().contains(QStringLiteral("成绩.csv")));
        // After a refused open, reading a sheet must yield an empty optional, not leftover or
        // partial rows.
        EXPECT_FALSE(reader.readSheet(0).has_value());
    }
}
