// The 分班评价 form, offscreen: the report table and its three charts before and after a
// division, and the charts following the subject and category chosen.
#include "app/EvaluationView.h"
#include "common/Progress.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include <cmath>

using namespace fb;
using fb::app::TFormInstEval;

namespace {

// 12 students in 3 classes: 语文, 数学, 性别; the four best in 语文 all forced into class 1.
std::unique_ptr<TInst> task()
{
    test::TaskBuilder b;
    b.tracks(3).subject(QStringLiteral("语文")).subject(QStringLiteral("数学")).division(QStringLiteral("性别"));
    for (int i = 0; i < 12; ++i) {
        const bool forced = i < 4;
        // 语文 falls from 95 to 62 while 数学 rises from 60 to 82, so the four preset students are the
        // best in one subject and the weakest in the other.
        b.student(QStringLiteral("生%1").arg(i), {QString::number(95 - 3 * i), QString::number(60 + 2 * i)},
                  {i % 2 ? QStringLiteral("女") : QStringLiteral("男")}, forced ? QStringLiteral("限定") : QString(),
                  forced ? QStringLiteral("1") : QString());
    }
    return b.build();
}

// Runs the division on the task itself, without any view. The fixed seed gives every run the same
// random sequence. A failure here returns to the test, which then continues with an undivided
// task.
void divide(TInst &inst)
{
    RandomSource random = RandomSource::seeded(3);
    CancelToken cancel;
    QVERIFY(inst.Execute(0, random, NullProgress::instance(), cancel).isOk());
}

// 12 classes of a marked intake: 240 students, 语文 and 性别.
std::unique_ptr<TInst> twelveClasses()
{
    test::TaskBuilder b;
    b.tracks(12).subject(QStringLiteral("语文")).division(QStringLiteral("性别"));
    // The marks step through 40 to 100 in a scattered order: 40, 77, 53 and so on. Every third
    // student is 男, giving 80 boys and 160 girls.
    for (int i = 0; i < 240; ++i)
        b.student(QStringLiteral("生%1").arg(i), {QString::number(40 + (i * 37) % 61)},
                  {i % 3 ? QStringLiteral("女") : QStringLiteral("男")});
    return b.build();
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool roundStep(double step)
{
    // The decade at or below the step: 20 gives 10 and matches 2 × 10, while 25 matches nothing.
    // The small addition keeps a rounding error in the logarithm from dropping an exact power of
    // ten to the decade below. A zero or negative step fails every comparison, so the answer is
    // false.
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (std::abs(step - m * power) < 1e-9 * power)
            return true;
    return false;
}

// Picks one kind of series out of a chart that may mix bars, areas and lines. The pointers still
// belong to the chart, so fetch them again after anything that may redraw it.
template <class S>
QList<S *> seriesOf(QChartView *view)
{
    QList<S *> out;
    for (QAbstractSeries *s : view->chart()->series())
        if (auto *typed = qobject_cast<S *>(s))
            out << typed;
    return out;
}

} // namespace

// Each slot builds its own task and view, so the tests share no state and can run alone or in any
// order.
class EvaluationViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheReportAndItsCharts();
    void aPerfectSplitIsShownAsMet();
    void aListWithoutMarksShowsOnlyTheCategories();
    void twelveClassesReadOnRoundTicks();
};

// Takes one view through three states: not divided, divided, and turned back to undivided, where
// table and charts must be empty again.
void EvaluationViewTest::showsTheReportAndItsCharts()
{
    auto inst = task();
    // The view gets a bare pointer, so the task is declared first and is destroyed after it.
    TFormInstEval view(inst.get(), nullptr, nullptr);
    view.resize(1100, 700);
    view.show();
    auto *label = view.findChild<QLabel *>(QStringLiteral("lbEvaluation"));
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("请先执行自动分班")));
    QCOMPARE(view.AimTable()->rowCount(), 0);
    QVERIFY(view.MeansChart()->chart()->series().isEmpty());

    divide(*inst);
    // The division ran on the task directly, so the test itself tells the view to take up the
    // result.
    view.DoOfExecuted();
    const results::DivisionReport &report = view.Report();
    QVERIFY(report.aimCount() > 0);
    QVERIFY(label->text().contains(results::aimsMetText(report)));
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("lbSerpentine"))->text().contains(QStringLiteral("S形分班")));
    QCOMPARE(view.AimTable()->rowCount(), report.aimCount());
    // Unmet first: the forced class pulls 语文 off.
    QVERIFY(!report.aims.front().met);
    QCOMPARE(view.AimTable()->item(0, 0)->text(), report.aims.front().name);
    QCOMPARE(view.AimTable()->item(0, 4)->text(), QStringLiteral("否"));
    // The cell can hold several lines; only its first is compared, with the aim's first reason.
    QCOMPARE(view.AimTable()->item(0, 10)->text().section(QLatin1Char('\n'), 0, 0), report.aims.front().reasons.front().text);

    // Class means of the chosen subject as bars, with the overall mean and the band.
    QCOMPARE(view.SubjectChoice()->count(), 2);
    // Ends on 语文, which the check after the loop relies on. Going to 1 and back also makes the
    // choice really change, because a combo box sends no change signal when its current index is
    // set again.
    for (int subject : {1, 0}) {
        view.SubjectChoice()->setCurrentIndex(subject);
        QCOMPARE(seriesOf<QBarSeries>(view.MeansChart()).size(), 1);
        QCOMPARE(seriesOf<QBarSeries>(view.MeansChart()).front()->barSets().front()->count(), 3);
        QCOMPARE(seriesOf<QAreaSeries>(view.MeansChart()).size(), 1);
        QCOMPARE(seriesOf<QLineSeries>(view.MeansChart()).size(), 1);
        QVERIFY(view.MeansChart()->chart()->title().startsWith(subject == 0 ? QStringLiteral("语文") : QStringLiteral("数学")));
    }
    // The preset students have 95, 92, 89 and 86; nobody else has more than 83, so class 2 cannot
    // average above that.
    const QBarSet *chinese = seriesOf<QBarSeries>(view.MeansChart()).front()->barSets().front();
    QVERIFY(chinese->at(0) > chinese->at(1));  // class 1 holds the four best in 语文

    // Counts of each value of 性别 per class, and one box per class.
    QCOMPARE(view.CategoryChoice()->count(), 1);
    // One series with two sets, 男 and 女, each holding a bar per class. All bars together must come
    // to the 12 students, so nobody is left out or counted twice.
    const QList<QBarSeries *> counts = seriesOf<QBarSeries>(view.CategoryChart());
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts.front()->count(), 2);
    double people = 0;
    for (const QBarSet *set : counts.front()->barSets())
        for (int k = 0; k < set->count(); ++k)
            people += set->at(k);
    QCOMPARE(people, 12.0);
    const QList<QBoxPlotSeries *> boxes = seriesOf<QBoxPlotSeries>(view.SpreadChart());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->count(), 3);

    // The task is turned back first, then the view is told, the same order as after a division.
    inst->TurnToUnexecuted();
    view.DoOfUnExecuted();
    QCOMPARE(view.AimTable()->rowCount(), 0);
    QVERIFY(view.MeansChart()->chart()->series().isEmpty());
}

void EvaluationViewTest::aPerfectSplitIsShownAsMet()
{
    auto inst = test::unevenMarklessTask();
    TFormInstEval view(inst.get(), nullptr, nullptr);
    view.resize(1100, 700);
    view.show();
    divide(*inst);
    view.DoOfExecuted();
    const results::DivisionReport &report = view.Report();
    QCOMPARE(report.aimCount(), 4);
    // Compared as a whole, so the four decimals and the full-width space before 全部目标达到 count too.
    QCOMPARE(view.EvaluationLabel()->text(), QStringLiteral("评价 4.0000（4 项目标中 4 项达到）　全部目标达到"));
    for (int row = 0; row < view.AimTable()->rowCount(); ++row) {
        // Column 4 holds the verdict and column 10 the reasons; an aim that is met leaves the
        // reasons blank.
        QCOMPARE(view.AimTable()->item(row, 4)->text(), QStringLiteral("已最优"));
        QVERIFY(view.AimTable()->item(row, 10)->text().isEmpty());
    }
    // What the number means, with the most it can be.
    QVERIFY(view.MeaningLabel()->isVisible());
    QVERIFY(view.MeaningLabel()->text().contains(QStringLiteral("满分 4")));
    QVERIFY(view.MeaningLabel()->text().contains(QStringLiteral("已最优")));
}

void EvaluationViewTest::aListWithoutMarksShowsOnlyTheCategories()
{
    auto inst = test::unevenMarklessTask();
    TFormInstEval view(inst.get(), nullptr, nullptr);
    view.resize(1100, 700);
    // Needed for the visibility checks: isVisible() is false for every child of a window that is
    // not shown, so a pane would seem hidden whatever the view decided.
    view.show();
    // Told before and after the division.
    for (bool divided : {false, true}) {
        if (divided) {
            divide(*inst);
            view.DoOfExecuted();
        }
        QVERIFY(view.NoticeLabel()->isVisible());
        QCOMPARE(view.NoticeLabel()->text(), QStringLiteral("名单中没有成绩列：将均衡 性别、住宿"));
        QVERIFY(!view.MeansPane()->isVisible());
        QVERIFY(!view.SpreadPane()->isVisible());
        QVERIFY(view.CategoryPane()->isVisible());
    }
    // Both division subjects can be chosen, but the chart draws only one at a time, hence a single
    // series.
    QCOMPARE(view.CategoryChoice()->count(), 2);
    QCOMPARE(seriesOf<QBarSeries>(view.CategoryChart()).size(), 1);

    // With marks all three show, and nothing is said.
    auto marked = task();
    TFormInstEval other(marked.get(), nullptr, nullptr);
    // Shown for the same reason: on an unshown window the check that the notice is hidden would
    // pass without proving anything.
    other.show();
    divide(*marked);
    other.DoOfExecuted();
    QVERIFY(!other.NoticeLabel()->isVisible());
    for (QGroupBox *pane : {other.MeansPane(), other.CategoryPane(), other.SpreadPane()})
        QVERIFY(pane->isVisible());
}

// Checks how the axes read at a fixed window size, as the room for each label depends on the
// plot's width.
void EvaluationViewTest::twelveClassesReadOnRoundTicks()
{
    auto inst = twelveClasses();
    TFormInstEval view(inst.get(), nullptr, nullptr);
    view.resize(1280, 800);
    view.show();
    divide(*inst);
    view.DoOfExecuted();
    // The plot area is measured below, so the window must be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (QChartView *chart : {view.MeansChart(), view.CategoryChart(), view.SpreadChart()}) {
        const QString title = chart->chart()->title();
        // value(0) gives null for an empty list instead of asserting, so a missing axis is
        // reported with the chart's title.
        const auto classes = qobject_cast<QBarCategoryAxis *>(chart->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY2(classes, qPrintable(title));
        QCOMPARE(classes->count(), 12);
        // Every class label fits its share of the plot, so none is cut to "1…".
        const QFontMetricsF metrics(classes->labelsFont());
        // The width one class gets: a plot 1200 wide would leave 100 for each label.
        const double share = chart->chart()->plotArea().width() / 12;
        for (const QString &label : classes->categories())
            QVERIFY2(metrics.horizontalAdvance(label) < share, qPrintable(title + QLatin1Char(' ') + label));
        const auto values = qobject_cast<QValueAxis *>(chart->chart()->axes(Qt::Vertical).value(0));
        QVERIFY2(values, qPrintable(title));
        // n ticks enclose n - 1 gaps: 0 to 100 with 6 ticks is a step of 20.
        const double step = (values->max() - values->min()) / (values->tickCount() - 1);
        QVERIFY2(roundStep(step), qPrintable(title + QStringLiteral(" step %1").arg(step)));
        // The axis must start on a multiple of the step, which puts every tick on one: with step
        // 20, 40 passes and 45 (2.25 steps) does not.
        QVERIFY2(std::abs(values->min() / step - std::round(values->min() / step)) < 1e-9,
                 qPrintable(title + QStringLiteral(" from %1").arg(values->min())));
    }
}

// Supplies main() with the QApplication that widgets need. The .moc include follows because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(EvaluationViewTest)
#include "EvaluationViewTest.moc"
