// The main window and the task workspace, driven as a user would: the welcome page's link,
// the commands without a task, a task's tabs and views, closing tabs, quitting.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TFMMessage.h"
#include "app/TFormMain.h"
#include "app/TFormSavedInsts.h"
#include "app/TInstTab.h"
#include "app/TProgressForm.h"
#include "app/WelcomeBrowser.h"
#include "model/TBan.h"
#include "model/TInst.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace fb::app;
using namespace fb::app::test;

// Qt calls init() and cleanup() around each slot and around each row that a _data slot supplies,
// so a test starts with a newly logged-in window, no task and empty recorders, whatever the test
// before it left behind.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void welcomePageLinkPopsUpTrackMenu();
    void accountValuesAfterLogin();
    void commandsWithoutTaskSayNoTask_data();
    void commandsWithoutTaskSayNoTask();
    void taskTabShowsStudentsClassesAndStatistics();
    void exportBeforeDivisionIsRefused();
    void closingTabFreesOnlyItsTask();
    void newTaskFollowsDivisionTiming_data();
    void newTaskFollowsDivisionTiming();
    void quitAsksFirst();
    void exportFileNames_data();
    void exportFileNames();
    void gridSortsByTitleAndCopies();
    void classViewFooterCountsTheClass();
    void listWithoutMarksSaysWhatIsBalanced();
    void closingDuringADivisionAsksAtOnce_data();
    void closingDuringADivisionAsksAtOnce();

private:
    // Gives null when the control is missing or is no QToolButton. The callers here hand the
    // result straight to QTest::mouseClick(), so use it only with names known to exist.
    QToolButton *button(const char *name) const
    {
        return qobject_cast<QToolButton *>(m_main->Control(QString::fromUtf8(name)));
    }

    // The window holds a bare pointer to the context, which is made from the environment. Leaving
    // the release to member destruction would take the two recorders away before the window, so
    // cleanup() does it by hand in another order.
    std::unique_ptr<AppTestEnv> m_env;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<OpenRecorder> m_opened;
};

void MainWindowTest::init()
{
    m_env = std::make_unique<AppTestEnv>();
    m_context = m_env->loggedInContext();
    // The recorders are in place before the window is built and the login step runs, so a box or a
    // page that either brings up can already be recorded.
    m_messages = std::make_unique<MessageRecorder>();
    m_opened = std::make_unique<OpenRecorder>();
    m_main = std::make_unique<TFormMain>(m_context.get());
    m_main->show();
    m_main->DoAfterUserLogin();
}

void MainWindowTest::cleanup()
{
    // The window goes first because it was built on a pointer to the context. The recorders stay
    // until the window is gone, and the environment goes last because the context came from it.
    m_main.reset();
    m_context.reset();
    m_opened.reset();
    m_messages.reset();
    m_env.reset();
}

void MainWindowTest::welcomePageLinkPopsUpTrackMenu()
{
    // One menu item comes from each class count, in the order given: 3, 4, 6 become 分3个班, 分4个班,
    // 分6个班.
    m_main->RebuildNewMenu({3, 4, 6});
    QStringList items;
    for (QAction *a : m_main->NewMenu()->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{QStringLiteral("分3个班"), QStringLiteral("分4个班"), QStringLiteral("分6个班")}));

    WelcomeBrowser *wb = m_main->Browser();
    QVERIFY(wb->pageShown());
    QVERIFY(wb->isVisible());
    QVERIFY(wb->toPlainText().contains(QStringLiteral("新建分班任务")));
    // The page is remembered so that the check below can show the command link did not navigate
    // away from it.
    const QUrl page = wb->source();
    // The scheme is in capitals and the address ends with a slash, yet the link must be taken as
    // the command for a new task, not as a page to open.
    wb->followLink(QUrl(QStringLiteral("HTTP://newtask/")));
    // The menu is waited for rather than checked at once, which also accepts a popup that appears
    // only when the event loop runs. It is hidden again so that no open popup stands over the next
    // steps.
    QTRY_VERIFY(m_main->NewMenu()->isVisible());
    m_main->NewMenu()->hide();
    QCOMPARE(wb->source(), page);
    QVERIFY(m_opened->opened().isEmpty());
    wb->followLink(QUrl(QStringLiteral("https://example.org/help")));
    // The recorder holds this one address and no other, so an ordinary link goes out of the
    // program while the command link added nothing.
    QCOMPARE(m_opened->opened(), QStringList{QStringLiteral("https://example.org/help")});
}

void MainWindowTest::accountValuesAfterLogin()
{
    // User() gives a reference to the context's own data, so these assignments reach windows built
    // later. A second window is needed because m_main went through its login step in init(),
    // before the values were set.
    fb::storage::UserInfo &user = m_context->User();
    user.牌名CH = QStringLiteral("睿衡");
    user.牌名EN = QStringLiteral("QRD-");
    user.系列EN = QStringLiteral("kv2014");
    user.ServiceQQ = QStringLiteral("QQ: 10001, 20002");
    user.PaikePage = QStringLiteral("https://example.org/paike");
    user.LoginAfterMessage = QStringLiteral("请及时更新名单");
    user.LoginAfterPage = QStringLiteral("https://example.org/news");
    TFormMain main(m_context.get());
    main.show();
    QString shownMessage;
    // Registered before DoAfterUserLogin(), which brings the message up. The handler copies the
    // text while the window exists and then accepts it, since the window cannot be relied on
    // afterwards.
    whenShown<TFMMessage>([&](TFMMessage *m) {
        shownMessage = m->Text();
        m->accept();
    });
    main.DoAfterUserLogin();
    QCOMPARE(shownMessage, QStringLiteral("请及时更新名单"));
    QCOMPARE(m_opened->opened(), QStringList{QStringLiteral("https://example.org/news")});
    // The account value and the fixed ending are joined without a separator: 睿衡 gives 睿衡分班, and
    // the dash in QRD-FBK belongs to the account's own value QRD-.
    QCOMPARE(static_cast<QLabel *>(main.Control(QStringLiteral("lbCHTopic")))->text(), QStringLiteral("睿衡分班"));
    QCOMPARE(static_cast<QLabel *>(main.Control(QStringLiteral("lbENTopic")))->text(), QStringLiteral("QRD-FBK"));
    auto *paike = qobject_cast<QToolButton *>(main.Control(QStringLiteral("btnPaike")));
    QVERIFY(paike->isVisible());
    QCOMPARE(paike->text(), QStringLiteral("睿衡排课"));
    QTest::mouseClick(paike, Qt::LeftButton);
    // The news page opened at login is already the first entry of the recorder, so the page of
    // this click is looked for at the end.
    QCOMPARE(m_opened->opened().last(), QStringLiteral("https://example.org/paike"));

    // A press on the service number offers one copy item per number.
    QTest::mousePress(main.Control(QStringLiteral("lbServiceQQ")), Qt::RightButton);
    // From "QQ: 10001, 20002" the menu drops the prefix and makes two items. Triggering the second
    // puts the bare number 20002 on the clipboard, without the caption's words.
    QMenu *qq = main.findChild<QMenu *>(QStringLiteral("pmQQ"));
    QStringList items;
    for (QAction *a : qq->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{QStringLiteral("QQ号复制:10001"), QStringLiteral("QQ号复制:20002")}));
    qq->actions().at(1)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("20002"));
    qq->hide();
}

void MainWindowTest::commandsWithoutTaskSayNoTask_data()
{
    QTest::addColumn<QString>("control");
    // Each name serves both as the row's title in the test output and as the control to press, so
    // a failure names its button.
    for (const char *name :
         {"btnMEHParas", "btnMELParas", "BtnSans", "BtnJus", "RzToolButton3", "BtnExecute", "btnExport"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void MainWindowTest::commandsWithoutTaskSayNoTask()
{
    QFETCH(QString, control);
    auto *b = qobject_cast<QToolButton *>(m_main->Control(control));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // The whole list is compared, not just searched: one press must bring exactly one box. init()
    // opens no task, which is the condition these rows depend on.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("当前没有分班任务！")});
    QCOMPARE(m_messages->shown().first().title, QStringLiteral("提示"));
}

void MainWindowTest::taskTabShowsStudentsClassesAndStatistics()
{
    fb::TInst *inst = buildSampleTask(m_context->TheInstManager(), 12, 3);
    TInstTab *tab = m_main->OpenInstTab(inst);
    QCOMPARE(m_main->ActiveInst(), inst);
    // Named with its creation time and classes: tasks from one list differ there.
    QCOMPARE(m_main->Pages()->tabText(0),
             QStringLiteral("2026级新生（%1 创建，3 个班）").arg(SavedInstTimeText(tab->Created())));
    QVERIFY(tab->Created().isValid());
    QVERIFY(m_main->Pages()->isVisible());
    QVERIFY(!m_main->Browser()->isVisible());

    TFormInst *form = tab->TheInstForm();
    QStringList captions;
    for (int i = 0; i < form->Pages()->count(); ++i)
        captions << form->Pages()->tabText(i);
    // The whole list comes first, then one tab per class, then statistics and evaluation. With 3
    // classes that makes six tabs, and the class at position k in Bans() sits on tab 1 + k.
    QCOMPARE(captions, (QStringList{QStringLiteral("全体学生"), QStringLiteral("1班"), QStringLiteral("2班"),
                                    QStringLiteral("3班"), QStringLiteral("各班录取情况统计"),
                                    QStringLiteral("分班评价")}));
    // Undivided: the all-students tab is active and lists everyone.
    QCOMPARE(form->Pages()->currentIndex(), 0);
    MemTable *students = form->StudentsForm()->Table();
    QCOMPARE(students->rowCount(), 12);
    // The preset class is known from the list, while the settled class is null rather than 0 until
    // a division has run.
    QCOMPARE(students->value(0, QStringLiteral("WantBanSN1")).toInt(), 1);
    QVERIFY(students->value(0, QStringLiteral("SettledBanSN1")).isNull());
    // Footers are asked for by column position, so the position is looked up from the field name
    // instead of being fixed here.
    const int nameColumn = students->columnIndexOfField(QStringLiteral("Xingming"));
    QCOMPARE(form->StudentsForm()->Grid()->footerText(nameColumn, 0), QStringLiteral("12"));
    QStringList titles;
    for (const GridColumn &c : students->columns())
        titles << c.title;
    QCOMPARE(titles, (QStringList{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("预设班级"),
                                  QStringLiteral("录取班级"), QStringLiteral("语文"), QStringLiteral("数学"),
                                  QStringLiteral("性别"), QStringLiteral("备注")}));
    // The preset class shows only for accounts that want it.
    QCOMPARE(form->StudentsForm()->Grid()->view()->isColumnHidden(2), !m_context->User().预设班级可见);

    // The statistics: its columns, no rows, the labels and "--" before a division.
    TFormInstRet *ret = form->RetForm();
    QCOMPARE(ret->Table()->rowCount(), 0);
    QStringList retTitles;
    for (const GridColumn &c : ret->Table()->columns())
        retTitles << c.title;
    // Only the first three titles are pinned. The others are checked by presence and order, which
    // leaves room for further columns between them.
    QCOMPARE(retTitles.mid(0, 3), (QStringList{QStringLiteral("班级"), QStringLiteral("语文"), QStringLiteral("数学")}));
    QVERIFY(retTitles.contains(QStringLiteral("性别|男")));
    // indexOf() gives -1 for a missing title, so this also fails when 人数 is not there.
    QVERIFY(retTitles.indexOf(QStringLiteral("人数")) > retTitles.indexOf(QStringLiteral("性别|女")));
    // The arguments are column, then footer row. Column 0 carries the captions of the two rows,
    // and the mark columns beside it have no figure to show yet.
    QCOMPARE(ret->Grid()->footerText(0, 0), QStringLiteral("各班均差"));
    QCOMPARE(ret->Grid()->footerText(0, 1), QStringLiteral("最大相差"));
    QCOMPARE(ret->Grid()->footerText(1, 0), QStringLiteral("--"));
    QCOMPARE(ret->Grid()->footerText(2, 1), QStringLiteral("--"));

    // Class forms are made when first shown; undivided they show nothing.
    QVERIFY(!form->AspectTabOfBan(inst->Bans()->at(1))->TheAspectForm());
    // Tab 2 is the class at position 1. Until it becomes current its TheAspectForm() is null, so
    // code that wants a class form has to show the tab first.
    form->Pages()->setCurrentIndex(2);
    auto *ban = qobject_cast<TFormInstBan *>(form->AspectTabOfBan(inst->Bans()->at(1))->TheAspectForm());
    QVERIFY(ban);
    QCOMPARE(ban->Table()->rowCount(), 0);
}

void MainWindowTest::exportBeforeDivisionIsRefused()
{
    m_main->OpenInstTab(buildSampleTask(m_context->TheInstManager(), 6, 2));
    // Stands ready to record a save dialog. That its requests stay empty shows the refusal comes
    // before the user is asked for a file name.
    SaveDialogAnswerer saves;
    QTest::mouseClick(button("btnExport"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("请先执行自动分班！")});
    QVERIFY(saves.requests().isEmpty());
}

void MainWindowTest::closingTabFreesOnlyItsTask()
{
    fb::TInstManager &manager = m_context->TheInstManager();
    fb::TInst *first = buildSampleTask(manager, 6, 2, QStringLiteral("甲"));
    fb::TInst *second = buildSampleTask(manager, 8, 2, QStringLiteral("乙"));
    m_main->OpenInstTab(first);
    m_main->OpenInstTab(second);
    QCOMPARE(manager.Count(), 2);
    QCOMPARE(m_main->ActiveInst(), second);

    // The signal is sent as the tab bar's close button would send it. Index 0 is the first task
    // while the second is in front, so the index must decide what is closed, not the current tab.
    Q_EMIT m_main->Pages()->tabCloseRequested(0);
    QCOMPARE(manager.Count(), 1);
    QCOMPARE(manager.Inst(0), second);
    QCOMPARE(m_main->InstTabCount(), 1);
    QVERIFY(m_main->Pages()->tabText(0).startsWith(QStringLiteral("乙（")));

    // The remaining tab has moved up to index 0. When it closes too, the tabs give way to the
    // welcome page again.
    Q_EMIT m_main->Pages()->tabCloseRequested(0);
    QCOMPARE(manager.Count(), 0);
    QVERIFY(!m_main->Pages()->isVisible());
    QVERIFY(m_main->Browser()->isVisible());
}

void MainWindowTest::newTaskFollowsDivisionTiming_data()
{
    QTest::addColumn<int>("timing");      // the account's 自动分班时机
    QTest::addColumn<int>("answer");      // to the question, when one is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("divided");
    // Where no question is expected, the answer is the opposite of the outcome: timing 0 carries
    // No but divides, timing 2 carries Yes but does not. Asking by mistake would therefore change
    // the result.
    QTest::newRow("at once") << 0 << int(MessageBox::No) << false << true;
    QTest::newRow("ask, yes") << 1 << int(MessageBox::Yes) << true << true;
    QTest::newRow("ask, no") << 1 << int(MessageBox::No) << true << false;
    QTest::newRow("never") << 2 << int(MessageBox::Yes) << false << false;
}

void MainWindowTest::newTaskFollowsDivisionTiming()
{
    QFETCH(int, timing);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, divided);
    const QString question =
        QStringLiteral("是否立即执行自动分班？\r选择'是'立即执行自动分班,选择'否'稍候再执行。");
    m_context->User().自动分班时机 = timing;
    int wizardTracks = 0;
    // Stands in for the wizard: it registers a task with the manager and returns it, and
    // CreateNewTask() then opens the tab. It also notes the class count it was handed.
    m_main->setNewTaskWizard([&](TFormMain &main, int tracks) {
        wizardTracks = tracks;
        return buildSampleTask(main.Context().TheInstManager(), 12, tracks);
    });
    // The answer is queued only when the question itself comes up. Queued earlier, it could be
    // used up by the box that reports the created task.
    m_messages->onText(question, [&] { m_messages->answerNext(MessageBox::Button(answer)); });

    m_main->CreateNewTask(3);
    QCOMPARE(wizardTracks, 3);
    QCOMPARE(m_main->InstTabCount(), 1);
    QVERIFY(m_messages->sawText(QStringLiteral("已成功创建分班任务！")));
    QCOMPARE(m_messages->sawText(question), asked);
    QCOMPARE(m_main->ActiveInst()->Executed(), divided);

    // A wizard that ends without a task opens no tab and says nothing more.
    m_messages->clear();
    m_main->setNewTaskWizard([](TFormMain &, int) -> fb::TInst * { return nullptr; });
    m_main->CreateNewTask(3);
    QCOMPARE(m_main->InstTabCount(), 1);
    QVERIFY(m_messages->shown().isEmpty());
}

void MainWindowTest::quitAsksFirst()
{
    m_main->OpenInstTab(buildSampleTask(m_context->TheInstManager(), 6, 2));
    // Queued before close(), because the question is asked and answered inside that call. No must
    // leave both the window and its task untouched.
    m_messages->answerNext(MessageBox::No);
    m_main->close();
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_messages->texts().last(), QStringLiteral("确定要退出程序吗？！"));
    QCOMPARE(m_context->TheInstManager().Count(), 1);

    m_messages->answerNext(MessageBox::Yes);
    m_main->close();
    QVERIFY(!m_main->isVisible());
    // Logging out closed the task.
    QCOMPARE(m_context->TheInstManager().Count(), 0);
}

void MainWindowTest::exportFileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A name ending in xls or xlsx, in any letter case and even without a dot, is kept as it is.
    // Otherwise .xls is added, never swapped in: 结果.txt becomes 结果.txt.xls.
    QTest::newRow("no extension") << QStringLiteral("/t/结果") << QStringLiteral("/t/结果.xls");
    QTest::newRow("upper XLS kept") << QStringLiteral("/t/结果.XLS") << QStringLiteral("/t/结果.XLS");
    QTest::newRow("xls without dot kept") << QStringLiteral("/t/结果xls") << QStringLiteral("/t/结果xls");
    QTest::newRow("xlsx kept") << QStringLiteral("/t/结果.xlsx") << QStringLiteral("/t/结果.xlsx");
    QTest::newRow("XLSX kept") << QStringLiteral("/t/结果.XlsX") << QStringLiteral("/t/结果.XlsX");
    QTest::newRow("other extension") << QStringLiteral("/t/结果.txt") << QStringLiteral("/t/结果.txt.xls");
}

void MainWindowTest::exportFileNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(ExportFileName(chosen), written);
}

void MainWindowTest::gridSortsByTitleAndCopies()
{
    MemTable table;
    // The bar in this field name is just part of the name. The bar in the column title 成绩|语文 is
    // what splits the header into an upper and a lower title.
    table.setFields({{QStringLiteral("SN1"), QMetaType::Int, 0}, {QStringLiteral("语文|Maverage"), QMetaType::Double, 0}});
    table.setColumns({GridColumn(QStringLiteral("SN1"), QStringLiteral("班级"), 80),
                      GridColumn(QStringLiteral("语文|Maverage"), QStringLiteral("成绩|语文"), 80)});
    table.open();
    const QList<std::pair<int, double>> rows{{1, 80.5}, {2, 92.25}, {3, 71.0}};
    for (const auto &[sn1, mark] : rows) {
        const int r = table.appendRow();
        table.setValue(r, QStringLiteral("SN1"), sn1);
        table.setValue(r, QStringLiteral("语文|Maverage"), mark);
    }
    DataGrid grid(&table);
    grid.show();
    QCOMPARE(MultiTitleHeader::splitTitle(QStringLiteral("成绩|语文")),
             std::make_pair(QStringLiteral("成绩"), QStringLiteral("语文")));

    // Reads the class numbers from the table, not from the view, so the checks below see that
    // sorting reorders the table's own rows.
    auto column = [&] {
        QList<int> order;
        for (int r = 0; r < table.rowCount(); ++r)
            order << table.value(r, QStringLiteral("SN1")).toInt();
        return order;
    };
    // The first click sorts upwards: marks 71, 80.5, 92.25 belong to classes 3, 1, 2. The second
    // click on the same title turns this to 2, 1, 3, and a click on another title starts upwards
    // again.
    grid.clickTitle(1);
    QCOMPARE(column(), (QList<int>{3, 1, 2}));
    grid.clickTitle(1);
    QCOMPARE(column(), (QList<int>{2, 1, 3}));
    grid.clickTitle(0);
    QCOMPARE(column(), (QList<int>{1, 2, 3}));

    grid.view()->selectAll();
    // Cells are parted by tabs and rows by line breaks, with none after the last row and no
    // titles. Numbers are copied in short form, so 71.0 becomes 71.
    QCOMPARE(grid.selectedText(), QStringLiteral("1\t80.5\n2\t92.25\n3\t71"));
}

void MainWindowTest::classViewFooterCountsTheClass()
{
    // 13 students cannot fall into 3 equal classes, so at least one footer must differ from
    // another and a single shared figure would not pass.
    fb::TInst *inst = buildSampleTask(m_context->TheInstManager(), 13, 3);
    TInstTab *tab = m_main->OpenInstTab(inst);
    m_context->User().engine.ExecuteBest = false;
    QTest::mouseClick(button("BtnExecute"), Qt::LeftButton);
    // Checked straight after the click without waiting: the division has to be finished by the
    // time the button's handler returns.
    QVERIFY(inst->Executed());
    TFormInst *form = tab->TheInstForm();
    for (int k = 0; k < 3; ++k) {
        // Tab 0 is the whole list, hence 1 + k. Making the tab current is also what creates the
        // class form that the next line fetches.
        form->Pages()->setCurrentIndex(1 + k);
        auto *ban = qobject_cast<TFormInstBan *>(form->AspectTabOfBan(inst->Bans()->at(k))->TheAspectForm());
        QVERIFY(ban);
        const int nameColumn = ban->Table()->columnIndexOfField(QStringLiteral("Xingming"));
        QCOMPARE(ban->Table()->rowCount(), inst->Bans()->at(k)->NOS());
        QCOMPARE(ban->Grid()->footerText(nameColumn, 0), QString::number(inst->Bans()->at(k)->NOS()));
    }
    // The whole list still counts everyone.
    const int all = form->StudentsForm()->Table()->columnIndexOfField(QStringLiteral("Xingming"));
    QCOMPARE(form->StudentsForm()->Grid()->footerText(all, 0), QStringLiteral("13"));
}

void MainWindowTest::listWithoutMarksSaysWhatIsBalanced()
{
    fb::TInst *inst = buildMarklessTask(m_context->TheInstManager(), 40, 4);
    m_main->OpenInstTab(inst);
    QTest::mouseClick(button("BtnExecute"), Qt::LeftButton);
    QVERIFY(inst->Executed());
    // On failure the recorded texts are printed, joined by bars, so the wording that came instead
    // can be seen.
    QVERIFY2(m_messages->sawText(QStringLiteral("名单中没有成绩列：将均衡 性别、住宿")),
             qPrintable(m_messages->texts().join(QLatin1Char('|'))));

    // A list with marks goes without it.
    m_messages->clear();
    // The new tab comes to the front, so the same button now works on this task. The recorder was
    // emptied first, or the note about the former list would spoil the check for silence.
    m_main->OpenInstTab(buildSampleTask(m_context->TheInstManager(), 12, 3));
    QTest::mouseClick(button("BtnExecute"), Qt::LeftButton);
    QVERIFY(m_main->ActiveInst()->Executed());
    QVERIFY(m_messages->shown().isEmpty());
}

void MainWindowTest::closingDuringADivisionAsksAtOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("stop and quit") << int(MessageBox::Yes) << true;
    QTest::newRow("go on") << int(MessageBox::No) << false;
}

// The close button of the window is clicked while 自动分班 runs without a trip limit: the
// question comes while the division still runs, and the answer is followed.
void MainWindowTest::closingDuringADivisionAsksAtOnce()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    const QString question =
        QStringLiteral("正在自动分班。\n选择'是'停止分班（保留目前最好的结果）并退出程序；选择'否'继续分班。");
    fb::TInst *inst = buildSampleTask(m_context->TheInstManager(), 600, 12);
    m_main->OpenInstTab(inst);
    m_context->User().engine.ExecuteBest = true;
    bool runningWhenAsked = false;
    m_messages->onText(question, [&] {
        // Worked out at the moment the question appears: the progress window is up and the task
        // has no result yet. Checked after the run, it could not tell an immediate question from a
        // late one.
        runningWhenAsked = TProgressForm::TheProgressForm() != nullptr && !inst->Executed();
        m_messages->answerNext(MessageBox::Button(answer));
    });
    // As a click on the title bar's close button: only a window no modal one blocks hears it.
    bool blocked = true;
    bool clicked = false;
    // The click on BtnExecute below returns only after the run, so this timer can fire in between
    // only if the division lets events through.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        TProgressForm *progress = TProgressForm::TheProgressForm();
        // Waits until the progress window is visible, then acts once. The question raised by
        // close() may let the timer fire again, and clicked keeps that from closing a second time.
        if (clicked || !progress || !progress->isVisible())
            return;
        clicked = true;
        // close() called from code works even behind a modal window, where a user's click would
        // not. So the test looks for one itself and, if it finds one, leaves the window alone and
        // fails on blocked below.
        blocked = QApplication::activeModalWidget() != nullptr;
        if (!blocked)
            m_main->close();
    });
    poll.start(5);
    QTest::mouseClick(button("BtnExecute"), Qt::LeftButton);
    poll.stop();
    QVERIFY(clicked);
    QVERIFY(!blocked);
    QVERIFY(m_messages->sawText(question));
    QVERIFY(runningWhenAsked);
    // Stopped or not, the division is there: a cancelled run keeps its best.
    QVERIFY(inst->Executed());
    // Waited for, because the window may disappear only after the click has returned. With the
    // answer No it is still visible and the check passes at once.
    QTRY_COMPARE(m_main->isVisible(), !closed);
    // The question asked during the division already covers quitting, so the ordinary quit
    // question must not follow it.
    QVERIFY(!m_messages->sawText(QStringLiteral("确定要退出程序吗？！")));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
