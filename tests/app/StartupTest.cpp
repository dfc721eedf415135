// The start-up sequence and the login, driven as a user would: the first run makes an
// account, a wrong password is refused, remembered values fill the dialog.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/AddressLookup.h"
#include "app/FirstAccountDialog.h"
#include "app/Startup.h"
#include "app/TCuLoginForm.h"
#include "app/TFMIntroduce.h"
#include "app/TFormMain.h"
#include "storage/LocalSettingsFile.h"
#include "storage/SingleInstance.h"
#include "update/PackageManaged.h"
#include "update/UpdateMessages.h"

#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Runs the start-up sequence and the login inside the test process, on a temporary environment,
// with real dialogs. Since Startup::run() goes through its dialogs before it returns, each test
// registers its handlers (whenShown, ShowWatcher) and queues its answers first; the handlers then
// act when a dialog appears. MessageRecorder answers the message boxes and keeps their texts for
// checking. A null result from run() means that the start ended without a main window, so the
// tests look at messages and flags to tell which way it ended. The remaining tests work on a
// context or on the address functions without Startup.
void clickOk(QDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOK")), Qt::LeftButton);
}

// Puts the same password in both fields, so the dialog's comparison passes, and presses OK. A test
// that wants a mismatch fills the fields itself.
void makeAccount(FirstAccountDialog *d, const QString &code, const QString &password)
{
    d->UserCodeEdit()->setText(code);
    d->PasswordEdit()->setText(password);
    d->PasswordAgainEdit()->setText(password);
    clickOk(d);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondInstanceIsRefused();
    void unreadableSettingsEndTheStart();
    void lostKeyFileOffersFreshSettings_data();
    void lostKeyFileOffersFreshSettings();
    void unreachableStoreIsNamedWhenTheLogIsWritten();
    void introductionOnlyWithPictureAndNoRuns_data();
    void introductionOnlyWithPictureAndNoRuns();
    void firstRunMakesAccountThenLogsIn();
    void rememberedCodeFillsLoginAndFocusesOk();
    void cancellingLoginEndsWithoutMainWindow();
    void unreachableServerIsNamedBeforeRefusal();
    void engineSettingsFollowTheAccount();
    void addressReplies_data();
    void addressReplies();
    void packageLeavesUpdatesToPackageManager_data();
    void packageLeavesUpdatesToPackageManager();
};

void StartupTest::secondInstanceIsRefused()
{
    AppTestEnv env;
    // Kept in a variable so that the lock is still held while run() tries to take it.
    auto held = fb::storage::SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFBTest"), env.lockFolder());
    QVERIFY(held);
    MessageRecorder messages;
    Startup startup(env.startupOptions());
    QVERIFY(!startup.run());
    // Comparing the whole list also proves that no second box followed.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("QuenorFBTest已有运行实例!")});
    QCOMPARE(messages.shown().first().title, QStringLiteral("错误"));
    QVERIFY(visibleTopLevel<TCuLoginForm>() == nullptr);
}

void StartupTest::unreadableSettingsEndTheStart()
{
    AppTestEnv env;
    // A settings file that cannot be read: a folder stands where the file should be.
    StartupOptions options = env.startupOptions();
    options.settingsPath = env.path(QStringLiteral("blocked"));
    QDir().mkpath(options.settingsPath);
    MessageRecorder messages;
    Startup startup(options);
    QVERIFY(!startup.run());
    // Unlike a lost key file, this failure brings no offer to start afresh: the one message is all
    // there is.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("LoadRERO_Basic Error!")});
}

void StartupTest::lostKeyFileOffersFreshSettings_data()
{
    QTest::addColumn<bool>("fresh");
    QTest::newRow("start afresh") << true;
    QTest::newRow("keep the file and end") << false;
}

// A deleted key file leaves the settings file unreadable for good: the start says so and,
// when asked to, goes on with fresh settings and keeps the old file under another name.
void StartupTest::lostKeyFileOffersFreshSettings()
{
    QFETCH(bool, fresh);
    AppTestEnv env;
    // Fresh settings name no store, so the embedded one in the data folder is used: keep it
    // inside the test's own folder, never the user's.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", env.path(QStringLiteral("data-home")).toUtf8());
    // A guard and not a last line, because a failing QVERIFY returns early and the changed
    // variable would reach the later tests. qgetenv gives an empty value for an unset variable
    // too, so empty is restored by unsetting.
    const auto restore = qScopeGuard([&] {
        if (oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    });
    const fb::storage::LocalSettingsFile settings(env.settingsPath());
    QVERIFY(settings.SaveRemembered(true, true, QStringLiteral("pw"), QStringLiteral("li")));
    // The removal has to succeed, which also proves that saving the settings had written a key
    // file.
    QVERIFY(QFile::remove(settings.keyPath()));
    MessageRecorder messages;
    // Queued before run(), which asks the question while it is running.
    messages.answerNext(fresh ? MessageBox::Yes : MessageBox::No);
    // Only a fresh start gets as far as the first account; a hook left waiting would answer
    // the next test's dialog.
    if (fresh)
        whenShown<FirstAccountDialog>([](FirstAccountDialog *d) { d->reject(); });
    Startup startup(env.startupOptions());
    // Null in both rows for different reasons: the fresh start ends at the rejected first account,
    // the other at the unreadable settings. The checks below tell them apart.
    QVERIFY(!startup.run());
    QVERIFY(!messages.shown().isEmpty());
    QCOMPARE(messages.shown().first().title, QStringLiteral("警告"));
    QVERIFY(messages.texts().first().contains(settings.keyPath()));
    // The old file is looked for beside the settings file, under its full name with ".unreadable-"
    // and some ending added.
    const QStringList kept = QDir(QFileInfo(env.settingsPath()).absolutePath())
                                 .entryList({QFileInfo(env.settingsPath()).fileName() + QStringLiteral(".unreadable-*")});
    if (fresh) {
        QCOMPARE(kept.size(), 1);
        QVERIFY(!messages.sawText(QStringLiteral("LoadRERO_Basic Error!")));
        // The same object now reads the new file, so a fresh start leaves settings that load again
        // from the usual path.
        QVERIFY(settings.LoadLocalSettings());
    } else {
        QVERIFY(kept.isEmpty());
        QCOMPARE(messages.texts().last(), QStringLiteral("LoadRERO_Basic Error!"));
        // Refusing leaves things as they were: no renamed file and no new key.
        QVERIFY(!QFile::exists(settings.keyPath()));
    }
}

// The user log names an unreachable store as every other server call does.
void StartupTest::unreachableStoreIsNamedWhenTheLogIsWritten()
{
    AppTestEnv env;
    auto context = env.loggedInContext();
    fb::storage::DbConfig unreachable;
    // Folders cannot be created under /proc, not even by root, so opening this store fails on
    // every account the tests may run under.
    unreachable.sqlitePath = QStringLiteral("/proc/quenorfb-no-such-folder/store.sqlite");
    // Exchanged only after the login, so there is a user to write the log for while the store is
    // out of reach. The context takes ownership of the server.
    context->SetServer(std::make_unique<fb::storage::Server>(unreachable));
    MessageRecorder messages;
    context->WriteUserLog(QStringLiteral("导出"));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown()[0].icon, MessageBox::Critical);
    // Compares the beginning only, leaving room for details after the fixed sentence.
    QVERIFY(messages.texts()[0].startsWith(QStringLiteral("获取COSVR服务失败!请重新尝试！")));
}

void StartupTest::introductionOnlyWithPictureAndNoRuns_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("shown");
    QTest::newRow("picture, no runs") << true << 0 << true;
    QTest::newRow("no picture, no runs") << false << 0 << false;
    // A single earlier run is enough to keep the introduction away, even with the picture in
    // place.
    QTest::newRow("picture, one run") << true << 1 << false;
}

void StartupTest::introductionOnlyWithPictureAndNoRuns()
{
    QFETCH(bool, picture);
    QFETCH(int, runs);
    QFETCH(bool, shown);
    AppTestEnv env;
    if (picture) {
        QPixmap pixmap(70, 45);
        pixmap.fill(Qt::darkBlue);
        // The folder and the name are joined without a separator, so one of them has to bring it.
        QVERIFY(pixmap.save(env.dataDir() + TFMIntroduce::PictureFileName(), "JPG"));
    }
    QVERIFY(fb::storage::LocalSettingsFile(env.settingsPath()).SaveLocalRunCount(runs));

    bool introduced = false;
    QString dots;
    // Two of the three rows never show this window. A watcher belongs to this scope, while a
    // whenShown hook could be left waiting for a later test.
    ShowWatcher<TFMIntroduce> watch([&](TFMIntroduce *intro) {
        introduced = true;
        // The dots are read at the moment the window finishes, because it may no longer exist once
        // run() has returned.
        connect(intro, &QDialog::finished, intro, [&dots, intro] { dots = intro->DotsText(); });
    });
    MessageRecorder messages;
    // Rejecting the first account ends the run soon after the introduction, so no login is needed.
    whenShown<FirstAccountDialog>([](FirstAccountDialog *d) { d->reject(); });
    Startup startup(env.startupOptions());
    QVERIFY(!startup.run());
    QCOMPARE(introduced, shown);
    // Ten dots, one a tick, then the window closes itself.
    if (shown)
        QCOMPARE(dots, QString(10, QLatin1Char('.')));
}

void StartupTest::firstRunMakesAccountThenLogsIn()
{
    AppTestEnv env;
    MessageRecorder messages;
    // Also proves that the login handler ran to its end: a failing QVERIFY inside a lambda leaves
    // only that lambda, not the test.
    int loginTries = 0;
    // Handlers are nested in the order of the dialogs. The login's handler is registered while the
    // account dialog's handler is still running, so it is ready before the login appears.
    whenShown<FirstAccountDialog>([&](FirstAccountDialog *d) {
        // Two different passwords are refused first.
        d->UserCodeEdit()->setText(QStringLiteral("wang"));
        d->PasswordEdit()->setText(QStringLiteral("秘密"));
        d->PasswordAgainEdit()->setText(QStringLiteral("秘"));
        clickOk(d);
        QVERIFY(d->isVisible());
        QCOMPARE(messages.texts().last(), QStringLiteral("两次输入不一致！"));
        makeAccount(d, QStringLiteral("wang"), QStringLiteral("秘密"));
        whenShown<TCuLoginForm>([&](TCuLoginForm *login) {
            QCOMPARE(login->windowTitle(), QStringLiteral("登录"));
            // The code of the account just made is carried over, so only the password is left to
            // type.
            QCOMPARE(login->UserCodeEdit()->text(), QStringLiteral("wang"));
            login->PasswordEdit()->setText(QStringLiteral("wrong"));
            clickOk(login);
            ++loginTries;
            QVERIFY(login->isVisible());
            QCOMPARE(messages.texts().last(), QStringLiteral("验证失败！"));
            QCOMPARE(messages.shown().last().icon, MessageBox::Warning);
            // An empty code gets its own message instead of the general refusal, and this click is
            // not counted as a try.
            login->UserCodeEdit()->clear();
            clickOk(login);
            QCOMPARE(messages.texts().last(), QStringLiteral("请正确输入账号!"));
            login->UserCodeEdit()->setText(QStringLiteral("wang"));
            login->PasswordEdit()->setText(QStringLiteral("秘密"));
            clickOk(login);
            ++loginTries;
        });
    });
    Startup startup(env.startupOptions());
    std::unique_ptr<TFormMain> main = startup.run();
    QVERIFY(main);
    QCOMPARE(loginTries, 2);
    QVERIFY(main->isVisible());
    QCOMPARE(startup.Context()->User().UserCode, QStringLiteral("wang"));
    // The account's defaults reach the header and the new-task menu.
    const auto &user = startup.Context()->User();
    // The control is looked up by name and cast without a check, so the one with this name must
    // remain a QLabel.
    QCOMPARE(static_cast<QLabel *>(main->Control(QStringLiteral("lbCHTopic")))->text(),
             user.牌名CH + QStringLiteral("分班"));
    // The menu has one action for each entry of MenuedTracks, in the same order; an entry of 8
    // reads "分8个班".
    QCOMPARE(main->NewMenu()->actions().size(), user.MenuedTracks.size());
    if (!user.MenuedTracks.isEmpty())
        QCOMPARE(main->NewMenu()->actions().first()->text(),
                 QStringLiteral("分%1个班").arg(user.MenuedTracks.first()));
    main->hide();
}

void StartupTest::rememberedCodeFillsLoginAndFocusesOk()
{
    AppTestEnv env;
    // One context serves both login dialogs, so the second reads the settings that the first one
    // stored.
    auto context = env.loggedInContext(QStringLiteral("li"), QStringLiteral("pw"));
    MessageRecorder messages;
    {
        // The user types a code, opens "默认帐号密码", takes the typed code and remembers
        // only the code.
        TCuLoginForm login(context.get());
        login.show();
        // With nothing remembered yet, the cursor starts in the code field; once a code is
        // remembered it moves on to OK.
        QCOMPARE(login.focusWidget(), login.UserCodeEdit());
        typeText(login.UserCodeEdit(), QStringLiteral("li"));
        login.PasswordEdit()->setText(QStringLiteral("pw"));
        // Registered before EditRemembered(), which opens the dialog this handler works on.
        whenShown<TcuUPRememberForm>([](TcuUPRememberForm *r) {
            QTest::mouseClick(r->TakeUserCodeButton(), Qt::LeftButton);
            QCOMPARE(r->UserCodeEdit()->text(), QStringLiteral("li"));
            r->UserCodeCheck()->setChecked(true);
            r->PasswordCheck()->setChecked(false);
            // Takes over the typed password although its box is unticked. This produces the state
            // checked at the end: a stored password with its flag off.
            QTest::mouseClick(r->TakePasswordButton(), Qt::LeftButton);
            QTest::mouseClick(r->OkButton(), Qt::LeftButton);
        });
        login.EditRemembered();
        // Closing it leaves what is typed.
        QCOMPARE(login.PasswordEdit()->text(), QStringLiteral("pw"));
    }
    TCuLoginForm next(context.get());
    next.show();
    QCOMPARE(next.UserCodeEdit()->text(), QStringLiteral("li"));
    // The password stays out of the form because its flag is off, not because it was lost.
    QCOMPARE(next.PasswordEdit()->text(), QString());
    QCOMPARE(next.focusWidget(), next.OkButton());
    QVERIFY(messages.shown().isEmpty());
    // The remembered password is kept although it is not used.
    const auto remembered = context->Settings().LoadRemembered();
    QVERIFY(remembered);
    QCOMPARE(remembered->RememberedPassword, QStringLiteral("pw"));
    QVERIFY(!remembered->RememberPassword);
}

void StartupTest::cancellingLoginEndsWithoutMainWindow()
{
    AppTestEnv env;
    env.loggedInContext();  // an account exists: no first-run dialog
    MessageRecorder messages;
    // Presses the button as a user would, which is the ordinary way to leave, so no message may
    // follow.
    whenShown<TCuLoginForm>([](TCuLoginForm *login) {
        QTest::mouseClick(login->CancelButton(), Qt::LeftButton);
    });
    Startup startup(env.startupOptions());
    QVERIFY(!startup.run());
    QVERIFY(visibleTopLevel<TFormMain>() == nullptr);
    QVERIFY(messages.shown().isEmpty());
}

void StartupTest::unreachableServerIsNamedBeforeRefusal()
{
    AppTestEnv env;
    auto context = env.makeContext();
    fb::storage::DbConfig unreachable;
    unreachable.engine = fb::storage::DbEngine::PostgreSQL;
    unreachable.host = QStringLiteral("127.0.0.1");
    unreachable.port = 1;  // nothing listens there
    unreachable.database = QStringLiteral("quenorfb");
    unreachable.user = QStringLiteral("nobody");
    // Limits the test to a short wait on a machine where the connection is dropped and not refused
    // at once.
    unreachable.connectTimeoutSeconds = 2;
    context->SetServer(std::make_unique<fb::storage::Server>(unreachable));
    MessageRecorder messages;
    TCuLoginForm login(context.get());
    login.UserCodeEdit()->setText(QStringLiteral("li"));
    login.PasswordEdit()->setText(QStringLiteral("pw"));
    login.Login();
    // Two boxes, and their order matters: first the cause, as a critical error, then the ordinary
    // refusal. Without the first, a dead server would look like a wrong password.
    QCOMPARE(messages.shown().size(), 2);
    QCOMPARE(messages.shown()[0].icon, MessageBox::Critical);
    QCOMPARE(messages.shown()[0].title, QStringLiteral("错误"));
    QVERIFY(messages.texts()[0].startsWith(QStringLiteral("获取COSVR服务失败!请重新尝试！")));
    // The connection error must not repeat the password that was typed.
    QVERIFY(!messages.texts()[0].contains(QStringLiteral("pw")));
    QCOMPARE(messages.texts()[1], QStringLiteral("验证失败！"));
    QVERIFY(!context->LoggedIn());
}

void StartupTest::engineSettingsFollowTheAccount()
{
    AppTestEnv env;
    // Without a logged-in user there is no account to take settings from, so the result is empty.
    QVERIFY(!env.makeContext()->EngineSettingsOfUser());
    auto context = env.loggedInContext();
    // A reference, so the changes below reach the context's own user; they are not written to the
    // store.
    fb::storage::UserInfo &user = context->User();
    user.engine.ExecuteBest = true;
    user.engine.OTCK = 1234;
    user.engine.DivisionThreshold = 0.25;
    const auto settings = context->EngineSettingsOfUser();
    QVERIFY2(settings, qPrintable(settings.message()));
    QVERIFY(settings->ExecuteBest);
    // With ExecuteBest on, the limit is expected to be -1 and not a number of rounds.
    QCOMPARE(settings->轮回上限(), -1);
    QCOMPARE(settings->OTCK, 1234);
    QCOMPARE(settings->DivisionThreshold, 0.25);
    // The result is a mixture: values changed in the user's engine settings win, while the fields
    // compared below still equal what the store holds for the account.
    const auto stored = context->Server()->TryLoadEngineSettings(user.UserCode);
    QVERIFY(stored);
    QCOMPARE(settings->PBStyle, stored->PBStyle);
    QCOMPARE(settings->CK_Maverage_班均SD, stored->CK_Maverage_班均SD);
}

void StartupTest::addressReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("city");
    QTest::newRow("usual") << QStringLiteral("您的IP是：[203.0.113.7] 来自：某地") << QStringLiteral("203.0.113.7")
                           << QString();
    // The parts after the third tab are joined without the tab between them, so 江苏 and 南京 become
    // 江苏南京. The address here has no brackets, so no IP is found.
    QTest::newRow("city after third tab") << QStringLiteral("ok\t203.0.113.7\tCN\t江苏\t南京") << QString()
                                          << QStringLiteral("江苏南京");
    QTest::newRow("no brackets, two tabs") << QStringLiteral("a\tb\tc") << QString() << QString();
    // Without the closing bracket the result is empty, not the rest of the text.
    QTest::newRow("unclosed bracket") << QStringLiteral("[1.2.3.4") << QString() << QString();
}

void StartupTest::addressReplies()
{
    QFETCH(QString, reply);
    QFETCH(QString, ip);
    QFETCH(QString, city);
    QCOMPARE(LocalIPFromReply(reply), ip);
    QCOMPARE(CityFromReply(reply), city);
    // A reply cannot add to the city look-up's query.
    QCOMPARE(CityQueryAddress(QStringLiteral("http://h/c?k=1"), QStringLiteral("1.2.3.4&x=y")),
             QStringLiteral("http://h/c?k=1&ip=1.2.3.4%26x%3Dy"));
    // Nothing is fetched without a configured address.
    QCOMPARE(FetchLocalIP(QString()), QString());
    // An address of spaces only counts as not configured, just like an empty one.
    QCOMPARE(FetchCityOfIP(QStringLiteral("  "), QStringLiteral("1.2.3.4")), QString());
}

void StartupTest::packageLeavesUpdatesToPackageManager_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::newRow("own folder: the step runs") << false;
    QTest::newRow("package: the step stays off") << true;
}

// A version address where nothing answers: the step fails and ends the start, unless the
// program came from a package, which then goes on to the first-run account.
void StartupTest::packageLeavesUpdatesToPackageManager()
{
    QFETCH(bool, packaged);
    AppTestEnv env;
    fb::storage::LocalInfoASP asp;
    // Port 1 on the local machine is expected to refuse the connection, so the step fails without
    // any outside network.
    asp.Version = QStringLiteral("http://127.0.0.1:1/version");
    QVERIFY(fb::storage::LocalSettingsFile(env.settingsPath()).SaveASP(asp));
    // Without the publisher's key the step is skipped before it contacts anyone; any key of
    // the right length lets it go as far as the version page.
    fb::storage::LocalInfoLVFTP lvf;
    lvf.ReleaseKey = QString::fromLatin1(QByteArray(32, '\x01').toBase64());
    QVERIFY(fb::storage::LocalSettingsFile(env.settingsPath()).SaveLVF(lvf));
    if (packaged) {
        // The file stays empty: its presence in the data folder is what marks a packaged program.
        QFile marker(env.dataDir() + fb::update::kPackageManagedMarker);
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    // run() returns null in both rows, so this flag and the error text are what tell the two ways
    // of ending apart.
    bool accountAsked = false;
    whenShown<FirstAccountDialog>([&](FirstAccountDialog *d) {
        accountAsked = true;
        d->reject();
    });
    QString updateError;
    // Catches the box itself instead of using a recorder, and accepts it so that run() can return.
    // The row that expects a box gets the longer time, 10000 against 3000.
    whenShown<QMessageBox>([&](QMessageBox *box) {
        updateError = box->text();
        box->accept();
    }, packaged ? 3000 : 10000);
    Startup startup(env.startupOptions());
    QVERIFY(!startup.run());
    QCOMPARE(accountAsked, packaged);
    // A packaged program must show no box at all, so the text stays empty; otherwise it has to be
    // exactly the fetch failure.
    QCOMPARE(updateError, packaged ? QString() : fb::update::kVersionFetchFailed);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
