// The account's commands of the main window, used as a user would: the system menu's
// password change, track counts, the two account switches and the about box, and the
// header's 留言 button. What they change is read back from the store.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "model/TBan.h"
#include "app/TStringForm.h"
#include "app/TTextForm.h"
#include "app/account/AccountCommands.h"
#include "app/account/TAboutBox.h"
#include "storage/Server.h"
#include "update/PackageManaged.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// The account that init() logs in with, and the password storedUser() tries unless told otherwise.
const QString kCode = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("pw1");

// Answers the next one-line input dialogs in turn: a text is typed and OK clicked; a null
// text clicks 取消.
void answerStrings(QStringList answers)
{
    // Ends the recursion: once the answers are used up no handler stays behind to catch a later
    // dialog.
    if (answers.isEmpty())
        return;
    // Each dialog takes the first answer, and the rest are handed to a new handler for the next
    // one. Null and empty differ here: QString() clicks 取消 and drops what is left, while
    // QString("") is typed as an empty text and confirmed. The list is captured by value because
    // the dialog can appear after this function has returned.
    whenShown<TStringForm>([answers](TStringForm *form) mutable {
        const QString answer = answers.takeFirst();
        if (answer.isNull()) {
            form->CancelButton()->click();
            return;
        }
        form->Edit()->setText(answer);
        form->OkButton()->click();
        answerStrings(answers);
    });
}

} // namespace

class AccountCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well as each test, so every row
    // starts with a fresh store, account and window.
    void init();
    void cleanup();

    void menuOffersTheAccountCommands();
    void sharedListsOnlyForAdministratorsOfAServer_data();
    void sharedListsOnlyForAdministratorsOfAServer();
    void passwordChange_data();
    void passwordChange();
    void trackCounts_data();
    void trackCounts();
    void presetClassesSwitchReachesStore();
    void bestModeIsSwitchedOnOnly();
    void switchFailureKeepsTheCheckMark();
    void leaveWordIsLogged();
    void aboutShowsTheProducer();
    void aboutNamesThePackageManager();

private:
    QAction *item(const char *name) const { return m_main->MenuAction(QString::fromUtf8(name)); }
    // The account's row as the store holds it now.
    fb::storage::UserInfo storedUser(const QString &password = kPassword) const
    {
        // Logging in again fetches the row from the store, so a value changed just in the running
        // context is not mistaken for a saved one. It also means a test that changes the password
        // has to pass the new one.
        auto user = m_context->Server()->TryLogin(kCode, password);
        // The QVERIFY macros return without a value and cannot be used in a function that returns
        // one, so a failed login ends the program with its reason.
        if (!user)
            qFatal("login: %s", qUtf8Printable(user.message()));
        return user.value();
    }

    std::unique_ptr<AppTestEnv> m_env;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<MessageRecorder> m_messages;
};

void AccountCommandsTest::init()
{
    m_env = std::make_unique<AppTestEnv>();
    m_context = m_env->loggedInContext(kCode, kPassword);
    m_messages = std::make_unique<MessageRecorder>();
    m_main = std::make_unique<TFormMain>(m_context.get());
    // The commands are installed before DoAfterUserLogin(), the same order that the test of the
    // shared lists uses for its own window.
    installAccountCommands(*m_main);
    m_main->show();
    m_main->DoAfterUserLogin();
}

void AccountCommandsTest::cleanup()
{
    // Taken down in order of dependence: the window holds a plain pointer to the context, and the
    // context works on the store inside the environment.
    m_main.reset();
    m_context.reset();
    m_messages.reset();
    m_env.reset();
}

void AccountCommandsTest::menuOffersTheAccountCommands()
{
    for (const char *name : {"mi修改密码", "mi分班轨数设置", "mi字段映射规则", "mi异常分值警告", "mi显示预设班级",
                             "mi多音字常用音", "miExecuteBest", "niQuenor"}) {
        QVERIFY2(item(name)->isEnabled(), name);
        QVERIFY2(item(name)->isVisible(), name);
    }
    // Another part of the program owns 高低分均衡.
    QVERIFY(!item("miMEX")->isEnabled());
    QVERIFY(m_main->Control(QStringLiteral("mtbLeaveWord"))->isEnabled());
}

void AccountCommandsTest::sharedListsOnlyForAdministratorsOfAServer_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("shown");
    QTest::newRow("server, teacher") << true << false << false;
    QTest::newRow("server, administrator") << true << true << true;
    // Without a server, being an administrator does not matter: the lists are offered although
    // admin is false.
    QTest::newRow("embedded store") << false << false << true;
}

// The field-name rules and usual readings are one list for every account of a server.
void AccountCommandsTest::sharedListsOnlyForAdministratorsOfAServer()
{
    QFETCH(bool, server);
    QFETCH(bool, admin);
    QFETCH(bool, shown);
    if (server) {
        fb::storage::DbConfig pg;
        pg.engine = fb::storage::DbEngine::PostgreSQL;
        pg.host = QStringLiteral("127.0.0.1");
        pg.port = 1;  // nothing listens there: the login's log row only fails
        pg.database = QStringLiteral("quenorfb");
        pg.connectTimeoutSeconds = 1;
        // The context takes over the new server object in place of the one from init(). No
        // connection has to succeed: the menu is decided by the kind of store and the account's
        // role. The embedded row skips this and keeps its SQLite store.
        m_context->SetServer(std::make_unique<fb::storage::Server>(pg));
    }
    m_context->User().IsAdmin = admin;
    // A second window on the same context, because m_main went through its login steps before the
    // server and the role were changed.
    TFormMain main(m_context.get());
    installAccountCommands(main);
    main.DoAfterUserLogin();
    for (const char *name : {"mi字段映射规则", "mi多音字常用音"})
        QVERIFY2(main.MenuAction(QString::fromUtf8(name))->isVisible() == shown, name);
    // An account's own password is not a shared list, so its command stays visible in all three
    // rows.
    QVERIFY(main.MenuAction(QStringLiteral("mi修改密码"))->isVisible());
}

void AccountCommandsTest::passwordChange_data()
{
    QTest::addColumn<QStringList>("answers");      // null = 取消
    QTest::addColumn<QString>("message");          // empty: none
    QTest::addColumn<QString>("validPassword");    // the password that logs in afterwards

    QTest::newRow("same twice") << QStringList{QStringLiteral("新密码9"), QStringLiteral("新密码9")}
                                << QStringLiteral("密码修改成功！") << QStringLiteral("新密码9");
    // An empty password is allowed. The entries are QString("") and not QString(), which
    // answerStrings would take as 取消.
    QTest::newRow("empty twice") << QStringList{QString(""), QString("")} << QStringLiteral("密码修改成功！")
                                 << QString();
    QTest::newRow("entries differ") << QStringList{QStringLiteral("abc"), QStringLiteral("abd")}
                                    << QStringLiteral("两次输入不一致！") << kPassword;
    // The number of answers is also the number of dialogs expected: after 取消 in the first, the
    // second must not appear.
    QTest::newRow("cancel first") << QStringList{QString()} << QString() << kPassword;
    QTest::newRow("cancel second") << QStringList{QStringLiteral("abc"), QString()} << QString() << kPassword;
}

void AccountCommandsTest::passwordChange()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(QString, validPassword);

    QStringList titles;
    // Works beside the handlers of answerStrings: this one notes the title of each prompt and
    // checks that typing is masked, the others fill it in.
    ShowWatcher<TStringForm> watcher([&](TStringForm *f) {
        titles << f->windowTitle();
        QCOMPARE(f->Edit()->echoMode(), QLineEdit::Password);
    });
    // Prepared before the trigger, which does not return until the dialogs have been answered.
    answerStrings(answers);
    item("mi修改密码")->trigger();

    // Cut to the number of answers: two give both titles, while the single null of "cancel first"
    // leaves just 请输入新密码.
    const QStringList expectedTitles = QStringList{QStringLiteral("请输入新密码"), QStringLiteral("请再输一遍")}
                                           .mid(0, answers.size());
    QCOMPARE(titles, expectedTitles);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_messages->shown().first().title, QStringLiteral("提示"));
    const fb::storage::Server &server = *m_context->Server();
    QVERIFY(server.TryLogin(kCode, validPassword));
    // After a change the old password must be refused as well. In the rows without a change it is
    // the valid one, and the check above has covered it.
    if (validPassword != kPassword)
        QVERIFY(!server.TryLogin(kCode, kPassword));
}

void AccountCommandsTest::trackCounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("tracks");
    QTest::addColumn<QStringList>("refusals");

    QTest::newRow("blanks around") << QStringLiteral(" 3, 4 ,6") << QList<int>{3, 4, 6} << QStringList{};
    // The full-width comma separates like the plain one, and the order typed is kept: 12, 5, 9 is
    // not sorted.
    QTest::newRow("Chinese comma") << QStringLiteral("12，5,9") << QList<int>{12, 5, 9} << QStringList{};
    QTest::newRow("the limits themselves") << QStringLiteral("2,99") << QList<int>{2, 99} << QStringList{};
    // A wrong entry is named with the limit, nothing is saved and the same text is asked again.
    QTest::newRow("zero and a thousand")
        << QStringLiteral("0,1000,4,8") << QList<int>{}
        << QStringList{QStringLiteral("“0”不是有效的班数：班数须为 2 到 99 之间的整数。\n"
                                      "“1000”不是有效的班数：班数须为 2 到 99 之间的整数。")};
    // Three ways to be wrong: 1 is below the limit, x is no number and 7.5 is no whole number. All
    // are named in one box, a line for each, so refusals holds a single string.
    QTest::newRow("one, a word, a fraction")
        << QStringLiteral("1,x,7.5") << QList<int>{}
        << QStringList{QStringLiteral("“1”不是有效的班数：班数须为 2 到 99 之间的整数。\n"
                                      "“x”不是有效的班数：班数须为 2 到 99 之间的整数。\n"
                                      "“7.5”不是有效的班数：班数须为 2 到 99 之间的整数。")};
}

void AccountCommandsTest::trackCounts()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, tracks);
    QFETCH(QStringList, refusals);

    QString prefilled;
    QString askedAgain;
    whenShown<TStringForm>([&](TStringForm *form) {
        prefilled = form->Edit()->text();
        QCOMPARE(form->windowTitle(), QStringLiteral("请输入分班轨数,以逗号间隔,例:3,4,6"));
        form->Edit()->setText(typed);
        // OK is clicked before the second handler is registered, so that handler waits for the
        // prompt that comes back and not for this one. When the text is accepted no prompt
        // follows, and none is registered.
        form->OkButton()->click();
        // Refused: the prompt comes back with what was typed; the teacher gives up.
        if (!refusals.isEmpty())
            whenShown<TStringForm>([&](TStringForm *again) {
                askedAgain = again->Edit()->text();
                again->CancelButton()->click();
            });
    });
    // A copy, taken before the command runs: the prompt must be prefilled with it, and a refusal
    // must leave it unchanged.
    const QList<int> before = m_context->User().MenuedTracks;
    item("mi分班轨数设置")->trigger();

    QStringList beforeTexts;
    for (int n : before)
        beforeTexts << QString::number(n);
    // The prompt shows the present counts in the form it accepts, joined by plain commas without
    // blanks: 3, 4 and 6 read "3,4,6".
    QCOMPARE(prefilled, beforeTexts.join(QLatin1Char(',')));
    if (!refusals.isEmpty()) {
        QCOMPARE(m_messages->texts(), refusals);
        QCOMPARE(askedAgain, typed);
        QCOMPARE(m_context->User().MenuedTracks, before);
        // One wrong entry spoils the whole text: with 0,1000,4,8 the valid 4 and 8 are not saved
        // either, in the context or in the store.
        QCOMPARE(storedUser().MenuedTracks, before);
        return;
    }
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("轨数设置提交成功！")});
    QCOMPARE(m_context->User().MenuedTracks, tracks);
    QCOMPARE(storedUser().MenuedTracks, tracks);
    // The menu for new tasks must follow at once, without another login: 3, 4 and 6 give 分3个班,
    // 分4个班 and 分6个班, in that order.
    QStringList menu;
    for (QAction *a : m_main->NewMenu()->actions())
        menu << a->text();
    QStringList expected;
    for (int n : tracks)
        expected << QStringLiteral("分%1个班").arg(n);
    QCOMPARE(menu, expected);
}

void AccountCommandsTest::presetClassesSwitchReachesStore()
{
    QAction *visible = item("mi显示预设班级");
    // The steps are built from the value found here, so the test holds whichever way the switch
    // starts: it is flipped once and then put back.
    const bool initially = m_context->User().预设班级可见;
    QCOMPARE(visible->isChecked(), initially);
    // An open task: its all-students view and one class view follow the switch at once.
    fb::TInst *inst = buildSampleTask(m_context->TheInstManager(), 12, 3);
    TFormInst *form = m_main->OpenInstTab(inst)->TheInstForm();
    const QList<TFormInstResultView *> views{
        form->StudentsForm(),
        qobject_cast<TFormInstResultView *>(form->AspectTabOfBan(inst->Bans()->at(1))->EnsureAspectForm())};
    // A missing column counts as not shown, just like a hidden one. The test for a negative index
    // comes first so that the grid is not asked about column -1.
    auto wantBanShown = [](TFormInstResultView *view) {
        const int column = view->Table()->columnIndexOfField(QStringLiteral("WantBanSN1"));
        return column >= 0 && !view->Grid()->view()->isColumnHidden(column);
    };
    struct Step {
        bool on;
        QString message;
    };
    const Step steps[] = {{!initially, !initially ? QStringLiteral("已启用预设班级可见！") : QStringLiteral("已关闭预设班级可见！")},
                          {initially, initially ? QStringLiteral("已启用预设班级可见！") : QStringLiteral("已关闭预设班级可见！")}};
    for (const Step &step : steps) {
        // Each step must raise exactly one box, so the one from the step before is cleared.
        m_messages->clear();
        visible->trigger();
        QCOMPARE(m_messages->texts(), QStringList{step.message});
        QCOMPARE(visible->isChecked(), step.on);
        QCOMPARE(m_context->User().预设班级可见, step.on);
        QCOMPARE(storedUser().预设班级可见, step.on);
        for (TFormInstResultView *view : views)
            QCOMPARE(wantBanShown(view), step.on);
    }
}

void AccountCommandsTest::bestModeIsSwitchedOnOnly()
{
    QAction *best = item("miExecuteBest");
    QVERIFY(!m_context->User().engine.ExecuteBest);
    QVERIFY(!best->isChecked());

    best->trigger();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已启用极限模式！")});
    QVERIFY(best->isChecked());
    QVERIFY(m_context->User().engine.ExecuteBest);
    QVERIFY(storedUser().engine.ExecuteBest);

    // On stays on: a second click neither asks the store nor clears the mark.
    m_messages->clear();
    // Triggering a checkable action flips its mark before the command runs, so the command has to
    // set it again for the mark to stay.
    best->trigger();
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(best->isChecked());
    QVERIFY(storedUser().engine.ExecuteBest);
}

void AccountCommandsTest::switchFailureKeepsTheCheckMark()
{
    // A database path below a plain file cannot be opened.
    QFile blocker(m_env->path(QStringLiteral("blocker")));
    // The file just has to exist: as a plain file it cannot be the folder that the path
    // blocker/store.sqlite needs.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fb::storage::DbConfig unreachable;
    unreachable.sqlitePath = m_env->path(QStringLiteral("blocker/store.sqlite"));
    // Replaced after init() has logged in, so the user and the window are in working order and it
    // is the saving that fails.
    m_context->SetServer(std::make_unique<fb::storage::Server>(unreachable));

    struct Case {
        const char *item;
        QString failure;
        // A plain function pointer that picks the flag belonging to the command; the lambdas below
        // capture nothing and therefore convert to it.
        bool (*flag)(const fb::storage::UserInfo &);
    };
    const Case cases[] = {
        {"mi显示预设班级", QStringLiteral("启用预设班级可见失败！"), [](const fb::storage::UserInfo &u) { return u.预设班级可见; }},
        {"miExecuteBest", QStringLiteral("启用极限模式失败！"), [](const fb::storage::UserInfo &u) { return u.engine.ExecuteBest; }},
    };
    for (const Case &c : cases) {
        m_messages->clear();
        // Both switches must be off at the start, since the expected texts speak of a failure to
        // switch on.
        QVERIFY2(!c.flag(m_context->User()), c.item);
        item(c.item)->trigger();
        QCOMPARE(m_messages->shown().size(), 1);
        // Compared by its beginning, because text that depends on the cause of the failure can
        // follow.
        QVERIFY2(m_messages->texts().first().startsWith(c.failure), qPrintable(m_messages->texts().first()));
        QCOMPARE(m_messages->shown().first().title, QStringLiteral("错误"));
        QVERIFY(!item(c.item)->isChecked());
        // The context is changed only after the store has accepted the value, so the program does
        // not go on with a setting that would be lost at the next login.
        QVERIFY(!c.flag(m_context->User()));
    }
}

void AccountCommandsTest::leaveWordIsLogged()
{
    // The quotes and the line break are there on purpose: quotes end a text in SQL and must reach
    // the log intact, as must the second line.
    const QString words = QStringLiteral("希望增加'按宿舍'分班\n谢谢");
    QString caption;
    whenShown<TTextForm>([&](TTextForm *form) {
        caption = form->windowTitle();
        form->Memo()->setPlainText(words);
        form->OkButton()->click();
    });
    QTest::mouseClick(m_main->Control(QStringLiteral("mtbLeaveWord")), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("您有任何建议或评论，请在此给我们留言："));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("感谢您的留言，我们将认真阅览！")});

    QStringList notes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-log"));
        db.setDatabaseName(m_env->databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT \"UserCode\", \"Note\" FROM \"UserLogs\" WHERE \"Operation\" = '留言'")));
        // Collects every 留言 row instead of reading the first, so the comparison below also fails
        // if the message was logged twice.
        while (q.next()) {
            QCOMPARE(q.value(0).toString(), kCode);
            notes << q.value(1).toString();
        }
        db.close();
    }
    // Called outside the block, when the query and the database handle are gone; Qt warns about a
    // connection that is removed while in use.
    QSqlDatabase::removeDatabase(QStringLiteral("check-log"));
    QCOMPARE(notes, QStringList{words});

    // 取消 writes nothing.
    m_messages->clear();
    whenShown<TTextForm>([](TTextForm *form) { form->CancelButton()->click(); });
    QTest::mouseClick(m_main->Control(QStringLiteral("mtbLeaveWord")), Qt::LeftButton);
    QVERIFY(m_messages->texts().isEmpty());
}

void AccountCommandsTest::aboutShowsTheProducer()
{
    // Set before the box is opened, which takes the texts from the logged-in user.
    m_context->User().Producer = QStringLiteral("<b>睿衡教育</b>");
    m_context->User().ServiceCall = QStringLiteral("400-000-0000");
    QStringList labels;
    // The texts are copied while the box is open, since its labels may be gone once the trigger
    // returns. The click at the end closes the box and lets the command finish.
    whenShown<TAboutBox>([&](TAboutBox *box) {
        for (QLabel *l : box->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                labels << l->text();
        box->findChild<QPushButton *>()->click();
    });
    item("niQuenor")->trigger();
    QVERIFY(labels.contains(QStringLiteral("VeduriZUR学校系列软件之分班")));
    QVERIFY(labels.contains(QStringLiteral("如果您对本产品有任何要求和建议请联系:")));
    // The store's text is shown as it is, not as markup.
    QVERIFY(labels.contains(QStringLiteral("<b>睿衡教育</b>")));
    QVERIFY(labels.contains(QStringLiteral("400-000-0000")));
    // contains() on a list wants a whole entry. The licence may stand inside a longer text, so the
    // labels are joined into one string and searched.
    QVERIFY(labels.join(QString()).contains(QStringLiteral("GPL-3.0-or-later")));
    // Run from a folder of its own, the program updates itself: no package manager line.
    QVERIFY(!labels.contains(TAboutBox::PackageManagerText()));
}

void AccountCommandsTest::aboutNamesThePackageManager()
{
    QFile marker(m_context->Files().DataDir + fb::update::kPackageManagedMarker);
    // Opening for writing creates the file, and nothing is written to it: its presence in the data
    // folder is enough. It has to be there before the about box is opened.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    QStringList labels;
    whenShown<TAboutBox>([&](TAboutBox *box) {
        for (QLabel *l : box->findChildren<QLabel *>())
            labels << l->text();
        box->findChild<QPushButton *>()->click();
    });
    item("niQuenor")->trigger();
    QVERIFY(labels.contains(TAboutBox::PackageManagerText()));
}

QTEST_MAIN(AccountCommandsTest)
#include "AccountCommandsTest.moc"
