/*
 * Exports a divided task to a workbook and reads the result back with a separate reader, so a
 * mistake shared by the exporter and its own reading code cannot hide. The fixture forces every
 * student into a known class, which lets single cells be compared with figures worked out by hand.
 * The success tests run once per file extension, while the failure tests check the message, the
 * progress sink and what is left on disk. A task must be divided before it is exported; otherwise
 * the export is refused.
 */
#include "ResultTaskFixture.h"

#include "results/DivisionReport.h"
#include "results/ReportSheet.h"
#include "results/ResultExport.h"
#include "workbook/XlsxPackage.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fb;

namespace {

class RecordingProgress final : public ProgressSink {
public:
    // The sink keeps just the latest values, so a test can compare the last completed count with
    // the announced total.
    void begin(const QString &t, int n) override { title = t, total = n; }
    void advance(int c) override { completed = c; }
    void finish() override { finished = true; }
    QString title;
    // Starts at -1 so that a begin that never came can be told from a total of 0.
    int total = -1;
    int completed = 0;
    bool finished = false;
};

// Cancels when the given number of parts is done.
class CancellingProgress final : public ProgressSink {
public:
    // The token is held by reference: it has to outlive the sink and be the same one that is
    // passed to the export, or cancelling has no effect.
    CancellingProgress(CancelToken &token, int after) : m_token(token), m_after(after) {}
    void begin(const QString &, int) override {}
    void advance(int c) override
    {
        // With >= the cancel still happens if the count jumps past the exact number.
        if (c >= m_after)
            m_token.cancel();
    }
    void finish() override { finished = true; }
    bool finished = false;

private:
    CancelToken &m_token;
    int m_after;
};

QString templatePath()
{
    return test::dataPath(QStringLiteral("templates/RETTMP"));
}

// Qt returns an undefined value for a missing key, and toObject makes an empty object of it. An
// absent sheet or cell therefore gives an empty object and no crash.
QJsonObject cell(const QJsonObject &sheet, const char *ref)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(QString::fromLatin1(ref)).toObject();
}

QJsonValue cellValue(const QJsonObject &sheet, const char *ref)
{
    return cell(sheet, ref).value(QStringLiteral("value"));
}


// The parameter is the file extension, from which the export has to choose the format.
class ResultExport : public testing::TestWithParam<const char *> {};

} // namespace

TEST_P(ResultExport, WritesListsClassSheetsAndStatisticsReadByAnotherReader)
{
    auto inst = test::makeResultTask(test::kBoysAndGirls);
    test::divide(*inst);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("结果") + QString::fromLatin1(GetParam()));
    RecordingProgress progress;
    CancelToken cancel;
    const Status status = results::exportResult(*inst, templatePath(), out, progress, cancel);
    ASSERT_TRUE(status.isOk()) << status.message().toStdString();
    EXPECT_EQ(progress.title, QStringLiteral("正在导出分班结果..."));
    EXPECT_EQ(progress.total, 2 + 2 * 6);
    // The last advance must land exactly on the announced 2 + 2 × 6 = 14.
    EXPECT_EQ(progress.completed, progress.total);
    EXPECT_TRUE(progress.finished);

    const QJsonObject dump = test::independentWorkbookDump(out);
    ASSERT_FALSE(dump.isEmpty());
    QStringList sheets;
    for (const QJsonValue &v : dump[QStringLiteral("sheets")].toArray())
        sheets << v.toString();
    EXPECT_EQ(sheets, (QStringList{"全体名单", "1班名单", "2班名单", "分班统计", "说明", "分班评价"}));
    // Counted from zero, so the workbook opens on 分班统计, the fourth sheet.
    EXPECT_EQ(dump[QStringLiteral("active")].toInt(), 3);

    const QJsonObject content = dump[QStringLiteral("content")].toObject();
    const QJsonObject stats = content[QStringLiteral("分班统计")].toObject();
    // The JSON type of value decides how a cell is compared: numbers within 1e-9, anything else as
    // text. D5 is (75 + 99) / 2 = 87, because the student without a mark is left out.
    struct Expect {
        const char *ref;
        QJsonValue value;
    } statistics[] = {
        {"A1", "分班结果统计"},    {"B2", "班级"},  {"C2", "语文"}, {"D2", "数学"}, {"E2", "总分"},
        {"F2", "性别"},            {"F3", "男"},    {"G3", "女"},   {"H2", "人数"},
        {"B4", 1},                 {"B5", 2},       {"C4", 82.6666666666667}, {"D5", 87},
        {"F4", 3},                 {"G4", 0},       {"G5", 3},      {"H4", 3},      {"H5", 3},
        {"A6", "全体平均"},        {"A7", "各班均差"}, {"A8", "最大相差"},
        {"C7", 4.25},              {"C8", 8.5},     {"D7", 3.33},   {"D8", 6.67},
    };
    for (const Expect &e : statistics) {
        SCOPED_TRACE(e.ref);
        const QJsonValue got = cellValue(stats, e.ref);
        // The tolerance is tight enough to show where rounding happens. C4 keeps its full digits,
        // while D7 must really hold 3.33 and not 3.3333 shown with two decimals.
        if (e.value.isDouble())
            EXPECT_NEAR(got.toDouble(), e.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(got.toString(), e.value.toString());
    }
    // The mean runs over the six marks themselves, 470.5 / 6, or about 78.42.
    EXPECT_NEAR(cellValue(stats, "C6").toDouble(), (90 + 85.5 + 70 + 60 + 88 + 77) / 6.0, 1e-9);
    EXPECT_TRUE(cell(stats, "C2")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell(stats, "C2")[QStringLiteral("size")].toDouble(), 14);
    EXPECT_EQ(cell(stats, "B4")[QStringLiteral("size")].toDouble(), 14);
    EXPECT_FALSE(cell(stats, "B4")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell(stats, "C4")[QStringLiteral("size")].toDouble(), 12);
    EXPECT_TRUE(cell(stats, "C7")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell(stats, "C7")[QStringLiteral("format")].toString(), QStringLiteral("0.00"));
    // Only the listed ranges are required, and further merges are allowed. Subject titles span
    // both header rows, while 性别 spans the columns of its two values.
    QStringList merges;
    for (const QJsonValue &v : stats[QStringLiteral("merges")].toArray())
        merges << v.toString();
    for (const char *m : {"C2:C3", "D2:D3", "E2:E3", "F2:G2"})
        EXPECT_TRUE(merges.contains(QString::fromLatin1(m))) << m;

    // Class 1 holds 甲 丙 戊 in task order; 全班 under the last student.
    const QJsonObject ban1 = content[QStringLiteral("1班名单")].toObject();
    EXPECT_EQ(cellValue(ban1, "A1").toString(), QStringLiteral("姓名"));
    EXPECT_EQ(cellValue(ban1, "B1").toString(), QStringLiteral("语文"));
    EXPECT_EQ(cellValue(ban1, "E1").toString(), QStringLiteral("性别"));
    EXPECT_EQ(cellValue(ban1, "F1").toString(), QStringLiteral("原学校"));
    EXPECT_EQ(cellValue(ban1, "A2").toString(), QStringLiteral("甲"));
    EXPECT_EQ(cellValue(ban1, "A4").toString(), QStringLiteral("戊"));
    // Three students fill rows 2 to 4, so the summary row is row 5; it moves with the class size.
    EXPECT_EQ(cellValue(ban1, "A5").toString(), QStringLiteral("全班"));
    EXPECT_TRUE(cell(ban1, "A5")[QStringLiteral("bold")].toBool());
    EXPECT_NEAR(cellValue(ban1, "B5").toDouble(), 82.6666666666667, 1e-9);

    const QJsonObject all = content[QStringLiteral("全体名单")].toObject();
    EXPECT_EQ(cellValue(all, "A1").toString(), QStringLiteral("录取班级"));
    EXPECT_EQ(cellValue(all, "B1").toString(), QStringLiteral("姓名"));
    // Row 1 is the header, so the second student is in row 3, with the class number 2 in front of
    // the name.
    EXPECT_EQ(cellValue(all, "A3").toDouble(), 2);
    EXPECT_EQ(cellValue(all, "B3").toString(), QStringLiteral("乙"));
    // A missing mark must leave the cell empty, since a 0 would read as a real mark.
    EXPECT_TRUE(cellValue(all, "D3").isUndefined()) << "乙 has no 数学 mark";
    EXPECT_EQ(cellValue(all, "C3").toDouble(), 85.5);
}

// The 分班评价 sheet: the report table in both formats, native charts over its figures in .xlsx.
TEST_P(ResultExport, WritesTheReportSheetWithItsCharts)
{
    auto inst = test::makeResultTask(test::kBoysAndGirls);
    test::divide(*inst);
    QTemporaryDir dir;
    const bool xlsx = QString::fromLatin1(GetParam()) == QStringLiteral(".xlsx");
    const QString out = dir.filePath(QStringLiteral("结果") + QString::fromLatin1(GetParam()));
    CancelToken cancel;
    ASSERT_TRUE(results::exportResult(*inst, templatePath(), out, NullProgress::instance(), cancel).isOk());
    // The expected values come from a report built from the same, unchanged task, so sheet and
    // report are held to the same names, order and figures.
    const results::DivisionReport report = results::buildDivisionReport(*inst);

    const QJsonObject sheet =
        test::independentWorkbookDump(out)[QStringLiteral("content")].toObject()[QStringLiteral("分班评价")].toObject();
    EXPECT_EQ(cellValue(sheet, "A1").toString(), QStringLiteral("分班评价"));
    EXPECT_EQ(cellValue(sheet, "A2").toString(), results::evaluationText(report));
    EXPECT_TRUE(cellValue(sheet, "A2").toString().contains(QStringLiteral("项目标中")));
    const QStringList header = results::reportTableHeader();
    // Header titles go into row 4 from column A on; adding c to the letter works up to column Z.
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(cellValue(sheet, (QString(QChar('A' + c)) + QStringLiteral("4")).toLatin1().constData()).toString(), header[c]);
    // One row per aim from row 5, unmet first, as the report has them.
    ASSERT_GT(report.aimCount(), 0);
    for (int i = 0; i < report.aimCount(); ++i) {
        const results::AimRow &aim = report.aims[std::size_t(i)];
        const QByteArray row = QByteArray::number(5 + i);
        SCOPED_TRACE(aim.name.toStdString());
        EXPECT_EQ(cellValue(sheet, QByteArray("A" + row).constData()).toString(), aim.name);
        EXPECT_NEAR(cellValue(sheet, QByteArray("C" + row).constData()).toDouble(), aim.tolerance, 1e-9);
        EXPECT_NEAR(cellValue(sheet, QByteArray("D" + row).constData()).toDouble(), aim.keyValue, 1e-9);
        EXPECT_EQ(cellValue(sheet, QByteArray("E" + row).constData()).toString(), aim.met ? QStringLiteral("是") : QStringLiteral("否"));
        if (!aim.met) {
            // The cell may hold several lines; the text before the first line break has to be the
            // first reason.
            EXPECT_EQ(cellValue(sheet, QByteArray("K" + row).constData()).toString().section(QLatin1Char('\n'), 0, 0), aim.reasons.front().text);
        }
    }
    // One row is skipped after the aims: with 3 aims in rows 5 to 7 the next heading is in row 9.
    const QByteArray afterAims = QByteArray::number(5 + report.aimCount() + 1);
    EXPECT_EQ(cellValue(sheet, QByteArray("A" + afterAims).constData()).toString(), QStringLiteral("与按总分S形分班相比"));

    const QJsonArray charts = sheet[QStringLiteral("charts")].toArray();
    if (!xlsx) {
        // The .xls file is expected to have no charts, so the rest of the test applies to .xlsx
        // alone.
        EXPECT_TRUE(charts.isEmpty());
        return;
    }
    // 语文, 数学, 总分 means (lines), 性别 counts and the spread of 总分 (columns).
    ASSERT_EQ(charts.size(), 5);
    const QStringList titles{"语文 各班均分", "数学 各班均分", "总分 各班均分", "性别 各班人数", "总分 各班标准差"};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject chart = charts[i].toObject();
        EXPECT_EQ(chart[QStringLiteral("title")].toString(), titles[i]);
        EXPECT_EQ(chart[QStringLiteral("type")].toString(), i < 3 ? QStringLiteral("lineChart") : QStringLiteral("barChart"));
        // The series must refer to cells of this sheet, so that the charts follow its figures.
        for (const QJsonValue &ref : chart[QStringLiteral("series")].toArray())
            EXPECT_TRUE(ref.toString().contains(QStringLiteral("分班评价"))) << ref.toString().toStdString();
    }
    EXPECT_EQ(charts[0].toObject()[QStringLiteral("series")].toArray().size(), 4);  // means, overall, band
    EXPECT_EQ(charts[3].toObject()[QStringLiteral("series")].toArray().size(), 2);  // 男, 女

    // The chart parts themselves, in the package.
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString detail;
    auto package = workbook::ZipPartSource::open(file.readAll(), &detail);
    ASSERT_TRUE(package) << detail.toStdString();
    // The loop goes one past the five charts to prove that there is no sixth part. Reading must
    // succeed exactly when i <= 5.
    for (int i = 1; i <= 6; ++i) {
        QByteArray xml;
        const auto status = package->read(QStringLiteral("xl/charts/chart%1.xml").arg(i), &xml, &detail);
        EXPECT_EQ(status == workbook::XlsxPartSource::Status::Ok, i <= 5) << i;
        // One chart of each type is opened: the first is a line chart and the fourth a column
        // chart.
        if (i == 1) {
            EXPECT_TRUE(xml.contains("<c:lineChart>")) << xml.left(400).toStdString();
        } else if (i == 4) {
            EXPECT_TRUE(xml.contains("<c:barChart>"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ResultExport, testing::Values(".xlsx", ".xls"));

TEST(ResultExportFailures, WriteNothingAndSayWhy)
{
    QTemporaryDir dir;
    CancelToken cancel;
    {
        // A task that was never divided must be refused before a file is created.
        auto undivided = test::makeResultTask();
        RecordingProgress progress;
        const QString out = dir.filePath(QStringLiteral("a.xls"));
        const Status s = results::exportResult(*undivided, templatePath(), out, progress, cancel);
        EXPECT_EQ(s.message(), QStringLiteral("请先执行自动分班！"));
        EXPECT_FALSE(QFile::exists(out));
    }
    // From here on the task is divided, so the failures below have other causes.
    auto inst = test::makeResultTask(test::kBoysAndGirls);
    test::divide(*inst);
    {
        RecordingProgress progress;
        const QString out = dir.filePath(QStringLiteral("b.xls"));
        // The temporary directory holds no such template, so the path is well formed but leads
        // nowhere.
        const Status s = results::exportResult(*inst, dir.filePath(QStringLiteral("RETTMP")), out, progress, cancel);
        EXPECT_EQ(s.message(), results::templateMissingMessage());
        EXPECT_FALSE(QFile::exists(out));
    }
    {
        // An existing file survives a failed export untouched.
        const QString out = dir.filePath(QStringLiteral("c.xlsx"));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        // This block needs its own token: cancelling the shared one would also stop the export in
        // the last block, which is meant to fail for its path.
        CancelToken token;
        // Cancelling after 3 parts stops the export midway, when work has begun but is not
        // complete.
        CancellingProgress progress(token, 3);
        const Status s = results::exportResult(*inst, templatePath(), out, progress, token);
        EXPECT_FALSE(s.isOk());
        // The sink has to be finished after a cancel too, or a progress display would stay open.
        EXPECT_TRUE(progress.finished);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    }
    {
        RecordingProgress progress;
        // The parent directories do not exist, so the target cannot be written; the message must
        // name the file.
        const QString out = dir.filePath(QStringLiteral("no/such/dir/d.xls"));
        const Status s = results::exportResult(*inst, templatePath(), out, progress, cancel);
        EXPECT_FALSE(s.isOk());
        EXPECT_TRUE(s.message().contains(QStringLiteral("d.xls"))) << s.message().toStdString();
        EXPECT_TRUE(progress.finished);
    }
}
