// Tasks that outlive the program run, in the windows: each change saved as it happens, 打开任务
// after a restart giving back the same division and evaluation, a task open once only,
// 删除任务, 导出任务 / 导入任务 and the refusal of files that are no task, and a save that fails
// without stopping the work.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TFormMain.h"
#include "app/TFormSavedInsts.h"
#include "app/TInstTab.h"
#include "app/TaskStoreCalls.h"
#include "app/engine/EngineDialogs.h"
#include "app/engine/SettledExchangeDialog.h"
#include "app/engine/WeightsDialog.h"
#include "common/Progress.h"
#include "engine/TEVBook.h"
#include "engine/TPC0EBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"
#include "model/TStudent.h"
#include "storage/CoreAdapters.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace fb::app;
using namespace fb::app::test;
using fb::test::settledClasses;

namespace {

// The statistics' footers as shown: two rows of every column.
QStringList statisticsFooters(TFormInst *form)
{
    QStringList out;
    DataGrid *grid = form->RetForm()->Grid();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < form->RetForm()->Table()->columnCount(); ++column)
            out << grid->footerText(row, column);
    return out;
}

// One run of the program on the environment's store: a logged-in main window whose 新建任务
// builds a sample task and registers it, as the wizard does; boxes answered by the recorder.
struct Run {
    // With firstRun false the context comes from logIn() on an environment that an earlier Run has
    // used. That is how a restart is played: new objects on the same store.
    explicit Run(AppTestEnv &env, bool firstRun = true)
        : context(firstRun ? env.loggedInContext() : env.logIn()), main(context.get())
    {
        // With 2, making a task neither asks nor divides, so CreateNewTask() leaves an undivided
        // task and just the box that reports it.
        context->User().自动分班时机 = 2;  // divided by the test's click
        installEngineDialogs(main);
        main.setNewTaskWizard([](TFormMain &m, int classes) -> fb::TInst * {
            AppContext &c = m.Context();
            // The number comes from the tasks the manager holds before this one joins: 任务1 when it
            // is empty, then 任务2. Closing a tab lowers the count, so names can repeat within a
            // run.
            fb::TInst *inst = buildSampleTask(c.TheInstManager(), 40, classes,
                                              QStringLiteral("任务%1").arg(c.TheInstManager().Count() + 1));
            const auto outcome = fb::storage::registerNewInst(*c.Server(), c.User().UserCode, *inst,
                                                              fb::NullProgress::instance());
            // buildSampleTask() has already put the task into the manager, so a failed
            // registration must take it out again. The null result then tells CreateNewTask() to
            // open no tab.
            if (!outcome.status) {
                c.TheInstManager().RemoveInst(inst);
                return nullptr;
            }
            return inst;
        });
        main.show();
    }

    // Moves `student` into `target` in exchange for the first student the dialog proposes.
    bool exchange(fb::TStudent *student, fb::TBan *target)
    {
        // The exchange dialog is the only dialog up then (it has no meta-object of its own).
        whenShown<QDialog>([](QDialog *shown) {
            auto *d = dynamic_cast<Tfm已决学生调班 *>(shown);
            QVERIFY(d);
            // The proposal must be selected before the button is pressed, as the exchange is made
            // with the selected student.
            d->ProposalList()->setCurrentRow(0);
            QTest::mouseClick(d->ExecuteButton(), Qt::LeftButton);
        });
        // The dialog comes up inside this call, so the handler above has to be registered first.
        // The result tells the caller whether the exchange took place.
        return Run已决学生调班(main.ActiveInstForm(), student, target, &main);
    }

    // Picks `instId` in the list of 打开任务 or 删除任务 (started by `command`) and presses its button.
    void chooseInList(const std::function<void()> &command, const QString &instId, QStringList *rowTexts = nullptr)
    {
        // Without this flag, a command that never showed the list would leave the handler unused
        // and the test could pass for the wrong reason.
        bool seen = false;
        whenShown<TFormSavedInsts>([&](TFormSavedInsts *d) {
            seen = true;
            // The rows are copied before the choice, while the dialog still exists. Cells are
            // joined by bars, and the tests split them on the same sign.
            if (rowTexts)
                for (int i = 0; i < d->List()->topLevelItemCount(); ++i) {
                    QStringList cells;
                    for (int c = 0; c < d->List()->columnCount(); ++c)
                        cells << d->List()->topLevelItem(i)->text(c);
                    *rowTexts << cells.join(QLatin1Char('|'));
                }
            // The task must be in the list and selected before OK is pressed; otherwise the press
            // would act on no task or on another one.
            QVERIFY(d->Choose(instId));
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        });
        command();
        QVERIFY(seen);
    }

    void quit()
    {
        // The answer is queued first because close() asks its question before it returns.
        messages.answerNext(MessageBox::Yes);
        main.close();
    }

    // The order of these members matters. The recorder and the two answerers are built before the
    // window and outlive it, and the window comes after the context because the constructor passes
    // it that pointer; on destruction the window therefore goes first.
    MessageRecorder messages;
    OpenDialogAnswerer opens;
    SaveDialogAnswerer saves;
    std::unique_ptr<AppContext> context;
    TFormMain main;
};

} // namespace

// There is no init() here: each test makes its own AppTestEnv and then a Run on it, in that order,
// so the windows are gone before the store's environment is. A test that needs a restart makes a
// second Run on the same environment.
class SavedTasksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reopenedAfterRestartAsItWas();
    void openTaskTwiceBringsItToFront();
    void settingsDialogSavesWhatItApplied_data();
    void settingsDialogSavesWhatItApplied();
    void deleteAsksAndClosesTheTab_data();
    void deleteAsksAndClosesTheTab();
    void exportedTaskImportsAsNewTask();
    void importRefusesFilesThatAreNoTask_data();
    void importRefusesFilesThatAreNoTask();
    void failedSaveIsShownOnceAndWorkGoesOn();
    void tasksFromOneListAreToldApart();
};

void SavedTasksTest::reopenedAfterRestartAsItWas()
{
    AppTestEnv env;
    // Only copied values leave the block below. The task, its students and its classes belong to
    // the first run and end with it, so no pointer to them may be kept for the comparison.
    QString instId;
    QStringList classes;
    double evaluation = 0;
    QStringList footers;
    QString caption;
    {
        Run first(env);
        first.main.CreateNewTask(3);
        QCOMPARE(first.messages.texts(), QStringList{QStringLiteral("已成功创建分班任务！")});
        fb::TInst *inst = first.main.ActiveInst();
        // The ID is the one thing by which the second run can find the task again, so it must be
        // set as soon as the task is made.
        QVERIFY(inst && !inst->ID().isEmpty());
        clickTool(first.main, "BtnExecute");
        QVERIFY(inst->Executed());

        // One free student moved by hand: the last change before quitting.
        fb::TStudent *student = inst->Students()->at(7);
        // Picks a class other than the student's present one: from class 0 he goes to class 1,
        // from another class to class 0.
        fb::TBan *target = inst->Bans()->at(student->SettledBan()->Index() == 0 ? 1 : 0);
        QVERIFY(first.exchange(student, target));
        QCOMPARE(student->SettledBan(), target);
        // Still just the box from creating the task. A save that failed after the division or
        // after the exchange would have added its own box here.
        QCOMPARE(first.messages.texts(), QStringList{QStringLiteral("已成功创建分班任务！")});

        // Collected before quitting, because logging out closes the task and the pointer is of no
        // use after that.
        instId = inst->ID();
        caption = first.main.Pages()->tabText(0);
        classes = settledClasses(*inst);
        evaluation = inst->EVBook()->Evaluation();
        footers = statisticsFooters(first.main.ActiveInstForm());
        first.quit();
        QVERIFY(!first.main.isVisible());
    }

    Run second(env, false);
    QCOMPARE(second.main.InstTabCount(), 0);
    QStringList rows;
    second.chooseInList([&] { clickTool(second.main, "btnOpen"); }, instId, &rows);
    QCOMPARE(rows.size(), 1);
    const QStringList cells = rows.first().split(QLatin1Char('|'));
    // Cell 0 is the name, and cells 3 to 5 are student count, class count and state. Cells 1 and 2
    // have no text known beforehand, so they are checked only for being filled and in order,
    // compared as strings.
    QCOMPARE(cells.at(0), QStringLiteral("任务1"));
    QCOMPARE(cells.mid(3), (QStringList{QStringLiteral("40"), QStringLiteral("3"), QStringLiteral("已分班")}));
    QVERIFY(cells.at(1) != QStringLiteral("-") && cells.at(2) >= cells.at(1));

    QCOMPARE(second.main.InstTabCount(), 1);
    fb::TInst *reopened = second.main.ActiveInst();
    QCOMPARE(reopened->ID(), instId);
    // Named by the store's creation time, as when it was new.
    QCOMPARE(second.main.Pages()->tabText(0), caption);
    QVERIFY(reopened->Executed());
    QCOMPARE(settledClasses(*reopened), classes);
    // QCOMPARE takes two doubles as equal when they differ by a tiny relative amount, so this asks
    // for the same evaluation without insisting on the last bit.
    QCOMPARE(reopened->EVBook()->Evaluation(), evaluation);
    QCOMPARE(statisticsFooters(second.main.ActiveInstForm()), footers);
    // A task that is already divided opens on its statistics, whereas an undivided one starts on
    // the list of students.
    QCOMPARE(second.main.ActiveInstForm()->Pages()->currentWidget(), second.main.ActiveInstForm()->AspectTabOfRet());

    // Carrying on: dividing again works and is saved in its turn.
    second.messages.answerNext(MessageBox::Ok);
    clickTool(second.main, "BtnExecute");
    QVERIFY(reopened->Executed());
    // The new run may settle students differently from the first, so its classes are not compared
    // with the old ones; only the mark "-" must not appear.
    QVERIFY(!settledClasses(*reopened).contains(QStringLiteral("-")));
    QVERIFY(second.messages.sawText(QStringLiteral("重新分班将清除当前分班结果，确定继续吗?")));
    // Copied before the tab closes, because closing frees the task and reopened then points to
    // nothing. From there on the task is reached through ActiveInst() again.
    const QStringList rerun = settledClasses(*reopened);
    second.main.CloseInstTab(second.main.ActiveInstTab());
    QVERIFY(second.main.OpenSavedInst(instId));
    QCOMPARE(settledClasses(*second.main.ActiveInst()), rerun);
}

void SavedTasksTest::openTaskTwiceBringsItToFront()
{
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(2);
    run.main.CreateNewTask(3);
    QCOMPARE(run.main.InstTabCount(), 2);
    const QString firstId = run.main.InstTab(0)->Inst()->ID();
    QVERIFY(firstId != run.main.InstTab(1)->Inst()->ID());
    // The second task is in front at this point. Without that, the later check for index 0 would
    // not show that choosing the first task switched tabs.
    QCOMPARE(run.main.Pages()->currentIndex(), 1);

    QStringList rows;
    // Called without an ID, OpenSavedInst() shows the list to choose from; called with one, as in
    // other tests, it opens that task directly.
    run.chooseInList([&] { run.main.OpenSavedInst(); }, firstId, &rows);
    QCOMPARE(rows.size(), 2);
    // Section 0 is the name cell. Both tasks have a tab, so both names must end with the mark, not
    // only the chosen one.
    for (const QString &row : rows)
        QVERIFY2(row.section(QLatin1Char('|'), 0, 0).endsWith(QStringLiteral("（已打开）")), qPrintable(row));
    QCOMPARE(run.main.InstTabCount(), 2);
    QCOMPARE(run.main.Pages()->currentIndex(), 0);
    QCOMPARE(run.context->TheInstManager().Count(), 2);
}

void SavedTasksTest::settingsDialogSavesWhatItApplied_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<double>("savedWeight");
    // The weight starts at 1 and each press of the raise button doubles it: 1, 2, 4. 应用 makes the
    // change final, so a later 取消 leaves 4, while 取消 alone leaves 1.
    QTest::newRow("确定") << QStringList{QStringLiteral("btnOK")} << 4.0;
    QTest::newRow("应用, then 取消") << QStringList{QStringLiteral("btnApply"), QStringLiteral("btnCancel")} << 4.0;
    QTest::newRow("取消") << QStringList{QStringLiteral("btnCancel")} << 1.0;
}

void SavedTasksTest::settingsDialogSavesWhatItApplied()
{
    QFETCH(QStringList, presses);
    QFETCH(double, savedWeight);
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(2);
    const QString id = run.main.ActiveInst()->ID();

    // 优化调节: the class averages' weight raised twice (×4), then the buttons pressed.
    bool seen = false;
    // The button is searched for inside the row siMaverage, so only that weight is raised. The
    // buttons of the test row are then pressed in their order while the dialog is still up.
    whenShown<TFMPC0EBook>([&](TFMPC0EBook *d) {
        seen = true;
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(d->Row(QStringLiteral("siMaverage"))->findChild<QPushButton *>(QStringLiteral("btnRaise")),
                              Qt::LeftButton);
        for (const QString &button : presses)
            QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    clickTool(run.main, "RzToolButton3");
    QVERIFY(seen);
    // This reads the task still in memory. The same check after closing and reopening reads what
    // the store kept, so the two together show that what was applied and what was saved agree.
    QCOMPARE(run.main.ActiveInst()->PC0EBook()->Maverage(), savedWeight);

    run.main.CloseInstTab(run.main.ActiveInstTab());
    QVERIFY(run.main.OpenSavedInst(id));
    QCOMPARE(run.main.ActiveInst()->PC0EBook()->Maverage(), savedWeight);
}

void SavedTasksTest::deleteAsksAndClosesTheTab_data()
{
    QTest::addColumn<bool>("openInTab");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("closed, yes") << false << true;
    QTest::newRow("open, yes") << true << true;
    QTest::newRow("open, no") << true << false;
}

void SavedTasksTest::deleteAsksAndClosesTheTab()
{
    QFETCH(bool, openInTab);
    QFETCH(bool, confirmed);
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(2);
    run.main.CreateNewTask(2);
    const QString doomed = run.main.InstTab(0)->Inst()->ID();
    const QString kept = run.main.InstTab(1)->Inst()->ID();
    // Closing the tab takes the task out of the manager but not out of the store, so it can still
    // be chosen for deletion. The recorder is emptied afterwards so that its first text is the
    // question about deleting.
    if (!openInTab)
        run.main.CloseInstTab(run.main.InstTab(0));
    run.messages.clear();

    const auto listed = ListSavedInsts(*run.context);
    QVERIFY(listed);
    QDateTime created;
    // The creation time has to be taken before the deletion, since afterwards the store has no
    // such row. It comes from the store and not from a tab because the tab may be closed already.
    for (const SavedInstRow &row : listed.value())
        if (row.InstID == doomed)
            created = row.Created;
    QVERIFY(created.isValid());
    run.messages.answerNext(confirmed ? MessageBox::Yes : MessageBox::No);
    run.chooseInList([&] { run.main.DeleteSavedInst(); }, doomed);
    // The task is named with its creation time and classes, as two tasks of one list differ.
    QVERIFY(run.messages.texts().first().startsWith(
        QStringLiteral("确定要删除任务“任务1（%1 创建，2 个班）”吗？").arg(SavedInstTimeText(created))));
    // The extra sentence about the tab comes only when the task is open. This is why the
    // question's beginning is compared above and not its full text.
    QCOMPARE(run.messages.texts().first().contains(QStringLiteral("标签页将先关闭")), openInTab);

    // Read again from the store: listed still shows the state before the command.
    const auto saved = ListSavedInsts(*run.context);
    QVERIFY(saved);
    QStringList ids;
    for (const SavedInstRow &row : saved.value())
        ids << row.InstID;
    if (confirmed) {
        QCOMPARE(run.messages.texts().last(), QStringLiteral("任务已删除！"));
        QCOMPARE(ids, QStringList{kept});
        QVERIFY(!run.main.InstTabOf(doomed));
        QCOMPARE(run.main.InstTabCount(), 1);
        // One task remains in both confirmed cases, for different reasons: the doomed one left the
        // manager either when its tab was closed at the start or when the deletion closed it.
        QCOMPARE(run.context->TheInstManager().Count(), 1);
    } else {
        QCOMPARE(ids.size(), 2);
        QVERIFY(run.main.InstTabOf(doomed));
    }
}

void SavedTasksTest::exportedTaskImportsAsNewTask()
{
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(3);
    clickTool(run.main, "BtnExecute");
    fb::TInst *inst = run.main.ActiveInst();
    const QStringList classes = settledClasses(*inst);

    // The chosen name without its suffix gets one.
    run.saves.answerNext(env.path(QStringLiteral("带走")));
    run.main.ExportInstFile();
    QCOMPARE(run.messages.texts().last(), QStringLiteral("任务已成功导出！"));
    QCOMPARE(run.saves.requests().first().caption, QStringLiteral("导出任务"));
    const QString file = env.path(QStringLiteral("带走.fbtask"));
    QVERIFY(QFile::exists(file));

    run.opens.answerNext(file);
    run.main.ImportInstFile();
    QCOMPARE(run.messages.texts().last(), QStringLiteral("任务已成功导入！"));
    QCOMPARE(run.main.InstTabCount(), 2);
    fb::TInst *imported = run.main.ActiveInst();
    QVERIFY(imported != inst);
    // The imported task gets an ID of its own. With the original's ID it would take that task's
    // place in the store instead of standing beside it, and the count of 2 below would not hold.
    QVERIFY(!imported->ID().isEmpty() && imported->ID() != inst->ID());
    QCOMPARE(imported->TaskBrief(), inst->TaskBrief());
    // The division travels inside the file: the copy is not divided again, so it shows the same
    // classes and evaluation as the original.
    QCOMPARE(settledClasses(*imported), classes);
    QCOMPARE(imported->EVBook()->Evaluation(), inst->EVBook()->Evaluation());
    QCOMPARE(ListSavedInsts(*run.context)->size(), 2);
}

void SavedTasksTest::importRefusesFilesThatAreNoTask_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cut short") << QStringLiteral("truncated");
    QTest::newRow("one byte changed") << QStringLiteral("flipped");
    QTest::newRow("a workbook") << QStringLiteral("foreign");
    QTest::newRow("empty") << QStringLiteral("empty");
}

void SavedTasksTest::importRefusesFilesThatAreNoTask()
{
    QFETCH(QString, kind);
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(2);
    clickTool(run.main, "BtnExecute");
    const QString good = env.path(QStringLiteral("good.fbtask"));
    // A true file of a divided task is written first. Two of the kinds damage its bytes, and the
    // other two replace them altogether.
    QVERIFY(WriteInstFile(*run.main.ActiveInst(), good));
    QFile in(good);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    if (kind == QStringLiteral("truncated")) {
        // Keeps the first two thirds, so the beginning is still that of a real task file: of 900
        // bytes, 600 stay.
        bytes.truncate(bytes.size() * 2 / 3);
    } else if (kind == QStringLiteral("flipped")) {
        // Flips a single bit of the middle byte, for example 0x41 to 0x61. The byte is sure to
        // change while the file's length stays the same, so the length cannot give the damage
        // away.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    } else if (kind == QStringLiteral("foreign")) {
        // FB_SOURCE_DIR has to be defined as a string literal, because the compiler joins it to
        // the rest of the path.
        QFile workbook(QStringLiteral(FB_SOURCE_DIR "/data/samples/intake.xlsx"));
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        bytes = workbook.readAll();
    } else {
        bytes.clear();
    }
    const QString bad = env.path(QStringLiteral("bad.fbtask"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closed before the import so that the bytes are written out and the import reads the whole
    // file.
    out.close();

    run.messages.clear();
    run.opens.answerNext(bad);
    run.main.ImportInstFile();
    QCOMPARE(run.messages.texts().size(), 1);
    // Only the heading is fixed. The reason on the following line may differ from kind to kind, so
    // it is not compared.
    QVERIFY2(run.messages.texts().first().startsWith(QStringLiteral("导入任务失败：\n")),
             qPrintable(run.messages.texts().first()));
    // A refused import must leave nothing half done: the tabs, the manager and the store each
    // still hold just the first task.
    QCOMPARE(run.main.InstTabCount(), 1);
    QCOMPARE(run.context->TheInstManager().Count(), 1);
    QCOMPARE(ListSavedInsts(*run.context)->size(), 1);
}

void SavedTasksTest::failedSaveIsShownOnceAndWorkGoesOn()
{
    AppTestEnv env;
    Run run(env);
    run.main.CreateNewTask(2);
    fb::TInst *inst = run.main.ActiveInst();
    TInstTab *tab = run.main.ActiveInstTab();
    const QStringList before = settledClasses(*inst);

    // The store out of reach: a folder where its file should be.
    fb::storage::DbConfig unreachable = run.context->Server()->config();
    unreachable.sqlitePath = env.path(QStringLiteral("no-such-folder/store.sqlite"));
    run.context->SetServer(std::make_unique<fb::storage::Server>(unreachable));
    run.messages.clear();
    clickTool(run.main, "BtnExecute");
    // The division itself must stand although it could not be saved; only the box and the mark on
    // the tab tell of the failure.
    QVERIFY(inst->Executed());
    QCOMPARE(run.messages.texts().size(), 1);
    QVERIFY(run.messages.texts().first().contains(QStringLiteral("未能保存")));
    QVERIFY(run.main.Pages()->tabText(0).startsWith(QStringLiteral("任务1（")));
    QVERIFY(run.main.Pages()->tabText(0).endsWith(QStringLiteral("个班）（未保存）")));
    QVERIFY(tab->Unsaved());

    // A second change is not saved either, without a second box.
    fb::TStudent *student = inst->Students()->at(5);
    // The exchange works on the task in memory and so succeeds without the store. The count of
    // texts must remain 1 although this change could not be saved either.
    QVERIFY(run.exchange(student, inst->Bans()->at(student->SettledBan()->Index() == 0 ? 1 : 0)));
    QCOMPARE(run.messages.texts().size(), 1);

    // Closing asks while the store stays away; answering No keeps the tab.
    run.messages.answerNext(MessageBox::No);
    // The recorder's queued No means "do not close", so the unsaved division stays open in its
    // tab.
    Q_EMIT run.main.Pages()->tabCloseRequested(0);
    QVERIFY(run.messages.texts().last().contains(QStringLiteral("关闭后将丢失")));
    QCOMPARE(run.main.InstTabCount(), 1);

    // Back in reach: closing saves first, and the saved task is the divided one.
    run.context->SetServer(std::make_unique<fb::storage::Server>(env.makeContext()->Server()->config()));
    // Both the classes and the ID are taken before the tab closes and frees the task. That they
    // differ from the undivided state keeps the last comparison from passing on an old save.
    const QStringList divided = settledClasses(*inst);
    QVERIFY(divided != before);
    const QString id = inst->ID();
    Q_EMIT run.main.Pages()->tabCloseRequested(0);
    QCOMPARE(run.main.InstTabCount(), 0);
    QVERIFY(run.main.OpenSavedInst(id));
    QCOMPARE(settledClasses(*run.main.ActiveInst()), divided);
}



void SavedTasksTest::tasksFromOneListAreToldApart()
{
    AppTestEnv env;
    Run run(env);
    // Replaces the wizard set up by Run, which numbers its tasks. Here both tasks get the same
    // name, so only the creation time and the class count can tell them apart.
    run.main.setNewTaskWizard([](TFormMain &m, int classes) -> fb::TInst * {
        AppContext &c = m.Context();
        fb::TInst *inst = buildSampleTask(c.TheInstManager(), 40, classes, QStringLiteral("初一新生"));
        if (!fb::storage::registerNewInst(*c.Server(), c.User().UserCode, *inst, fb::NullProgress::instance()).status) {
            c.TheInstManager().RemoveInst(inst);
            return nullptr;
        }
        return inst;
    });
    run.main.CreateNewTask(2);
    run.main.CreateNewTask(3);
    QCOMPARE(run.main.InstTabCount(), 2);
    const auto listed = ListSavedInsts(*run.context);
    QVERIFY(listed);
    QCOMPARE(listed->size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString id = run.main.InstTab(i)->Inst()->ID();
        // The row is searched for by ID because the order of the store's list need not be that of
        // the tabs.
        const auto row = std::find_if(listed->cbegin(), listed->cend(), [&](const SavedInstRow &r) { return r.InstID == id; });
        QVERIFY(row != listed->cend());
        // Tab i was made with i + 2 classes: 2 for the first and 3 for the second.
        QCOMPARE(run.main.Pages()->tabText(i), QStringLiteral("初一新生（%1 创建，%2 个班）")
                                                    .arg(SavedInstTimeText(row->Created))
                                                    .arg(i + 2));
    }
    // Two tasks made in quick succession may show the same time; the class counts 2 and 3 still
    // keep the captions apart.
    QVERIFY(run.main.Pages()->tabText(0) != run.main.Pages()->tabText(1));
}

QTEST_MAIN(SavedTasksTest)
#include "SavedTasksTest.moc"
