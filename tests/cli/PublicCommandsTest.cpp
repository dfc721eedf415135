// The public division from the command line, the whole ceremony as an operator runs it: the
// real program on a generated first-grade list (no marks), a private profile, the embedded
// store; lists edited and saved again by openpyxl; the PDFs read back by pdftotext.

#include "publicdivision/DivisionRecord.h"
#include "support/CommandProfile.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using Outcome = fb::test::ProcessOutput;

// Called with a sub-command first: "rows" prints a workbook as JSON, while "resave", "edit" and
// "teachers" write a workbook to the path given.
const QString kHelper = QStringLiteral(FB_SOURCE_DIR "/tests/cli/public_lists.py");
// The settings shared by the division in the set-up and by the fingerprint runs. The order
// matters: a test replaces the class count by position, at index 1, so nothing may be put before
// "--classes". The count 6 is also relied on in the tests, as the number of tallies, pages and
// teachers.
const QStringList kOptions{QStringLiteral("--classes"), QStringLiteral("6"), QStringLiteral("--together-column"),
                           QStringLiteral("多胞胎"), QStringLiteral("--column"), QStringLiteral("残疾=分类"),
                           QStringLiteral("--homonyms")};
// Written differently, read the same (scripts/gen_first_grade.py plants them).
const std::vector<std::pair<QString, QString>> kSoundAlike{
    {"张磊", "章磊"}, {"李明", "黎明"}, {"王静", "汪静"}, {"陈晨", "程晨"}};

// One division is made for the whole suite and its files are shared, so a test that needs a
// changed list or record writes its own copy and leaves list() and record() as they are. Tests
// that build on the division first assert its exit code, because the set-up only stores it.
class PublicCommands : public testing::Test {
protected:
    // The order is fixed: the folder must exist before any path can be formed, the profile folders
    // before the program runs, and the list before it is divided.
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_home->isValid());
        fb::test::makeProfileFolders(s_home->path());
        python({QStringLiteral(FB_SOURCE_DIR "/scripts/gen_first_grade.py"), list()});
        // The numbers are given, not drawn, so that the tests can look for 12,7,33 in the output
        // and on paper. A failure here is kept in s_division, which lets the tests that only need
        // the list run all the same.
        s_division = run(QStringList{QStringLiteral("divide"), list()} + kOptions
                         + QStringList{QStringLiteral("--draw"), QStringLiteral("12,7,33"), QStringLiteral("--record"),
                                       record(), QStringLiteral("--out"), file(QStringLiteral("结果.xlsx"))});
    }
    // Destroying the QTemporaryDir deletes the folder with the files the tests wrote, at the end
    // of the suite and not at program exit.
    static void TearDownTestSuite() { s_home.reset(); }

    static QString file(const QString &name) { return s_home->filePath(name); }
    static QString list() { return file(QStringLiteral("一年级.xlsx")); }
    static QString record() { return file(QStringLiteral("记录.json")); }

    // The command line must paint its PDFs without any display, as the profile's runs have none.
    static Outcome run(const QStringList &arguments)
    {
        return fb::test::runInProfile(s_home->path(), QStringLiteral(QUENORFB_EXE), arguments);
    }

    // A failing script is reported but does not stop the caller, which goes on with whatever was
    // printed; a function that returns a value cannot use ASSERT.
    static QString python(const QStringList &arguments)
    {
        const fb::test::ProcessOutput out = fb::test::runSystemPython(arguments);
        EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
        return out.out;
    }

    // The "-" sends the text to standard output. pdftotext ends each page with a form feed, and
    // the tests count pages by that character.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << "pdftotext " << pdf.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The list's rows after the titles: 序号, 姓名, 性别, 多胞胎, 残疾.
    static std::vector<QStringList> rows(const QString &workbook)
    {
        std::vector<QStringList> out;
        for (const QJsonValue &r : QJsonDocument::fromJson(python({kHelper, QStringLiteral("rows"), workbook}).toUtf8()).array()) {
            // A JSON value that is not a string turns into an empty string here, so the cells have
            // to arrive as strings to be compared.
            QStringList cells;
            for (const QJsonValue &c : r.toArray())
                cells << c.toString();
            out.push_back(cells);
        }
        return out;
    }

    // A file that cannot be opened counts as a failure and yields an empty object, whose look-ups
    // then give empty strings, zeros and empty arrays.
    static QJsonObject readJson(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    // Opening for writing empties a file that is already there, so a record can be replaced in
    // place. The ASSERT leaves only this helper, not the test that called it.
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The 1-based class of every list row, from the record.
    static std::vector<int> classOfRow(const QJsonObject &rec)
    {
        // Zero stands for a row that no class lists. Record rows count from 1, so class 2 with row
        // 5 sets element 4 to 2; a row outside 1 to "students" would write past the vector.
        std::vector<int> classes(std::size_t(rec.value("students").toInt()), 0);
        for (const QJsonValue &c : rec.value("classes").toArray())
            for (const QJsonValue &row : c.toObject().value("rows").toArray())
                classes[std::size_t(row.toInt() - 1)] = c.toObject().value("class").toInt();
        return classes;
    }

    // Takes the second line of the output and keeps what follows its first full-width colon:
    // "X：ab12" gives "ab12". A change to the order of the printed lines breaks this and the roster
    // test, which cuts the line the same way.
    static QString fingerprintOf(const QString &workbook, const QStringList &options = kOptions)
    {
        const Outcome r = run(QStringList{QStringLiteral("fingerprint"), workbook} + options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.section(QLatin1Char('\n'), 1, 1).section(QStringLiteral("："), 1).trimmed();
    }

    static std::unique_ptr<QTemporaryDir> s_home;
    // Exit code and output of the division made in the set-up.
    static Outcome s_division;
};

std::unique_ptr<QTemporaryDir> PublicCommands::s_home;
Outcome PublicCommands::s_division;

// Compares fingerprints with one base value: a list written again must give the same one, while
// one edit to the list or one changed setting must give another.
TEST_F(PublicCommands, TheFingerprintChangesWithEverySingleEditButNotWithAResave)
{
    const QString base = fingerprintOf(list());
    // Stops the test here, since being different from an empty or cut-off base would prove
    // nothing.
    ASSERT_EQ(base.size(), 64);
    python({kHelper, QStringLiteral("resave"), list(), file(QStringLiteral("另存.xlsx"))});
    EXPECT_EQ(fingerprintOf(file(QStringLiteral("另存.xlsx"))), base);
    for (const char *kind : {"name", "gender", "swap", "multiple", "disabled"}) {
        SCOPED_TRACE(kind);
        // Each edit starts from the original list and goes to its own file, so the edits do not
        // add up and a difference comes from that one kind.
        const QString edited = file(QStringLiteral("改动_%1.xlsx").arg(QLatin1String(kind)));
        python({kHelper, QStringLiteral("edit"), list(), edited, QString::fromLatin1(kind)});
        EXPECT_NE(fingerprintOf(edited), base);
    }
    // Here the list stays the same and only the options differ from those of the base.
    struct Setting {
        const char *what;
        QStringList options;
    };
    QStringList noHomonyms = kOptions;
    noHomonyms.removeAll(QStringLiteral("--homonyms"));
    QStringList fiveClasses = kOptions;
    // Index 1 is the value that follows "--classes".
    fiveClasses[1] = QStringLiteral("5");
    for (const Setting &s : {Setting{"class count", fiveClasses}, Setting{"no sound-alike groups", noHomonyms},
                             Setting{"utmost search", kOptions + QStringList{QStringLiteral("--best")}}}) {
        SCOPED_TRACE(s.what);
        EXPECT_NE(fingerprintOf(list(), s.options), base);
    }
}

// The fingerprint printed by the run is searched for in the PDF of that same run, so paper and
// screen are held against each other.
TEST_F(PublicCommands, TheRosterShowsTheFingerprintOnEveryPageAndEveryStudent)
{
    const QString roster = file(QStringLiteral("名单公示.pdf"));
    const Outcome r = run(QStringList{QStringLiteral("fingerprint"), list()} + kOptions
                      + QStringList{QStringLiteral("--roster"), roster});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString full = r.out.section(QLatin1Char('\n'), 1, 1).section(QStringLiteral("："), 1).trimmed();
    const QString text = pdfText(roster);
    // With 3 form feeds the fingerprint must be found 3 times, and the text must hold 第3页共3页, the
    // mark of the last page; arg() fills both places with the same number.
    const int pages = int(text.count(QLatin1Char('\f')));
    // On a single page, a fingerprint printed only once would go unnoticed.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(int(text.count(QStringLiteral("指纹 ") + full)), pages);
    // pdftotext drops the blanks between the Chinese words.
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%1页").arg(pages)));
    for (const QStringList &row : rows(list()))
        EXPECT_TRUE(text.contains(row.at(1))) << row.at(1).toStdString();
}

// Joins the list with the record by row number, gathers the classes by multiple-birth label, by
// name and by category value, and then checks each of the three collections.
TEST_F(PublicCommands, TheDivisionKeepsTwinsTogetherNamesApartAndEveryCategoryEven)
{
    ASSERT_EQ(s_division.exitCode, 0) << s_division.err.toStdString();
    EXPECT_TRUE(s_division.out.contains(QStringLiteral("抽取的号码：12,7,33（现场抽取）")));
    const QJsonObject rec = readJson(record());
    ASSERT_EQ(rec.value("students").toInt(), 226);
    const std::vector<int> classOf = classOfRow(rec);
    const std::vector<QStringList> list = rows(PublicCommands::list());
    // Element i of both vectors must be the same student, which the loop below takes for granted.
    ASSERT_EQ(list.size(), classOf.size());
    // A set, so that siblings in one class leave a single element; a second element means they
    // were separated.
    std::map<QString, std::set<int>> multiples;
    std::map<QString, std::vector<int>> byName;
    std::map<QString, std::vector<int>> counts;  // column|value → per class
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int k = classOf[i];
        // A zero is a row missing from the record, and k - 1 would then wrap round to a huge
        // index.
        ASSERT_GE(k, 1);
        if (!list[i].at(3).isEmpty())
            multiples[list[i].at(3)].insert(k);
        byName[list[i].at(1)].push_back(k);
        // Gender and disability. The column number goes into the key, as in "2男", so equal values
        // of two columns are not added together; a blank cell gets its own key and must be spread
        // evenly too.
        for (int column : {2, 4}) {
            auto &c = counts[QString::number(column) + list[i].at(column)];
            // Makes six zeros the first time a value is seen and changes nothing afterwards.
            c.resize(6);
            ++c[std::size_t(k - 1)];
        }
        // Class sizes go into the same map, so the evenness check at the end covers them as well.
        // The other keys start with a digit and cannot clash with this one.
        auto &size = counts[QStringLiteral("size")];
        size.resize(6);
        ++size[std::size_t(k - 1)];
    }
    EXPECT_EQ(multiples.size(), 6u);
    for (const auto &[set, classes] : multiples)
        EXPECT_EQ(classes.size(), 1u) << set.toStdString();
    // Counted so that the check below cannot pass merely because the list holds no repeated names.
    int sameNames = 0;
    for (const auto &[name, classes] : byName) {
        if (classes.size() < 2)
            continue;
        ++sameNames;
        // Classes 1 and 4 give two elements for two students; 3 and 3 collapse to one, which
        // fails.
        EXPECT_EQ(std::set<int>(classes.begin(), classes.end()).size(), classes.size()) << name.toStdString();
    }
    EXPECT_EQ(sameNames, 3);
    for (const auto &[a, b] : kSoundAlike) {
        // With one student of that name, the next line compares single classes: [2] against [2]
        // fails, [2] against [5] passes.
        ASSERT_EQ(byName[a].size(), 1u);
        EXPECT_NE(byName[a], byName[b]) << a.toStdString();
    }
    for (const auto &[value, perClass] : counts) {
        // A spread of at most one is the best that whole students allow: 226 in six classes means
        // four classes of 38 and two of 37.
        const auto [lo, hi] = std::minmax_element(perClass.begin(), perClass.end());
        EXPECT_LE(*hi - *lo, 1) << value.toStdString();
    }
}

// Reads the two PDFs that the set-up's division left beside its record, and compares them with the
// record's own values.
TEST_F(PublicCommands, TheRecordAndTheClassListsArePrinted)
{
    ASSERT_EQ(s_division.exitCode, 0) << s_division.err.toStdString();
    const QJsonObject rec = readJson(record());
    const QString result = rec.value("fingerprints").toObject().value("result").toString();
    const QString paper = pdfText(file(QStringLiteral("记录.pdf")));
    for (const QString &needle : {QStringLiteral("分班记录"), rec.value("fingerprints").toObject().value("list").toString(),
                                  rec.value("fingerprints").toObject().value("settings").toString(), result,
                                  QStringLiteral("12,7,33"), QStringLiteral("与S形分班比较"), QStringLiteral("残疾 是")})
        EXPECT_TRUE(paper.contains(needle)) << needle.toStdString();

    const QString lists = pdfText(file(QStringLiteral("记录_班级名单.pdf")));
    // One page for each class; the counts below then ask for the result fingerprint and both
    // signature lines six times.
    EXPECT_EQ(int(lists.count(QLatin1Char('\f'))), 6);
    EXPECT_EQ(int(lists.count(QStringLiteral("结果指纹 ") + result)), 6);
    EXPECT_EQ(int(lists.count(QStringLiteral("操作员（签名）"))), 6);
    EXPECT_EQ(int(lists.count(QStringLiteral("监督员（签名）"))), 6);
    // Each class's page names its students (the names the record gives that class).
    const QStringList pages = lists.split(QLatin1Char('\f'));
    for (const QJsonValue &c : rec.value("classes").toArray()) {
        const int k = c.toObject().value("class").toInt();
        // Guards the index k - 1. Six form feeds split into seven pieces, the last one being what
        // follows the final page.
        ASSERT_LE(k, pages.size());
        EXPECT_TRUE(pages[k - 1].contains(QStringLiteral("%1班 学生名单").arg(k)));
        for (const QJsonValue &name : c.toObject().value("names").toArray())
            EXPECT_TRUE(pages[k - 1].contains(name.toString())) << k << name.toString().toStdString();
    }
}

// Runs verify on one faithful copy and on five pairs that each differ in one respect, and expects
// the message that names this respect.
TEST_F(PublicCommands, VerifyPassesOnACopyAndNamesTheFirstDifference)
{
    ASSERT_EQ(s_division.exitCode, 0) << s_division.err.toStdString();
    const QString copy = file(QStringLiteral("名单副本.xlsx"));
    python({kHelper, QStringLiteral("resave"), list(), copy});
    const QString edited = file(QStringLiteral("名单改名.xlsx"));
    python({kHelper, QStringLiteral("edit"), list(), edited, QStringLiteral("name")});

    const QJsonObject rec = readJson(record());
    // The draw is changed from 33 to 34 and written as plain JSON, so the seal from the original
    // record no longer fits the content.
    QJsonObject unsealed = rec;
    QJsonObject otherNumbers = rec.value("draw").toObject();
    otherNumbers.insert("numbers", QJsonArray{12, 7, 34});
    unsealed.insert("draw", otherNumbers);
    const QString damaged = file(QStringLiteral("改动未封.json"));
    writeBytes(damaged, QJsonDocument(unsealed).toJson());
    // Sealed again by whoever edited it: the division made again still tells.
    QJsonObject moved = rec;
    // Exchanges the first rows of classes 1 and 2, which keeps both class sizes. The JSON
    // accessors return copies, so each changed level has to be put back into its parent, from the
    // rows up to the record.
    QJsonArray classes = rec.value("classes").toArray();
    QJsonObject first = classes[0].toObject();
    QJsonObject second = classes[1].toObject();
    QJsonArray a = first.value("rows").toArray(), b = second.value("rows").toArray();
    const QJsonValue row = a[0];
    a[0] = b[0];
    b[0] = row;
    first.insert("rows", a);
    second.insert("rows", b);
    classes[0] = first;
    classes[1] = second;
    moved.insert("classes", classes);
    const QString resealed = file(QStringLiteral("改动重封.json"));
    writeBytes(resealed, fb::publicdivision::recordBytes(moved));
    // Only the version differs, and recordBytes seals it again, so that verify gets past the seal
    // and reports the version.
    QJsonObject older = rec;
    older.insert("program_version", QStringLiteral("0.0.1"));
    const QString otherVersion = file(QStringLiteral("旧版本.json"));
    writeBytes(otherVersion, fb::publicdivision::recordBytes(older));

    // The text in "says" is looked for on standard output when the expected code is 0, and on
    // standard error otherwise.
    struct Case {
        const char *what;
        QStringList arguments;
        int exitCode;
        QString says;
    };
    const std::vector<Case> cases{
        {"a copy of the list", {record(), copy}, 0, QStringLiteral("结果一致")},
        {"a changed name", {record(), edited}, 1, QStringLiteral("名单已改变")},
        {"a changed setting", {record(), copy, QStringLiteral("--classes"), QStringLiteral("7")}, 1, QStringLiteral("设置已改变")},
        {"a record edited by hand", {damaged, copy}, 1, QStringLiteral("记录已损坏")},
        {"a record edited and sealed again", {resealed, copy}, 1, QStringLiteral("结果不同")},
        {"a record of another version", {otherVersion, copy}, 1, QStringLiteral("程序版本不同")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(QStringList{QStringLiteral("verify")} + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? r.out : r.err).contains(c.says)) << r.out.toStdString() << r.err.toStdString();
    }
}

// Leaves out "--draw" and writes to its own record and workbook, so the shared ones stay as the
// set-up made them.
TEST_F(PublicCommands, WithoutNumbersTheProgramDrawsAndPrintsThem)
{
    const QString own = file(QStringLiteral("系统抽号.json"));
    const Outcome r = run(QStringList{QStringLiteral("divide"), list()} + kOptions
                      + QStringList{QStringLiteral("--record"), own, QStringLiteral("--out"), file(QStringLiteral("结果2.xlsx"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject rec = readJson(own);
    const QJsonObject draw = rec.value("draw").toObject();
    EXPECT_EQ(draw.value("source").toString(), QStringLiteral("系统随机"));
    // Rebuilt from the record in its order, so the printed line must show the same four numbers in
    // the same sequence.
    QStringList numbers;
    for (const QJsonValue &n : draw.value("numbers").toArray())
        numbers << QString::number(n.toInt());
    EXPECT_EQ(numbers.size(), 4);
    EXPECT_TRUE(r.out.contains(QStringLiteral("抽取的号码：%1（系统随机抽取）").arg(numbers.join(','))));
    // The recorded numbers must be enough to make the same division again.
    const Outcome again = run({QStringLiteral("verify"), own, list()});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
}

// draw-teachers writes its result into the record it is given, so this test works on a copy. The
// steps build on each other: draw, refuse a second draw, verify, and only then tamper.
TEST_F(PublicCommands, TheTeacherDrawIsRecordedOnceAndChecked)
{
    ASSERT_EQ(s_division.exitCode, 0) << s_division.err.toStdString();
    const QString own = file(QStringLiteral("班主任记录.json"));
    // QFile::copy does not overwrite, so a file left from an earlier round would make it fail.
    QFile::remove(own);
    ASSERT_TRUE(QFile::copy(record(), own));
    const QString teachers = file(QStringLiteral("班主任.xlsx"));
    python({kHelper, QStringLiteral("teachers"), teachers, QStringLiteral("6")});
    const QStringList draw{QStringLiteral("draw-teachers"), own, teachers, QStringLiteral("--draw"), QStringLiteral("5,9"),
                           QStringLiteral("--representatives"), QStringLiteral("2")};
    const Outcome r = run(draw);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject rec = readJson(own);
    const std::vector<int> classOf = classOfRow(rec);
    const QJsonObject teacherDraw = rec.value("teacher_draw").toObject();
    // Six classes with six different names show that no teacher was given two classes.
    std::set<QString> seen;
    const QString paper = pdfText(file(QStringLiteral("班主任记录.pdf")));
    for (const QJsonValue &v : teacherDraw.value("classes").toArray()) {
        const QJsonObject c = v.toObject();
        seen.insert(c.value("teacher").toString());
        EXPECT_TRUE(paper.contains(c.value("teacher").toString()));
        const QJsonArray reps = c.value("representatives").toArray();
        ASSERT_EQ(reps.size(), 2);
        // Parents' representatives must come from the class they stand for: the row, counted from
        // 1, is looked up in the class list built from the same record.
        for (const QJsonValue &rep : reps)
            EXPECT_EQ(classOf[std::size_t(rep.toObject().value("row").toInt() - 1)], c.value("class").toInt());
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(teacherDraw.value("drawing_order").toArray().size(), 6);
    EXPECT_TRUE(paper.contains(QStringLiteral("家长代表上台抽签的顺序")));

    // The same command again must be refused, and the verify after it shows that the record still
    // holds good.
    const Outcome twice = run(draw);
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.err.contains(QStringLiteral("已有班主任抽签的结果")));
    EXPECT_EQ(run({QStringLiteral("verify"), own, list()}).exitCode, 0);
    // The matching is checked too: a record whose teachers were swapped and sealed again fails.
    QJsonObject swapped = rec;
    QJsonObject td = teacherDraw;
    QJsonArray classes = td.value("classes").toArray();
    QJsonObject c0 = classes[0].toObject(), c1 = classes[1].toObject();
    // Both objects are copies; the first teacher is kept aside because the next line overwrites
    // it.
    const QJsonValue t0 = c0.value("teacher");
    c0.insert("teacher", c1.value("teacher"));
    c1.insert("teacher", t0);
    classes[0] = c0;
    classes[1] = c1;
    td.insert("classes", classes);
    swapped.insert("teacher_draw", td);
    // Replaces the good record, so nothing after this point can rely on the real draw.
    writeBytes(own, fb::publicdivision::recordBytes(swapped));
    const Outcome check = run({QStringLiteral("verify"), own, list()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("班主任抽签与记录不符"))) << check.err.toStdString();
}

// Each case must end with a non-zero code and its own message, and without leaving a record
// behind.
TEST_F(PublicCommands, RefusesWhatWouldMakeTheDrawMeaningless)
{
    struct Case {
        const char *what;
        QStringList arguments;
        QString says;
    };
    const QStringList divide = QStringList{QStringLiteral("divide"), list()} + kOptions;
    const std::vector<Case> cases{
        {"a chosen seed", divide + QStringList{"--seed", "5", "--record", file("x.json")}, QStringLiteral("不能用 --seed")},
        {"numbers without a record", divide + QStringList{"--draw", "1,2"}, QStringLiteral("须与 --record 同用")},
        {"not numbers", divide + QStringList{"--draw", "1,x", "--record", file("x.json")}, QStringLiteral("“x”不是")},
        {"a best-mode budget verify would not know",
         divide + QStringList{"--best", "5", "--draw", "1,2", "--record", file("x.json")}, QStringLiteral("--best 不能指定秒数")},
        {"too few teachers", {"draw-teachers", record(), file("班主任5.xlsx"), "--draw", "1"}, QStringLiteral("班主任名单有 5 项")},
    };
    // The cases above only name this workbook; it has to exist before the loop, with five teachers
    // for six classes.
    python({kHelper, QStringLiteral("teachers"), file(QStringLiteral("班主任5.xlsx")), QStringLiteral("5")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.arguments);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // The cases that ask for a record share this one path, so the check shows that the refusal
        // came before anything was written there.
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("x.json"))));
    }
}

} // namespace
