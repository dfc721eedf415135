// The one bar of 自动分班: a division run through the windows' call reports a single stage
// that only moves forward and is full only at the end, with or without a trip limit; in best
// mode its title counts the seconds of the budget down.
#include "app/CoreCalls.h"
#include "app/DivisionProgress.h"
#include "app/TProgressForm.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using namespace fb;

namespace {

// What a progress window would be told.
struct RecordedBar final : ProgressSink {
    QList<int> totals;
    QList<int> shown;
    QStringList titles;  // retitled stages
    int shownAtFirstTitle = -1;
    bool finished = false;
    int shownBeforeFinish = -1;
    void begin(const QString &, int total) override { totals << total; }
    void advance(int completed) override { shown << completed; }
    void retitle(const QString &title) override
    {
        if (titles.isEmpty())
            shownAtFirstTitle = shown.isEmpty() ? 0 : shown.last();
        titles << title;
    }
    void finish() override
    {
        shownBeforeFinish = shown.isEmpty() ? -1 : shown.last();
        finished = true;
    }
};

std::unique_ptr<TInst> intake(const EngineSettings &settings = {})
{
    test::TaskBuilder b(settings);
    b.tracks(6).subject(QStringLiteral("语文")).subject(QStringLiteral("数学")).division(QStringLiteral("性别"));
    for (int i = 0; i < 300; ++i)
        b.student(QStringLiteral("生%1").arg(i), {QString::number(40 + (i * 37) % 61), QString::number(30 + (i * 53) % 71)},
                  {i % 3 ? QStringLiteral("女") : QStringLiteral("男")});
    return b.build();
}

} // namespace

class DivisionProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneBarForTheWholeRun_data();
    void oneBarForTheWholeRun();
    void bestModeButtonStopsKeepingTheWork();
};

void DivisionProgressTest::oneBarForTheWholeRun_data()
{
    QTest::addColumn<int>("tripLimit");
    QTest::addColumn<bool>("countsDown");
    QTest::newRow("极限性能模式") << -1 << true;
    QTest::newRow("no trip limit") << 0 << false;
    QTest::newRow("trip limit 3") << 3 << false;
}

void DivisionProgressTest::oneBarForTheWholeRun()
{
    QFETCH(int, tripLimit);
    QFETCH(bool, countsDown);
    EngineSettings settings;
    settings.BestSeconds = 2.0;
    auto inst = intake(settings);
    RecordedBar bar;
    CancelToken cancel;
    QString summary;
    QVERIFY(app::ExecuteDivision(*inst, tripLimit, bar, cancel, nullptr, &summary).isOk());
    QVERIFY(inst->Executed());
    QCOMPARE(!summary.isEmpty(), countsDown);
    // The countdown: whole seconds of the budget, falling (the planned work may end before
    // the budget does); the default run before it took only the start of the bar.
    QCOMPARE(!bar.titles.isEmpty(), countsDown);
    int previous = INT_MAX;
    for (const QString &title : bar.titles) {
        QVERIFY2(title.startsWith(QStringLiteral("极限模式：")), qPrintable(title));
        const int left = app::DivisionProgress::countdownTitle(0) == title ? 0 : title.section(QLatin1Char(' '), -2, -2).toInt();
        QVERIFY2(title == app::DivisionProgress::countdownTitle(left), qPrintable(title));
        QVERIFY2(left < previous && left <= 2, qPrintable(bar.titles.join(QLatin1Char('|'))));
        previous = left;
    }
    if (countsDown)
        QVERIFY(bar.shownAtFirstTitle <= 0.1 * app::DivisionProgress::kParts);
    // Begun once (a first call without figures may name the run).
    QList<int> withFigures;
    for (int total : bar.totals)
        if (total > 0)
            withFigures << total;
    QCOMPARE(withFigures.size(), 1);
    const int total = withFigures.first();
    QVERIFY(bar.finished);
    QVERIFY(!bar.shown.isEmpty());
    for (qsizetype i = 1; i < bar.shown.size(); ++i)
        QVERIFY2(bar.shown[i] >= bar.shown[i - 1], qPrintable(QStringLiteral("%1 after %2").arg(bar.shown[i]).arg(bar.shown[i - 1])));
    // Full only when the run is over; the trips (in best mode the best phase after the
    // squeezed default run) are seen on the way there.
    QVERIFY(bar.shownBeforeFinish == total);
    QVERIFY(bar.shown.size() >= 2 && bar.shown[bar.shown.size() - 2] < total);
    const double lastStageFrom = countsDown ? 0.1 : 0.6;
    bool inLastStage = false;
    for (int v : bar.shown)
        inLastStage = inLastStage || (v > total * lastStageFrom && v < total);
    QVERIFY(inLastStage);
}

void DivisionProgressTest::bestModeButtonStopsKeepingTheWork()
{
    for (const bool keeps : {false, true}) {
        app::TProgressForm form;
        form.SetStopKeepsWork(keeps);
        QCOMPARE(form.CancelButton()->text(), keeps ? QStringLiteral("停止") : QStringLiteral("取消"));
        QSignalSpy asked(&form, &app::TProgressForm::cancelRequested);
        form.CancelButton()->click();
        QCOMPARE(asked.count(), 1);
        QVERIFY2(form.Title().startsWith(keeps ? QStringLiteral("正在停止") : QStringLiteral("正在取消")),
                 qPrintable(form.Title()));
    }
}

QTEST_MAIN(DivisionProgressTest)
#include "DivisionProgressTest.moc"
