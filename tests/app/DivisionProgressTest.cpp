// The one bar of 自动分班: a division run through the windows' call reports a single stage
// that only moves forward and is full only at the end, with or without a trip limit.
#include "app/CoreCalls.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"

#include <QTest>

using namespace fb;

namespace {

// What a progress window would be told.
struct RecordedBar final : ProgressSink {
    QList<int> totals;
    QList<int> shown;
    bool finished = false;
    int shownBeforeFinish = -1;
    void begin(const QString &, int total) override { totals << total; }
    void advance(int completed) override { shown << completed; }
    void finish() override
    {
        shownBeforeFinish = shown.isEmpty() ? -1 : shown.last();
        finished = true;
    }
};

std::unique_ptr<TInst> intake()
{
    test::TaskBuilder b;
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
};

void DivisionProgressTest::oneBarForTheWholeRun_data()
{
    QTest::addColumn<int>("tripLimit");
    QTest::newRow("极限性能模式") << -1;
    QTest::newRow("trip limit 3") << 3;
}

void DivisionProgressTest::oneBarForTheWholeRun()
{
    QFETCH(int, tripLimit);
    auto inst = intake();
    RecordedBar bar;
    CancelToken cancel;
    QVERIFY(app::ExecuteDivision(*inst, tripLimit, bar, cancel).isOk());
    QVERIFY(inst->Executed());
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
    // Full only when the run is over; the trips are seen on the way there.
    QVERIFY(bar.shownBeforeFinish == total);
    QVERIFY(bar.shown.size() >= 2 && bar.shown[bar.shown.size() - 2] < total);
    bool inTrips = false;
    for (int v : bar.shown)
        inTrips = inTrips || (v > total * 0.6 && v < total);
    QVERIFY(inTrips);
}

QTEST_MAIN(DivisionProgressTest)
#include "DivisionProgressTest.moc"
