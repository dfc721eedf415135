// The whole road a user takes in the windows: first run, account, login, a task in a tab,
// 自动分班, the statistics, 导出结果 read back by an independent reader, closing the tab and
// quitting; and the questions and refusals around the two long commands.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/DataGrid.h"
#include "app/FirstAccountDialog.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TCuLoginForm.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/TProgressForm.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"
#include "model/TStudent.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;
using fb::test::settledClasses;

namespace {

// A logged-in main window with one divided task of `students` students in `classes` classes,
// its boxes and dialogs answered by the recorders.
struct DividedTask {
    // Fills the members in their declared order: the environment first, the logged-in context from
    // it, then the window on that context. The body divides the task but does not check that it
    // worked, so a test that depends on the division verifies inst->Executed() itself.
    DividedTask(int students, int classes, bool withProgramFiles = true)
        : env(withProgramFiles), context(env.loggedInContext()), main(context.get())
    {
        main.show();
        inst = buildSampleTask(context->TheInstManager(), students, classes);
        main.OpenInstTab(inst);
        // The click returns when the division is over, so a test can read the classes straight
        // after construction. It also counts as the first run: LocalRunCount stands at 1 from
        // here.
        clickTool(main, "BtnExecute");
    }

    // The order of these members matters. They are destroyed from the bottom up, so the window
    // goes before the recorders that answer its boxes, then the context it points to, and the
    // environment with the store goes last.
    AppTestEnv env;
    std::unique_ptr<AppContext> context;
    MessageRecorder messages;
    OpenRecorder opened;
    SaveDialogAnswerer saves;
    TFormMain main;
    // Borrowed from the context's task manager, never deleted here.
    fb::TInst *inst = nullptr;
};

} // namespace

class WorkflowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeRoad_data();
    void wholeRoad();
    void rerunCancelledKeepsResult();
    void cancelKeepsDivisionSoFar();
    void exportAsksBeforeReplacing();
    void exportWithoutTemplateIsRefused();
    void failedDivisionSaysWhatAndLogsIt();
};

// Each row pairs the name given to the save dialog with the file expected on disk: 结果 has no
// extension and gains .xls, while 结果.XLSX already has one and keeps it, capitals included.
void WorkflowTest::wholeRoad_data()
{
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("writtenName");
    QTest::newRow("xls by default") << QStringLiteral("结果") << QStringLiteral("结果.xls");
    QTest::newRow("xlsx kept") << QStringLiteral("结果.XLSX") << QStringLiteral("结果.XLSX");
}

void WorkflowTest::wholeRoad()
{
    QFETCH(QString, chosenName);
    QFETCH(QString, writtenName);
    // The recorders have to exist before startup.run(), because the wrong password already raises
    // a box whose text is read from messages.
    AppTestEnv env;
    MessageRecorder messages;
    OpenRecorder opened;
    SaveDialogAnswerer saves;

    // First run: make the account, then log in (a wrong password first).
    whenShown<FirstAccountDialog>([&](FirstAccountDialog *d) {
        d->UserCodeEdit()->setText(QStringLiteral("zhao"));
        d->PasswordEdit()->setText(QStringLiteral("教务2026"));
        d->PasswordAgainEdit()->setText(QStringLiteral("教务2026"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // Registered from inside the first handler, so the dialogs are answered in the order they
        // come up: the account has to be made before anyone can log in with it.
        whenShown<TCuLoginForm>([&](TCuLoginForm *login) {
            // The beginning of the real password, so a partial match must fail too. The form stays
            // open after the refusal, and the second try goes through the same pointer.
            login->PasswordEdit()->setText(QStringLiteral("教务"));
            QTest::mouseClick(login->OkButton(), Qt::LeftButton);
            QCOMPARE(messages.texts().last(), QStringLiteral("验证失败！"));
            login->PasswordEdit()->setText(QStringLiteral("教务2026"));
            QTest::mouseClick(login->OkButton(), Qt::LeftButton);
        });
    });
    Startup startup(env.startupOptions());
    std::unique_ptr<TFormMain> main = startup.run();
    QVERIFY(main);
    AppContext &context = *startup.Context();
    QCOMPARE(context.LocalRunCount, 0);

    // A task opened in a tab (made through the core until the wizard is there).
    fb::TInst *inst = buildSampleTask(context.TheInstManager(), 30, 3);
    main->OpenInstTab(inst);

    // 自动分班: the progress window shows while the main window's commands are disabled.
    bool sawProgress = false;
    bool mainDisabled = false;
    // The watcher lives to the end of the test and would also see a progress window of a later
    // command, hence the check of the title. Its findings go into flags that are verified after
    // the click, when the window is no longer needed.
    ShowWatcher<TProgressForm> watch([&](TProgressForm *p) {
        if (p->Title() == QStringLiteral("正在自动分班,请稍候...")) {
            sawProgress = true;
            mainDisabled = !main->Control(QStringLiteral("BtnExecute"))->isEnabled() && p->CancelButton()->isEnabled();
        }
    });
    // The refused login left a text in the recorder; without clearing it, the check that the
    // division raised no box would fail.
    messages.clear();
    clickTool(*main, "BtnExecute");
    QVERIFY(inst->Executed());
    QVERIFY(sawProgress);
    QVERIFY(mainDisabled);
    QVERIFY(main->Control(QStringLiteral("BtnExecute"))->isEnabled());
    QVERIFY(messages.shown().isEmpty());
    // settledClasses gives "-" for a student without a class, so this says that all 30 were
    // placed.
    QVERIFY(!settledClasses(*inst).contains(QStringLiteral("-")));
    QCOMPARE(inst->Students()->at(0)->SettledBan()->SN1(), 1);  // the preset student
    QCOMPARE(context.LocalRunCount, 1);
    // The count is kept twice, in the running context and in the saved settings, and both must
    // have moved from 0 to 1.
    QCOMPARE(*context.Settings().LoadLocalRunCount(), 1);

    // The statistics tab is active: one row per class, averages and footers.
    TFormInst *form = main->ActiveInstForm();
    QCOMPARE(form->Pages()->currentWidget(), form->AspectTabOfRet());
    TFormInstRet *ret = form->RetForm();
    MemTable *summary = ret->Table();
    QCOMPARE(summary->rowCount(), 3);
    int total = 0;
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(summary->value(r, QStringLiteral("SN1")).toInt(), r + 1);
        // Adding up the class sizes shows that no student was lost or counted twice: the three
        // rows must come to the 30 students of the task.
        total += summary->value(r, QStringLiteral("NOS")).toInt();
        QVERIFY(summary->value(r, QStringLiteral("语文|Maverage")).toDouble() > 50);
    }
    QCOMPARE(total, 30);
    QCOMPARE(ret->Grid()->footerText(0, 0), QStringLiteral("各班均差"));
    QCOMPARE(ret->Grid()->footerText(0, 1), QStringLiteral("最大相差"));
    const QString ad = ret->Grid()->footerText(1, 0);
    // The footer must hold a real number with exactly two decimals. For 1.25, section() returns
    // what follows the first point, "25", whose size is 2; "--" or a bare 1 fails.
    QVERIFY2(ad != QStringLiteral("--") && ad.contains(QLatin1Char('.')) && ad.section(QLatin1Char('.'), 1).size() == 2,
             qPrintable(ad));
    // The all-students view shows every student's class; a class view shows its students.
    MemTable *students = form->StudentsForm()->Table();
    for (int r = 0; r < students->rowCount(); ++r)
        QVERIFY(!students->value(r, QStringLiteral("SettledBanSN1")).isNull());
    form->Pages()->setCurrentIndex(1);
    auto *ban1 = qobject_cast<TFormInstBan *>(form->AspectTabOfBan(inst->Bans()->at(0))->TheAspectForm());
    QCOMPARE(ban1->Table()->rowCount(), inst->Bans()->at(0)->NOS());

    // 导出结果 to a temporary file, read back by an independent reader.
    const QString chosen = env.path(chosenName);
    const QString written = env.path(writtenName);
    // Queued before the click, since the save dialog is asked for while the click is still
    // running.
    saves.answerNext(chosen);
    clickTool(*main, "btnExport");
    QCOMPARE(saves.requests().size(), 1);
    QVERIFY(saves.requests().first().suggestedPath.endsWith(QStringLiteral("2026级新生_分班结果")));
    QCOMPARE(saves.requests().first().filters.first(), kExportFilterXls);
    QCOMPARE(messages.texts().last(), QStringLiteral("分班结果已成功导出!"));
    // The file opened after the export carries the completed name, not the one chosen: for 结果 that
    // is 结果.xls.
    QCOMPARE(opened.opened().last(), written);
    QVERIFY(QFile::exists(written));
    const QJsonObject dump = fb::test::independentWorkbookDump(written);
    const QJsonArray sheets = dump.value(QStringLiteral("sheets")).toArray();
    // The list of all students, one list for each of the three classes at positions 1 to 3, and at
    // least one sheet more. That one, at position 4, must be the active sheet when the workbook is
    // opened.
    QVERIFY(sheets.size() >= 5);
    QCOMPARE(sheets.at(0).toString(), QStringLiteral("全体名单"));
    QCOMPARE(sheets.at(1).toString(), QStringLiteral("1班名单"));
    QCOMPARE(sheets.at(3).toString(), QStringLiteral("3班名单"));
    QCOMPARE(dump.value(QStringLiteral("active")).toInt(), 4);
    // The dump nests sheet name, then cells, then cell address, then value. Row 2 belongs to the
    // first student: the running number 1 in A2 and the name in B2.
    const QJsonObject all = dump.value(QStringLiteral("content")).toObject().value(QStringLiteral("全体名单"))
                                .toObject().value(QStringLiteral("cells")).toObject();
    QCOMPARE(all.value(QStringLiteral("B2")).toObject().value(QStringLiteral("value")).toString(),
             inst->Students()->at(0)->Xingming());
    QCOMPARE(all.value(QStringLiteral("A2")).toObject().value(QStringLiteral("value")).toDouble(), 1.0);
    // No scratch file is left beside the result.
    QCOMPARE(QDir(env.path(QString())).entryList({QStringLiteral(".*结果*")}, QDir::Files | QDir::Hidden).size(), 0);

    // Close the tab: the task is freed; quitting asks first.
    Q_EMIT main->Pages()->tabCloseRequested(0);
    // With the task gone from the manager, inst points to freed memory; nothing after this line
    // may use it.
    QCOMPARE(context.TheInstManager().Count(), 0);
    messages.answerNext(MessageBox::Yes);
    main->close();
    QCOMPARE(messages.texts().last(), QStringLiteral("确定要退出程序吗？！"));
    QVERIFY(!main->isVisible());
}

void WorkflowTest::rerunCancelledKeepsResult()
{
    DividedTask t(20, 2);
    // std::tie makes a tuple of references, so these names are the members of t themselves and not
    // copies. The window and the unique_ptr could not be copied anyway.
    auto [messages, main, inst, context] = std::tie(t.messages, t.main, t.inst, t.context);
    QVERIFY(inst->Executed());
    const QStringList before = settledClasses(*inst);

    messages.answerNext(MessageBox::Cancel);
    clickTool(main, "BtnExecute");
    QCOMPARE(messages.texts().last(), QStringLiteral("重新分班将清除当前分班结果，确定继续吗?"));
    QVERIFY(inst->Executed());
    // Compares student by student in list order, so even two students who had swapped classes
    // would be noticed.
    QCOMPARE(settledClasses(*inst), before);
    QCOMPARE(main.ActiveInstForm()->RetForm()->Table()->rowCount(), 2);
    // A rerun that was declined is not counted; the one confirmed below brings the count to 2.
    QCOMPARE(context->LocalRunCount, 1);

    messages.answerNext(MessageBox::Ok);
    clickTool(main, "BtnExecute");
    QVERIFY(inst->Executed());
    QCOMPARE(context->LocalRunCount, 2);
}

void WorkflowTest::cancelKeepsDivisionSoFar()
{
    AppTestEnv env;
    auto context = env.loggedInContext();
    context->User().engine.ExecuteBest = true;  // no trip limit: long enough to cancel
    MessageRecorder messages;
    TFormMain main(context.get());
    main.show();
    fb::TInst *inst = buildSampleTask(context->TheInstManager(), 2000, 10);
    main.OpenInstTab(inst);
    bool cancelled = false;
    // The click is queued rather than made here, so this callback returns and the run can get
    // going. The form is the timer's context: were it destroyed first, the click would be dropped,
    // cancelled would stay false and the test would fail.
    ShowWatcher<TProgressForm> watch([&cancelled](TProgressForm *p) {
        // Clicked as soon as the window is up, while the run goes on behind it.
        QTimer::singleShot(0, p, [p, &cancelled] {
            QVERIFY(p->CancelButton()->isEnabled());
            // Best mode stops and keeps what it found rather than giving up.
            QCOMPARE(p->CancelButton()->text(), QStringLiteral("停止"));
            QTest::mouseClick(p->CancelButton(), Qt::LeftButton);
            // Read back from the form, so the flag proves that the request was registered and not
            // just that the button was clicked.
            cancelled = p->CancelRequested();
        });
    });
    clickTool(main, "BtnExecute");
    QVERIFY(cancelled);
    QVERIFY(inst->Executed());
    // A stopped run in best mode still counts as a division: every one of the 2000 students has a
    // class, and the statistics have their ten rows.
    QVERIFY(!settledClasses(*inst).contains(QStringLiteral("-")));
    QCOMPARE(main.ActiveInstForm()->RetForm()->Table()->rowCount(), 10);
}

void WorkflowTest::exportAsksBeforeReplacing()
{
    DividedTask t(12, 2);
    auto [messages, opened, saves, main] = std::tie(t.messages, t.opened, t.saves, t.main);
    const QString target = t.env.path(QStringLiteral("old.xls"));
    {
        // The inner scope closes the file, so the old contents are on disk before the export looks
        // at the path.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    saves.answerNext(target);
    // One export uses up two answers, the path for the save dialog and the button for the
    // question. Both are queued again for the second attempt.
    messages.answerNext(MessageBox::No);
    clickTool(main, "btnExport");
    QCOMPARE(messages.texts().last(), QStringLiteral("已存在同名文件,继续执行将导致原文件被删除！是否继续?"));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old contents"));
    // Closed before the next export replaces the file; Windows refuses to replace a file that is
    // still open.
    kept.close();
    QVERIFY(opened.opened().isEmpty());

    saves.answerNext(target);
    messages.answerNext(MessageBox::Yes);
    clickTool(main, "btnExport");
    QCOMPARE(messages.texts().last(), QStringLiteral("分班结果已成功导出!"));
    const QJsonObject dump = fb::test::independentWorkbookDump(target);
    QCOMPARE(dump.value(QStringLiteral("sheets")).toArray().at(0).toString(), QStringLiteral("全体名单"));
}

void WorkflowTest::exportWithoutTemplateIsRefused()
{
    // The last argument leaves the program's own files out of the environment, and the export
    // template with them.
    DividedTask t(8, 2, false);
    auto [messages, saves] = std::tie(t.messages, t.saves);
    clickTool(t.main, "btnExport");
    QCOMPARE(messages.texts().last(), QStringLiteral("RETTMP丢失,无法执行导出操作！请联系软件服务商！"));
    QCOMPARE(messages.shown().last().icon, MessageBox::Critical);
    QCOMPARE(messages.shown().last().title, QStringLiteral("提示"));
    // The template is looked for before a path is asked for, so the user does not choose a file
    // name in vain.
    QVERIFY(saves.requests().isEmpty());
}

void WorkflowTest::failedDivisionSaysWhatAndLogsIt()
{
    AppTestEnv env;
    auto context = env.loggedInContext();
    MessageRecorder messages;
    TFormMain main(context.get());
    main.show();
    // A forced student whose preset class (5) does not exist among the 2 classes.
    fb::TInst *inst = context->TheInstManager().NewInst(fb::EngineSettings{});
    inst->SetTaskBrief(QStringLiteral("错误任务"));
    inst->SetTrackCount(2);
    fb::TMSubject *chinese = inst->MSubjects()->NewItem(QStringLiteral("语文"));
    // The field list describes what each record brings: number, name and the mark in 语文. Each
    // record's marks therefore holds one entry, for the one subject.
    inst->StudentFieldInfos()->AddItem(fb::sfkSN1);
    inst->StudentFieldInfos()->AddItem(fb::sfkXingming);
    inst->StudentFieldInfos()->AddItem(fb::sfkMSubjectDK, chinese);
    fb::MemoryStudentRecords records;
    for (int i = 0; i < 6; ++i) {
        fb::StudentRecord r;
        r.xingming = QStringLiteral("学生%1").arg(i + 1);
        r.marks = {QString::number(70 + i)};
        // The third of six students, 学生3, is tied to class 5. The others have no preset and could
        // have been placed.
        if (i == 2) {
            r.bwk = QStringLiteral("限定");
            r.wantBan = QStringLiteral("5");
        }
        records.append(r);
    }
    // Loading accepts the impossible preset; it comes to light only when the division runs.
    QVERIFY(inst->NewStudents(records));
    main.OpenInstTab(inst);

    clickTool(main, "BtnExecute");
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.texts().first().startsWith(QStringLiteral("自动分班失败：\n")), qPrintable(messages.texts().first()));
    QVERIFY(messages.texts().first().contains(QLatin1Char('5')));
    QVERIFY(!messages.texts().first().contains(QStringLiteral("网络")));
    QVERIFY(!inst->Executed());
    // A failed division leaves nobody half placed: the five students without a preset have no
    // class either, and the statistics stay empty.
    QCOMPARE(settledClasses(*inst), QStringList(6, QStringLiteral("-")));
    QCOMPARE(main.ActiveInstForm()->RetForm()->Table()->rowCount(), 0);

    // The user log holds the failure.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-log"));
    // A connection with a name of its own, so the program's connections are not disturbed.
    db.setDatabaseName(env.databasePath());
    QVERIFY(db.open());
    {
        // The query sits in its own scope because it must be gone before the connection is closed
        // and removed.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT \"Operation\", \"Note\" FROM \"UserLogs\" WHERE \"Operation\" = '分班出错'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Error"));
    }
    db.close();
    // Qt warns that a connection is still in use if a handle to it exists when removeDatabase is
    // called, so the handle is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check-log"));
}

QTEST_MAIN(WorkflowTest)
#include "WorkflowTest.moc"
