// Prints how long a new task takes to build from a workbook of 5,000 students: the sheet list
// and titles, the import (rows, readings, first statistics) and the task (checks, automatic
// total, students), with the default field-name rules.
// Usage: bench_import [repetitions]   (default 5; the best run is shown)

#include "import/NewTaskBuilder.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "names/ZiYinManager.h"
#include "workbook/Workbook.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Row numbers below are padded to four digits, so the student numbers keep one length while this
// stays at 9999 or less.
constexpr int kStudents = 5000;
// Used both for the preset class column and for SetTrackCount in main, so a preset class, drawn
// from 1 to 16, is within the class count of the task.
constexpr int kTracks = 16;

// The sample intake's columns, 5,000 rows of generated students.
bool writeWorkbook(const QString &path)
{
    // The fill code below addresses columns by index, so the order matters: 0 to 4 are text, 5 to
    // 10 the six marks, 11 and 12 the preset flag and its class. The report's "13 columns" is
    // written out by hand and has to follow a change here.
    const QStringList titles = {"考号", "姓名", "性别", "住宿", "原学校", "语文", "数学", "英语",
                                "物理", "化学", "历史", "预设标识", "预设班级"};
    const QString surnames = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张单曾解");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华乐长行");
    std::mt19937 random(20260901);
    fb::workbook::Workbook book;
    fb::workbook::Worksheet *sheet = book.addSheet(QStringLiteral("新生名单"));
    for (int c = 0; c < titles.size(); ++c)
        sheet->setText(0, c, titles[c]);
    for (int r = 1; r <= kStudents; ++r) {
        // Row 1 gives 20260001 and row 5000 gives 20265000, so no two students share a number.
        sheet->setText(r, 0, QStringLiteral("2026%1").arg(r, 4, 10, QLatin1Char('0')));
        sheet->setText(r, 1, QString(surnames[random() % surnames.size()]) + given[random() % given.size()]
                                 + given[random() % given.size()]);
        sheet->setText(r, 2, random() % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        sheet->setText(r, 3, random() % 3 ? QStringLiteral("否") : QStringLiteral("是"));
        sheet->setText(r, 4, QStringLiteral("第%1小学").arg(random() % 30 + 1));
        // Marks run from 30 to 100 in steps of a half: a remainder of 45 gives 30 + 22.5 = 52.5,
        // and the largest, 140, gives 100.
        for (int c = 5; c < 11; ++c)
            sheet->setNumber(r, c, 30 + (random() % 141) / 2.0);
        // About one row in 50, roughly 100 of the 5,000, gets a preset. Flag and class are set
        // together; in the other rows both cells are left unset.
        if (random() % 50 == 0) {
            sheet->setText(r, 11, QStringLiteral("限定"));
            sheet->setNumber(r, 12, double(random() % kTracks + 1));
        }
    }
    if (!book.save(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(book.errorString()));
        return false;
    }
    return true;
}

struct Times {
    // Milliseconds for each of the three steps.
    double select = 0, import = 0, create = 0;
    double total() const { return select + import + create; }
};

} // namespace

int main(int argc, char **argv)
{
    // atoi gives 0 for text that is no number, and max lifts that to 1, so "abc" or "-3" means one
    // run.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("intake5000.xlsx"));
    if (!dir.isValid() || !writeWorkbook(path))
        return 1;

    // Rules and readings are loaded once, ahead of the loop, so their cost is in none of the
    // printed times.
    fb::TFNMRuleBook rules;
    if (!rules.loadFromRows(fb::TFNMRuleBook::defaultRows()))
        return 1;
    fb::T字音Manager ziYin;
    if (!ziYin.loadFromRecords(fb::T字音Manager::seedRecords()))
        return 1;
    const fb::TMarkWarningSetting warning(true, 0.6, true, 1.4);

    Times best;
    int students = 0;
    for (int i = 0; i < repetitions; ++i) {
        // Each run gets its own task and builder, so none starts with students left by the run
        // before. Both are made before the timer starts.
        fb::TInst inst{fb::EngineSettings{}};
        inst.SetTrackCount(kTracks);
        fb::NewTaskBuilder builder(&inst, rules, warning, ziYin);
        Times t;
        QElapsedTimer timer;
        timer.start();
        if (fb::Status s = builder.selectFile(path); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.message()));
            return 1;
        }
        t.select = double(timer.nsecsElapsed()) / 1e6;
        // The timer restarts after the figure is stored, so each step is measured from its own
        // start.
        timer.restart();
        fb::Result<int> n = builder.importData(fb::NullProgress::instance(), fb::CancelToken());
        if (!n) {
            std::fprintf(stderr, "%s\n", qPrintable(n.message()));
            return 1;
        }
        t.import = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        if (fb::Status s = builder.createTask({}); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.message()));
            return 1;
        }
        t.create = double(timer.nsecsElapsed()) / 1e6;
        students = inst.Students()->Count();
        // The first run is taken unconditionally, because best starts at zero and no run could
        // beat that. The whole record is copied, so the printed steps add up to the printed total:
        // of 10 + 200 + 90 and 12 + 180 + 100 the second wins, with its slower 12 included.
        if (i == 0 || t.total() < best.total())
            best = t;
    }
    std::printf("new task from a workbook of %d students x 13 columns, %d classes (best of %d):\n", students,
                kTracks, repetitions);
    std::printf("  sheets and titles                    %8.1f ms\n", best.select);
    std::printf("  import (rows, readings, statistics)  %8.1f ms\n", best.import);
    std::printf("  task (checks, total, students)       %8.1f ms\n", best.create);
    std::printf("  total                                %8.1f ms\n", best.total());
    return 0;
}
