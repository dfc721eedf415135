// The engine settings dialogs and the manual exchange of a settled student, driven as a user
// would: from the main window's buttons and menu, through the dialogs' own buttons, with
// message boxes answered by the recorder.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/engine/EngineDialogs.h"
#include "app/engine/JusDialogs.h"
#include "app/engine/MexparaDialogs.h"
#include "app/engine/SansDialogs.h"
#include "app/engine/SettledExchangeDialog.h"
#include "app/engine/UserSettingMEXDialog.h"
#include "app/engine/WeightsDialog.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TMSubject.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

using namespace fb;
using namespace fb::app;
using namespace fb::app::test;

namespace {

// Runs `action` on the visible top-level dialog of that object name once it shows (a nested
// dialog is found by its name, not as the first visible one); a dialog still open afterwards
// is cancelled, so a failed check cannot leave a modal loop running.
void whenNamedDialog(const QString &objectName, std::function<void(QDialog *)> action, bool *seen = nullptr)
{
    // The 10 seconds start here, when the watcher is armed, not when the caller clicks. A dialog
    // that shows later than that is missed.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    // The timer has no parent. It deletes itself in both ways out, after serving a dialog or after
    // the deadline, so the caller holds no handle to it.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Call this before the click that opens the dialog: a modal dialog blocks that click in its
    // own event loop, and it is this timer firing inside that loop that drives it. The lambda runs
    // after the function has returned, so it captures by value. Whatever `seen` and `action` refer
    // to must outlive the wait.
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, objectName, action, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(w);
            if (d && d->isVisible() && d->objectName() == objectName) {
                // Stopped before the action runs, because an action may open further dialogs whose
                // event loops would fire this timer again and start the same action twice. One
                // call therefore serves one dialog.
                timer->stop();
                timer->deleteLater();
                if (seen)
                    *seen = true;
                // A failing QVERIFY inside the action returns from the action alone, so control
                // still comes back here and the dialog gets closed.
                action(d);
                if (d->isVisible())
                    d->reject();
                // Leaves the loop at once: the action may have destroyed widgets that the list
                // fetched above still points to.
                return;
            }
        }
        // Expiry reports nothing by itself. `seen` stays false, and the caller's QTRY_VERIFY(seen)
        // turns that into a failure.
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Presses a button found by object name anywhere below `parent`. The click is delivered
// synchronously, so when the button opens a modal dialog this returns after that dialog has
// closed. If the button is missing the test is marked failed, but only this helper returns and the
// caller goes on.
void click(QWidget *parent, const char *buttonName)
{
    auto *button = parent->findChild<QPushButton *>(QString::fromUtf8(buttonName));
    QVERIFY2(button, buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A user clicks a check box on its box or its text (its widget may be wider).
void toggle(QCheckBox *box)
{
    // Without a position QTest clicks the centre of the widget, which in a wide check box can lie
    // to the right of its text and do nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Texts of one column of the top-level rows, in shown order. In the segment lists column 0 holds
// the interval and column 1 the title.
QStringList column(const QTreeWidget *list, int c)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out << list->topLevelItem(r)->text(c);
    return out;
}

QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

// Titles in the order of the collection, so that they compare directly with column 1 of a dialog's
// list and with the summary's columns.
QStringList titlesOf(const TMexparas &mexparas)
{
    QStringList out;
    for (const auto &m : mexparas)
        out << m->Title();
    return out;
}

// The summary's segment columns of one side of the total, by title.
QStringList summarySegmentTitles(const TFormInstRet &ret, const QString &direction)
{
    // Column titles are paths joined by '|': for the direction 高分方向 a column "高分方向|前40人" yields
    // "前40人". The separator is part of the prefix test, so a longer word beginning with the
    // direction does not match.
    QStringList out;
    for (const auto &c : ret.Table()->columns())
        if (c.title.startsWith(direction + QLatin1Char('|')))
            out << c.title.section(QLatin1Char('|'), 1);
    return out;
}

// A logged-in main window with the engine dialogs installed.
struct World {
    // Logs in first, then builds the window on that context. The dialogs are installed before the
    // window is shown and the after-login step runs.
    World() : context(env.loggedInContext()), main(context.get())
    {
        installEngineDialogs(main);
        main.show();
        main.DoAfterUserLogin();
    }

    // The sample intake in `classes` classes (total 总分 with automatic segments), in a tab.
    TInst *openSample(int classes)
    {
        // A failed import ends the whole test program: QVERIFY cannot be used in a function that
        // returns a value, and no test could go on without the task.
        QString error;
        TInst *inst = importSampleIntake(context->TheInstManager(), classes, &error);
        if (!inst)
            qFatal("sample: %s", qUtf8Printable(error));
        // The tool buttons the tests press work on the task in the open tab, so importing alone
        // would not be enough.
        main.OpenInstTab(inst);
        return inst;
    }

    // The order of these members matters. The context is made from the environment and the window
    // from the context, and destruction runs backwards: the window goes first, while the
    // recorders, the context and the environment still exist.
    AppTestEnv env;
    std::unique_ptr<AppContext> context;
    MessageRecorder messages;
    OpenRecorder opened;
    TFormMain main;
};

} // namespace

// Drives the dialogs in two ways. Tests with a World go through the main window and catch each
// dialog with whenNamedDialog, which also covers the way from button to task. The others build a
// small task and the dialog directly, to check its input rules. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Every test builds its own
// tasks, so none depends on another having run.
class EngineDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsOpenTheirDialogs_data();
    void commandsOpenTheirDialogs();
    void segmentDefinition_data();
    void segmentDefinition();
    void decimalTitleNeedsTypedName();
    void rankBoundsShowAsPlaces();
    void countListDivideEditApply();
    void countListCancelDropsChanges();
    void extraStrongModeSwitches();
    void sideWithoutStudentsIsNotSegmented();
    void studentChooser_data();
    void studentChooser();
    void groupMembersAndGroups();
    void keepTogetherGroups();
    void homonymGroups();
    void weights();
    void spreadAimSavedWithTheAccount();
    void userDefaultsSaved_data();
    void userDefaultsSaved();
    void userDefaultsSaveFailure();
    void reassignmentRefusals();
    void reassignmentExchanges();
};

// --- Wiring ---------------------------------------------------------------------------------

void EngineDialogsTest::commandsOpenTheirDialogs_data()
{
    // `command` is the object name of a tool button or menu action, `dialog` the object name the
    // watcher waits for. The caption is compared separately, because two dialogs can share one.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("byTargetValue");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    // The same two buttons open a different dialog depending on the task's PVS: TFM计数Mexparas by
    // count, TFM拟值Mexparas by target value. The captions are equal, so the object name is what
    // tells them apart.
    QTest::newRow("高分均衡, by count") << "btnMEHParas" << false << "TFM计数Mexparas" << "高分方向均衡";
    QTest::newRow("低分均衡, by count") << "btnMELParas" << false << "TFM计数Mexparas" << "低分方向均衡";
    QTest::newRow("高分均衡, by target value") << "btnMEHParas" << true << "TFM拟值Mexparas" << "高分方向均衡";
    QTest::newRow("低分均衡, by target value") << "btnMELParas" << true << "TFM拟值Mexparas" << "低分方向均衡";
    QTest::newRow("互斥分散") << "BtnSans" << false << "TFMSans" << "互斥分散组";
    QTest::newRow("同班组") << "BtnJus" << false << "TFMJus" << "同班组";
    QTest::newRow("优化调节") << "RzToolButton3" << false << "TFMPC0EBook" << "优化调节";
    QTest::newRow("menu 高低分均衡") << "miMEX" << false << "TFMUserSettingMEX" << "系统设置-高低分均衡";
}

void EngineDialogsTest::commandsOpenTheirDialogs()
{
    QFETCH(QString, command);
    QFETCH(bool, byTargetValue);
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    World w;
    TInst *inst = w.openSample(8);
    // Set after the tab is open, so the button has to look at the task's current PVS when it is
    // clicked.
    if (byTargetValue)
        inst->SetPVS(pvs拟值);
    bool seen = false;
    QString shownCaption;
    // The action only notes the caption; the dialog is still open when it returns, so the watcher
    // cancels it and the task stays unchanged.
    whenNamedDialog(dialog, [&](QDialog *d) { shownCaption = d->windowTitle(); }, &seen);
    if (command == QStringLiteral("miMEX")) {
        QAction *action = w.main.MenuAction(command);
        // Triggering a disabled action does nothing, so without this check the failure would show
        // up only as a dialog that did not appear.
        QVERIFY(action->isEnabled());
        action->trigger();
    } else {
        clickTool(w.main, command.toUtf8().constData());
    }
    // Keeps processing events for a while, in case the dialog shows after the click has returned.
    QTRY_VERIFY(seen);
    QCOMPARE(shownCaption, caption);
    QVERIFY(w.messages.shown().isEmpty());
}

// --- One segment --------------------------------------------------------------------------

void EngineDialogsTest::segmentDefinition_data()
{
    // An empty `refusal` means the input is accepted, and only then is `title` compared. A refused
    // row must show exactly the given message and leave the plan as it was.
    QTest::addColumn<bool>("byRank");
    QTest::addColumn<bool>("high");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("leftIncluded");
    QTest::addColumn<QString>("typedTitle");  // empty: automatic naming
    QTest::addColumn<QString>("refusal");     // empty: accepted
    QTest::addColumn<QString>("title");

    // The refusal for missing bounds ends with the names of the missing ones, joined by a comma,
    // so both missing bounds come in a single message.
    const QString bounds = QStringLiteral("请正确填写段落边界:");
    const QString highOrder = QStringLiteral("高分方向段落须保证左边界优于右边界!");
    const QString lowOrder = QStringLiteral("低分方向段落须保证左边界逊于右边界!");
    const QString naming = QStringLiteral("请正确填写段落命名!");
    // The generated title writes the bounds as typed, and its brackets show whether each bound
    // belongs to the segment: "[95-90]" includes 95, while "(95-90]" in the next row starts just
    // below it.
    QTest::newRow("mark, high") << false << true << "95" << "90" << true << "" << "" << "[95-90]";
    QTest::newRow("mark, high, left open") << false << true << "95" << "90" << false << "" << "" << "(95-90]";
    QTest::newRow("mark, high, wrong order") << false << true << "90" << "95" << true << "" << highOrder << "";
    // The order is strict: on the high side the left bound must be better than the right one, and
    // 90 against 90 is refused like 90 against 95.
    QTest::newRow("mark, high, equal bounds") << false << true << "90" << "90" << true << "" << highOrder << "";
    // On the low side the order turns round: the left bound is the weaker one, so 40 to 50 is
    // right and 50 to 40 is refused.
    QTest::newRow("mark, low") << false << false << "40" << "50" << true << "" << "" << "[40-50]";
    QTest::newRow("mark, low, wrong order") << false << false << "50" << "40" << true << "" << lowOrder << "";
    QTest::newRow("no left bound") << false << true << "" << "90" << true << "" << bounds + "左边界" << "";
    QTest::newRow("no right bound") << false << true << "95" << "" << true << "" << bounds + "右边界" << "";
    QTest::newRow("no bounds") << false << true << "" << "" << true << "" << bounds + "左边界,右边界" << "";
    // An invalid entry is emptied and not reported as such, so the user gets the same message as
    // for a bound left blank. The next row does the same with words.
    QTest::newRow("negative mark cleared") << false << true << "-5" << "90" << true << "" << bounds + "左边界" << "";
    QTest::newRow("words cleared") << false << true << "九十五" << "90" << true << "" << bounds + "左边界" << "";
    // A mark of 95.5 is a valid bound, but the title generated from it would contain a decimal
    // point, which a title may not. The next row has the same bounds and passes because the title
    // is typed.
    QTest::newRow("decimal in generated title") << false << true << "95.5" << "90" << true << "" << naming << "";
    QTest::newRow("typed title") << false << true << "95.5" << "90" << true << "高分段A" << "" << "高分段A";
    QTest::newRow("typed title with a blank") << false << true << "95" << "90" << true << "top 10" << naming << "";
    // This title is already in the plan, put there by the test before the dialog opens. Titles
    // must be unique within a plan.
    QTest::newRow("typed title taken") << false << true << "95" << "90" << true << "前40人" << naming << "";
    QTest::newRow("rank, high") << true << true << "1" << "20" << true << "" << "" << "[顺数第1-20名]";
    QTest::newRow("rank, high, wrong order") << true << true << "20" << "1" << true << "" << highOrder << "";
    // Ranks on the low side count from the bottom, so 1 is the weakest student. Left 1 and right
    // 20 therefore keep the rule that the left bound is the weaker one, though the numbers read
    // the same as on the high side.
    QTest::newRow("rank, low") << true << false << "1" << "20" << true << "" << "" << "[倒数第1-20名]";
    QTest::newRow("rank, low, wrong order") << true << false << "20" << "1" << true << "" << lowOrder << "";
    // Ranks are whole numbers starting at 1, so 0 and 1.5 are both emptied and then reported as a
    // missing left bound.
    QTest::newRow("rank 0 on the left cleared") << true << true << "0" << "20" << true << "" << bounds + "左边界" << "";
    QTest::newRow("rank with decimals cleared") << true << true << "1.5" << "20" << true << "" << bounds + "左边界" << "";
}

void EngineDialogsTest::segmentDefinition()
{
    QFETCH(bool, byRank);
    QFETCH(bool, high);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, leftIncluded);
    QFETCH(QString, typedTitle);
    QFETCH(QString, refusal);
    QFETCH(QString, title);
    MessageRecorder messages;
    TInstManager manager;
    EngineSettings settings;
    // The style belongs to the settings the task is made with. It decides whether the dialog reads
    // the typed bounds as ranks or as marks.
    settings.PBStyle = byRank ? pbs名次 : pbs分值;
    TInst *inst = buildSampleTask(manager, 40, 4, QStringLiteral("t"), settings);
    TMexparasPlan plan(inst, inst->MSubjects()->at(0), high ? meH : meL);
    // One item is in the plan beforehand. It occupies a title for the duplicate row and fixes the
    // counts checked below: 2 after an accepted segment, 1 after a refusal.
    TMexparaInfo taken;
    taken.Title = QStringLiteral("前40人");
    plan.AddItem(taken);

    // Without a target item the dialog defines a new segment and adds it to the plan when it is
    // accepted.
    TFMMexpara dialog(plan, nullptr);
    dialog.show();
    typeText(dialog.LeftBoundEdit(), left);
    typeText(dialog.RightBoundEdit(), right);
    // The bound counts as included when the dialog opens, so the box is clicked just for the rows
    // that want it open.
    if (!leftIncluded)
        toggle(dialog.LeftCheck());
    if (!typedTitle.isEmpty()) {
        // Automatic naming is on at first and locks the title edit. Switching it off unlocks the
        // edit, which may already hold the generated title and is cleared so that the typed text
        // is not appended to it.
        toggle(dialog.TitleNativeCheck());
        QVERIFY(dialog.TitleEdit()->isEnabled());
        dialog.TitleEdit()->clear();
        typeText(dialog.TitleEdit(), typedTitle);
    }
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    if (refusal.isEmpty()) {
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(plan.Count(), 2);
        // Compares pointers: AddedItem is the item held by the plan, not a separate copy.
        QVERIFY(dialog.AddedItem() == plan.Item(1));
        QCOMPARE(dialog.AddedItem()->Title, title);
        QCOMPARE(dialog.AddedItem()->TitleIsNative, typedTitle.isEmpty());
        QCOMPARE(dialog.AddedItem()->Interval.LeftIncluded, leftIncluded);
    } else {
        // Comparing the whole list also checks that a refusal shows one message and no more.
        QCOMPARE(messages.texts(), QStringList{refusal});
        QCOMPARE(messages.shown().first().title, QStringLiteral("提示"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(plan.Count(), 1);
    }
}

void EngineDialogsTest::decimalTitleNeedsTypedName()
{
    // An existing segment edited: the refused generated title, then a typed one.
    MessageRecorder messages;
    TInstManager manager;
    EngineSettings settings;
    settings.PBStyle = pbs分值;
    TInst *inst = buildSampleTask(manager, 40, 4, QStringLiteral("t"), settings);
    TMexparasPlan plan(inst, inst->MSubjects()->at(0), meL);
    // The item is prepared as automatic naming would leave it: the title comes from the interval,
    // here "[45-50]" on the low side.
    TMexparaInfo info;
    info.TitleIsNative = true;
    info.Interval = TMPInterval::ByMark(45, true, 50, true);
    info.Title = info.CalcNativeTitle(meL, pbs分值);
    TMexparaInfo *target = plan.AddItem(info);

    // With a target the dialog edits that item in place and adds nothing to the plan.
    TFMMexpara dialog(plan, target);
    dialog.show();
    // The bounds are taken when an edit loses the focus, and focus changes take effect only in the
    // active window. The test therefore waits for activation before it types.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.LeftBoundEdit()->text(), QStringLiteral("45"));
    QCOMPARE(dialog.TitleEdit()->text(), QStringLiteral("[45-50]"));
    QVERIFY(!dialog.TitleEdit()->isEnabled());
    dialog.RightBoundEdit()->setFocus();
    dialog.RightBoundEdit()->clear();
    typeText(dialog.RightBoundEdit(), QStringLiteral("50.5"));
    toggle(dialog.RightCheck());  // leaves the edit: the bound is taken, the title follows
    QCOMPARE(dialog.TitleEdit()->text(), QStringLiteral("[45-50.5)"));
    // The bound 50.5 has been accepted into the dialog, yet its generated title is refused, so OK
    // neither closes the dialog nor touches the item.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请正确填写段落命名!")});
    QCOMPARE(target->Interval.RightMark, 50.0);  // nothing copied back yet

    toggle(dialog.TitleNativeCheck());
    dialog.TitleEdit()->clear();
    typeText(dialog.TitleEdit(), QStringLiteral("低分段"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The accepted edit lands in the existing item: the typed title, the new bound and its open
    // end. No item is reported as added and the count stays 1.
    QCOMPARE(target->Title, QStringLiteral("低分段"));
    QCOMPARE(target->Interval.RightMark, 50.5);
    QVERIFY(!target->Interval.RightIncluded);
    QVERIFY(!dialog.AddedItem());
    QCOMPARE(plan.Count(), 1);
}

void EngineDialogsTest::rankBoundsShowAsPlaces()
{
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 40, 4);  // by rank
    TMexparasPlan plan(inst, inst->MSubjects()->at(1), meL);
    TFMMexpara dialog(plan, nullptr);
    dialog.show();
    // As with any check on losing the focus, the window has to be active first.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // One label names the style the task uses, the other states the order rule for this side.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lbPBS"))->text(),
             QStringLiteral("当前任务所使用段落界定依据:'名次',如需采用'分值'可在系统选项设置"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lb"))->text(),
             QStringLiteral("注意：低分段落定义时须确保左边界逊于右边界!"));
    // Moving the focus away is what makes the dialog read the entry: "5" becomes "倒数第5名", counted
    // from the bottom because the plan is for the low side.
    dialog.LeftBoundEdit()->setFocus();
    typeText(dialog.LeftBoundEdit(), QStringLiteral("5"));
    dialog.RightBoundEdit()->setFocus();
    QTRY_COMPARE(dialog.LeftBoundEdit()->text(), QStringLiteral("倒数第5名"));
    QCOMPARE(dialog.TitleEdit()->text(), QString());  // the right bound is still empty
    typeText(dialog.RightBoundEdit(), QStringLiteral("x"));
    dialog.LeftBoundEdit()->setFocus();
    QTRY_COMPARE(dialog.LeftBoundEdit()->text(), QStringLiteral("5"));  // bare while edited
    QCOMPARE(dialog.RightBoundEdit()->text(), QString());               // not a rank: cleared
    // The refused "x" left the edit empty, so the new number can be typed without clearing it
    // first.
    dialog.RightBoundEdit()->setFocus();
    typeText(dialog.RightBoundEdit(), QStringLiteral("12"));
    dialog.LeftBoundEdit()->setFocus();
    QTRY_COMPARE(dialog.RightBoundEdit()->text(), QStringLiteral("倒数第12名"));
    // With both bounds valid the title appears by itself, built from the two numbers and not from
    // the decorated texts of the edits.
    QCOMPARE(dialog.TitleEdit()->text(), QStringLiteral("[倒数第5-12名]"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(plan.Count(), 1);
    // The plan receives plain numbers. The wording around them exists only in the edits.
    QCOMPARE(plan.Item(0)->Interval.LeftOrder, 5);
    QCOMPARE(plan.Item(0)->Interval.RightOrder, 12);
}

// --- Segment lists ----------------------------------------------------------------------------

void EngineDialogsTest::countListDivideEditApply()
{
    World w;
    TInst *inst = w.openSample(8);
    TMSubject *total = inst->_总分MSubject();
    QVERIFY(total);
    // A reference to the task's own segments, so reading it later shows what the dialog wrote.
    // `before` is a copy taken for comparison.
    TMexparas &high = *total->MextremeSide(meH)->Mexparas();
    const QStringList before = titlesOf(high);
    QVERIFY(!before.isEmpty());
    // Filled inside the dialog's action and read after the dialog has closed, so both lists must
    // live outside the lambda.
    QStringList generated;
    QStringList planned;
    bool seen = false;
    whenNamedDialog(QStringLiteral("TFM计数Mexparas"), [&](QDialog *d) {
        auto *dialog = dynamic_cast<TFM计数Mexparas *>(d);
        QVERIFY(dialog);
        QTreeWidget *lv = dialog->List();
        QCOMPARE(column(lv, 1), before);

        // Automatic division only on an empty list.
        click(dialog, "btnAuto");
        // The refusal is the one message so far, and the list is still complete after it.
        QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("自动划段前请先清空所有段落!")});
        QCOMPARE(column(lv, 1), before);
        click(dialog, "btnClear");
        // Clearing empties the list and the plan behind it together. The task itself changes when
        // the dialog applies its plan.
        QCOMPARE(lv->topLevelItemCount(), 0);
        QCOMPARE(dialog->Plan().Count(), 0);
        click(dialog, "btnAuto");
        generated = column(lv, 1);
        // The steps below delete the first segment and rename the second, so there must be at
        // least two.
        QVERIFY(generated.size() >= 2);
        int previous = 0;
        for (int r = 0; r < generated.size(); ++r) {
            const QString name = generated[r];
            QVERIFY2(name.startsWith(QStringLiteral("前")) && name.endsWith(QStringLiteral("人")), qPrintable(name));
            // Takes the number out of the title: from "前16人" the first and last characters are
            // dropped and 16 remains.
            const int n = name.mid(1, name.size() - 2).toInt();
            // Every segment starts at rank 1, so a growing size means that each one contains those
            // before it. A size divisible by the 8 classes can be shared out evenly: 16 students
            // are 2 per class.
            QVERIFY2(n > previous && n % 8 == 0, qPrintable(name));  // nested, whole per class
            previous = n;
            QVERIFY(lv->topLevelItem(r)->text(0).startsWith(QStringLiteral("[顺数第1-")));
        }

        // Delete the first segment; rename the (new) first one by double-click.
        lv->topLevelItem(0)->setSelected(true);
        click(dialog, "btnDelete");
        QCOMPARE(column(lv, 1), generated.mid(1));
        // Drops whatever is selected after the deletion, so that exactly one row is selected for
        // the next step.
        lv->clearSelection();
        lv->topLevelItem(0)->setSelected(true);
        // Armed inside the outer action because the double-click below blocks until the segment
        // dialog closes. It looks for its own object name, so the list dialog, which is still
        // visible, is not taken for it.
        whenNamedDialog(QStringLiteral("TFMMexpara"), [&](QDialog *m) {
            auto *segment = qobject_cast<TFMMexpara *>(m);
            // A generated segment is named by hand ("前N人"), not from its interval.
            QVERIFY(!segment->TitleNativeCheck()->isChecked());
            // After the deletion the first row is the second generated segment.
            QCOMPARE(segment->TitleEdit()->text(), generated[1]);
            segment->TitleEdit()->clear();
            typeText(segment->TitleEdit(), QStringLiteral("尖子段"));
            QTest::mouseClick(segment->OkButton(), Qt::LeftButton);
        });
        // The item's rectangle is in viewport coordinates, so the mouse events have to go to the
        // viewport and not to the tree widget.
        const QPoint at = lv->visualItemRect(lv->topLevelItem(0)).center();
        // A double-click of a user begins with a click, and the view accepts a double-click on an
        // item only if that item was the one last pressed.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        planned = column(lv, 1);
        QCOMPARE(planned.first(), QStringLiteral("尖子段"));
        // If the division gave 前8人, 前16人 and 前24人, the plan now holds 尖子段 and 前24人: the first is
        // deleted, the second renamed, the rest untouched.
        QCOMPARE(planned.mid(1), generated.mid(2));
        click(dialog, "btnOK");
    }, &seen);
    clickTool(w.main, "btnMEHParas");
    QTRY_VERIFY(seen);
    // OK has carried the plan over to the task, in the order of the list.
    QCOMPARE(titlesOf(high), planned);
    // The statistics follow the new segments, one column each.
    TFormInstRet *ret = w.main.ActiveInstForm()->RetForm();
    QCOMPARE(summarySegmentTitles(*ret, QStringLiteral("高分方向")), planned);
    // Editing the high side leaves the low side's columns matching its own segments.
    QCOMPARE(summarySegmentTitles(*ret, QStringLiteral("低分方向")), titlesOf(*total->MextremeSide(meL)->Mexparas()));
}

void EngineDialogsTest::countListCancelDropsChanges()
{
    World w;
    TInst *inst = w.openSample(8);
    TMexparas &low = *inst->_总分MSubject()->MextremeSide(meL)->Mexparas();
    const QStringList before = titlesOf(low);
    QVERIFY(!before.isEmpty());
    bool seen = false;
    whenNamedDialog(QStringLiteral("TFM计数Mexparas"), [&](QDialog *d) {
        // The list is emptied and then abandoned. The segments read afterwards show that the
        // dialog works on a plan of its own until it is confirmed.
        click(d, "btnClear");
        click(d, "btnCancel");
    }, &seen);
    clickTool(w.main, "btnMELParas");
    QTRY_VERIFY(seen);
    QCOMPARE(titlesOf(low), before);

    // Apply keeps the dialog open and in step: applying twice gives the same segments.
    seen = false;
    whenNamedDialog(QStringLiteral("TFM计数Mexparas"), [&](QDialog *d) {
        auto *dialog = dynamic_cast<TFM计数Mexparas *>(d);
        click(d, "btnClear");
        click(d, "btnApply");
        QVERIFY(d->isVisible());
        // Read while the dialog is still open: Apply writes at once, and an empty plan is a valid
        // one that removes all segments of the side.
        QCOMPARE(low.Count(), 0);
        click(d, "btnAuto");
        click(d, "btnApply");
        QCOMPARE(titlesOf(low), column(dialog->List(), 1));
        click(d, "btnApply");
        QCOMPARE(titlesOf(low), column(dialog->List(), 1));
        // Cancel after Apply drops later edits only. What has been applied stays in the task.
        click(d, "btnCancel");
    }, &seen);
    clickTool(w.main, "btnMELParas");
    QTRY_VERIFY(seen);
    QCOMPARE(titlesOf(low), before);  // the same segmenter on the same data
    QCOMPARE(summarySegmentTitles(*w.main.ActiveInstForm()->RetForm(), QStringLiteral("低分方向")), before);
}

void EngineDialogsTest::extraStrongModeSwitches()
{
    World w;
    TInst *inst = w.openSample(8);
    // Changing the PVS keeps the existing segments, which the next check relies on.
    inst->SetPVS(pvs拟值);
    TMexparas &high = *inst->_总分MSubject()->MextremeSide(meH)->Mexparas();
    QVERIFY(high.Count() > 0);  // made by count at import
    bool seen = false;
    whenNamedDialog(QStringLiteral("TFM拟值Mexparas"), [&](QDialog *d) {
        auto *dialog = dynamic_cast<TFM拟值Mexparas *>(d);
        QVERIFY(dialog);
        // Having segments counts as switched on, even if they were made by count. Hence the enable
        // button starts disabled and the two buttons take turns from here on.
        QVERIFY(!dialog->EnableButton()->isEnabled());
        QVERIFY(dialog->DisableButton()->isEnabled());

        // Both buttons act on the task immediately: `high` refers to its segments and has changed
        // before OK is pressed.
        QTest::mouseClick(dialog->DisableButton(), Qt::LeftButton);
        QCOMPARE(w.messages.texts().last(), QStringLiteral("已停用超强逐点均衡!"));
        QCOMPARE(high.Count(), 0);
        QVERIFY(dialog->EnableButton()->isEnabled());
        QVERIFY(!dialog->DisableButton()->isEnabled());

        QTest::mouseClick(dialog->EnableButton(), Qt::LeftButton);
        QCOMPARE(w.messages.texts().last(), QStringLiteral("已启用超强逐点均衡!"));
        QVERIFY(high.Count() > 0);
        QVERIFY(!dialog->EnableButton()->isEnabled());
        QVERIFY(dialog->DisableButton()->isEnabled());
        QCOMPARE(column(dialog->List(), 1), titlesOf(high));
        // The target-value segments cover the whole high side, nested.
        const int covered = high.at(high.Count() - 1)->NOA();
        // As the segments are nested, the last one is the largest, and its NOA must equal that of
        // the whole side.
        QCOMPARE(covered, inst->_总分MSubject()->MextremeSide(meH)->NOA());
        click(d, "btnOK");
    }, &seen);
    clickTool(w.main, "btnMEHParas");
    QTRY_VERIFY(seen);
    // One message for each switch; confirming with OK adds none.
    QCOMPARE(w.messages.texts().size(), 2);
}

void EngineDialogsTest::sideWithoutStudentsIsNotSegmented()
{
    // One student: its mark is the average, so neither side has students.
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 1, 1);
    // The target-value dialog comes first and the by-count one below, each built for the PVS set
    // just before it.
    inst->SetPVS(pvs拟值);
    TMSubject *chinese = inst->MSubjects()->at(0);
    TFM拟值Mexparas strong(inst, chinese, meH, nullptr);
    // For this subject the caption begins with the subject's name.
    QCOMPARE(strong.windowTitle(), QStringLiteral("语文高分方向均衡"));
    QTest::mouseClick(strong.EnableButton(), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("当前数据不适合启用高分超强逐点精细均衡!")});
    QCOMPARE(chinese->MextremeSide(meH)->Mexparas()->Count(), 0);
    // The refused switch leaves the mode off, so it can be tried again.
    QVERIFY(strong.EnableButton()->isEnabled());

    // Forgets the first refusal, so that the count below belongs to the second dialog alone.
    messages.clear();
    inst->SetPVS(pvs计数);
    TFM计数Mexparas byCount(inst, chinese, meL, nullptr);
    click(&byCount, "btnAuto");
    QCOMPARE(messages.texts().size(), 1);
    // Only the presence of an explanation is checked, not its wording.
    QVERIFY(!messages.texts().first().isEmpty());
    QCOMPARE(byCount.List()->topLevelItemCount(), 0);
}

// --- Exclusion groups -----------------------------------------------------------------------

void EngineDialogsTest::studentChooser_data()
{
    // `chosen` lists student numbers in the order expected from the dialog. A row with a message
    // must choose nobody, even when some of its entries are valid.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");    // empty: closes with OK
    QTest::addColumn<QList<int>>("chosen");  // SN1s
    // Bad entries are collected under this heading, one line each with the entry quoted. Blank
    // input has a message of its own without the heading.
    const QString check = QStringLiteral("请检查输入是否有误:\n");
    QTest::newRow("one") << "3" << "" << QList<int>{3};
    // Commas and blanks both separate, and several in a row between two numbers count as one
    // separation.
    QTest::newRow("commas and blanks") << " 1, 2 4 " << "" << QList<int>{1, 2, 4};
    QTest::newRow("quoted") << "\"7\",8" << "" << QList<int>{7, 8};
    QTest::newRow("empty") << "   " << "不得为空" << QList<int>{};
    QTest::newRow("twice") << "3,3" << check + "'3':序号重复" << QList<int>{};
    // Student 5 is a member beforehand, so 4 alone would pass but 5 is refused, and with it the
    // whole input.
    QTest::newRow("already a member") << "4,5" << check + "'5':学生已存在" << QList<int>{};
    // The task has 40 students, so the valid numbers are 1 to 40. Both wrong entries are reported
    // together, and the valid 2 is not taken.
    QTest::newRow("out of range") << "0,41,2" << check + "'0':序号范围错误\n'41':序号范围错误" << QList<int>{};
    QTest::newRow("not a number") << "2,x3" << check + "'x3':无法转换成序号" << QList<int>{};
    // The trailing comma leaves an empty last entry, which counts as unreadable and is not
    // ignored.
    QTest::newRow("trailing comma") << "2," << check + "'':无法转换成序号" << QList<int>{};
    // A range includes both ends and is expanded where it stands: 6-8 gives 6, 7, 8, and the 2
    // follows. Nothing is sorted here.
    QTest::newRow("range") << "6-8,2" << "" << QList<int>{6, 7, 8, 2};
    QTest::newRow("reversed range") << "8-6" << check + "'8-6':无法转换成序号" << QList<int>{};
    // A range is judged as a whole, so the message quotes "4-6" and not the 5 that causes it.
    QTest::newRow("range over a member") << "4-6" << check + "'4-6':学生已存在" << QList<int>{};
    QTest::newRow("range out of range") << "39-41" << check + "'39-41':序号范围错误" << QList<int>{};
}

void EngineDialogsTest::studentChooser()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(QList<int>, chosen);
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 40, 4);
    // The second argument lists the present members, who may not be chosen again. Position 4 is
    // student number 5.
    TFMStudentsSector sector(inst, {inst->Students()->at(4)});
    sector.show();
    typeText(sector.Edit(), input);
    QTest::mouseClick(sector.OkButton(), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(sector.result(), int(QDialog::Accepted));
        // Compared as lists, so the order of the choice counts as well.
        QList<int> got;
        for (const TStudent *s : sector.Chosen())
            got << s->SN1();
        QCOMPARE(got, chosen);
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(sector.isVisible());
        QVERIFY(sector.Chosen().empty());
    }
}

void EngineDialogsTest::groupMembersAndGroups()
{
    World w;
    TInst *inst = w.openSample(8);
    // A row reads as the student's number followed directly by the name. Numbers start at 1 and
    // positions at 0, hence the subtraction.
    auto name = [inst](int sn1) -> QString { return QString::number(sn1) + inst->Students()->at(sn1 - 1)->Xingming(); };
    const QString n2 = name(2), n12 = name(12), n30 = name(30), n31 = name(31);
    // The sample may bring groups of its own, so the new group is expected at this position,
    // behind them.
    const int groupsBefore = inst->Sans()->Count();
    bool seen = false;
    // Three dialogs are stacked here: the list of groups, one group, and the student chooser. Each
    // level arms the watcher for the next one just before the click that opens it, since that
    // click does not return until the inner dialog has closed.
    whenNamedDialog(QStringLiteral("TFMSans"), [&](QDialog *d) {
        auto *sans = qobject_cast<TFMSans *>(d);
        QVERIFY(sans);
        whenNamedDialog(QStringLiteral("TFMSan"), [&](QDialog *g) {
            auto *group = qobject_cast<TFMSan *>(g);
            // A failed choice, then cancelled: nobody is added.
            whenNamedDialog(QStringLiteral("TFMStudentsSector"), [&](QDialog *s) {
                auto *sector = qobject_cast<TFMStudentsSector *>(s);
                typeText(sector->Edit(), QStringLiteral("3,3"));
                QTest::mouseClick(sector->OkButton(), Qt::LeftButton);
                click(sector, "btnCancel");
            });
            click(group, "btnAdd");
            QCOMPARE(group->List()->count(), 0);
            // A watcher is used up by one dialog, so each opening of the chooser needs a new one.
            whenNamedDialog(QStringLiteral("TFMStudentsSector"), [&](QDialog *s) {
                auto *sector = qobject_cast<TFMStudentsSector *>(s);
                typeText(sector->Edit(), QStringLiteral("30"));
                QTest::mouseClick(sector->OkButton(), Qt::LeftButton);
            });
            click(group, "btnAdd");
            QCOMPARE(rows(group->List()), QStringList{n30});
            // One member is not a group.
            click(group, "btnOK");
            // The refusal keeps the group dialog open with its one member, and the next choice is
            // added to that member.
            QCOMPARE(w.messages.texts().last(), QStringLiteral("组合中成员过少！"));
            QCOMPARE(w.messages.shown().last().title, QStringLiteral("错误"));
            QVERIFY(group->isVisible());
            // Members are kept in task order, whatever order they were typed in.
            whenNamedDialog(QStringLiteral("TFMStudentsSector"), [&](QDialog *s) {
                auto *sector = qobject_cast<TFMStudentsSector *>(s);
                typeText(sector->Edit(), QStringLiteral("31,2,12"));
                QTest::mouseClick(sector->OkButton(), Qt::LeftButton);
            });
            click(group, "btnAdd");
            QCOMPARE(rows(group->List()), (QStringList{n2, n12, n30, n31}));
            // Row 1 is student 12, who is removed again and must not appear in the finished group.
            group->List()->item(1)->setSelected(true);
            click(group, "btnRemove");
            QCOMPARE(rows(group->List()), (QStringList{n2, n30, n31}));
            click(group, "btnOK");
        });
        click(sans, "btnNew");
        // In the list of groups a group is one row: its members' texts joined by commas.
        QCOMPARE(rows(sans->List()).last(), (QStringList{n2, n30, n31}.join(QLatin1Char(','))));
        click(sans, "btnOK");
    }, &seen);
    clickTool(w.main, "BtnSans");
    QTRY_VERIFY(seen);
    QCOMPARE(inst->Sans()->Count(), groupsBefore + 1);
    const TSan *added = inst->Sans()->at(groupsBefore);
    QCOMPARE(added->SanInfo().GetAsString(false), QStringLiteral("2,30,31"));
    // Each student carries one entry per group at the group's own position, and Agree marks
    // membership. Student 30 belongs to the new group; student 12 was taken out before it was
    // confirmed.
    QVERIFY(inst->Students()->at(29)->Sans().at(std::size_t(groupsBefore)).Agree);
    QVERIFY(!inst->Students()->at(11)->Sans().at(std::size_t(groupsBefore)).Agree);
}

void EngineDialogsTest::keepTogetherGroups()
{
    World w;
    TInst *inst = w.openSample(8);  // 320 students: 40 to a class
    // Three students without a preset, so that only the size can be refused.
    QStringList free;
    // Takes the first three such students in task order. Their numbers serve as typed input and,
    // joined by commas, as the expected text of the group.
    for (const auto &s : *inst->Students()) {
        if (s->BWK() != bwkForced && free.size() < 3)
            free << QString::number(s->SN1());
    }
    // Adds one group through the dialogs as a user would. The member dialog is the one used for
    // exclusion groups, under another caption. If a refusal leaves it open, the watcher cancels
    // it.
    auto addGroup = [&](TFMJus &jus, const QString &typed) {
        whenNamedDialog(QStringLiteral("TFMSan"), [&](QDialog *g) {
            auto *group = qobject_cast<TFMSan *>(g);
            QCOMPARE(group->windowTitle(), QStringLiteral("同班组成员"));
            whenNamedDialog(QStringLiteral("TFMStudentsSector"), [&](QDialog *s) {
                auto *sector = qobject_cast<TFMStudentsSector *>(s);
                typeText(sector->Edit(), typed);
                QTest::mouseClick(sector->OkButton(), Qt::LeftButton);
            });
            click(group, "btnAdd");
            click(group, "btnOK");
        });
        click(&jus, "btnNew");
    };
    {
        TFMJus jus(inst, &w.main);
        // Shown without blocking, so the test can press its buttons directly. Only the dialogs it
        // opens need a watcher.
        jus.show();
        addGroup(jus, free.join(QLatin1Char(',')));
        QCOMPARE(jus.List()->count(), 1);
        QCOMPARE(jus.Items().front()->GetAsString(false), free.join(QLatin1Char(',')));
        // More members than a class holds: refused by name, the list unchanged.
        addGroup(jus, QStringLiteral("100-140"));
        // The range 100-140 has 41 members against 40 places in a class. The message calls it
        // group 2, the number it would have had behind the one already in the list.
        QCOMPARE(w.messages.texts().last(), QStringLiteral("同班组2有41人, 多于每班人数40, 无法同班"));
        QCOMPARE(jus.List()->count(), 1);
        // A student in two groups.
        addGroup(jus, free.first() + QStringLiteral(",200"));
        // Each group would be fine alone. The conflict arises because the first free student is
        // already in group 1.
        QVERIFY(w.messages.texts().last().contains(QStringLiteral("同在同班组1和同班组2")));
        QCOMPARE(jus.List()->count(), 1);
        QCOMPARE(inst->Jus()->Count(), 0);  // nothing reaches the task before Apply
        click(&jus, "btnApply");
        QCOMPARE(inst->Jus()->Count(), 1);
        QCOMPARE(inst->Jus()->at(0)->JuInfo().GetAsString(false), free.join(QLatin1Char(',')));
    }
    {
        // Opened again it shows the task's group; deleting it and OK leaves none.
        TFMJus jus(inst, &w.main);
        jus.show();
        QCOMPARE(jus.List()->count(), 1);
        jus.List()->item(0)->setSelected(true);
        click(&jus, "btnDelete");
        // The deletion is visible in the list at once, but the task loses the group only with OK,
        // checked below.
        QCOMPARE(jus.List()->count(), 0);
        click(&jus, "btnOK");
        QCOMPARE(inst->Jus()->Count(), 0);
    }
}

void EngineDialogsTest::homonymGroups()
{
    // A task with name readings: the groups of names that sound alike are added, and kept
    // when confirmed; members of each group share the number of syllables of their reading.
    {
        World w;
        TInst *inst = w.openSample(8);
        QVERIFY(inst->XingmingYinEnabled());
        TFMSans sans(inst, &w.main);
        sans.show();
        // Groups already present stay in front, and the command appends behind them. The loop
        // below therefore starts at this position.
        const int before = sans.List()->count();
        click(&sans, "btnAuto");
        QVERIFY(w.messages.shown().isEmpty());
        const int added = sans.List()->count() - before;
        QVERIFY(added > 0);
        // List and plan must grow together, as a row stands for the plan's item at the same
        // position.
        QCOMPARE(sans.Plan().Count(), before + added);
        for (int i = before; i < sans.Plan().Count(); ++i) {
            const TStudentList &members = sans.Plan().Item(i)->Members();
            QVERIFY(members.Count() >= 2);
            // The syllables of a reading are separated by single blanks, so two blanks mean three
            // syllables. Equal counts of blanks are enough for the comparison.
            const int syllables = members.at(0)->XingmingYin().count(QLatin1Char(' '));
            for (const TStudent *s : members)
                QCOMPARE(s->XingmingYin().count(QLatin1Char(' ')), syllables);
        }
        click(&sans, "btnApply");
        QCOMPARE(inst->Sans()->Count(), before + added);
    }
    // Without readings the command says how to get them.
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 20, 2);
    // Switched off explicitly, so the test does not depend on how the sample task is made.
    inst->SetXingmingYinEnabled(false);
    TFMSans sans(inst);
    sans.show();
    click(&sans, "btnAuto");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("使用本功能需要在新建任务时启用“同名同音易混读音自动识别”")});
    QCOMPARE(sans.List()->count(), 0);
}

// --- Weights -------------------------------------------------------------------------------------

void EngineDialogsTest::weights()
{
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 20, 2);
    TFMPC0EBook dialog(inst);
    dialog.show();
    // One row of the dialog: its object name, the button to press and how often, and the text its
    // edit must then show.
    struct Step {
        const char *row;
        const char *button;
        int times;
        QString shown;
    };
    // A weight starts at 1, each raise doubles it and each lower halves it: two raises give ×4,
    // three give ×8, one lower gives ×0.5. A weight of 1 is shown without a factor. The last entry
    // presses nothing and checks an untouched row.
    const Step steps[] = {
        {"siMaverage", "btnRaise", 2, QStringLiteral("标准强度×4")},
        {"siSan", "btnLower", 1, QStringLiteral("标准强度×0.5")},
        {"siMextremeH", "btnRaise", 3, QStringLiteral("标准强度×8")},
        {"siMextremeL", "btnRaise", 1, QStringLiteral("标准强度")},  // raised, then reset
        {"siDivisionItem", "btnLower", 0, QStringLiteral("标准强度")},
    };
    for (const Step &step : steps) {
        TSettingItem *row = dialog.Row(QString::fromUtf8(step.row));
        QVERIFY2(row, step.row);
        for (int i = 0; i < step.times; ++i)
            click(row, step.button);
        // This row has been raised once, so the reset has something to undo.
        if (QByteArray(step.row) == "siMextremeL")
            click(row, "btnReset");
        QCOMPARE(row->Edit()->text(), step.shown);
    }
    QCOMPARE(inst->PC0EBook()->Maverage(), 1.0);  // nothing written before 应用
    click(&dialog, "btnApply");
    const TPC0EBook &book = *inst->PC0EBook();
    QCOMPARE(book.Maverage(), 4.0);
    QCOMPARE(book.San(), 0.5);
    QCOMPARE(book.MextremeHLSides(meH), 8.0);
    QCOMPARE(book.MextremeHLSides(meL), 1.0);
    QCOMPARE(book.DivisionItem(), 1.0);
    // No step touched this weight. Apply must write it back unchanged.
    QCOMPARE(book.WishMeet(), 1.0);
    QVERIFY(messages.shown().isEmpty());

    // A typed value that is not a positive number is refused and the value stays.
    TSettingItem *san = dialog.Row(QStringLiteral("siSan"));
    san->Edit()->clear();
    typeText(san->Edit(), QStringLiteral("abc"));
    click(&dialog, "btnOK");
    // OK with an unreadable entry shows one message and neither closes the dialog nor replaces the
    // value.
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(san->Ehance(), 0.5);
    san->Edit()->clear();
    // A bare number is accepted as the factor itself; the words of the shown form need not be
    // typed.
    typeText(san->Edit(), QStringLiteral("3"));
    click(&dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(inst->PC0EBook()->San(), 3.0);

    // A new dialog starts from the task's weights.
    TFMPC0EBook again(inst);
    QCOMPARE(again.Row(QStringLiteral("siMaverage"))->Edit()->text(), QStringLiteral("标准强度×4"));
}

// The spread aim's weight and tolerance reach the task and the account; a task made without
// spread aims has nothing to adjust.
void EngineDialogsTest::spreadAimSavedWithTheAccount()
{
    World w;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 20, 2);
    // Given the context as well, the dialog saves to the logged-in account in addition to the
    // task.
    TFMPC0EBook dialog(inst, *w.context);
    dialog.show();
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edMaverageCK"))->text(), QStringLiteral("0.2"));
    QCOMPARE(dialog.SpreadToleranceEdit()->text(), QStringLiteral("0.015"));
    TSettingItem *spread = dialog.Row(QStringLiteral("siMspread"));
    QVERIFY(spread && spread->isEnabled());
    // This change stays pending while the wrong tolerances are tried below. That shows whether a
    // refused Apply writes a part of the input.
    click(spread, "btnRaise");
    QCOMPARE(spread->Edit()->text(), QStringLiteral("标准强度×2"));

    // Reads the account from the server on every call, so the checks see what has been saved and
    // not the copy held in memory.
    const auto stored = [&] { return w.context->Server()->TryLoadEngineSettings(QStringLiteral("teacher")).value(); };
    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-0.1"), QStringLiteral("abc")}) {
        dialog.SpreadToleranceEdit()->setText(bad);
        click(&dialog, "btnApply");
        QCOMPARE(w.messages.texts().size(), 1);
        // Cleared in each round, so that the count of one holds for every wrong value.
        w.messages.clear();
        // The raised weight is valid by itself, yet it reaches neither the task nor the account
        // while the tolerance is wrong.
        QCOMPARE(inst->Settings().PC0E_Mspread, 1.0);
        QCOMPARE(stored().PC0E_Mspread, 1.0);
    }
    dialog.SpreadToleranceEdit()->setText(QStringLiteral("0.05"));
    click(&dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(w.messages.shown().isEmpty());
    QCOMPARE(inst->Settings().CK_Mspread_班SD, 0.05);
    QCOMPARE(inst->Settings().PC0E_Mspread, 2.0);
    // The tolerance is checked in the task's CKBook too: the settings alone could change while the
    // task kept using the old value.
    QCOMPARE(inst->CKBook().Mspread班SD(), 0.05);
    QCOMPARE(stored().CK_Mspread_班SD, 0.05);
    QCOMPARE(stored().PC0E_Mspread, 2.0);
    // New tasks of the account start from them.
    const auto settings = w.context->EngineSettingsOfUser();
    QVERIFY2(settings, qPrintable(settings.message()));
    QCOMPARE(settings->PC0E_Mspread, 2.0);
    QCOMPARE(settings->CK_Mspread_班SD, 0.05);

    // A weight of 0 when the task is made means it has no spread aim. Its row and the tolerance
    // edit are then disabled.
    EngineSettings off;
    off.PC0E_Mspread = 0;
    TInst *plain = buildSampleTask(manager, 20, 2, QStringLiteral("不均衡分布"), off);
    TFMPC0EBook without(plain, *w.context);
    without.show();
    QVERIFY(!without.Row(QStringLiteral("siMspread"))->isEnabled());
    QVERIFY(!without.SpreadToleranceEdit()->isEnabled());
    click(&without, "btnOK");
    QCOMPARE(without.result(), int(QDialog::Accepted));
    QCOMPARE(plain->Settings().PC0E_Mspread, 0.0);
    // Confirming the dialog of such a task must not carry its 0 into the account, where the weight
    // of 2 saved before has to survive.
    QCOMPARE(stored().PC0E_Mspread, 2.0);
}

// --- The user's defaults ----------------------------------------------------------------------

void EngineDialogsTest::userDefaultsSaved_data()
{
    // `pbs` is the text of the entry in the combo box, which is also the form stored in the
    // account.
    QTest::addColumn<QString>("pbs");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("low");
    QTest::newRow("by mark, low only") << "分值" << false << true;
    QTest::newRow("by rank, high only") << "名次" << true << false;
    QTest::newRow("by mark, neither") << "分值" << false << false;
}

void EngineDialogsTest::userDefaultsSaved()
{
    QFETCH(QString, pbs);
    QFETCH(bool, high);
    QFETCH(bool, low);
    World w;
    // Start from the opposite of what will be chosen, so every value must change.
    storage::UserSettingMEX start{pbs == QStringLiteral("分值") ? QStringLiteral("名次") : QStringLiteral("分值"),
                                  !high, !low};
    // The opposite values go both to the server and, below, to the account in memory, so the two
    // agree before the dialog opens.
    QVERIFY(w.context->Server()->TrySaveUserSettingMEX(QStringLiteral("teacher"), start));
    w.context->User().PBStyle = start.PBStyle;
    w.context->User().engine.AutoGenHMexparas = start.AutoGenHMexparas;
    w.context->User().engine.AutoGenLMexparas = start.AutoGenLMexparas;
    bool seen = false;
    whenNamedDialog(QStringLiteral("TFMUserSettingMEX"), [&](QDialog *d) {
        auto *dialog = qobject_cast<TFMUserSettingMEX *>(d);
        QCOMPARE(dialog->PBSCombo()->currentText(), start.PBStyle);
        QCOMPARE(dialog->HighCheck()->isChecked(), !high);
        QCOMPARE(dialog->LowCheck()->isChecked(), !low);
        dialog->PBSCombo()->setCurrentText(pbs);
        // The boxes start at the opposite of the wanted values, so one click each brings them
        // there.
        toggle(dialog->HighCheck());
        toggle(dialog->LowCheck());
        click(dialog, "btnOK");
        // Checked inside the action: the watcher closes a dialog that is still open, so afterwards
        // it could not be told whether OK had closed it.
        QVERIFY(!dialog->isVisible());
    }, &seen);
    w.main.MenuAction(QStringLiteral("miMEX"))->trigger();
    QTRY_VERIFY(seen);
    QVERIFY(w.messages.shown().isEmpty());
    const storage::UserInfo &user = w.context->User();
    QCOMPARE(user.PBStyle, pbs);
    QCOMPARE(user.engine.AutoGenHMexparas, high);
    QCOMPARE(user.engine.AutoGenLMexparas, low);
    // A new login reads the account from the store, so this proves the save and not just the
    // change in memory.
    const auto stored = w.context->Server()->TryLogin(QStringLiteral("teacher"), QStringLiteral("pw1"));
    QVERIFY2(stored, qPrintable(stored.message()));
    QCOMPARE(stored->PBStyle, pbs);
    QCOMPARE(stored->engine.AutoGenHMexparas, high);
    QCOMPARE(stored->engine.AutoGenLMexparas, low);
}

void EngineDialogsTest::userDefaultsSaveFailure()
{
    World w;
    // A copy, since it is compared with the live account after the failed save.
    const storage::UserInfo before = w.context->User();
    storage::DbConfig unreachable;
    unreachable.engine = storage::DbEngine::SQLite;
    // SQLite creates a missing database file but not missing folders, so opening this store fails.
    unreachable.sqlitePath = w.env.path(QStringLiteral("missing/folder/store.sqlite"));
    // Exchanged after the login, so the account is in memory and only the saving meets the broken
    // store.
    w.context->SetServer(std::make_unique<storage::Server>(unreachable));
    TFMUserSettingMEX dialog(*w.context);
    dialog.show();
    dialog.PBSCombo()->setCurrentText(before.PBStyle == QStringLiteral("分值") ? QStringLiteral("名次")
                                                                               : QStringLiteral("分值"));
    click(&dialog, "btnOK");
    QCOMPARE(w.messages.texts().size(), 1);
    QVERIFY(w.messages.texts().first().startsWith(QStringLiteral("保存失败！")));
    QVERIFY(dialog.isVisible());
    // The account in memory may change only once the save has succeeded. Otherwise the program
    // would go on with settings that are lost at the next login.
    QCOMPARE(w.context->User(), before);
}

// --- Exchange of a settled student -----------------------------------------------------------

void EngineDialogsTest::reassignmentRefusals()
{
    World w;
    TInst *inst = w.openSample(8);
    // The exchange needs a task that has been run: only then does each student have a settled
    // class to move from.
    clickTool(w.main, "BtnExecute");
    QVERIFY(inst->Executed());
    // Called on the spot: a copy of every student's class number before any dialog is opened, for
    // the comparison further down.
    const auto settledBefore = [inst] {
        QList<int> out;
        for (const auto &s : *inst->Students())
            out << s->SettledBan()->SN1();
        return out;
    }();
    TStudent *student = inst->Students()->at(10);
    TBan *own = student->SettledBan();
    // The next class, with the last one wrapping round to the first: index 7 gives 8 % 8 = 0. It
    // therefore differs from the student's own.
    TBan *other = inst->Bans()->at((own->Index() + 1) % 8);

    struct Case {
        const char *name;
        TStudent *student;
        TBan *target;
        bool select;
        QString refusal;
    };
    const Case cases[] = {
        {"no student", nullptr, other, false, QStringLiteral("请确定需要调班的学生!")},
        {"no target", student, nullptr, false, QStringLiteral("请确定目标班级!")},
        {"own class", student, own, false, QStringLiteral("目标班级不能与当前班级相同!")},
        {"nobody chosen", student, other, false, QStringLiteral("请正确选择需要对调的学生!")},
    };
    for (const Case &c : cases) {
        w.messages.clear();
        Tfm已决学生调班 dialog(inst, c.student, c.target, &w.main);
        dialog.show();
        // Proposals need a student and a target class other than the student's own. In the other
        // cases the list must stay empty.
        if (c.student && c.target && c.target != own)
            QVERIFY2(dialog.ProposalList()->count() > 0, c.name);
        else
            QVERIFY2(dialog.ProposalList()->count() == 0, c.name);
        // The top proposal comes chosen; the teacher takes the choice away.
        dialog.ProposalList()->clearSelection();
        QTest::mouseClick(dialog.ExecuteButton(), Qt::LeftButton);
        QVERIFY2(w.messages.texts() == QStringList{c.refusal}, c.name);
        QCOMPARE(w.messages.shown().first().title, QStringLiteral("提示"));
        QVERIFY2(dialog.isVisible(), c.name);
    }
    // Choosing the target class in the dialog builds the list; the own class empties it.
    Tfm已决学生调班 dialog(inst, student, nullptr, &w.main);
    dialog.show();
    QCOMPARE(dialog.BanCombo()->count(), 8);
    QCOMPARE(dialog.BanCombo()->itemText(0), QStringLiteral("1班"));
    // The combo box lists the classes in task order, so a class's index is also its entry.
    dialog.BanCombo()->setCurrentIndex(other->Index());
    QVERIFY(dialog.ProposalList()->count() > 0);
    const auto proposals = inst->Get已决学生调班回调建议名单(student, other);
    // The list shows as many proposals as the task itself computes for this student and class.
    QCOMPARE(dialog.ProposalList()->count(), int(proposals.size()));
    dialog.BanCombo()->setCurrentIndex(own->Index());
    QCOMPARE(dialog.ProposalList()->count(), 0);

    QList<int> settledAfter;
    for (const auto &s : *inst->Students())
        settledAfter << s->SettledBan()->SN1();
    QCOMPARE(settledAfter, settledBefore);  // proposals leave everybody where they were

    // A target class holding only preset students offers nobody to come back.
    TInst *small = buildSampleTask(w.context->TheInstManager(), 2, 2, QStringLiteral("两人"));
    // The task lives in the context's manager and gets its own tab, so that the execute button
    // works on it and not on the sample.
    w.main.OpenInstTab(small);
    clickTool(w.main, "BtnExecute");
    QVERIFY(small->Executed());
    TStudent *free = small->Students()->at(1);
    // The two students are in different classes, and the first is preset. Its class thus has
    // nobody who may be moved in return.
    TBan *presetOnly = small->Students()->at(0)->SettledBan();
    QCOMPARE(small->Students()->at(0)->BWK(), bwkForced);
    QVERIFY(free->SettledBan() != presetOnly);
    w.messages.clear();
    Tfm已决学生调班 toPreset(small, free, presetOnly, &w.main);
    toPreset.show();
    QCOMPARE(toPreset.ProposalList()->count(), 0);
    QTest::mouseClick(toPreset.ExecuteButton(), Qt::LeftButton);
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("请正确选择需要对调的学生!")});
    // With two classes the indexes are 0 and 1, so 1 minus one of them is the other: the student
    // has not moved.
    QCOMPARE(free->SettledBan()->Index(), 1 - presetOnly->Index());
}

void EngineDialogsTest::reassignmentExchanges()
{
    World w;
    TInst *inst = w.openSample(8);
    clickTool(w.main, "BtnExecute");
    QVERIFY(inst->Executed());
    TFormInst *form = w.main.ActiveInstForm();
    // A class view made before the exchange must follow it too.
    form->Pages()->setCurrentWidget(form->AspectTabOfBan(inst->Bans()->at(0)));

    TStudent *s1 = nullptr;
    // Looks for a student who has no preset and is not yet in the third class, as index 2 is the
    // target of the exchange.
    for (const auto &s : *inst->Students())
        if (s->BWK() == bwkUnmeaning && s->SettledBan()->Index() != 2) {
            s1 = s.get();
            break;
        }
    QVERIFY(s1);
    TBan *ban1 = s1->SettledBan();
    TBan *ban2 = inst->Bans()->at(2);
    // One student goes each way, so every class must have the same size afterwards.
    QList<int> sizes;
    for (const auto &ban : *inst->Bans())
        sizes << ban->NOS();

    // A click on the student's settled-class cell pops up a menu offering every class.
    TFormInstStudents *students = form->StudentsForm();
    form->Pages()->setCurrentWidget(form->AspectTabOfStudents());
    QTableView *view = students->Grid()->view();
    // Row and column are looked up by student number and field name, so the test does not depend
    // on how the grid is sorted or arranged.
    const QModelIndex cell = students->Table()->index(students->Table()->findRow(QStringLiteral("SN1"), s1->SN1()),
                                                      students->Table()->columnIndexOfField(QStringLiteral("SettledBanSN1")));
    // The cell must be scrolled into view first: for a hidden one the click position would lie
    // outside the viewport.
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QMenu *menu = SettledBanMenuOf(*students);
    QTRY_VERIFY(menu->isVisible());
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    QStringList expected;
    for (int sn1 = 1; sn1 <= 8; ++sn1)
        expected << QStringLiteral("调整到%1班").arg(sn1);
    QCOMPARE(entries, expected);
    // The popup is closed before the exchange dialog opens. Its action can still be triggered
    // directly below.
    menu->hide();

    TStudent *s2 = nullptr;
    bool seen = false;
    whenNamedDialog(QStringLiteral("Tfm已决学生调班"), [&](QDialog *d) {
        auto *dialog = dynamic_cast<Tfm已决学生调班 *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("edStudent1"))->text(), s1->Xingming());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("edBan1"))->text(), ban1->Name());
        QCOMPARE(dialog->BanCombo()->currentText(), ban2->Name());
        QVERIFY(dialog->ProposalList()->count() > 0);
        dialog->ProposalList()->setCurrentRow(0);
        // Read before the exchange is executed, while the dialog still exists. The student belongs
        // to the task and outlives the dialog.
        s2 = dialog->Student2();
        QTest::mouseClick(dialog->ExecuteButton(), Qt::LeftButton);
    }, &seen);
    // The third entry is class 3, which is index 2 and therefore `ban2`.
    menu->actions().at(2)->trigger();
    QTRY_VERIFY(seen);
    QVERIFY(s2);
    QVERIFY(w.messages.shown().isEmpty());
    QCOMPARE(s1->SettledBan(), ban2);
    QCOMPARE(s2->SettledBan(), ban1);
    for (int b = 0; b < inst->Bans()->Count(); ++b)
        QCOMPARE(inst->Bans()->at(b)->NOS(), sizes[b]);

    // The all-students view shows both new classes.
    MemTable *all = students->Table();
    // The table shows class numbers, not indexes: index 2 is class 3.
    QCOMPARE(all->value(all->findRow(QStringLiteral("SN1"), s1->SN1()), QStringLiteral("SettledBanSN1")).toInt(), 3);
    QCOMPARE(all->value(all->findRow(QStringLiteral("SN1"), s2->SN1()), QStringLiteral("SettledBanSN1")).toInt(),
             ban1->SN1());
    // The statistics show the class averages as they now are.
    MemTable *summary = form->RetForm()->Table();
    const TMSubject *total = inst->_总分MSubject();
    for (TBan *ban : {ban1, ban2}) {
        // Students without a total (absent from an exam) do not count in the average.
        double sum = 0;
        int marked = 0;
        for (const TStudent *s : ban->Students()) {
            // A student's marks are stored by the position of the subject in the task.
            const TStudentMSubject &mark = s->MSubjects().at(std::size_t(total->Index()));
            if (!mark.MarkIsNull) {
                sum += mark.MarkValue;
                ++marked;
            }
        }
        QVERIFY(marked > 0);
        const int row = summary->findRow(QStringLiteral("SN1"), ban->SN1());
        const double shown = summary->value(row, total->Name() + QStringLiteral("|Maverage")).toDouble();
        // Rounding to three decimals shifts a value by at most 0.0005, so a shown average rounded
        // that way still passes.
        QVERIFY2(std::abs(shown - sum / marked) < 0.0006,
                 qPrintable(QStringLiteral("%1 vs %2").arg(shown).arg(sum / marked)));
    }
    // The class view of class 1 holds its students as they now are.
    auto *banView = qobject_cast<TFormInstBan *>(form->AspectTabOfBan(inst->Bans()->at(0))->TheAspectForm());
    QVERIFY(banView);
    // The equal row count, together with finding every student below, shows that nobody is missing
    // and nobody who left is still listed.
    QCOMPARE(banView->Table()->rowCount(), inst->Bans()->at(0)->NOS());
    for (const TStudent *s : inst->Bans()->at(0)->Students())
        QVERIFY(banView->Table()->findRow(QStringLiteral("SN1"), s->SN1()) >= 0);
}

// Supplies main() with the application object that widgets need. The test class is declared in a
// source file, so its generated meta-object code has to be included below it.
QTEST_MAIN(EngineDialogsTest)
#include "EngineDialogsTest.moc"
