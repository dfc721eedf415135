// The task's fingerprint under its tab: the core's value for the task as it stands, again
// after a settings dialog changed what decides the division and when the tab is shown again;
// never the value of before a change, not even while the new one is being computed.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/engine/EngineDialogs.h"
#include "app/engine/WeightsDialog.h"
#include "engine/TPC0EBook.h"
#include "model/TInst.h"
#include "publicdivision/TaskFingerprint.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

fb::publicdivision::TaskFingerprint coreFingerprint(const fb::TInst &inst)
{
    return fb::publicdivision::fingerprintTask(inst, QStringLiteral(FB_VERSION));
}

QString shownText(TInstTab *tab)
{
    return tab->findChild<QLabel *>(QStringLiteral("lbFingerprint"))->text();
}

// The shown value becomes the core's (it is computed off the window's thread): short form as
// text, full value beside it and as tooltip.
void compareShown(TInstTab *tab, const fb::TInst &inst)
{
    const auto f = coreFingerprint(inst);
    auto *shown = tab->findChild<QLabel *>(QStringLiteral("lbFingerprint"));
    auto *full = tab->findChild<QLabel *>(QStringLiteral("lbFingerprintFull"));
    QVERIFY(shown && full);
    QTRY_COMPARE(shown->text(), QStringLiteral("指纹 ") + fb::publicdivision::shortFingerprint(f.task));
    QCOMPARE(shown->toolTip(), f.taskHex());
    QCOMPARE(full->text(), f.taskHex());
    QVERIFY(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(full->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(shown->isEnabled() && full->isEnabled());  // a disabled label cannot be selected
}

// A logged-in main window with the settings dialogs, boxes answered by the recorder.
struct Window {
    AppTestEnv env;
    MessageRecorder messages;
    std::unique_ptr<AppContext> context = env.loggedInContext();
    TFormMain main{context.get()};

    Window()
    {
        installEngineDialogs(main);
        main.show();
    }
    TInstTab *open(int students, int classes, const QString &brief)
    {
        return main.OpenInstTab(buildSampleTask(context->TheInstManager(), students, classes, brief));
    }
};

} // namespace

class TaskFingerprintTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheWeightsDialog_data();
    void followsTheWeightsDialog();
    void isComputedAgainWhenTheTabIsShown();
    void neverShowsTheValueOfBeforeAChange();
};

void TaskFingerprintTabTest::followsTheWeightsDialog_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<bool>("changes");
    QTest::newRow("确定") << QStringList{QStringLiteral("btnOK")} << true;
    QTest::newRow("应用, then 取消") << QStringList{QStringLiteral("btnApply"), QStringLiteral("btnCancel")} << true;
    QTest::newRow("取消") << QStringList{QStringLiteral("btnCancel")} << false;
}

void TaskFingerprintTabTest::followsTheWeightsDialog()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, changes);
    Window w;
    TInstTab *tab = w.open(60, 3, QStringLiteral("2026级新生"));
    fb::TInst *inst = tab->Inst();
    compareShown(tab, *inst);
    const QString before = shownText(tab);

    // 优化调节: the class averages' weight raised (×2), then the buttons pressed.
    bool seen = false;
    whenShown<TFMPC0EBook>([&](TFMPC0EBook *d) {
        seen = true;
        QTest::mouseClick(d->Row(QStringLiteral("siMaverage"))->findChild<QPushButton *>(QStringLiteral("btnRaise")),
                          Qt::LeftButton);
        for (const QString &button : presses)
            QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    Q_EMIT w.main.weightsDialogRequested(inst);
    QVERIFY(seen);
    QCOMPARE(inst->PC0EBook()->Maverage(), changes ? 2.0 : 1.0);
    compareShown(tab, *inst);
    QCOMPARE(shownText(tab) != before, changes);
}

void TaskFingerprintTabTest::isComputedAgainWhenTheTabIsShown()
{
    Window w;
    TInstTab *firstTab = w.open(40, 2, QStringLiteral("甲"));
    fb::TInst *first = firstTab->Inst();
    w.open(40, 2, QStringLiteral("乙"));
    QVERIFY(!firstTab->isVisible());

    // Changed from outside any dialog while its tab is hidden: shown right when it comes back.
    fb::TPC0EBook *book = first->PC0EBook();
    QVERIFY(book->SetValues(book->WishMeet(), 3.0, book->MextremeHLSides(fb::meH), book->MextremeHLSides(fb::meL),
                            book->DivisionItem(), book->San(), true));
    w.main.Pages()->setCurrentWidget(firstTab);
    QVERIFY(firstTab->isVisible());
    compareShown(firstTab, *first);
}

void TaskFingerprintTabTest::neverShowsTheValueOfBeforeAChange()
{
    Window w;
    TInstTab *tab = w.open(320, 8, QStringLiteral("2026级新生"));
    fb::TInst *inst = tab->Inst();
    compareShown(tab, *inst);
    const QString first = shownText(tab);

    // Each change saved, then one saved again unchanged, then the first settings back: the
    // value of before is gone the moment a change is saved and the new one follows; a save
    // that changed nothing leaves the value shown as it was, without computing it again.
    fb::TPC0EBook *book = inst->PC0EBook();
    const double weights[] = {3.0, 3.0, book->Maverage()};
    QString previous = first;
    for (const double weight : weights) {
        const bool changes = weight != book->Maverage();
        QVERIFY(book->SetValues(book->WishMeet(), weight, book->MextremeHLSides(fb::meH),
                                book->MextremeHLSides(fb::meL), book->DivisionItem(), book->San(), true));
        tab->saveToStore();
        if (changes)
            QVERIFY2(shownText(tab) != previous, qPrintable(shownText(tab)));
        else
            QCOMPARE(shownText(tab), previous);
        compareShown(tab, *inst);
        QCOMPARE(shownText(tab) != previous, changes);
        previous = shownText(tab);
    }
    QCOMPARE(previous, first);
}

QTEST_MAIN(TaskFingerprintTabTest)
#include "TaskFingerprintTabTest.moc"
