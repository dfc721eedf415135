// What comes before the windows and the login: "QuenorFB --help" answers on the terminal and
// ends, a machine without a display hears one sentence instead of Qt's plugin lines, and
// wrong passwords in a row meet a growing wait.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/Startup.h"
#include "app/TCuLoginForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <map>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Checks the steps before the first window in two ways. Some tests launch the real program through
// runProgram and judge its exit code, output and error text; others call MissingDisplayText and
// AnswerBeforeWindows directly with an invented environment, which needs no second process. A
// function ending in _data fills the rows, and the test of the same name runs once for each row.
// The last test drives the login form itself, in real time, through its waits after failed logins.
struct ProgramRun {
    // Stays apart from the 0 and 1 that the tests expect, so a run without a normal end cannot
    // pass for either.
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};

// Runs the installed-to-be program with `arguments`, without any display unless `platform`
// names one, in a home of its own.
ProgramRun runProgram(const QStringList &arguments, const QString &platform = {}, const QString &display = {})
{
    // Declared before the process, so it is destroyed after it: the folder is still there while
    // the program runs.
    QTemporaryDir home;
    // Starts from the caller's environment, then drops the display variables, so a desktop session
    // or an offscreen test run does not lend its display to the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    // An empty argument leaves the variable unset instead of setting it to an empty text.
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("HOME"), home.path());
    // Set as well as HOME because an inherited XDG_CONFIG_HOME would take precedence and lead to
    // the user's own configuration.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUENORFB_EXE), arguments);
    ProgramRun run;
    run.finished = program.waitForFinished(30000);
    // After the kill a second wait collects the process, so it has really ended before its status
    // is read and the QProcess is destroyed.
    if (!run.finished) {
        program.kill();
        program.waitForFinished();
    }
    // QProcess gives a meaningful exit code only after a normal exit; a crashed or killed program
    // gets -1.
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace

class StartGuardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionEndBeforeWindows_data();
    void helpAndVersionEndBeforeWindows();
    void withoutADisplayOneSentence_data();
    void withoutADisplayOneSentence();
    void missingDisplayIsFoundFromTheEnvironment_data();
    void missingDisplayIsFoundFromTheEnvironment();
    void wrongPasswordsMeetAGrowingWait();
};

void StartGuardsTest::helpAndVersionEndBeforeWindows_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("said");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("用法：QuenorFB [选项]");
    QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("quenorfb --help");
    // The expected number comes from the build's own FB_VERSION, so a new version needs no change
    // here.
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("QuenorFB %1").arg(QStringLiteral(FB_VERSION));
}

void StartGuardsTest::helpAndVersionEndBeforeWindows()
{
    QFETCH(QString, option);
    QFETCH(QString, said);
    // No display at all: the answer must come before Qt looks for one.
    const ProgramRun run = runProgram({option});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // Looks for a part of the output only, and prints both streams on failure, since the reason
    // may have gone to the error stream.
    QVERIFY2(run.out.contains(said), qPrintable(run.out + run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void StartGuardsTest::withoutADisplayOneSentence_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing set") << QString() << QString() << QStringLiteral("没有可用的显示器（DISPLAY 未设置）");
    QTest::newRow("wayland asked for") << QStringLiteral("wayland") << QString()
                                       << QStringLiteral("没有可用的显示器（WAYLAND_DISPLAY 未设置）");
    // DISPLAY is set in this row, so nothing is missing from the environment; the failure shows
    // only when connecting, and it has a different sentence.
    QTest::newRow("a display nobody serves") << QStringLiteral("xcb") << QStringLiteral(":87")
                                             << QStringLiteral("无法连接到显示器");
}

void StartGuardsTest::withoutADisplayOneSentence()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, said);
    const ProgramRun run = runProgram({}, platform, display);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("plugin")), qPrintable(run.err));
    // Exactly one line break means one finished line, with nothing from Qt before or after it.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

void StartGuardsTest::missingDisplayIsFoundFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("missing");
    // The first entry is the program's name, as in argv, and options follow it.
    const QStringList none{QStringLiteral("QuenorFB")};
    QTest::newRow("X display") << none << QString() << ":0" << QString() << false;
    QTest::newRow("Wayland display") << none << QString() << QString() << "wayland-0" << false;
    QTest::newRow("neither") << none << QString() << QString() << QString() << true;
    QTest::newRow("offscreen needs none") << none << "offscreen" << QString() << QString() << false;
    // The platform asked for decides which variable counts: xcb needs DISPLAY, so a Wayland
    // display does not help.
    QTest::newRow("xcb on Wayland only") << none << "xcb" << QString() << "wayland-0" << true;
    // One usable entry is enough: wayland has no display here, but xcb finds ":0", so nothing is
    // missing.
    QTest::newRow("a fallback list") << none << "wayland;xcb" << ":0" << QString() << false;
    QTest::newRow("a fallback list, neither") << none << "wayland;xcb" << QString() << QString() << true;
    // What follows the colon is an option for the plugin, so this must be treated like plain xcb.
    QTest::newRow("with plugin options") << none << "xcb:nograb" << QString() << QString() << true;
    // The variable alone would report a missing DISPLAY for xcb; the argument replaces it with
    // offscreen, which needs none.
    QTest::newRow("-platform wins") << QStringList{QStringLiteral("QuenorFB"), QStringLiteral("-platform"),
                                                   QStringLiteral("offscreen")}
                                    << "xcb" << QString() << QString() << false;
}

void StartGuardsTest::missingDisplayIsFoundFromTheEnvironment()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, missing);
    const std::map<QByteArray, QByteArray> values{{"QT_QPA_PLATFORM", platform.toUtf8()},
                                                  {"DISPLAY", display.toUtf8()},
                                                  {"WAYLAND_DISPLAY", wayland.toUtf8()}};
    // Gives an empty value for a name outside the map, as qgetenv does for an unset variable.
    const auto environment = [&](const char *name) {
        const auto found = values.find(QByteArray(name));
        return found == values.end() ? QByteArray() : found->second;
    };
    QCOMPARE(!MissingDisplayText(arguments, environment).isEmpty(), missing);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // An empty optional means that the start goes on; a value is the exit code to end with.
    const std::optional<int> ended = AnswerBeforeWindows(arguments, outStream, errStream, environment);
    QCOMPARE(ended.has_value(), missing);
    if (missing) {
        QCOMPARE(*ended, 1);
        QCOMPARE(err, MissingDisplayText(arguments, environment) + QLatin1Char('\n'));
    }
}

void StartGuardsTest::wrongPasswordsMeetAGrowingWait()
{
    // None for the first two, then doubling up to a minute.
    const std::map<int, int> waits{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {8, 32}, {9, 60}, {30, 60}};
    // The wait doubles from the third failure: 3 gives 1, 4 gives 2, 5 gives 4 and 8 gives 32. The
    // ninth would give 64 and is held at 60, as is the thirtieth.
    for (const auto &[failures, seconds] : waits)
        QCOMPARE(LoginRetryDelaySeconds(failures), seconds);

    AppTestEnv env;
    // Called for the account it leaves in the store; the returned context is not kept.
    env.loggedInContext(QStringLiteral("li"), QStringLiteral("right"));
    auto context = env.makeContext();  // a later start, nobody logged in
    MessageRecorder messages;
    TCuLoginForm login(context.get());
    login.show();
    login.UserCodeEdit()->setText(QStringLiteral("li"));
    const auto tryPassword = [&](const QString &password) {
        login.PasswordEdit()->setText(password);
        QTest::mouseClick(login.OkButton(), Qt::LeftButton);
    };
    for (int i = 0; i < 2; ++i) {
        tryPassword(QStringLiteral("wrong"));
        QVERIFY(login.OkButton()->isEnabled());
    }
    tryPassword(QStringLiteral("wrong"));
    // Each refused try shows one box, so the count tells how many tries were really made.
    QCOMPARE(messages.texts().size(), 3);
    QVERIFY(!login.OkButton()->isEnabled());
    QCOMPARE(login.WaitLabel()->text(), QStringLiteral("连续 3 次登录失败，请 1 秒后再试。"));
    // Enter during the wait tries nothing, not even the right password.
    login.PasswordEdit()->setText(QStringLiteral("right"));
    // Called directly because the disabled button would swallow a click; Login() itself has to
    // refuse during the wait.
    login.Login();
    QCOMPARE(messages.texts().size(), 3);
    QVERIFY(!context->LoggedIn());
    QTRY_VERIFY_WITH_TIMEOUT(login.OkButton()->isEnabled(), 3000);
    QVERIFY(login.WaitLabel()->text().isEmpty());

    // The fourth waits two seconds.
    tryPassword(QStringLiteral("wrong again"));
    QCOMPARE(login.WaitLabel()->text(), QStringLiteral("连续 4 次登录失败，请 2 秒后再试。"));
    // Longer than the first wait of one second but shorter than two, so a button still disabled
    // proves that the wait has grown.
    QTest::qWait(1200);
    QVERIFY(!login.OkButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(login.OkButton()->isEnabled(), 3000);
    // Once the wait is over the right password is accepted, however many failures came before.
    tryPassword(QStringLiteral("right"));
    QVERIFY(context->LoggedIn());
}

QTEST_MAIN(StartGuardsTest)
#include "StartGuardsTest.moc"
