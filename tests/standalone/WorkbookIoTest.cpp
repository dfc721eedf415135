// Workbooks in and out, checked against files made and read by an independent library
// (Python's openpyxl, xlwt and xlrd).

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/Students.h"
#include "logic/WorkbookIo.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>

namespace fbqs {
namespace {

// Exchanges workbooks with Python in both directions, so that reader and writer are not merely
// checked against each other. For imports a script writes the file, readImportBlock turns it into
// rows in the order of the database columns, and replaceStudents may store them. For exports
// writeTableWorkbook writes the file and a script prints its cells. Most tests go through both the
// .xlsx and the .xls format, which must give the same result.
class WorkbookIo : public test::DataDirTest {
protected:
    // Returns what the script printed, or a text with its error output. Since callers compare the
    // result with an expected text, a failed script shows its own error in the test report.
    QString python(const QString &script)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
        // Waits at most 60 seconds; a script that has not ended by then counts as failed.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QStringLiteral("python failed: ") + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

// Rows of the import sheet: column A of row 5 is empty, so rows 1 to 4 form the block.
const char *const kRows = "[['编号','姓名','性别','班级','语文','多余'], ['007','甲','男',0,88.5,'x'],"
                          " ['008','乙','女',None,90,'x'], ['009','丙','男',0,None,'x'], [None,'丁','女',0,1,'x'],"
                          " ['011','戊','女',0,2,'x']]";

// The block ends at the row without a number, so 011 below the gap is not imported although its
// row is complete.
TEST_F(WorkbookIo, ImportBlockStopsAtTheFirstEmptyNumberInBothFormats)
{
    create({false, false, {"语文"}});
    const QString xlsx = m_tmp.filePath(QStringLiteral("in.xlsx"));
    const QString xls = m_tmp.filePath(QStringLiteral("in.xls"));
    // In the .xlsx file Sheet1 comes second, behind a sheet 说明, so the reader has to find it by
    // name and not by position. The script skips None for xlwt, which leaves those cells
    // unwritten. The three values are filled in by one arg call, so a percent sign inside one of
    // them is not replaced again.
    ASSERT_EQ(python(QStringLiteral("import openpyxl, xlwt\n"
                                    "rows = %1\n"
                                    "wb = openpyxl.Workbook(); first = wb.active; first.title = '说明'; first['A1'] = 'x'\n"
                                    "ws = wb.create_sheet('Sheet1')\n"
                                    "for r in rows: ws.append(r)\n"
                                    "wb.save(r'%2')\n"
                                    "book = xlwt.Workbook(); s = book.add_sheet('Sheet1')\n"
                                    "for i, r in enumerate(rows):\n"
                                    "    for j, v in enumerate(r):\n"
                                    "        if v is not None: s.write(i, j, v)\n"
                                    "book.save(r'%3')\nprint('ok')")
                         .arg(QString::fromUtf8(kRows), xlsx, xls)),
              QStringLiteral("ok"));
    // Five texts a row, from 编号 to 语文; 总分 is not part of the block. Numbers arrive as plain text,
    // 0 as "0" and 88.5 as "88.5", and an empty cell as an empty text.
    const QList<QStringList> expected = {{"007", "甲", "男", "0", "88.5"},
                                         {"008", "乙", "女", "", "90"},
                                         {"009", "丙", "男", "0", ""}};
    for (const QString &path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        const Result<ImportBlock> block = readImportBlock(path, *readSchema(m_dir).value);
        ASSERT_TRUE(block.ok()) << block.message().toStdString();
        EXPECT_EQ(block.value->sheetName, QStringLiteral("Sheet1"));
        EXPECT_EQ(block.value->rows, expected);
        // 多余 matches no column: its cells are dropped, but the title is reported.
        EXPECT_EQ(block.value->unmatched, QStringList{QStringLiteral("多余")});
    }
}

// A school's own layout: a title line and a blank row above the header, the columns in an
// order of their own, captions with blanks in them, columns the database lacks.
TEST_F(WorkbookIo, ColumnsAreMatchedByTheirTitles)
{
    create({true, true, {"语文", "数学", "英语"}});
    // An earlier student, so that the count of 2 below also proves the replacement.
    fill({{"900", "旧生", "男", "0", "老校", "否", "1", "1", "1"}});
    const QString xls = m_tmp.filePath(QStringLiteral("school.xls"));
    const QString xlsx = m_tmp.filePath(QStringLiteral("school.xlsx"));
    // 学号 has to be taken for 编号, 考生单位 for 原学校, and the blanks inside 姓  名 must not matter. The 总分
    // cells are 0 on purpose, to show that they are not used.
    ASSERT_EQ(python(QStringLiteral("import openpyxl, xlwt\n"
                                    "rows = [['2026级新生入学成绩'], [],"
                                    " ['序号', '学号', '姓  名', '性别', '语文', '数学', '英语', '政治', '总分', '考生单位'],"
                                    " [1, '001', '张三', '男', 90, 80, 70, 99, 0, '一中'],"
                                    " [2, '002', '李四', '女', 85, 95, 60, 99, 0, '二中']]\n"
                                    "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet1'\n"
                                    "for r in rows: ws.append(r)\n"
                                    "wb.save(r'%1')\n"
                                    "book = xlwt.Workbook(); s = book.add_sheet('Sheet1')\n"
                                    "for i, r in enumerate(rows):\n"
                                    "    for j, v in enumerate(r): s.write(i, j, v)\n"
                                    "book.save(r'%2')\nprint('ok')")
                         .arg(xlsx, xls)),
              QStringLiteral("ok"));
    // Both formats import into the same database, the second replacing the students of the first.
    for (const QString &path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        const Result<ImportBlock> block = readImportBlock(path, *readSchema(m_dir).value);
        ASSERT_TRUE(block.ok()) << block.message().toStdString();
        // 总分 is known and left to the totals; 序号 and 政治 are not columns of this database.
        EXPECT_EQ(block.value->unmatched, QStringList({"序号", "政治"}));
        StudentDb db(m_dir);
        ASSERT_TRUE(db.open().ok());
        const Result<int> stored = replaceStudents(db, block.value->rows);
        ASSERT_TRUE(stored.ok()) << stored.message().toStdString();
        EXPECT_EQ(*stored.value, 2);
        QSqlQuery query(db.connection());
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT 编号, 姓名, 班级, 原学校, 是否住宿, 语文, 数学, 英语, 总分 "
                                              "FROM studscore ORDER BY 编号")));
        QStringList found;
        while (query.next()) {
            QStringList cells;
            // Nine is the number of columns named in the query above.
            for (int c = 0; c < 9; ++c)
                cells << (query.value(c).isNull() ? QStringLiteral("-") : query.value(c).toString());
            found << cells.join(QLatin1Char(' '));
        }
        // The sheet has neither 班级 nor 是否住宿, so both are null and print as a dash. The totals are
        // computed, 90 + 80 + 70 = 240 and 85 + 95 + 60 = 240, and the 99 for 政治 is not in them.
        EXPECT_EQ(found, QStringList({"001 张三 - 一中 - 90 80 70 240", "002 李四 - 二中 - 85 95 60 240"}));
    }
}

// Sheets the import cannot use are refused with the reason, before anything is stored.
TEST_F(WorkbookIo, UnusableSheetsAreRefusedWithTheReason)
{
    create({false, false, {"语文"}});
    // The message is compared in full, so the row number it names is checked as well.
    struct Case {
        const char *name;
        const char *rows;  // a Python list of rows
        QString message;
    };
    // The last argument of noStudentRows is the row of the titles, counted from 1. In gap.xlsx the
    // titles are in row 3 and row 4 is blank, so the block ends before the student in row 5 is
    // reached.
    const QList<Case> cases = {
        {"foreign.xlsx", "[['Name', 'Score'], ['Ann', 90]]",
         msg::noImportTitles(QStringLiteral("Sheet1"), 10, {"Name", "Score"})},
        {"nonumber.xlsx", "[['名单'], ['姓名', '语文'], ['张三', 90]]", msg::noNumberColumn(QStringLiteral("Sheet1"))},
        {"titlesonly.xlsx", "[['编号', '姓名', '语文']]", msg::noStudentRows(QStringLiteral("Sheet1"), 1)},
        {"gap.xlsx", "[['新生名单'], [], ['编号', '姓名'], [], ['1', '张三']]",
         msg::noStudentRows(QStringLiteral("Sheet1"), 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_tmp.filePath(QString::fromUtf8(c.name));
        ASSERT_EQ(python(QStringLiteral("import openpyxl\n"
                                        "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet1'\n"
                                        "for r in %1: ws.append(r)\n"
                                        "wb.save(r'%2')\nprint('ok')")
                             .arg(QString::fromUtf8(c.rows), path)),
                  QStringLiteral("ok"));
        EXPECT_EQ(readImportBlock(path, *readSchema(m_dir).value).message(), c.message);
    }
    // Plain text under a workbook's name.
    const QString text = m_tmp.filePath(QStringLiteral("名单.xls"));
    // The ending says .xls but the content is text, so the reader has to fail on what it finds
    // inside.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some notes\nnot a workbook\n");
    file.close();
    const Result<ImportBlock> block = readImportBlock(text, *readSchema(m_dir).value);
    ASSERT_FALSE(block.ok());
    // The wording before the closing sentence is left open; what counts is that the user learns
    // that nothing was changed.
    EXPECT_TRUE(block.message().endsWith(msg::kNothingChanged)) << block.message().toStdString();
}

TEST_F(WorkbookIo, UnreadableFileGivesTheLibrarysMessage)
{
    create({false, false, {"语文"}});
    const Result<ImportBlock> block =
        readImportBlock(m_tmp.filePath(QStringLiteral("none.xlsx")), *readSchema(m_dir).value);
    ASSERT_FALSE(block.ok());
    // The message must name the file that could not be read.
    EXPECT_TRUE(block.message().contains(QStringLiteral("none.xlsx")));
}

TEST_F(WorkbookIo, TableLayoutReadBackInBothFormats)
{
    Table table;
    table.headers = {"编号", "姓名", "语文"};
    // Holds a text with leading zeros, numbers and a null, the three kinds of value that must
    // survive the way out.
    table.rows = {{QStringLiteral("007"), QStringLiteral("甲"), 88}, {QStringLiteral("008"), QVariant(), 90}};
    for (const QString &name : {QStringLiteral("out.xlsx"), QStringLiteral("out.xls")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_tmp.filePath(name);
        // With 1 as the last value the headers go to the second row, below the title; the test
        // further down passes 0 and finds them in the first row.
        ASSERT_TRUE(writeTableWorkbook(path, table, {QStringLiteral("Sheet1"), QStringLiteral("新生分班表"), 1}).ok());
        // Both scripts define cell(r, c) counted from 0, with None for an empty cell, so one print
        // line serves both. openpyxl counts from 1, hence the + 1. xlrd gives an empty text for an
        // empty cell and fails outside the used range, hence the checks. cell0 keeps the first
        // lambda, as the second would otherwise call itself.
        const QString reader = name.endsWith(QStringLiteral(".xlsx"))
            ? QStringLiteral("import openpyxl\n"
                             "s = openpyxl.load_workbook(r'%1')['Sheet1']\n"
                             "cell = lambda r, c: s.cell(r + 1, c + 1).value\n")
            : QStringLiteral("import xlrd\n"
                             "s = xlrd.open_workbook(r'%1').sheet_by_name('Sheet1')\n"
                             "cell = lambda r, c: s.cell_value(r, c) if r < s.nrows and c < s.ncols else None\n"
                             "cell0 = cell\n"
                             "cell = lambda r, c: (None if cell0(r, c) == '' else cell0(r, c))\n");
        // The title sits in the fifth column of the first row. repr shows that 007 is still a
        // text, and int evens out that xlrd returns numbers as floats. The last None shows that
        // nothing follows the second student.
        EXPECT_EQ(python(reader.arg(path)
                         + QStringLiteral("print(cell(0, 4), cell(1, 0), cell(1, 2), repr(cell(2, 0)), int(cell(2, 2)), "
                                          "cell(3, 1), int(cell(3, 2)), cell(4, 0))")),
                  QStringLiteral("新生分班表 编号 语文 '007' 88 None 90 None"));
    }
}

// A workbook extension already typed wins over the filter, in capitals too; any other ending, such
// as .txt, counts as part of the name and gets the extension added.
TEST_F(WorkbookIo, ANameTypedWithoutExtensionGetsTheChosenFiltersOne)
{
    const struct {
        const char *typed;
        const char *filter;
        const char *written;
    } cases[] = {
        {"统计", "Excel 97-2003 工作簿 (*.xls)", "统计.xls"},
        {"统计", "Excel 工作簿 (*.xlsx)", "统计.xlsx"},
        {"名单.txt", "Excel 工作簿 (*.xlsx)", "名单.txt.xlsx"},
        {"已有.XLS", "Excel 工作簿 (*.xlsx)", "已有.XLS"},
        {"已有.xlsx", "Excel 97-2003 工作簿 (*.xls)", "已有.xlsx"},
    };
    Table table;
    table.headers = {"班级"};
    table.rows = {{QStringLiteral("1班")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        const QString path =
            withWorkbookExtension(m_tmp.filePath(QString::fromUtf8(c.typed)), QString::fromUtf8(c.filter));
        EXPECT_EQ(path, m_tmp.filePath(QString::fromUtf8(c.written)));
        // Writing the file as well shows that the format follows the final name: each library can
        // open only its own format here.
        ASSERT_TRUE(writeTableWorkbook(path, table, {QStringLiteral("Sheet1"), {}, 0}).ok());
        // Case matters: 已有.XLS does not end in .xlsx and goes to xlrd, as it should.
        const bool xlsx = path.endsWith(QStringLiteral(".xlsx"));
        EXPECT_EQ(python((xlsx ? QStringLiteral("import openpyxl\nprint(openpyxl.load_workbook(r'%1').active['A2'].value)")
                               : QStringLiteral("import xlrd\nprint(xlrd.open_workbook(r'%1').sheet_by_index(0).cell_value(1, 0))"))
                             .arg(path)),
                  QStringLiteral("1班"));
    }
}

} // namespace
} // namespace fbqs
