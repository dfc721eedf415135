// The parents' look-up page and the message list, read back independently of the writer:
// keys recomputed with Qt's own SHA-256, sealed texts opened here.

#include "family/FamilyNotices.h"
#include "family/LookupPage.h"
#include "family/ParentMessages.h"
#include "family/TaskNotices.h"
#include "support/TaskBuilder.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace fb::family {
namespace {

// Returns the raw 32-byte digest, not hex, because lookUp feeds it back in as the key and uses it
// as the key stream for a 32-byte block.
QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Four students in two classes: 考号 and 家长电话 as notes; 丁 has no number, 丙 no phone.
std::unique_ptr<TInst> smallTask()
{
    test::TaskBuilder b;
    // The order of the two note calls fixes the order of r.notes below: the number first, then the
    // phone.
    b.tracks(2).subject("语文").note("考号").note("家长电话");
    const QStringList names{"张 三", "李四", "王五", "丁六"};
    const QStringList numbers{"20270001", "20270002", "２０２７０００３", ""};
    const QStringList phones{"13800000001", "13800000002", "", "13800000004"};
    for (int i = 0; i < 4; ++i) {
        StudentRecord r;
        r.xingming = names[i];
        r.marks = {QString::number(80 + i)};
        r.notes = {numbers[i], phones[i]};
        b.record(r);
    }
    auto inst = b.build();
    // Gives each student's class as an index from 0: 张 三 and 王五 go to 1班, 李四 and 丁六 to 2班. The
    // class and teacher expectations in the tests below rest on this split.
    test::settleAll(*inst, {0, 1, 0, 1});
    // Marks the task as divided. Without this state noticesOf refuses with “尚未分班”, as a later test
    // shows by turning it back.
    inst->RestoreExecuted();
    return inst;
}

// The entry of name + number on the page, opened as a parent's browser would.
std::optional<QJsonObject> lookUp(const QByteArray &html, const QString &name, const QString &number,
                                  const LookupPageOptions &options)
{
    // 13 is the length of the marker "var LOOKUP = ", so start points at the opening brace of the
    // JSON. The data runs up to the first semicolon that ends a line.
    const qsizetype start = html.indexOf("var LOOKUP = ") + 13;
    const QJsonObject data = QJsonDocument::fromJson(html.mid(start, html.indexOf(";\n", start) - start)).object();
    // The first hash covers salt, name and number, with a 0x1F byte between the parts, so that
    // characters moved from the end of the name to the start of the number give a different key.
    // Both parts go through the same normal forms as the list, so the way they are typed does not
    // matter.
    QByteArray key = sha256(options.salt + '\x1f' + normalName(name).toUtf8() + '\x1f'
                            + normalNumber(number, options.lastDigits).toUtf8());
    // Counting starts at 1 because the hash above is already the first round; with 7 rounds this
    // loop runs six times.
    for (int i = 1; i < options.rounds; ++i)
        key = sha256(key + options.salt);
    // The entry is filed under the first 32 hex digits (16 bytes) of a hash derived from the key.
    // The prefixes "find" here and "seal" below keep the visible entry name distinct from the
    // stream that hides the text.
    const QString find = QString::fromLatin1(sha256("find" + key).toHex().left(32));
    const QJsonValue sealed = data.value("entries").toObject().value(find);
    // A wrong name or number derives a name that is not among the entries, so it ends here as
    // nothing found rather than as an unreadable text.
    if (!sealed.isString())
        return std::nullopt;
    QByteArray text = QByteArray::fromBase64(sealed.toString().toLatin1());
    // Each block of 32 bytes is XORed with its own hash of key and block number. A text of 70
    // bytes takes blocks 0, 1 and 2, the last one covering 6 bytes.
    for (int block = 0; block * 32 < text.size(); ++block) {
        // The length is given because the bytes are zeros, at which a plain C string would end.
        // With char(block) they form a four-byte counter, high byte first, which is right for up
        // to 256 blocks, or 8192 bytes.
        const QByteArray counter{"\0\0\0", 3};
        const QByteArray stream = sha256("seal" + key + counter + char(block));
        for (int i = 0; i < 32 && block * 32 + i < text.size(); ++i)
            text[block * 32 + i] = char(text[block * 32 + i] ^ stream[i]);
    }
    // The opened text may carry zero bytes after the JSON, so it is cut at the first one before
    // parsing.
    return QJsonDocument::fromJson(text.left(text.indexOf('\0'))).object();
}

// The salt and the rounds are fixed so that lookUp can derive the keys the page was made with. A
// test that changes lastDigits must hand the same changed options to both lookupPage and lookUp.
LookupPageOptions testOptions()
{
    LookupPageOptions o;
    o.salt = "00112233445566778899aabbccddeeff";
    o.rounds = 7;
    return o;
}

TEST(NormalForms, NumbersAndNamesCompareHoweverTheyAreTypedAndByTheirLastDigits)
{
    struct Case {
        const char *number;
        int digits;
        const char *expected;
    };
    // A digits value of 0 keeps the whole number; otherwise the last digits are taken after
    // cleaning. 11010519491231002x with 6 gives 31002X, its final letter raised to a capital,
    // while 123 is shorter than 6 and stays as it is.
    const Case numbers[] = {
        {" 2027 0001 ", 0, "20270001"},
        {"２０２７０００３", 0, "20270003"},
        {"11010519491231002x", 6, "31002X"},
        {"11010519491231002ｘ", 6, "31002X"},
        {"123", 6, "123"},
        {"2027-0001", 0, "20270001"},              // dashes as some lists write them
        {"2027\u20130001", 0, "20270001"},        // …or a word processor makes them
        {"\u200B20270001\uFEFF", 0, "20270001"}, // invisible characters pasted along
        {"2027\t0001\n", 0, "20270001"},
        {"2027\u22120001\u00A0", 0, "20270001"}, // a minus sign, a no-break space
        {"２０２７－０００１", 0, "20270001"},
    };
    for (const Case &c : numbers) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(normalNumber(QString::fromUtf8(c.number), c.digits), QString::fromUtf8(c.expected));
    }
    struct Name {
        const char *written;
        const char *expected;
    };
    // Names lose their spaces, middle dots and invisible characters, and Latin letters end up
    // half-width and in lower case. Unlike in numbers, the dash stays.
    const Name names[] = {
        {" 张　三 ", "张三"},
        {"欧阳 小明", "欧阳小明"},
        {"阿依古丽·买买提", "阿依古丽买买提"},
        {"阿依古丽.买买提", "阿依古丽买买提"},
        {"阿依古丽•买买提", "阿依古丽买买提"},
        {"阿依古丽・买买提", "阿依古丽买买提"},
        {"阿依古丽．买买提", "阿依古丽买买提"},
        {"Anna Li", "annali"},
        {"ＡＮＮＡ ＬＩ", "annali"},
        {"赵\u200B敏", "赵敏"},
        {"李-娜", "李-娜"},  // a dash in a name is the name's own
        {"王\u00AD芳\u2060", "王芳"},
    };
    for (const Name &n : names) {
        SCOPED_TRACE(n.written);
        EXPECT_EQ(normalName(QString::fromUtf8(n.written)), QString::fromUtf8(n.expected));
    }
}

TEST(LookupPage, EachStudentFindsOwnClassAndTeacherAndNothingElse)
{
    auto inst = smallTask();
    // The 0 asks for the whole number. Teachers are listed in class order, so 赵老师 belongs to 1班
    // and 钱老师 to 2班.
    auto notices = noticesOf(*inst, {QStringLiteral("考号"), 0}, {QStringLiteral("赵老师"), QStringLiteral("钱老师")});
    ASSERT_TRUE(notices) << notices.message().toStdString();
    const LookupPageOptions options = testOptions();
    auto page = lookupPage(*notices, options);
    ASSERT_TRUE(page) << page.message().toStdString();
    EXPECT_EQ(page->entries, 3);
    // Serials count from 1, so 4 is 丁六, whose number is empty. The other three make up the three
    // entries.
    EXPECT_EQ(page->withoutNumber, std::vector<int>{4});

    struct Case {
        const char *name;
        const char *number;
        const char *className;  // nullptr: nothing found
        const char *teacher;
    };
    // A hit needs the right name together with the full number: 2027000 is a leading part of 张三's
    // number and still finds nothing.
    const Case cases[] = {
        {"张三", "20270001", "1班", "赵老师"},
        {"李四", " 20270002", "2班", "钱老师"},
        {"王五", "20270003", "1班", "赵老师"},  // written in full-width digits in the list
        {"李四", "20270001", nullptr, nullptr},  // another student's number
        {"张三", "2027000", nullptr, nullptr},
        {"丁六", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.number);
        const auto entry = lookUp(page->html, QString::fromUtf8(c.name), QString::fromUtf8(c.number), options);
        // Cases without a class have no teacher either, so the comparisons below are skipped for
        // them.
        if (!c.className) {
            EXPECT_FALSE(entry.has_value());
            continue;
        }
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->value("c").toString(), QString::fromUtf8(c.className));
        EXPECT_EQ(entry->value("t").toString(), QString::fromUtf8(c.teacher));
    }
    // No name, number or class list in clear text.
    for (const char *clear : {"张", "李四", "王五", "20270001", "13800000001", "赵老师"})
        EXPECT_FALSE(page->html.contains(clear)) << clear;
}

TEST(LookupPage, RefusesWhatWouldMakeAWrongOrBrokenPage)
{
    auto inst = smallTask();
    auto notices = noticesOf(*inst, {QStringLiteral("考号"), 2}, {});
    ASSERT_TRUE(notices);
    // With only the last two digits, 张三 (…01) and nobody else clash; make one clash.
    (*notices)[1].name = QStringLiteral("张三");
    (*notices)[1].number = QStringLiteral("01");
    // The options must ask for the same two digits as the notices above. 张 三 with 20270001 and the
    // renamed second student with 01 then both come down to 张三 and 01, so one entry would have to
    // serve two students.
    LookupPageOptions options = testOptions();
    options.lastDigits = 2;
    auto clash = lookupPage(*notices, options);
    ASSERT_FALSE(clash);
    EXPECT_TRUE(clash.message().contains(QStringLiteral("第 1 名与第 2 名"))) << clash.message().toStdString();

    // With no number left there is nobody to put on the page, which is refused rather than written
    // empty.
    for (auto &n : *notices)
        n.number.clear();
    EXPECT_FALSE(lookupPage(*notices, testOptions()));

    // The task has no note column of this name, so the notices fail before any page is made.
    EXPECT_FALSE(noticesOf(*inst, {QStringLiteral("身份证号"), 0}, {}));

    // This comes last because it changes the task itself: from here on the students no longer
    // count as divided.
    inst->TurnToUnexecuted();
    auto undivided = noticesOf(*inst, {QStringLiteral("考号"), 0}, {});
    ASSERT_FALSE(undivided);
    EXPECT_TRUE(undivided.message().contains(QStringLiteral("尚未分班"))) << undivided.message().toStdString();
}

TEST(LookupPage, LeavesOutAndNamesWhoCouldNotFindAnything)
{
    auto inst = smallTask();
    // The last six digits count: 李四's number is too short for them, 丁六 has none.
    auto notices = noticesOf(*inst, {QStringLiteral("考号"), 6}, {});
    ASSERT_TRUE(notices);
    (*notices)[1].number = QStringLiteral("0002");
    LookupPageOptions options = testOptions();
    options.lastDigits = 6;
    auto page = lookupPage(*notices, options);
    ASSERT_TRUE(page) << page.message().toStdString();
    // 张三 and 王五 remain. 王五's full-width digits count as digits, so that number is long enough.
    EXPECT_EQ(page->entries, 2);
    // withoutNumber holds all who are left out, for either reason, and shortNumber picks out those
    // whose number is too short. leftOutLines uses the second list to split the first, so 李四
    // appears in one line and not in both.
    EXPECT_EQ(page->withoutNumber, (std::vector<int>{2, 4}));
    EXPECT_EQ(page->shortNumber, std::vector<int>{2});
    EXPECT_FALSE(lookUp(page->html, QStringLiteral("李四"), QStringLiteral("0002"), options).has_value());
    EXPECT_EQ(leftOutLines(*page, {QStringLiteral("考号"), 6}),
              (QStringList{QStringLiteral("以下 1 名学生没有考号，查不到：第 4 名"),
                           QStringLiteral("以下 1 名学生的考号不足 6 位，查不到（请核对名单）：第 2 名")}));

    // A long list is cut short: the first ones named, the rest counted.
    LookupPage many;
    for (int sn1 = 1; sn1 <= kListedSerials + 5; ++sn1)
        many.withoutNumber.push_back(sn1);
    const QStringList lines = leftOutLines(many, {QStringLiteral("考号"), 0});
    // shortNumber is empty here, so there is no second line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("以下 %1 名学生没有考号，查不到：第 1、2、3、").arg(kListedSerials + 5)));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("、%1 名等（另有 5 名）").arg(kListedSerials))) << lines[0].toStdString();
}

TEST(LookupPage, TheSamePageOnOneWorkerOrSeveral)
{
    std::vector<StudentNotice> notices;
    // Numbers are padded to four digits after 2027 and classes go round in sixes: i = 77 gives
    // 学生78, 20270077 and 6班.
    for (int i = 0; i < 300; ++i)
        notices.push_back({i + 1, QStringLiteral("学生%1").arg(i + 1), QStringLiteral("2027%1").arg(i, 4, 10, QLatin1Char('0')),
                           QStringLiteral("%1班").arg(i % 6 + 1), {}, {}});
    LookupPageOptions options = testOptions();
    options.threads = 1;
    auto one = lookupPage(notices, options);
    options.threads = 4;
    auto four = lookupPage(notices, options);
    ASSERT_TRUE(one && four);
    EXPECT_EQ(one->entries, 300);
    // The bytes must match, so neither the order of the entries nor their content may depend on
    // how the work was shared out.
    EXPECT_EQ(one->html, four->html);
    // The first, an inner and the last student are opened, so that a share lost at either end of
    // the list would show.
    for (int i : {0, 77, 299}) {
        const auto entry = lookUp(four->html, notices[i].name, notices[i].number, options);
        ASSERT_TRUE(entry.has_value()) << i;
        EXPECT_EQ(entry->value("c").toString(), notices[i].className);
    }
}

TEST(LookupPage, TitleAndLabelsCannotInjectMarkupOrPlaceholders)
{
    auto inst = smallTask();
    auto notices = noticesOf(*inst, {QStringLiteral("考号"), 0}, {});
    ASSERT_TRUE(notices);
    LookupPageOptions options = testOptions();
    // The title tries two things at once: markup, and the text @@DATA@@, which must come out as
    // plain words and not be filled with the page's data.
    options.title = QStringLiteral("<script>alert(1)</script>@@DATA@@");
    // A closing script tag inside the label would end the page's script early if it were written
    // as it stands.
    options.numberLabel = QStringLiteral("考号</script><b>");
    auto page = lookupPage(*notices, options);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->html.contains("<script>alert"));
    EXPECT_FALSE(page->html.contains("</script><b>"));
    // A second occurrence would mean that the data had also been put where the title holds its
    // placeholder text.
    EXPECT_EQ(page->html.count("var LOOKUP = "), 1);
    EXPECT_TRUE(page->html.contains("&lt;script&gt;alert(1)&lt;/script&gt;@@DATA@@"));
}

TEST(ParentMessages, RowsFollowTheTemplateAndNameWhoHasNoPhone)
{
    auto inst = smallTask();
    // No number column is named, since messages go by phone; 考号 reaches the text as an ordinary
    // note field.
    auto notices = noticesOf(*inst, {}, {QStringLiteral("赵老师"), QStringLiteral("钱老师")});
    ASSERT_TRUE(notices);
    const QStringList notes{QStringLiteral("考号"), QStringLiteral("家长电话")};
    auto list = messageList(*notices, notes, QStringLiteral("家长电话"), QStringLiteral("{姓名}在{班级},班主任{班主任}，考号{考号}"));
    ASSERT_TRUE(list) << list.message().toStdString();
    EXPECT_EQ(list->rows, 3);
    EXPECT_EQ(list->withoutPhone, std::vector<int>{3});
    // A byte-order mark, so that a spreadsheet program takes the file for UTF-8.
    EXPECT_TRUE(list->csv.startsWith("\xEF\xBB\xBF"));
    // mid(3) steps over the three bytes of the byte-order mark, which would otherwise stick to the
    // first heading.
    const QStringList lines = QString::fromUtf8(list->csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("序号,姓名,班级,电话,短信内容"));
    // The text holds a comma, so it is quoted.
    EXPECT_EQ(lines[1], QStringLiteral("1,张 三,1班,13800000001,\"张 三在1班,班主任赵老师，考号20270001\""));
    // 王五 is left out, so the third row belongs to serial 4: serials stay those of the list and are
    // not renumbered. An empty 考号 leaves its place in the text empty.
    EXPECT_EQ(lines[3], QStringLiteral("4,丁六,2班,13800000004,\"丁六在2班,班主任钱老师，考号\""));

    struct Bad {
        const char *templ;
        const char *phone;
        const char *says;
    };
    // Positions in the messages count characters from 1: in {姓名}在{班级}} the surplus brace is the
    // tenth.
    const Bad bad[] = {
        {"{姓名}{学号}", "家长电话", "{学号}"},
        {"{姓名", "家长电话", "第 1 个字符处的“{”没有配对的“}”"},
        {"{姓名{班级}", "家长电话", "第 1 个字符处的“{”没有配对的“}”"},
        {"{姓名}在{班级}}", "家长电话", "第 10 个字符处的“}”没有配对的“{”"},
        {"｛姓名", "家长电话", "“｛”没有配对"},
        {"", "家长电话", "短信模板是空的"},
        {" \n ", "家长电话", "短信模板是空的"},
        {"{姓名}", "电话", "没有列“电话”"},
        {"{姓名}", "考号", "列“考号”中没有一名学生有手机号码"},  // the wrong column named
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.templ);
        auto refused = messageList(*notices, notes, QString::fromUtf8(b.phone), QString::fromUtf8(b.templ));
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.message().contains(QString::fromUtf8(b.says))) << refused.message().toStdString();
    }
    // Braces as a Chinese input method types them; a template without any field is one text for all.
    const std::pair<const char *, const char *> good[] = {
        {"｛姓名｝在｛班级｝", "张 三在1班"},
        {"{ 姓名 }在｛班级}", "张 三在1班"},
        {"9月1日到校报到", "9月1日到校报到"},
    };
    for (const auto &[templ, first] : good) {
        SCOPED_TRACE(templ);
        auto filled = messageList(*notices, notes, QStringLiteral("家长电话"), QString::fromUtf8(templ));
        ASSERT_TRUE(filled) << filled.message().toStdString();
        const QByteArray row = QByteArray("1,张 三,1班,13800000001,") + QByteArray(first) + QByteArray("\r\n");
        EXPECT_TRUE(filled->csv.contains(row)) << filled->csv.toStdString();
    }
    auto noTeachers = noticesOf(*inst, {}, {});
    ASSERT_TRUE(noTeachers);
    // Without teachers the default text that names one is refused, while the variant without a
    // teacher can be filled.
    EXPECT_FALSE(messageList(*noTeachers, notes, QStringLiteral("家长电话"), defaultMessageTemplate(true)));
    EXPECT_TRUE(messageList(*noTeachers, notes, QStringLiteral("家长电话"), defaultMessageTemplate(false)));
}

TEST(ParentMessages, PhoneCellsGiveTheNumbersAPlatformTakesAndNamesStayText)
{
    struct Case {
        const char *cell;
        QStringList numbers;
        bool bad;
    };
    // bad marks a cell that holds digits but no mobile number, such as a landline or twelve digits
    // in a row, which are not cut down to eleven. A cell without digits, like 无, is simply empty.
    // A number written twice comes out once.
    const Case cases[] = {
        {"13800000001", {"13800000001"}, false},
        {"138 0000 0001", {"13800000001"}, false},
        {"138-0000-0001", {"13800000001"}, false},
        {"+86 138 0000 0001", {"13800000001"}, false},
        {"+86-13800000001", {"13800000001"}, false},
        {"8613800000001", {"13800000001"}, false},
        {"0086 13800000001", {"13800000001"}, false},
        {"１３８０００００００１", {"13800000001"}, false},
        {"父亲13800000001；母亲13900000002", {"13800000001", "13900000002"}, false},
        {"13800000001/13800000001", {"13800000001"}, false},
        {"13800000001、010-62551234", {"13800000001"}, false},  // the landline beside it is passed over
        {"1380000", {}, true},
        {"010-6255 1234", {}, true},
        {"138000000012", {}, true},
        {"12800000001", {}, true},
        {"无", {}, false},
        {"", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        const PhoneCell phone = mobileNumbers(QString::fromUtf8(c.cell));
        EXPECT_EQ(phone.numbers, c.numbers);
        EXPECT_EQ(phone.bad, c.bad);
    }

    // In the list: one row per mobile number, the rest named with what their cell holds; a
    // name a spreadsheet would run as a formula is written as text.
    test::TaskBuilder b;
    b.tracks(1).subject("语文").note("家长电话");
    const QStringList phones{"138-0000-0001", "13800000002/13900000002", "6255 1234", "无"};
    const QStringList names{"学生1", "=HYPERLINK(\"http://x\",\"学生2\")", "学生3", "学生4"};
    for (int i = 0; i < 4; ++i) {
        StudentRecord r;
        r.xingming = names[i];
        r.marks = {QStringLiteral("80")};
        r.notes = {phones[i]};
        b.record(r);
    }
    auto inst = b.build();
    test::settleAll(*inst, {0, 0, 0, 0});
    inst->RestoreExecuted();
    auto notices = noticesOf(*inst, {}, {});
    ASSERT_TRUE(notices);
    auto list = messageList(*notices, {QStringLiteral("家长电话")}, QStringLiteral("家长电话"), QStringLiteral("{姓名}"));
    ASSERT_TRUE(list) << list.message().toStdString();
    // A field that starts with = gets an apostrophe in front. This name also holds a comma and
    // quotes, so the whole field is quoted and its inner quotes are doubled.
    EXPECT_EQ(QString::fromUtf8(list->csv.mid(3)),
              QStringLiteral("序号,姓名,班级,电话,短信内容\r\n1,学生1,1班,13800000001,学生1\r\n"
                             "2,\"'=HYPERLINK(\"\"http://x\"\",\"\"学生2\"\")\",1班,13800000002,"
                             "\"'=HYPERLINK(\"\"http://x\"\",\"\"学生2\"\")\"\r\n"
                             "2,\"'=HYPERLINK(\"\"http://x\"\",\"\"学生2\"\")\",1班,13900000002,"
                             "\"'=HYPERLINK(\"\"http://x\"\",\"\"学生2\"\")\"\r\n"));
    // This counts rows, not students: one for the first student and two for the second, who has
    // two numbers.
    EXPECT_EQ(list->rows, 3);
    EXPECT_EQ(list->withoutPhone, (std::vector<int>{3, 4}));
    // withoutPhone covers both reasons, but the lines tell them apart: 无 counts as no phone, while
    // 6255 1234 is quoted so that the cell can be found and corrected.
    EXPECT_EQ(leftOutLines(*list, QStringLiteral("家长电话")),
              (QStringList{QStringLiteral("以下 1 名学生没有家长电话，未列入：第 4 名"),
                           QStringLiteral("以下 1 名学生的家长电话不是手机号码，未列入：第 3 名（6255 1234）")}));
}

} // namespace
} // namespace fb::family
