// Bad input gives an error that names the file and the problem; never a crash, never an
// empty result passed off as success.

#include "workbook/CompoundFile.h"
#include "workbook/Limits.h"
#include "workbook/WorkbookReader.h"
#include "workbook/XlsxReader.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace fb::workbook;

namespace {

// Feeds WorkbookReader and XlsxReader damaged, misnamed and oddly encoded input and checks the
// error, format, encoding or cell that comes back. The file-based tests write into a temporary
// directory and go through open; the package tests lower down hand XlsxReader a map of parts and
// need no disk. Table-driven tests make a fresh reader for each case, so no error or sheet carries
// over, while sheetOutOfRangeOrUnknown keeps one reader to see how its state changes.
QByteArray fixtureBytes(const char *name)
{
    QFile f(fb::test::testDataPath(QStringLiteral("workbook/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The local QFile flushes and closes on return, so the bytes are all on disk before the caller
// gets the path to open.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(ReaderErrors, badFilesAreNamedAndExplained)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray xlsx = fixtureBytes("handmade_variants.xlsx");
    const QByteArray xls = fixtureBytes("xlwt_students.xls");
    // As 37 is odd, the pattern below runs through all 256 byte values before it repeats, which
    // puts NUL at offsets 0, 256 and 512.
    QByteArray binary(600, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 37) % 256);
    // What Office writes for a workbook with an open password: the package, encrypted, in a
    // compound document beside its key information.
    const QByteArray encrypted = buildCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, 'k')},
                                                    {QStringLiteral("EncryptedPackage"), binary}});
    // Must exist before the loop: its case has null bytes, so nothing is written for it.
    QDir(dir.path()).mkdir(QStringLiteral("文件夹.xlsx"));

    // The replaced entry name has the same length, so the offsets inside the zip still hold and
    // only the workbook part is missing. Half an .xlsx, by contrast, loses the directory that a
    // zip keeps at its end.
    const struct {
        const char *label;
        const char16_t *file;
        // QByteArray() is null but QByteArray("") is only empty, so the "empty" case does write a
        // file, of zero bytes.
        QByteArray bytes;  // not written when null
        const char16_t *expected;
    } cases[] = {
        {"missing", u"不存在.xlsx", QByteArray(), u"找不到文件"},
        {"directory", u"文件夹.xlsx", QByteArray(), u"是文件夹"},
        {"empty", u"空.xlsx", QByteArray(""), u"空文件"},
        {"binary junk named .xlsx", u"乱码.xlsx", binary, u"已损坏"},
        {"truncated .xlsx", u"半截.xlsx", xlsx.left(xlsx.size() / 2), u"已损坏"},
        {"zip without a workbook", u"压缩包.xlsx", fixtureBytes("handmade_variants.xlsx").replace("xl/workbook.xml", "xl/workbook.xmm"),
         u"缺少工作簿部件"},
        {"truncated .xls", u"半截.xls", xls.left(1200), u"已损坏"},
        {"password-protected", u"加密.xlsx", encrypted, u"设置了打开密码"},
        {"web page saved as .xls", u"网页.xls", QByteArray("<html><body><table><tr><td>1</td></tr></table></body></html>"),
         u"是网页"},
        {"text under another name", u"名单.pdf", QByteArray("序号,姓名\n1,张三\n"), u"不是 Excel 工作簿"},
        {"binary under another name", u"名单.doc", binary, u"不是 Excel 工作簿"},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromUtf16(c.file);
        SCOPED_TRACE(c.label);
        const QString path = c.bytes.isNull() ? dir.filePath(file) : writeFile(dir, file, c.bytes);
        WorkbookReader reader;
        EXPECT_FALSE(reader.open(path));
        EXPECT_TRUE(reader.errorString().contains(QString::fromUtf16(c.expected))) << reader.errorString().toStdString();
        EXPECT_TRUE(reader.errorString().contains(QDir::toNativeSeparators(path))) << reader.errorString().toStdString();
        // A failed open must leave no sheets behind, neither listed nor readable.
        EXPECT_TRUE(reader.sheetNames().isEmpty());
        EXPECT_FALSE(reader.readSheet(0).has_value());
    }
}

// The content decides the format, so a workbook saved under the other extension still opens,
// and so does comma- or tab-separated text that a school system named .xls.
TEST(ReaderErrors, misnamedFilesOpenByContent)
{
    QTemporaryDir dir;
    const struct {
        const char *file;
        QByteArray bytes;
        FileFormat format;
    } cases[] = {
        {"really-xls.xlsx", fixtureBytes("xlwt_students.xls"), FileFormat::Xls},
        {"really-xlsx.xls", fixtureBytes("openpyxl_students.xlsx"), FileFormat::Xlsx},
        {"really-text.xls", QByteArray("序号\t姓名\n1\t张三\n"), FileFormat::Csv},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(writeFile(dir, QLatin1String(c.file), c.bytes))) << reader.errorString().toStdString();
        EXPECT_EQ(reader.format(), c.format);
        // The text file's one sheet is named after the file, here really-text, so the title is not
        // found and the clamp turns the negative result into sheet 0.
        const int index = std::max(0, reader.indexOfSheet(QStringLiteral("学生名单")));
        EXPECT_EQ(reader.readSheet(index)->text(1, 1), QStringLiteral("张三"));
    }
}

// Text without a byte-order mark: UTF-16 is recognised by its zero bytes; anything else that
// is no text is said to be of an encoding not read, with the ones that are.
TEST(ReaderErrors, csvEncodings)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("姓名,语文\r\n张三,90\r\n");
    // utf16() gives code units in the host's byte order, so this is little-endian only on a
    // little-endian machine. The 14 characters make 28 bytes.
    QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Swapping each pair reverses the order: the first comma, at bytes 4 and 5, is 2C 00 in le and
    // 00 2C in be.
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    QByteArray binary(300, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 37) % 256);
    const struct {
        const char *file;
        QByteArray bytes;
        const char *encoding;  // nullptr: refused
        // A row without an encoding must set this: a null one would become an empty string, which
        // every message contains.
        const char16_t *refusal = nullptr;
    } cases[] = {
        {"le.csv", le, "UTF-16LE"},
        {"be.csv", be, "UTF-16BE"},
        {"le-named.xls", le, "UTF-16LE"},
        // NUL bytes that are no UTF-16: binary, whatever the name says.
        {"binary.csv", binary, nullptr, u"含有空字符（NUL），是二进制文件，不是文本名单"},
        // Text bytes in no encoding we know (0x81 0x20 is neither UTF-8 nor GB18030).
        {"unknown.csv", QByteArray("\xE5\xA7\x93,\x81\x20\r\n"), nullptr, u"UTF-8、GB18030/GBK、UTF-16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        WorkbookReader reader;
        const bool opened = reader.open(writeFile(dir, QLatin1String(c.file), c.bytes));
        if (!c.encoding) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(reader.errorString().contains(QString::fromUtf16(c.refusal))) << reader.errorString().toStdString();
            continue;
        }
        ASSERT_TRUE(opened) << reader.errorString().toStdString();
        EXPECT_EQ(reader.encoding(), QLatin1String(c.encoding));
        // Reading the name back shows that the bytes were decoded in the right order, not merely
        // labelled.
        EXPECT_EQ(reader.readSheet(0)->text(1, 0), QStringLiteral("张三"));
    }
}

TEST(ReaderErrors, sheetOutOfRangeOrUnknown)
{
    WorkbookReader reader;
    EXPECT_FALSE(reader.readSheet(0).has_value());
    EXPECT_EQ(reader.errorString(), QStringLiteral("没有打开任何工作簿"));

    const QString path = fb::test::testDataPath(QStringLiteral("workbook/xlwt_students.xls"));
    ASSERT_TRUE(reader.open(path));
    // Indexes count from 0 and the message from 1, so index 2 is reported as sheet 3 of 2.
    EXPECT_FALSE(reader.readSheet(2).has_value());
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("没有第 3 张工作表（共 2 张）")));
    EXPECT_TRUE(reader.errorString().contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(reader.readSheet(-1).has_value());
    EXPECT_FALSE(reader.readSheet(QStringLiteral("Sheet1")).has_value());
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("没有名为“Sheet1”的工作表")));
    // Names match ignoring case when nothing matches exactly.
    ASSERT_TRUE(reader.openData(QByteArray("a\n"), FileFormat::Csv, QStringLiteral("Sheet1.csv")));
    // openData has replaced the .xls workbook in the same reader. The sheet takes the file name
    // without its extension, Sheet1.
    EXPECT_EQ(reader.indexOfSheet(QStringLiteral("SHEET1")), 0);
}

TEST(ReaderErrors, unreadableFile)
{
    // Permission bits do not hold root back, so the open would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("锁定.xlsx"), fixtureBytes("handmade_variants.xlsx"));
    // Clears every permission bit. The directory can still be cleaned up, since deleting a file
    // takes write permission on its directory, not on the file.
    QFile::setPermissions(path, QFileDevice::Permissions());
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(path));
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("无法打开文件"))) << reader.errorString().toStdString();
}

namespace {

// Targets are relative to xl/, so rId1 leads to xl/worksheets/sheet1.xml. rId9 must stay undefined
// for the unknown relationship case.
const char *kWorkbookRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";
// The prefix is bound to a bare "r", and some cases below leave it unbound, so the reader has to
// accept r:id without the full namespace.
const char *kOneSheet = R"(<workbook xmlns:r="r"><sheets><sheet name="名单" r:id="rId1"/></sheets></workbook>)";
const char *kStrings = R"(<sst><si><t>a</t></si></sst>)";

// Returns the error from loading the package or, if readTheSheet is set, from reading sheet 0; an
// empty string means success. The parts come by value, so adding the relationships leaves the
// caller's table alone.
QString packageError(QHash<QString, QByteArray> parts, bool readTheSheet)
{
    parts.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
    XlsxReader reader(std::make_unique<MapPartSource>(parts), QStringLiteral("测试.xlsx"));
    QString error;
    if (!reader.load(&error))
        return error;
    SheetContent content;
    if (readTheSheet && !reader.readSheet(0, &content, &error))
        return error;
    return {};
}

} // namespace

// Package faults that only a hand-made or damaged file has.
TEST(ReaderErrors, damagedPackageParts)
{
    const auto sheetXml = [](const char *rows) -> QByteArray {
        return QByteArray("<worksheet><sheetData>") + rows + "</sheetData></worksheet>";
    };
    // Column XFD is 24 * 676 + 6 * 26 + 4 = 16384, so XFE1 is the first column past the end.
    // kStrings holds one string, so index 1 is the first that does not exist. The sound sheet also
    // shows that a missing shared string part is no error while no cell refers to it.
    const struct {
        const char *label;
        QHash<QString, QByteArray> parts;
        const char16_t *expected;  // empty: no error
    } cases[] = {
        {"sheet part missing", {{"xl/workbook.xml", kOneSheet}}, u"缺少工作表“名单”的部件"},
        {"unknown relationship", {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="x" r:id="rId9"/></sheets></workbook>)"}},
         u"没有对应的部件"},
        {"only a chart sheet", {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="图" r:id="rId2"/></sheets></workbook>)"}},
         u"没有工作表"},
        {"malformed workbook XML", {{"xl/workbook.xml", "<workbook><sheets>"}}, u"XML 格式错误"},
        {"not a workbook root", {{"xl/workbook.xml", "<document/>"}}, u"不是工作簿"},
        {"shared string out of range",
         {{"xl/workbook.xml", kOneSheet}, {"xl/sharedStrings.xml", kStrings},
          {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c t="s"><v>1</v></c></row>)")}},
         u"引用的共享字符串 1 不存在"},
        {"bad cell reference",
         {{"xl/workbook.xml", kOneSheet}, {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c r="1A"><v>1</v></c></row>)")}},
         u"单元格引用“1A”无效"},
        {"column beyond XFD",
         {{"xl/workbook.xml", kOneSheet}, {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c r="XFE1"><v>1</v></c></row>)")}},
         u"单元格引用“XFE1”无效"},
        {"row number zero",
         {{"xl/workbook.xml", kOneSheet}, {"xl/worksheets/sheet1.xml", sheetXml(R"(<row r="0"><c><v>1</v></c></row>)")}},
         u"行号“0”无效"},
        {"malformed sheet XML", {{"xl/workbook.xml", kOneSheet}, {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}},
         u"XML 格式错误"},
        {"sound sheet", {{"xl/workbook.xml", kOneSheet}, {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c><v>1</v></c></row>)")}},
         u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString error = packageError(c.parts, true);
        const QString expected = QString::fromUtf16(c.expected);
        // Every string contains the empty string, so contains() would pass here whatever the error
        // was.
        if (expected.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            EXPECT_TRUE(error.contains(expected)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("测试.xlsx")));
        }
    }
}

// A surrogate escape without its partner becomes U+FFFD; a pair stays one character.
TEST(ReaderErrors, loneSurrogateEscapesAreReplaced)
{
    // _xHHHH_ stands for one UTF-16 unit. The first string ends in a high half with no low one,
    // and the inline string starts with a low half. The pair gives, in hexadecimal, 10000 + 3D *
    // 400 + 200 = 1F600.
    QHash<QString, QByteArray> parts{
        {QStringLiteral("xl/workbook.xml"), kOneSheet},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>张三_xD800_</t></si><si><t>_xD83D__xDE00_</t></si></sst>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         R"(<worksheet><sheetData><row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="inlineStr"><is><t>_xDC00_x</t></is></c></row></sheetData></worksheet>)"}};
    XlsxReader reader(std::make_unique<MapPartSource>(parts), QStringLiteral("测试.xlsx"));
    QString error;
    ASSERT_TRUE(reader.load(&error)) << error.toStdString();
    SheetContent content;
    ASSERT_TRUE(reader.readSheet(0, &content, &error)) << error.toStdString();
    // The cells carry no references, so they take columns 0, 1 and 2 in turn.
    EXPECT_EQ(content.text(0, 0), QStringLiteral("张三") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(content.text(0, 1), QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(content.text(0, 2), QString(QChar(QChar::ReplacementCharacter)) + QLatin1Char('x'));
}

// A small package that unpacks to more than a student list is refused by its limit, before
// its strings fill the memory.
TEST(ReaderErrors, sharedStringsBeyondTheLimits)
{
    // The loop includes kMaxSharedStrings itself and so writes one entry too many. The entries are
    // empty, so only their number can be refused.
    QByteArray many("<sst>");
    for (qint64 i = 0; i <= kMaxSharedStrings; ++i)
        many += "<si/>";
    many += "</sst>";
    // A single string keeps the count low, so its length, one character over the limit, has to
    // cause the refusal.
    QByteArray long_("<sst><si><t>");
    long_ += QByteArray(kMaxSharedStringChars + 1, 'a');
    long_ += "</t></si></sst>";
    for (const QByteArray &strings : {many, long_}) {
        // The sheet is not read and its part not supplied, so the refusal must come from load.
        const QString error = packageError({{QStringLiteral("xl/workbook.xml"), kOneSheet},
                                            {QStringLiteral("xl/sharedStrings.xml"), strings}},
                                           false);
        EXPECT_TRUE(error.contains(QStringLiteral("工作簿过大"))) << error.toStdString();
    }
}
