// Prints how long writing and reading a student list of 5,000 rows x 15 columns takes in each
// workbook format. Usage: bench_workbook [repetitions]   (default 5; the best run is shown)

#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

using namespace fb::workbook;

namespace {

// Students only; the title row comes on top, so readBack expects 5,001 rows.
constexpr int kRows = 5000;
constexpr int kColumns = 15;

// Must hold kColumns entries, because fillWorkbook indexes each row up to that count. Columns 4 to
// 13 are the ten marks and column 14 is their total.
const QStringList kTitles = {"序号", "姓名", "性别", "原学校", "语文", "数学", "英语", "物理", "化学",
                             "生物", "政治", "历史", "地理", "体育", "总分"};

// Text of every cell, title row first; marks with halves, like real score sheets.
std::vector<QStringList> makeRows()
{
    std::mt19937 random(20240901);
    const QString surnames = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华");
    // The titles take index 0, so a student's serial number is also the row's index in the list
    // and in the sheet.
    std::vector<QStringList> rows{kTitles};
    for (int r = 1; r <= kRows; ++r) {
        QStringList row;
        row << QString::number(r);
        row << QString(surnames[random() % surnames.size()]) + given[random() % given.size()]
                   + given[random() % given.size()];
        row << (random() % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        row << QStringLiteral("第%1中学").arg(random() % 30 + 1);
        double total = 0;
        for (int c = 4; c < kColumns - 1; ++c) {
            // Marks run from 0 to 150 in halves: a remainder of 215 gives 107.5. Halves add up
            // exactly in a double, and a total of at most 1500 fits the six digits QString::number
            // writes by default, so the text of the total is exact.
            const double mark = (random() % 301) / 2.0;
            total += mark;
            row << QString::number(mark);
        }
        row << QString::number(total);
        rows.push_back(row);
    }
    return rows;
}

void fillWorkbook(Workbook &book, const std::vector<QStringList> &rows)
{
    Worksheet *sheet = book.addSheet(QStringLiteral("学生名单"));
    // The two formats are made once per fill and shared by all cells.
    const CellFormat title = CellFormat().withBold().withSize(12);
    const CellFormat body = CellFormat().withSize(12);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const QString &text = rows[static_cast<size_t>(r)][c];
            bool number = false;
            const double value = text.toDouble(&number);
            // Text that parses as a number is stored as one, so "107.5" and the serial numbers
            // become numeric cells while names stay text. The title row is kept as text whatever
            // it holds.
            if (r > 0 && number)
                sheet->setNumber(r, c, value, body);
            else
                sheet->setText(r, c, text, r == 0 ? title : body);
        }
    }
    sheet->setFrozenRows(1);
}

QByteArray csvBytes(const std::vector<QStringList> &rows)
{
    QString text;
    // Fields are joined without quoting, which works because no title or generated value contains
    // a comma, a quote or a line break. New sample text has to keep to that.
    for (const QStringList &row : rows)
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    return text.toUtf8();
}

// Best time of `repetitions` runs, in milliseconds.
double bestMs(int repetitions, const std::function<void()> &work)
{
    // Larger than any real time, so the first run replaces it. With no repetitions it would be
    // returned as it is; main passes at least 1.
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Does not return. Callers rely on this: readBack uses the sheet straight after its check, with no
// branch of its own for failure.
void fail(const QString &message)
{
    std::fprintf(stderr, "bench_workbook: %s\n", qPrintable(message));
    std::exit(1);
}

// Opens the file with a new reader each time, so the timed work covers opening, reading the first
// sheet and the size check. The check catches lost rows or columns; cell values are not compared.
void readBack(const QString &path)
{
    WorkbookReader reader;
    if (!reader.open(path))
        fail(reader.errorString());
    const std::optional<SheetContent> sheet = reader.readSheet(0);
    if (!sheet)
        fail(reader.errorString());
    if (sheet->rowCount() != kRows + 1 || sheet->columnCount() != kColumns)
        fail(QStringLiteral("%1: read %2 x %3 cells").arg(path).arg(sheet->rowCount()).arg(sheet->columnCount()));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed when f goes out of scope, so it is complete before anything reads it or
    // asks for its size.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    const std::vector<QStringList> rows = makeRows();
    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("list.xls"));
    const QString csvUtf8 = dir.filePath(QStringLiteral("list-utf8.csv"));
    const QString csvGb = dir.filePath(QStringLiteral("list-gb18030.csv"));

    std::printf("Workbook benchmark: %d rows x %d columns plus a title row, best of %d runs\n", kRows,
                kColumns, repetitions);
    // The size is in whole kilobytes, rounded down: 1,535 bytes print as 1. The file must exist by
    // now, so this is called after the timed work.
    const auto report = [](const char *what, double ms, const QString &file) {
        std::printf("  %-24s %8.1f ms   (%lld KB)\n", what, ms, QFileInfo(file).size() / 1024);
    };

    // Measures filling alone. The write timings below include a fill too, so this figure shows how
    // much of them is not writing.
    double buildMs = bestMs(repetitions, [&] {
        Workbook book;
        fillWorkbook(book, rows);
    });
    std::printf("  %-24s %8.1f ms\n", "fill in-memory workbook", buildMs);
    // Apart from the label, the path is all that differs between the two passes. Each run saves
    // over the file of the run before, and the last one stays for the read timings.
    for (const QString &path : {xlsx, xls}) {
        const double ms = bestMs(repetitions, [&] {
            Workbook book;
            fillWorkbook(book, rows);
            if (!book.save(path))
                fail(book.errorString());
        });
        report(path.endsWith(QLatin1String("xlsx")) ? "fill + write .xlsx" : "fill + write .xls", ms, path);
    }
    writeFile(csvUtf8, csvBytes(rows));
    // Both CSV files hold the same text in two encodings, so their read times differ by decoding
    // and file size, not by content. Writing them is not timed.
    writeFile(csvGb, QStringEncoder("GB18030").encode(QString::fromUtf8(csvBytes(rows))));

    const struct {
        const char *label;
        QString path;
    } reads[] = {{"read .xlsx", xlsx}, {"read .xls", xls}, {"read .csv (UTF-8)", csvUtf8}, {"read .csv (GB18030)", csvGb}};
    // Runs after all four files have been written, since each entry reads one of them back.
    for (const auto &r : reads)
        report(r.label, bestMs(repetitions, [&] { readBack(r.path); }), r.path);
    return 0;
}
