// Workbooks in and out, checked against files made and read by an independent library
// (Python's openpyxl, xlwt and xlrd).

#include "FbqsTestSupport.h"
#include "logic/WorkbookIo.h"

#include <QProcess>

namespace fbqs {
namespace {

class WorkbookIo : public test::DataDirTest {
protected:
    QString python(const QString &script)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QStringLiteral("python failed: ") + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

// Rows of the import sheet: column A of row 5 is empty, so rows 1 to 4 form the block.
const char *const kRows = "[['编号','姓名','性别','班级','语文','多余'], ['007','甲','男',0,88.5,'x'],"
                          " ['008','乙','女',None,90,'x'], ['009','丙','男',0,None,'x'], [None,'丁','女',0,1,'x'],"
                          " ['011','戊','女',0,2,'x']]";

TEST_F(WorkbookIo, ImportBlockStopsAtTheFirstEmptyNumberInBothFormats)
{
    const QString xlsx = m_tmp.filePath(QStringLiteral("in.xlsx"));
    const QString xls = m_tmp.filePath(QStringLiteral("in.xls"));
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
    const QList<QStringList> expected = {{"编号", "姓名", "性别", "班级", "语文"},
                                         {"007", "甲", "男", "0", "88.5"},
                                         {"008", "乙", "女", "", "90"},
                                         {"009", "丙", "男", "0", ""}};
    for (const QString &path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        const Result<QList<QStringList>> block = readImportBlock(path, 5);
        ASSERT_TRUE(block.ok()) << block.message().toStdString();
        EXPECT_EQ(*block.value, expected);
    }
}

TEST_F(WorkbookIo, UnreadableFileGivesTheLibrarysMessage)
{
    const Result<QList<QStringList>> block = readImportBlock(m_tmp.filePath(QStringLiteral("none.xlsx")), 5);
    ASSERT_FALSE(block.ok());
    EXPECT_TRUE(block.message().contains(QStringLiteral("none.xlsx")));
}

TEST_F(WorkbookIo, TableLayoutReadBackInBothFormats)
{
    Table table;
    table.headers = {"编号", "姓名", "语文"};
    table.rows = {{QStringLiteral("007"), QStringLiteral("甲"), 88}, {QStringLiteral("008"), QVariant(), 90}};
    for (const QString &name : {QStringLiteral("out.xlsx"), QStringLiteral("out.xls")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_tmp.filePath(name);
        ASSERT_TRUE(writeTableWorkbook(path, table, {QStringLiteral("Sheet1"), QStringLiteral("新生分班表"), 1}).ok());
        const QString reader = name.endsWith(QStringLiteral(".xlsx"))
            ? QStringLiteral("import openpyxl\n"
                             "s = openpyxl.load_workbook(r'%1')['Sheet1']\n"
                             "cell = lambda r, c: s.cell(r + 1, c + 1).value\n")
            : QStringLiteral("import xlrd\n"
                             "s = xlrd.open_workbook(r'%1').sheet_by_name('Sheet1')\n"
                             "cell = lambda r, c: s.cell_value(r, c) if r < s.nrows and c < s.ncols else None\n"
                             "cell0 = cell\n"
                             "cell = lambda r, c: (None if cell0(r, c) == '' else cell0(r, c))\n");
        EXPECT_EQ(python(reader.arg(path)
                         + QStringLiteral("print(cell(0, 4), cell(1, 0), cell(1, 2), repr(cell(2, 0)), int(cell(2, 2)), "
                                          "cell(3, 1), int(cell(3, 2)), cell(4, 0))")),
                  QStringLiteral("新生分班表 编号 语文 '007' 88 None 90 None"));
    }
}

} // namespace
} // namespace fbqs
