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
#include <QBoxPlotSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QTest>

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
        b.student(QStringLiteral("生%1").arg(i), {QString::number(95 - 3 * i), QString::number(60 + 2 * i)},
                  {i % 2 ? QStringLiteral("女") : QStringLiteral("男")}, forced ? QStringLiteral("限定") : QString(),
                  forced ? QStringLiteral("1") : QString());
    }
    return b.build();
}

void divide(TInst &inst)
{
    RandomSource random = RandomSource::seeded(3);
    CancelToken cancel;
    QVERIFY(inst.Execute(-1, random, NullProgress::instance(), cancel).isOk());
}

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

class EvaluationViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheReportAndItsCharts();
};

void EvaluationViewTest::showsTheReportAndItsCharts()
{
    auto inst = task();
    TFormInstEval view(inst.get(), nullptr, nullptr);
    view.resize(1100, 700);
    view.show();
    auto *label = view.findChild<QLabel *>(QStringLiteral("lbEvaluation"));
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("请先执行自动分班")));
    QCOMPARE(view.AimTable()->rowCount(), 0);
    QVERIFY(view.MeansChart()->chart()->series().isEmpty());

    divide(*inst);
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
    QCOMPARE(view.AimTable()->item(0, 10)->text().section(QLatin1Char('\n'), 0, 0), report.aims.front().reasons.front().text);

    // Class means of the chosen subject as bars, with the overall mean and the band.
    QCOMPARE(view.SubjectChoice()->count(), 2);
    for (int subject : {1, 0}) {
        view.SubjectChoice()->setCurrentIndex(subject);
        QCOMPARE(seriesOf<QBarSeries>(view.MeansChart()).size(), 1);
        QCOMPARE(seriesOf<QBarSeries>(view.MeansChart()).front()->barSets().front()->count(), 3);
        QCOMPARE(seriesOf<QAreaSeries>(view.MeansChart()).size(), 1);
        QCOMPARE(seriesOf<QLineSeries>(view.MeansChart()).size(), 1);
        QVERIFY(view.MeansChart()->chart()->title().startsWith(subject == 0 ? QStringLiteral("语文") : QStringLiteral("数学")));
    }
    const QBarSet *chinese = seriesOf<QBarSeries>(view.MeansChart()).front()->barSets().front();
    QVERIFY(chinese->at(0) > chinese->at(1));  // class 1 holds the four best in 语文

    // Counts of each value of 性别 per class, and one box per class.
    QCOMPARE(view.CategoryChoice()->count(), 1);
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

    inst->TurnToUnexecuted();
    view.DoOfUnExecuted();
    QCOMPARE(view.AimTable()->rowCount(), 0);
    QVERIFY(view.MeansChart()->chart()->series().isEmpty());
}

QTEST_MAIN(EvaluationViewTest)
#include "EvaluationViewTest.moc"
