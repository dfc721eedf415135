// The command line from a workbook to the result workbook, run as a user runs it: the real
// program, a private profile (its own configuration and data folders), the embedded store.

#include "support/CommandProfile.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using CommandRun = fb::test::ProcessOutput;

// The shared setup of the tests below: each test gets its own temporary home, which QTemporaryDir
// deletes with the fixture. run() starts the program inside that home, while path() and
// writeFile() name and make files in the same folder. Tasks saved by several runs of one test
// therefore add up, but none carry over to another test; the export test counts on this when it
// expects exactly two tasks in the list.
class DivideCommand : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no command is run with a home
    // that was never made.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        fb::test::makeProfileFolders(m_home.path());
    }

    // Runs quenorfb with `arguments`, or `program` with `programArguments` when a program is given.
    CommandRun run(const QStringList &arguments, bool runtimeDir = true, const QString &program = {},
                   const QStringList &programArguments = {})
    {
        // When a program is given, `arguments` is ignored and only `programArguments` reaches it.
        // A caller that wraps quenorfb in another program, as the terminal test does, must put the
        // path of quenorfb and its options into `programArguments`.
        return program.isEmpty()
                   ? fb::test::runInProfile(m_home.path(), QStringLiteral(QUENORFB_EXE), arguments, runtimeDir)
                   : fb::test::runInProfile(m_home.path(), program, programArguments, runtimeDir);
    }

    QString path(const QString &name) const { return m_home.filePath(name); }

    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string. The QFile closes when it goes out of scope, so the content
    // is flushed before the caller can start a command that reads it.
    QString writeFile(const QString &name, const QString &content)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        return f.fileName();
    }

    QTemporaryDir m_home;
};

// The workbook holds 320 students. Several tests check that number and others derived from it,
// such as the last filled row or the highest class count allowed, so adding or removing a student
// there means changing them here.
QString sample()
{
    return fb::test::dataPath(QStringLiteral("samples/intake.xlsx"));
}

QJsonValue value(const QJsonObject &sheet, const QString &ref)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(ref).toObject().value(QStringLiteral("value"));
}

} // namespace

// Both formats go through the same checks with the same seed, so the two writers have to agree on
// sheet order, cell positions and the active sheet.
TEST_F(DivideCommand, DividesTheSampleAndWritesBothFormats)
{
    for (const char *extension : {".xlsx", ".xls"}) {
        SCOPED_TRACE(extension);
        const QString out = path(QStringLiteral("结果") + QLatin1String(extension));
        const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--out"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("学生 320 人，分 8 个班"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("项目标中"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("未达到的目标")) || r.out.contains(QStringLiteral("全部目标达到")));
        // trimmed() drops the final newline first; otherwise section -1 would be the empty text
        // after it and not the last printed line.
        EXPECT_TRUE(r.out.trimmed().section(QLatin1Char('\n'), -1).contains(QStringLiteral("S形分班"))) << r.out.toStdString();

        // The workbook is read back by a separate reader, so a mistake shared by the program's own
        // writer and reader would still show up here.
        const QJsonObject dump = fb::test::independentWorkbookDump(out);
        ASSERT_FALSE(dump.isEmpty());
        QStringList sheets;
        for (const QJsonValue &v : dump.value(QStringLiteral("sheets")).toArray())
            sheets << v.toString();
        // The order of sheets is part of the check: the whole list, one sheet for each class, then
        // three closing sheets, 1 + 8 + 3 = 12 in all.
        QStringList expected{QStringLiteral("全体名单")};
        for (int k = 1; k <= 8; ++k)
            expected << QStringLiteral("%1班名单").arg(k);
        expected << QStringLiteral("分班统计") << QStringLiteral("说明") << QStringLiteral("分班评价");
        EXPECT_EQ(sheets, expected);
        // Sheets are counted from 0: the whole list is 0, the classes are 1 to 8, so 9 is 分班统计,
        // the sheet shown when the file is opened.
        EXPECT_EQ(dump.value(QStringLiteral("active")).toInt(), 9);

        const QJsonObject content = dump.value(QStringLiteral("content")).toObject();
        const QJsonObject stats = content.value(QStringLiteral("分班统计")).toObject();
        // Class numbers stand in column B from row 4: class 1 in B4, class 8 in B11. That is why
        // the summary rows checked next start at row 12; with another class count they would move.
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(value(stats, QStringLiteral("B%1").arg(3 + k)).toDouble(), k) << "class " << k;
        EXPECT_EQ(value(stats, QStringLiteral("A12")).toString(), QStringLiteral("全体平均"));
        EXPECT_EQ(value(stats, QStringLiteral("A13")).toString(), QStringLiteral("各班均差"));
        EXPECT_EQ(value(stats, QStringLiteral("A14")).toString(), QStringLiteral("最大相差"));
        EXPECT_EQ(value(stats, QStringLiteral("C2")).toString(), QStringLiteral("语文"));
        EXPECT_GT(value(stats, QStringLiteral("C12")).toDouble(), 0.0);

        // Every student once on the whole list; each class sheet ends with 全班.
        const QJsonObject all = content.value(QStringLiteral("全体名单")).toObject();
        // Row 1 holds the titles, so 320 students fill rows 2 to 321. B321 must exist and B322
        // must not, which catches both a lost student and an extra row.
        EXPECT_FALSE(value(all, QStringLiteral("B321")).isUndefined());
        EXPECT_TRUE(value(all, QStringLiteral("B322")).isUndefined());
        int listed = 0;
        for (int k = 1; k <= 8; ++k) {
            const QJsonObject ban = content.value(QStringLiteral("%1班名单").arg(k)).toObject();
            // Walks down column A from the first student until the 全班 row. The test for an
            // undefined cell ends the loop on a sheet that lacks that row, and the expectation
            // after it then fails instead of the loop running forever. With 40 students in rows 2
            // to 41 the walk stops at 42, and 42 - 2 = 40 are counted.
            int row = 2;
            while (!value(ban, QStringLiteral("A%1").arg(row)).isUndefined()
                   && value(ban, QStringLiteral("A%1").arg(row)).toString() != QStringLiteral("全班"))
                ++row;
            EXPECT_EQ(value(ban, QStringLiteral("A%1").arg(row)).toString(), QStringLiteral("全班")) << k;
            listed += row - 2;
        }
        EXPECT_EQ(listed, 320);
    }
}

// Runs the same division twice into two files and compares the dumped contents, not the bytes of
// the files. Each round also checks that the figures of the JSON summary agree with one another.
TEST_F(DivideCommand, SameSeedSameWorkbookAndJsonSummary)
{
    QJsonObject dumps[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = path(QStringLiteral("r%1.xlsx").arg(i));
        const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("6"),
                           QStringLiteral("--seed"), QStringLiteral("42"), QStringLiteral("--json"),
                           QStringLiteral("--out"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The whole of standard output has to be one JSON document. Any other text printed there
        // would make the parse fail and leave an empty object, and the checks that follow would
        // fail with it.
        const QJsonObject summary = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(summary.value(QStringLiteral("students")).toInt(), 320);
        EXPECT_EQ(summary.value(QStringLiteral("classes")).toInt(), 6);
        EXPECT_EQ(summary.value(QStringLiteral("seed")).toInteger(), 42);
        EXPECT_EQ(summary.value(QStringLiteral("output")).toString(), out);
        EXPECT_GT(summary.value(QStringLiteral("items")).toInt(), 0);
        // Only the type is checked: the elapsed time differs from run to run, and the evaluation
        // is not fixed to a value by this test.
        for (const char *key : {"seconds", "evaluation"})
            EXPECT_TRUE(summary.value(QLatin1String(key)).isDouble()) << key;
        const QJsonArray classes = summary.value(QStringLiteral("class_list")).toArray();
        ASSERT_EQ(classes.size(), 6);
        int size = 0;
        for (const QJsonValue &c : classes) {
            size += c.toObject().value(QStringLiteral("size")).toInt();
            EXPECT_TRUE(c.toObject().value(QStringLiteral("averages")).toObject().contains(QStringLiteral("语文")));
            // A category key is the column title and the category joined by a bar, so 性别|男 is the
            // entry for 男 in the column 性别.
            EXPECT_TRUE(c.toObject().value(QStringLiteral("categories")).toObject().contains(QStringLiteral("性别|男")));
        }
        EXPECT_EQ(size, 320);
        // The report: one entry per evaluation item, and the S-shape comparison per subject.
        const QJsonArray aims = summary.value(QStringLiteral("aims")).toArray();
        EXPECT_EQ(aims.size(), summary.value(QStringLiteral("items")).toInt());
        EXPECT_EQ(summary.value(QStringLiteral("aims_total")).toInt(), aims.size());
        int met = 0;
        for (const QJsonValue &a : aims) {
            const QJsonObject aim = a.toObject();
            for (const char *key : {"kind", "name", "tolerance", "weight", "met", "achieved", "reasons"})
                EXPECT_TRUE(aim.contains(QLatin1String(key))) << key;
            const QJsonObject achieved = aim.value(QStringLiteral("achieved")).toObject();
            EXPECT_EQ(achieved.value(QStringLiteral("per_class")).toArray().size(), 6);
            // An aim must give reasons exactly when it is missed: the list is empty if `met` is
            // true and filled if it is false. The flags are added up so that the total `aims_met`
            // can be checked against the single entries.
            const bool isMet = aim.value(QStringLiteral("met")).toBool();
            met += isMet;
            EXPECT_EQ(aim.value(QStringLiteral("reasons")).toArray().isEmpty(), isMet);
        }
        EXPECT_EQ(summary.value(QStringLiteral("aims_met")).toInt(), met);
        const QJsonArray serpentine = summary.value(QStringLiteral("serpentine")).toArray();
        QStringList compared;
        for (const QJsonValue &c : serpentine)
            compared << c.toObject().value(QStringLiteral("subject")).toString();
        EXPECT_TRUE(compared.contains(QStringLiteral("语文"))) << compared.join(QLatin1Char(',')).toStdString();
        dumps[i] = fb::test::independentWorkbookDump(out);
    }
    // Without this check two workbooks that the reader could not open would give two empty dumps
    // and pass as equal.
    EXPECT_FALSE(dumps[0].isEmpty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

// divide saves its task; tasks lists it; export writes the same workbook again from the store.
TEST_F(DivideCommand, TheDividedTaskIsSavedListedAndExportedAgain)
{
    const QString first = path(QStringLiteral("首次.xlsx"));
    const CommandRun divided = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("6"),
                                    QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--brief"),
                                    QStringLiteral("秋季新生"), QStringLiteral("--json"), QStringLiteral("--out"), first});
    ASSERT_EQ(divided.exitCode, 0) << divided.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(divided.out.toUtf8()).object();
    const QString id = summary.value(QStringLiteral("task_id")).toString();
    // This ID is used for the listing and the export below, so the test stops here if it was not
    // printed in its full length of 14 characters.
    ASSERT_EQ(id.size(), 14) << divided.out.toStdString();
    EXPECT_TRUE(summary.value(QStringLiteral("saved")).toBool());
    // The people's summary names the task too.
    const CommandRun second = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                                   QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--out"),
                                   path(QStringLiteral("二.xls"))});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("已保存"))) << second.out.toStdString();

    const CommandRun listed = run({QStringLiteral("tasks")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // trimmed() removes the last newline, so split() adds no empty entry at the end. The three
    // lines are the titles and the two saved tasks, in the order in which they were divided.
    const QStringList lines = listed.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << listed.out.toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(id + QStringLiteral("\t秋季新生\t320\t6\t已分班\t"))) << lines.at(1).toStdString();
    // The first tab-separated field of the third line is the ID of the second task. Finding it
    // before 已保存 in that run's output ties the message for people to the entry in the store.
    EXPECT_TRUE(second.out.contains(lines.at(2).section(QLatin1Char('\t'), 0, 0) + QStringLiteral(" 已保存")));

    const CommandRun json = run({QStringLiteral("tasks"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray tasks = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(tasks.size(), 2) << json.out.toStdString();
    const QJsonObject task = tasks.at(0).toObject();
    EXPECT_EQ(task.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(task.value(QStringLiteral("brief")).toString(), QStringLiteral("秋季新生"));
    EXPECT_EQ(task.value(QStringLiteral("students")).toInt(), 320);
    EXPECT_EQ(task.value(QStringLiteral("classes")).toInt(), 6);
    EXPECT_TRUE(task.value(QStringLiteral("divided")).toBool());
    EXPECT_FALSE(task.value(QStringLiteral("changed")).toString().isEmpty());

    const QString again = path(QStringLiteral("再次.xlsx"));
    const CommandRun exported = run({QStringLiteral("export"), id, QStringLiteral("--out"), again});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(again)) << exported.out.toStdString();
    // The first workbook was written straight after dividing, the second from the stored task
    // alone. Equal dumps mean the store kept everything the workbook shows; the check for an empty
    // dump keeps two unreadable files from passing.
    const QJsonObject before = fb::test::independentWorkbookDump(first);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(fb::test::independentWorkbookDump(again), before);

    struct Case {
        QStringList arguments;
        int exitCode;
        const char *says;
    };
    // Exit code 3 stands for a task that is not in the store, 2 for a command line that cannot be
    // accepted. The unknown ID has the usual 14 characters, so that case reaches the lookup and
    // the message names the ID.
    const Case refused[] = {
        {{QStringLiteral("export"), QStringLiteral("20000101000000"), QStringLiteral("--out"), path(QStringLiteral("x.xls"))},
         3, "没有编号为20000101000000的任务"},
        {{QStringLiteral("export"), QStringLiteral("--out"), path(QStringLiteral("x.xls"))}, 2, "缺少任务ID"},
        {{QStringLiteral("export"), id, QStringLiteral("--out"), path(QStringLiteral("x.txt"))}, 2, ".xls 或 .xlsx"},
        {{QStringLiteral("tasks"), QStringLiteral("more")}, 2, "多余的参数 more"},
        {{QStringLiteral("tasks"), QStringLiteral("--bogus")}, 2, "未知选项 bogus"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // Two of the refused exports named this file, so it must not have been created, not even
    // empty.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.xls"))));
}

TEST_F(DivideCommand, BadInputWritesNothingAndSaysWhy)
{
    const QString noName = writeFile(QStringLiteral("no-name.csv"), QStringLiteral("学号,语文\n1,90\n2,80\n"));
    // Builds 20 students of whom only the one with i = 2 has a preset class, giving the row
    // 学生2,62,9. As i starts at 0 this is the third student, and the message says 第3条: it counts
    // students, not sheet rows, where the same line would be row 4. Class 9 is refused because the
    // command below asks for 8.
    QString presetRows = QStringLiteral("姓名,语文,预设班级\n");
    for (int i = 0; i < 20; ++i)
        presetRows += QStringLiteral("学生%1,%2,%3\n").arg(i).arg(60 + i).arg(i == 2 ? QStringLiteral("9") : QString());
    const QString badPreset = writeFile(QStringLiteral("preset.csv"), presetRows);
    // A zip signature followed by garbage: a damaged .xlsx.
    const QString notAWorkbook =
        writeFile(QStringLiteral("broken.xlsx"), QStringLiteral("PK\x03\x04") + QString(200, QChar(0x7f)));

    struct Case {
        const char *what;
        QString workbook;
        QString expected;
    } cases[] = {
        {"no name column", noName, QStringLiteral("请确定姓名字段！")},
        {"preset class above the class count", badPreset,
         QStringLiteral("第3条: 预设班级(注意不要大于所设定的分班数)")},
        {"not a workbook", notAWorkbook, QStringLiteral("broken.xlsx")},
        {"missing file", path(QStringLiteral("nowhere.xlsx")), QStringLiteral("nowhere.xlsx")},
    };
    // Each case names the same output file. As no refusal may leave it behind, a case that does
    // write it also makes the later cases fail; look at the first failure of the trace.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = path(QStringLiteral("out.xls"));
        const CommandRun r = run({QStringLiteral("divide"), c.workbook, QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--out"), out});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }

    // Leaving out the class count is a usage error with exit code 2, and the message has to name
    // the missing option.
    const CommandRun usage = run({QStringLiteral("divide"), sample()});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("--classes"))) << usage.err.toStdString();
}

TEST_F(DivideCommand, HomonymsBecomeKeepApartGroupsBeforeDividing)
{
    // The list ends with --out on purpose: the first string appended by each run is taken as the
    // file name. Options such as --homonyms must therefore come after the path.
    const QStringList base{QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--json"),
                           QStringLiteral("--out")};
    const CommandRun plain = run(base + QStringList{path(QStringLiteral("a.xls"))});
    const CommandRun grouped =
        run(base + QStringList{path(QStringLiteral("b.xls")), QStringLiteral("--homonyms")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();

    // The sample plants seven pairs of names that sound alike (张磊/章磊, 李明/黎明 …).
    const qsizetype at = grouped.err.indexOf(QStringLiteral("同名同音易混读音组："));
    ASSERT_GE(at, 0) << grouped.err.toStdString();
    // Reads the number between the marker and the next space. The 10 is the length of the marker
    // in characters, including the full-width colon, and has to change with its wording. Text that
    // is not a number gives 0, which fails the next check.
    const int groups = grouped.err.mid(at + 10).section(QLatin1Char(' '), 0, 0).toInt();
    // Seven is a lower bound, since other names of the sample may sound alike as well. The exact
    // number found is then used to check the count of evaluation items.
    EXPECT_GE(groups, 7);
    const auto items = [](const CommandRun &r) {
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("items")).toInt();
    };
    EXPECT_EQ(items(grouped), items(plain) + groups) << "one evaluation item per group";
}

// 226 students without marks, 性别 and 住宿 dividing unevenly into 12 classes: the division
// spreads every category within one student per class, which is the best whole students
// allow, and the summary says so.
TEST_F(DivideCommand, APerfectSplitMeetsEveryAim)
{
    const QString list = path(QStringLiteral("无成绩.xlsx"));
    // The list is written by openpyxl, so the import is tried on a workbook the program did not
    // make itself. With -c the path that follows the script arrives as sys.argv[1].
    const fb::test::ProcessOutput made = fb::test::runSystemPython(
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl, sys\n"
                        "wb = openpyxl.Workbook(); ws = wb.active\n"
                        "ws.append(['姓名', '性别', '住宿'])\n"
                        "for i in range(226):\n"
                        "    ws.append(['学生%d' % i, '男' if (i * 5) % 9 < 5 else '女', '是' if i % 3 == 0 else '否'])\n"
                        "wb.save(sys.argv[1])\n"),
         list});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const CommandRun r = run({QStringLiteral("divide"), list, QStringLiteral("--classes"), QStringLiteral("12"),
                              QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--out"), path(QStringLiteral("r.xlsx"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("评价 4.0000（4 项目标中 4 项达到）"))) << r.out.toStdString();
    // The newlines on both sides require the sentence to be a line of its own.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n全部目标达到\n"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("未达到"))) << r.out.toStdString();
}

// The odd and hostile lists of tests/cli/make_hostile.py, run as a teacher would: what the
// command ends with, what it says and whether a result workbook is left behind.
TEST_F(DivideCommand, OddAndHostileWorkbooks)
{
    const QString folder = path(QStringLiteral("lists"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const fb::test::ProcessOutput made = fb::test::runSystemPython(
        {QStringLiteral(FB_MAKE_HOSTILE_PY), folder}, 180000);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto list = [&](const char16_t *name) { return QDir(folder).filePath(QString::fromUtf16(name)); };
    // The copy lies in the home folder so that one case can name it as both input and output. It
    // is made before the first run and compared with its source at the end.
    QFile::copy(list(u"带序号.xlsx"), path(QStringLiteral("名单.xlsx")));

    struct Case {
        const char16_t *workbook;   // in the lists folder, or the copied 名单.xlsx
        QStringList extra;          // further arguments; --out given here replaces the default
        int exitCode;
        const char16_t *fragment;   // in standard error or the summary
        const char16_t *output;     // the result expected, nullptr: none
    };
    const QString out = path(QStringLiteral("结果.xls"));
    // Exit code 0 goes with lists that are imported, if need be with a note: 84% is read as the
    // mark 84, and rows after an empty row are left out. Code 1 goes with content or a sheet that
    // cannot be used, code 2 with an unusable --out or a --column title the list does not have.
    // --sheet 1 counts hidden sheets, so it meets 说明 and not 名单. An output name without extension
    // gets .xls, while .txt is refused.
    const Case cases[] = {
        // wrong results and lost work
        {u"千分位.csv", {}, 1, u"第3条: 语文(“1,234”含千位分隔符)", nullptr},
        {u"超长文字.csv", {}, 1, u"超过工作簿单元格的上限32767", nullptr},
        {u"总分无结果.xlsx", {}, 1, u"有 40 个单元格的公式没有保存计算结果（列“总分”的 E2、E3、E4、E5、E6 等 40 格），无法得知其值；请在 Excel 或 WPS 中打开该文件，重新计算（按 F9）并保存后再导入", nullptr},
        {u"布尔与错误.xls", {}, 1, u"第4条: 语文(“TRUE”不是数字)", nullptr},
        {u"布尔与错误.xls", {}, 1, u"第6条: 数学(“#DIV/0!”是公式的错误值)", nullptr},
        {u"百分数.xlsx", {}, 0, u"列“语文”中 C2 显示为百分数（84%），已按显示的数字读作分数 84", u"结果.xls"},
        {u"只有标题.xlsx", {}, 1, u"在标题行下没有学生", nullptr},
        {u"中间空行.xlsx", {}, 0, u"第32行为空行，其后的30行未导入", u"结果.xls"},
        {u"带序号.xlsx", {QStringLiteral("--out"), path(QStringLiteral("结果.txt"))}, 2, u"扩展名须为 .xls 或 .xlsx", nullptr},
        {u"带序号.xlsx", {QStringLiteral("--out"), path(QStringLiteral("无此文件夹/结果.xls"))}, 2, u"不存在", nullptr},
        {u"名单.xlsx", {QStringLiteral("--out"), path(QStringLiteral("名单.xlsx"))}, 2, u"名单文件本身", nullptr},
        {u"带序号.xlsx", {QStringLiteral("--out"), path(QStringLiteral("无扩展名"))}, 0, u"学生 40 人", u"无扩展名.xls"},
        // workbooks that unpack to far more than a list
        {u"巨型共享字符串.xlsx", {}, 1, u"工作簿过大", nullptr},
        {u"海量小字符串.xlsx", {}, 1, u"工作簿过大", nullptr},
        {u"远处一格.xls", {}, 1, u"工作簿过大", nullptr},
        // messages a teacher can act on
        {u"标题不在第一行.xlsx", {}, 1, u"第1行须为列标题，第1行现为：2025级新生名单", nullptr},
        {u"隐藏首表.xlsx", {}, 0, u"工作簿中隐藏的工作表“说明”未导入，导入的是工作表“名单”", u"结果.xls"},
        {u"隐藏首表.xlsx", {QStringLiteral("--sheet"), QStringLiteral("1")}, 1, u"工作表“说明”（隐藏）（共 2 个工作表：“说明”（隐藏）、“名单”）", nullptr},
        {u"年份.xlsx", {QStringLiteral("--sheet"), QStringLiteral("2025")}, 0, u"学生 40 人", u"结果.xls"},
        {u"带序号.xlsx", {}, 0, u"列“序号”作为备注“原编号”导入", u"结果.xls"},
        {u"带序号.xlsx", {QStringLiteral("--column"), QStringLiteral("序号=备注:学号")}, 0, u"学生 40 人", u"结果.xls"},
        {u"带序号.xlsx", {QStringLiteral("--column"), QStringLiteral("性别=分值")}, 1, u"第1条: 性别", nullptr},
        {u"带序号.xlsx", {QStringLiteral("--column"), QStringLiteral("班主任=备注")}, 2, u"没有标题为“班主任”的列", nullptr},
        {u"无BOM的UTF16.csv", {}, 0, u"学生 40 人", u"结果.xls"},
        {u"孤立代理.xlsx", {}, 0, u"学生 40 人", u"结果.xls"},
    };
    for (const Case &c : cases) {
        const QString workbook = QString::fromUtf16(c.workbook);
        SCOPED_TRACE(workbook.toStdString() + " " + c.extra.join(QLatin1Char(' ')).toStdString());
        // Removes the results of the case before, so that whatever is found after the run was
        // written by this one. The pattern *.xls has to match the whole name and therefore spares
        // 名单.xlsx, and the input lists lie in a subfolder that is not searched.
        for (const QString &f : QDir(m_home.path()).entryList({QStringLiteral("*.xls"), QStringLiteral("*.txt")}))
            QFile::remove(path(f));
        const QString input = workbook == QStringLiteral("名单.xlsx") ? path(workbook) : list(c.workbook);
        QStringList args{QStringLiteral("divide"), input, QStringLiteral("--classes"), QStringLiteral("2"),
                         QStringLiteral("--seed"), QStringLiteral("1")};
        args += c.extra;
        // A case that brings its own --out must not get the default as well, or the command would
        // receive the option twice.
        if (!c.extra.contains(QStringLiteral("--out")))
            args += {QStringLiteral("--out"), out};
        const CommandRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // Notes and errors are in standard error, the count of students in the summary on standard
        // output; searching both lets one column of the table serve for either.
        EXPECT_TRUE(QString(r.err + r.out).contains(QString::fromUtf16(c.fragment))) << r.err.toStdString();
        const QStringList results =
            QDir(m_home.path()).entryList({QStringLiteral("*.xls"), QStringLiteral("*.txt")}, QDir::Files);
        if (c.output) {
            // Comparing the whole listing also catches a second file written beside the expected
            // one.
            EXPECT_EQ(results, QStringList{QString::fromUtf16(c.output)});
            // Another reader opens what was written (a lone surrogate once made it unreadable).
            EXPECT_FALSE(fb::test::independentWorkbookDump(path(QString::fromUtf16(c.output))).isEmpty());
        } else {
            EXPECT_TRUE(results.isEmpty()) << results.join(QLatin1Char(' ')).toStdString();
        }
    }
    QFile copied(path(QStringLiteral("名单.xlsx")));
    QFile original(list(u"带序号.xlsx"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // Compares every byte, so the case that named the list as its own output must have been
    // refused before the file was opened for writing.
    EXPECT_EQ(copied.readAll(), original.readAll()) << "the student list was overwritten";
}

TEST_F(DivideCommand, HelpVersionAndQuietLogs)
{
    // Mistakes visible in the arguments alone end with 2. The 1000 classes end with 1, because the
    // command has to read the list and count 320 students before it can refuse them.
    struct Case {
        QStringList args;
        int exitCode;
        const char *stream;  // "out" or "err"
        QString fragment;
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "out", QStringLiteral("用法: quenorfb divide")},
        {{QStringLiteral("divide"), QStringLiteral("--help")}, 0, "out", QStringLiteral("--column")},
        {{QStringLiteral("--version")}, 0, "out", QStringLiteral("quenorfb ")},
        {{QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("2"), QStringLiteral("--bogus")},
         2, "err", QStringLiteral("未知选项 --bogus")},
        {{QStringLiteral("divide"), sample(), QStringLiteral("--classes")}, 2, "err", QStringLiteral("--classes 需要一个值")},
        {{QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("2"), QStringLiteral("--column"),
          QStringLiteral("语文")},
         2, "err", QStringLiteral("须写成 标题=类型[:名称]")},
        {{QStringLiteral("split")}, 2, "err", QStringLiteral("未知命令 split")},
        // More classes than the 320 students of the sample: refused before anything is made.
        {{QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("1000")},
         1, "err", QStringLiteral("名单共有 320 名学生，不能分成 1000 个班：班数不能多于学生人数（最多 320 个班）。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The std::string makes this a comparison of text; comparing the two character pointers
        // would compare addresses.
        EXPECT_TRUE((std::string(c.stream) == "out" ? r.out : r.err).contains(c.fragment))
            << r.out.toStdString() << r.err.toStdString();
    }

    // Standard error is no terminal here: each phase is named once, and Qt's complaint about a
    // missing runtime folder is not passed on.
    const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                              QStringLiteral("--seed"), QStringLiteral("2"), QStringLiteral("--out"),
                              path(QStringLiteral("r.xls"))},
                             /*runtimeDir=*/false);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << r.err.toStdString();
    QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least two lines are required, since an empty standard error would pass the check for
    // repeats without showing any phase.
    EXPECT_GE(lines.size(), 2) << r.err.toStdString();
    // Repeats are found by size: the list without duplicates is compared with a fresh split of the
    // same text. Five lines with one phase named twice would shrink to four and fail.
    lines.removeDuplicates();
    EXPECT_EQ(lines.size(), r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) << r.err.toStdString();
}

TEST_F(DivideCommand, OnATerminalTheDivisionIsOneBarWithItsEvaluation)
{
    // script(1) gives the command a terminal; everything it prints comes back through it.
    auto quoted = [](const QString &s) -> QString { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\''); };
    const QStringList args{QStringLiteral(QUENORFB_EXE), QStringLiteral("divide"), sample(), QStringLiteral("--classes"),
                           QStringLiteral("8"), QStringLiteral("--seed"), QStringLiteral("4"), QStringLiteral("--out"),
                           path(QStringLiteral("r.xls"))};
    // script takes the command as one string and hands it to a shell, so each argument is put in
    // single quotes. A quote inside an argument closes the string, adds an escaped quote and opens
    // it again: it's becomes 'it'\''s'.
    QStringList command;
    for (const QString &a : args)
        command << quoted(a);
    // The empty first list is ignored because a program is given. With -e script returns the exit
    // code of the command, without which the check below would not see a failed division; -q
    // leaves out script's own start and end messages, and the record it keeps goes to /dev/null.
    const CommandRun r = run({}, true, QStringLiteral("/usr/bin/script"),
                             {QStringLiteral("-qefc"), command.join(QLatin1Char(' ')), QStringLiteral("/dev/null")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Splits at newlines only. A bar redrawn in place stays within one entry, while progress
    // printed on a new line for each step would give several entries and fail the count of one.
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    const auto divisionLines = lines.filter(QStringLiteral("正在自动分班"));
    ASSERT_EQ(divisionLines.size(), 1) << r.out.toStdString();
    EXPECT_TRUE(divisionLines.first().contains(QStringLiteral("评价 "))) << divisionLines.first().toStdString();
}

// Such a group does not stop the division: the command still ends with 0 and reports the group
// with its 3 members against 2 classes. A keep-together group that is too large is refused
// instead, as the next test shows.
TEST_F(DivideCommand, AKeepApartGroupThatCannotBeKeptApartIsNamed)
{
    // Three names read "Zhang Wei" and only two classes: two of them must share one.
    const QString list = writeFile(QStringLiteral("three.csv"),
                                   QStringLiteral("姓名,性别,语文\n张伟,男,80\n张维,女,70\n章伟,男,60\n"
                                                  "李明,女,90\n王强,男,85\n赵丽,女,75\n"));
    const CommandRun r = run({QStringLiteral("divide"), list, QStringLiteral("--classes"), QStringLiteral("2"),
                              QStringLiteral("--homonyms"), QStringLiteral("--seed"), QStringLiteral("1"),
                              QStringLiteral("--out"), path(QStringLiteral("r.xls"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("未能分开(成员3人多于班级数2)"))) << r.err.toStdString();
}

TEST_F(DivideCommand, GroupColumnsKeepStudentsTogetherOrApart)
{
    // 家庭 and 分组 are titles no rule knows: the options type them. Families A and B stay
    // together; the 分组 pairs x and y are kept apart.
    const QString list = writeFile(
        QStringLiteral("groups.csv"),
        QStringLiteral("姓名,性别,语文,家庭,分组\n甲,男,80,A,x\n乙,男,82,A,\n丙,女,70,B,y\n丁,女,75,B,\n戊,男,90,,x\n"
                       "己,女,60,,y\n庚,男,65,,\n辛,女,85,,\n壬,男,77,,\n癸,女,68,,\n"));
    const QString out = path(QStringLiteral("分组.xlsx"));
    // An empty cell puts a student in no group. The filled cells give 甲乙 and 丙丁 to keep together,
    // 甲戊 and 丙己 to keep apart, hence the two and two in the message. If empty cells counted as a
    // value, there would be a third group in each column.
    const CommandRun r = run({QStringLiteral("divide"), list, QStringLiteral("--classes"), QStringLiteral("3"),
                              QStringLiteral("--together-column"), QStringLiteral("家庭"),
                              QStringLiteral("--apart-column"), QStringLiteral("分组"), QStringLiteral("--seed"),
                              QStringLiteral("2"), QStringLiteral("--out"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("按列分组：同班组 2 组，互斥分散组 2 组"))) << r.err.toStdString();

    // Read back: each student's class from the whole list, by the titles of row 1.
    const QJsonObject all = fb::test::independentWorkbookDump(out)
                                .value(QStringLiteral("content")).toObject()
                                .value(QStringLiteral("全体名单")).toObject();
    // Searches the titles in A1 to Z1, so a column beyond Z would not be found. A missing title is
    // recorded as a failure but does not end the test; the empty letter returned then leads to
    // references such as "2", which match no cell.
    auto letterOf = [&](const QString &title) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (value(all, QString(QLatin1Char(c)) + QLatin1Char('1')).toString() == title)
                return QString(QLatin1Char(c));
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return QString();
    };
    const QString nameColumn = letterOf(QStringLiteral("姓名"));
    const QString classColumn = letterOf(QStringLiteral("录取班级"));
    EXPECT_FALSE(letterOf(QStringLiteral("家庭")).isEmpty());  // the column comes back as a note
    // Maps each name to its class number. toVariant() converts a number as well as a number stored
    // as text, and a missing cell becomes 0.
    std::map<QString, int> classOf;
    for (int row = 2; row <= 11; ++row)
        classOf[value(all, nameColumn + QString::number(row)).toString()] =
            value(all, classColumn + QString::number(row)).toVariant().toInt();
    // Ten entries mean that all ten names were read and none was blank or repeated, since equal
    // names would share one entry.
    ASSERT_EQ(classOf.size(), 10u);
    EXPECT_EQ(classOf[QStringLiteral("甲")], classOf[QStringLiteral("乙")]);
    EXPECT_EQ(classOf[QStringLiteral("丙")], classOf[QStringLiteral("丁")]);
    EXPECT_NE(classOf[QStringLiteral("甲")], classOf[QStringLiteral("戊")]);
    EXPECT_NE(classOf[QStringLiteral("丙")], classOf[QStringLiteral("己")]);
    // Rules out that the equal classes above were only equal because both were missing and read as
    // 0.
    EXPECT_GT(classOf[QStringLiteral("甲")], 0);
    // Each student's groups by number: 甲 is in keep-together group 1 and keep-apart group 1,
    // 丙 in 2 and 2, 庚 in none.
    const QString juColumn = letterOf(QStringLiteral("所在同班组"));
    const QString sanColumn = letterOf(QStringLiteral("所在互斥组"));
    // The keys are sheet rows, which relies on the whole list keeping the order of the input: 甲 is
    // in row 2, 丙 in row 4, 丁 in row 5 and 庚 in row 8. Groups are numbered in the order their
    // values first appear, so A and x are 1, B and y are 2. An empty string stands for a student
    // without a group.
    const std::map<int, std::pair<QString, QString>> groups{
        {2, {QStringLiteral("1"), QStringLiteral("1")}}, {4, {QStringLiteral("2"), QStringLiteral("2")}},
        {5, {QStringLiteral("2"), QString()}}, {8, {QString(), QString()}}};
    for (const auto &[row, expected] : groups) {
        EXPECT_EQ(value(all, juColumn + QString::number(row)).toVariant().toString(), expected.first) << row;
        EXPECT_EQ(value(all, sanColumn + QString::number(row)).toVariant().toString(), expected.second) << row;
    }

    // A family larger than a class is refused by name before anything is written.
    const QString big = writeFile(QStringLiteral("big.csv"),
                                  QStringLiteral("姓名,语文,家庭\n甲,80,A\n乙,82,A\n丙,70,A\n丁,75,\n"));
    const QString bigOut = path(QStringLiteral("big.xls"));
    // Four students in two classes make two per class, so the family A with three members cannot
    // fit into one class.
    const CommandRun refused = run({QStringLiteral("divide"), big, QStringLiteral("--classes"), QStringLiteral("2"),
                                    QStringLiteral("--together-column"), QStringLiteral("家庭"),
                                    QStringLiteral("--out"), bigOut});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("同班组1有3人, 多于每班人数2, 无法同班"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(bigOut));
}

// --best with a budget: the same seed gives the same classes on one thread and on two, and
// the summary says what the best mode gained; --best alone still works, and a budget out of
// range is refused before anything is read.
TEST_F(DivideCommand, TheBestModeRepeatsOnAnyThreadsAndSaysWhatItGained)
{
    // Holds the class list of each thread count. Its entries carry the size, averages and
    // categories of each class, so a student placed differently would normally change the
    // comparison, without reading the workbooks.
    QJsonArray classLists[2];
    for (int threads = 1; threads <= 2; ++threads) {
        const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("6"),
                                  QStringLiteral("--seed"), QStringLiteral("42"), QStringLiteral("--best"),
                                  QStringLiteral("0.5"), QStringLiteral("--threads"), QString::number(threads),
                                  QStringLiteral("--json"), QStringLiteral("--out"), path(QStringLiteral("b.xlsx"))});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject summary = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_TRUE(summary.value(QStringLiteral("best")).toString().startsWith(QStringLiteral("极限模式：评价 ")))
            << r.out.toStdString();
        classLists[threads - 1] = summary.value(QStringLiteral("class_list")).toArray();
    }
    // Two missing class lists would also be equal, so the first must have content before the
    // comparison means anything.
    EXPECT_FALSE(classLists[0].isEmpty());
    EXPECT_EQ(classLists[0], classLists[1]);

    // The control run: the same seed without --best must not print the line of the best mode.
    const CommandRun plain = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("6"),
                                  QStringLiteral("--seed"), QStringLiteral("42"), QStringLiteral("--out"),
                                  path(QStringLiteral("p.xlsx"))});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_FALSE(plain.out.contains(QStringLiteral("极限模式")));

    // --best stands directly before another option here, which checks that --classes is not
    // swallowed as its budget.
    const CommandRun bare = run({QStringLiteral("divide"), sample(), QStringLiteral("--best"), QStringLiteral("--classes"),
                                 QStringLiteral("6"), QStringLiteral("--out"), path(QStringLiteral("a.xlsx"))});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    // With MultilineOption the anchors match at each line, so the sentence may stand anywhere in
    // the output but must fill its line. No seed is given in this run, so the figures are only
    // checked for their form.
    const QRegularExpression line(QStringLiteral("^极限模式：评价 [-0-9.]+ → [-0-9.]+，用时 [0-9.]+ 秒$"),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(bare.out).hasMatch()) << bare.out.toStdString();

    // The budgets are given in the joined form with an equals sign, where the value cannot be
    // mistaken for another argument. 0 and 4000 lie outside the range and x is no number; all
    // three end as usage errors that name the option.
    for (const QString &budget : {QStringLiteral("--best=0"), QStringLiteral("--best=x"), QStringLiteral("--best=4000")}) {
        SCOPED_TRACE(budget.toStdString());
        const CommandRun r = run({QStringLiteral("divide"), sample(), budget, QStringLiteral("--classes"),
                                  QStringLiteral("6"), QStringLiteral("--out"), path(QStringLiteral("x.xlsx"))});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("--best"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.xlsx"))));
    }
}
