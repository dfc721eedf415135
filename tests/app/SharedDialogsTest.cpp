// The progress window, the background runner and the small shared dialogs, driven as a
// user would: typing, clicking, cancelling.
#include "AppTestSupport.h"

#include "app/BackgroundWork.h"
#include "app/TFMMessage.h"
#include "app/TProgressForm.h"
#include "app/TStringForm.h"
#include "app/TStringsForm.h"
#include "app/TTextForm.h"
#include "common/Result.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

using namespace fb::app;
using namespace fb::app::test;

// The modal calls under test block until their window closes. A whenShown hook is therefore
// registered before such a call and works the window from inside it; registered afterwards, it
// would come too late and the call would hang.
class SharedDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void askStringOkFollowsEmptiness_data();
    void askStringOkFollowsEmptiness();
    void askStringReturnsTypedTextOrKeepsItOnCancel();
    void askTextWithoutCancelShowsOnlyOk();
    void askTextReturnsLines();
    void stringsListShowsLinesUnderTopic();
    void messageWindowShowsText();
    void messageHookAnswersAndFallsBackToEscape();
    void progressFormFigures();
    void progressTimerWraps();
    void backgroundWorkRunsOffUiThreadAndReportsProgress();
    void backgroundWorkCancelStopsWork();
    void backgroundWorkRethrowsAndAllowsNextRun();
    void backgroundWorkRefusesSecondRun();
};

// okAtStart describes the untouched dialog. It is false just where the prefill is empty and
// emptiness is not allowed; the prefill "3,4,6" makes OK available although allowEmpty is false.
void SharedDialogsTest::askStringOkFollowsEmptiness_data()
{
    QTest::addColumn<QString>("prefill");
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<bool>("okAtStart");
    QTest::newRow("empty, not allowed") << QString() << false << false;
    QTest::newRow("empty, allowed") << QString() << true << true;
    QTest::newRow("prefilled, not allowed") << QStringLiteral("3,4,6") << false << true;
}

void SharedDialogsTest::askStringOkFollowsEmptiness()
{
    QFETCH(QString, prefill);
    QFETCH(bool, allowEmpty);
    QFETCH(bool, okAtStart);
    TStringForm form(QStringLiteral("请输入"), prefill, allowEmpty, QChar());
    QCOMPARE(form.OkButton()->isEnabled(), okAtStart);
    // Once the field is cleared the prefill no longer matters, so the expected state is allowEmpty
    // itself: the "3,4,6" row goes from enabled to disabled here.
    form.Edit()->clear();
    QCOMPARE(form.OkButton()->isEnabled(), allowEmpty);
    QTest::keyClicks(form.Edit(), QStringLiteral("8"));
    QVERIFY(form.OkButton()->isEnabled());
}

void SharedDialogsTest::askStringReturnsTypedTextOrKeepsItOnCancel()
{
    QString text = QStringLiteral("old");
    whenShown<TStringForm>([](TStringForm *f) {
        QCOMPARE(f->Edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(f->windowTitle(), QStringLiteral("请输入新密码"));
        // The old text is selected so that typing replaces it; the result compared below has no
        // trace of "old".
        f->Edit()->selectAll();
        typeText(f->Edit(), QStringLiteral("秘密1"));
        QTest::mouseClick(f->OkButton(), Qt::LeftButton);
    });
    QVERIFY(AskString(nullptr, QStringLiteral("请输入新密码"), text, true, QLatin1Char('*')));
    QCOMPARE(text, QStringLiteral("秘密1"));

    // This call starts from the text the first one left. The typed "x" must be dropped by Cancel,
    // so the variable still reads "秘密1".
    whenShown<TStringForm>([](TStringForm *f) {
        QTest::keyClicks(f->Edit(), QStringLiteral("x"));
        QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!AskString(nullptr, QStringLiteral("t"), text, false));
    QCOMPARE(text, QStringLiteral("秘密1"));
}

void SharedDialogsTest::askTextWithoutCancelShowsOnlyOk()
{
    TTextForm withCancel(QStringLiteral("留言"), {}, true);
    TTextForm without(QStringLiteral("留言"), {}, false);
    // A child of a hidden window reports isVisible() as false. Without showing both forms first,
    // the check for the absent cancel button would pass without proving anything.
    withCancel.show();
    without.show();
    QVERIFY(withCancel.CancelButton()->isVisible());
    QVERIFY(!without.CancelButton()->isVisible());
    QVERIFY(without.OkButton()->isVisible());
    // Escape cannot dismiss a dialog that offers no cancel.
    QTest::keyClick(&without, Qt::Key_Escape);
    QVERIFY(without.isVisible());
}

void SharedDialogsTest::askTextReturnsLines()
{
    // The same list is input and output: it goes in with one line and comes back with two, because
    // appendPlainText starts a new paragraph.
    QStringList lines{QStringLiteral("第一行")};
    whenShown<TTextForm>([](TTextForm *f) {
        QCOMPARE(f->Memo()->toPlainText(), QStringLiteral("第一行"));
        QVERIFY(f->Memo()->hasFocus() || QApplication::focusWidget() == f->Memo());
        f->Memo()->appendPlainText(QStringLiteral("第二行"));
        QTest::mouseClick(f->OkButton(), Qt::LeftButton);
    });
    QVERIFY(AskText(nullptr, QStringLiteral("您有任何建议"), lines, true));
    QCOMPARE(lines, (QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")}));
}

void SharedDialogsTest::stringsListShowsLinesUnderTopic()
{
    const QStringList lines{QStringLiteral("第3行: 预设班级错误"), QStringLiteral("第9行: 姓名为空")};
    // The comparisons sit inside the hook, so a window that did not appear would skip them
    // silently. This flag turns that case into a failure.
    bool seen = false;
    whenShown<TStringsForm>([&](TStringsForm *f) {
        seen = true;
        QCOMPARE(f->Topic(), QStringLiteral("请检查以下信息："));
        QCOMPARE(f->Lines(), lines);
        f->close();
    });
    ShowStringsList(nullptr, QStringLiteral("请检查以下信息："), lines);
    QVERIFY(seen);
}

void SharedDialogsTest::messageWindowShowsText()
{
    bool seen = false;
    whenShown<TFMMessage>([&](TFMMessage *m) {
        seen = true;
        QCOMPARE(m->Text(), QStringLiteral("欢迎使用"));
        // The button is found by its object name; if that name changes, findChild returns null and
        // there is nothing to click.
        QTest::mouseClick(m->findChild<QPushButton *>(QStringLiteral("BtnOK")), Qt::LeftButton);
    });
    ShowMessageWindow(nullptr, QStringLiteral("欢迎使用"));
    QVERIFY(seen);
}

void SharedDialogsTest::messageHookAnswersAndFallsBackToEscape()
{
    MessageRecorder recorder;
    recorder.answerNext(MessageBox::No);
    QCOMPARE(MessageBox::question(nullptr, QStringLiteral("确定要退出程序吗？！")), MessageBox::No);
    // An answer the box does not offer counts as its escape button.
    recorder.answerNext(MessageBox::Yes);
    QCOMPARE(MessageBox::question(nullptr, QStringLiteral("q"), MessageBox::Ok | MessageBox::Cancel),
             MessageBox::Cancel);
    // No answer is queued for this box, yet it is recorded like the two questions before it, which
    // gives three entries in the order shown.
    MessageBox::warning(nullptr, QStringLiteral("验证失败！"));
    QCOMPARE(recorder.shown().size(), 3);
    // The first question passed no title, so this is the default one.
    QCOMPARE(recorder.shown()[0].title, QStringLiteral("提示"));
    QCOMPARE(recorder.shown()[2].icon, MessageBox::Warning);
    QCOMPARE(recorder.shown()[2].text, QStringLiteral("验证失败！"));
}

void SharedDialogsTest::progressFormFigures()
{
    TProgressForm form;
    // Constructing a form is enough to make it the one TheProgressForm() returns.
    QCOMPARE(TProgressForm::TheProgressForm(), &form);
    QCOMPARE(form.Title(), QStringLiteral("进行状态"));
    QCOMPARE(form.ProTotalParts(), 100);
    form.SetProTotalParts(8);
    form.IncreasePartsCompleted(2);
    // Parts and percent are two views of one state: 2 of 8 parts is 25 percent, and setting 50
    // percent gives 4 parts.
    QCOMPARE(form.ProPercent(), 25.0);
    form.SetProPercent(50);
    QCOMPARE(form.ProPartsComplete(), 4);
    // 4 + 100 would pass the total, so the count stops at 8. The bar counts parts, not percent,
    // and therefore also shows 8.
    form.IncreasePartsCompleted(100);
    QCOMPARE(form.ProPartsComplete(), 8);
    auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    QCOMPARE(bar->value(), 8);
    // A total of zero must give 0 percent instead of a division by zero. A QProgressBar whose
    // minimum and maximum are both 0 shows a busy indicator.
    form.SetProTotalParts(0);
    QCOMPARE(form.ProPercent(), 0.0);
    QCOMPARE(bar->maximum(), 0);
}

void SharedDialogsTest::progressTimerWraps()
{
    TProgressForm form;
    form.SetProTotalParts(3);
    form.SetTimerEnabled(true);
    QList<int> seen;
    // The comma expression takes a new sample on every retry, so repeated values are expected. The
    // wrap is proved by a 0 seen after the first 3: in 0, 1, 2, 3, 0 the first 3 is at index 3 and
    // the last 0 at index 4.
    QTRY_VERIFY_WITH_TIMEOUT((seen << form.ProPartsComplete(), seen.contains(0) && seen.contains(3) &&
                              seen.indexOf(3) < seen.lastIndexOf(0)), 3000);
    form.SetTimerEnabled(false);
}

void SharedDialogsTest::backgroundWorkRunsOffUiThreadAndReportsProgress()
{
    QThread *uiThread = QThread::currentThread();
    int timerTicks = 0;
    // This timer fires only while the UI thread handles events. The work sleeps at least 20 x 10
    // ms, enough for about 40 ticks; asking for more than 5 leaves room for a slow machine.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++timerTicks; });
    ticker.start(5);

    QList<int> barValues;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        // The form exists only during the run, so the pointer may be null when the timer fires.
        if (TProgressForm *f = TProgressForm::TheProgressForm())
            barValues << f->ProPartsComplete();
    });
    watcher.start(5);

    // Starts as true so that the later check proves the call wrote false.
    bool cancelled = true;
    const int result = runWithProgress<int>(nullptr, QStringLiteral("正在自动分班,请稍候..."),
        [&](fb::ProgressSink &progress, const fb::CancelToken &) {
            // A work function called on the UI thread returns -1 and fails the comparison with 42.
            if (QThread::currentThread() == uiThread)
                return -1;
            progress.begin(QString(), 20);
            for (int i = 1; i <= 20; ++i) {
                QThread::msleep(10);
                progress.advance(i);
            }
            return 42;
        }, &cancelled);
    QCOMPARE(result, 42);
    QVERIFY(!cancelled);
    QVERIFY2(timerTicks > 5, "the UI thread kept handling events during the work");
    QVERIFY(!barValues.isEmpty());
    // Equal neighbours are fine, since the timer can sample one step twice; a bar that moved
    // backwards is not.
    QVERIFY(std::is_sorted(barValues.begin(), barValues.end()));
    QCOMPARE(TProgressForm::TheProgressForm(), nullptr);
    QVERIFY(!isBackgroundWorkRunning());
}

void SharedDialogsTest::backgroundWorkCancelStopsWork()
{
    whenShown<TProgressForm>([](TProgressForm *f) {
        QCOMPARE(f->Title(), QStringLiteral("正在导出分班结果..."));
        QVERIFY(f->windowModality() == Qt::ApplicationModal);
        QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
    });
    bool cancelled = false;
    int steps = 0;
    const fb::Status status = runWithProgress<fb::Status>(nullptr, QStringLiteral("正在导出分班结果..."),
        [&](fb::ProgressSink &, const fb::CancelToken &cancel) {
            // The step limit keeps a lost cancel from hanging the test: 100000 steps of at least 1
            // ms end after some 100 seconds, and the last check then fails.
            while (!cancel.isCancelled() && steps < 100000) {
                ++steps;
                QThread::msleep(1);
            }
            return cancel.isCancelled() ? fb::Status::error(QStringLiteral("已取消")) : fb::Status::ok();
        }, &cancelled);
    // The flag and the returned status are separate results, and a cancelled run has to deliver
    // both.
    QVERIFY(cancelled);
    QVERIFY(!status.isOk());
    QVERIFY(steps < 100000);
}

void SharedDialogsTest::backgroundWorkRethrowsAndAllowsNextRun()
{
    bool thrown = false;
    try {
        // The exception is thrown inside the work and must reach the caller with its type and
        // message intact.
        runWithProgressVoid(nullptr, QStringLiteral("t"), [](fb::ProgressSink &, const fb::CancelToken &) {
            throw fb::FbError(QStringLiteral("TInst.Execute"));
        });
    } catch (const fb::FbError &e) {
        thrown = e.message() == QStringLiteral("TInst.Execute");
    }
    QVERIFY(thrown);
    QVERIFY(!isBackgroundWorkRunning());
    // A run that ended by an exception must not leave the runner marked as busy; this second run
    // gets through and returns 7.
    QCOMPARE(runWithProgress<int>(nullptr, QStringLiteral("t"),
                                  [](fb::ProgressSink &, const fb::CancelToken &) { return 7; }),
             7);
}

void SharedDialogsTest::backgroundWorkRefusesSecondRun()
{
    bool refused = false;
    runWithProgressVoid(nullptr, QStringLiteral("outer"), [&](fb::ProgressSink &, const fb::CancelToken &) {
        // The inner run is started from the UI thread while the outer work waits. The blocking
        // connection keeps the outer run alive until the attempt is over, and it needs two
        // different threads, or it would deadlock.
        QMetaObject::invokeMethod(qApp, [&] {
            // The refusal is caught here because an exception must not travel through Qt's event
            // handling.
            try {
                runWithProgressVoid(nullptr, QStringLiteral("inner"),
                                    [](fb::ProgressSink &, const fb::CancelToken &) {});
            } catch (const fb::FbError &) {
                refused = true;
            }
        }, Qt::BlockingQueuedConnection);
    });
    QVERIFY(refused);
}

QTEST_MAIN(SharedDialogsTest)
#include "SharedDialogsTest.moc"
