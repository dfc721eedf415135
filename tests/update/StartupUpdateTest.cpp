// The start-up entry point with its worker thread and busy window, run offscreen. Messages
// are answered by a hook that records them, as a user would click them away.
#include "update/ReplacementScript.h"
#include "update/UpdateMessages.h"
#include "update/gui/StartupUpdate.h"
#include "update/gui/TFMDoing.h"

#include "UpdateTestEnv.h"

#include <QApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

namespace fb::update {
namespace {

using test::ProgramFolder;
using test::StandInProcess;
using test::UpdateServers;

// Notes every busy window shown on the UI thread, with its texts and the thread it ran on.
class BusyWindowWatcher final : public QObject {
public:
    // Installed on the application object, the filter sees events of widgets it holds no pointer
    // to, such as a window created inside the step. qApp must already exist, which main() ensures.
    BusyWindowWatcher() { qApp->installEventFilter(this); }
    ~BusyWindowWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Titles and notes gather one entry per show, while the other fields keep the values of
        // the latest show.
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<TFMDoing *>(watched)) {
                shownTitles << window->titleText();
                notes << window->noteText();
                shownOnUiThread = QThread::currentThread() == qApp->thread();
                size = window->size();
                stayOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            }
        }
        // False passes the event on, so watching does not keep the window from being shown.
        return false;
    }

    QStringList shownTitles;
    QStringList notes;
    bool shownOnUiThread = false;
    bool stayOnTop = false;
    QSize size;
};

class StartupUpdateTest : public ::testing::Test {
protected:
    // Publishes 0.2.0 as program and page, so the own version given to run() picks the path: 0.2.0
    // is up to date, 0.1.0 goes on to the file server.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_servers.start(&error)) << error.toStdString();
        m_servers.publishProgram(QStringLiteral("0.2.0"), ProgramFolder::newProgram());
        m_servers.publishPage(QStringLiteral("version.html"), "[0.2.0]");
    }

    UpdateOutcome run(const UpdateSettings &settings, const QString &ownVersion, qint64 processId)
    {
        return runStartupUpdateStep(settings, m_folder.program(ownVersion, processId), &m_parent,
                                    [this](QWidget *parent, const QString &text) {
                                        // The step uses a worker thread, but widgets belong to the
                                        // UI thread, so each message has to arrive there, with the
                                        // widget given as parent.
                                        EXPECT_EQ(parent, &m_parent);
                                        EXPECT_EQ(QThread::currentThread(), qApp->thread());
                                        m_shown << text;
                                    });
    }

    UpdateServers m_servers;
    ProgramFolder m_folder;
    QWidget m_parent;
    QStringList m_shown;
};

TEST_F(StartupUpdateTest, EqualVersionsContinueWithoutWindowOrMessage)
{
    BusyWindowWatcher watcher;
    const UpdateOutcome outcome =
        run(m_servers.settings(QStringLiteral("version.html")), QStringLiteral("0.2.0"), 1);
    EXPECT_EQ(outcome, UpdateOutcome::UpToDate);
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(watcher.shownTitles.isEmpty());
}

TEST_F(StartupUpdateTest, UnreachableFileServerShowsBothMessagesInOrder)
{
    UpdateSettings settings = m_servers.settings(QStringLiteral("version.html"));
    // Only the file server's port changes: the version page still loads, and 0.1.0 against 0.2.0
    // leads the step on to the failing connection.
    settings.ftpPort = test::freeLocalPort();
    const UpdateOutcome outcome = run(settings, QStringLiteral("0.1.0"), 1);
    EXPECT_EQ(outcome, UpdateOutcome::Failed);
    EXPECT_EQ(m_shown, (QStringList{kFileServerFailed, kConnectFailed}));
    EXPECT_FALSE(m_folder.exists(kDownloadedProgramName));
}

TEST_F(StartupUpdateTest, DownloadShowsTheBusyWindowAndHandsOverToTheScript)
{
    BusyWindowWatcher watcher;
    // The script waits for this process to end, so its id must belong to a live process the test
    // can stop.
    StandInProcess running;
    const UpdateOutcome outcome = run(m_servers.settings(QStringLiteral("version.html")),
                                      QStringLiteral("0.1.0"), running.processId());
    EXPECT_EQ(outcome, UpdateOutcome::Restarting);
    EXPECT_TRUE(m_shown.isEmpty());
    // Comparing with a one-entry list also proves that the window was shown exactly once.
    EXPECT_EQ(watcher.shownTitles, QStringList{kBusyTitle});
    EXPECT_EQ(watcher.notes, QStringList{kBusyNote});
    EXPECT_TRUE(watcher.shownOnUiThread);
    EXPECT_TRUE(watcher.stayOnTop);
    EXPECT_EQ(watcher.size, QSize(338, 90));
    // Has to be read before running.end(), since the script then moves the download into the
    // program's place.
    EXPECT_EQ(m_folder.read(kDownloadedProgramName), ProgramFolder::newProgram());

    // Let the script finish in the temporary folder before it goes away.
    running.end();
    EXPECT_TRUE(test::waitUntil([&] { return m_folder.exists(QStringLiteral("started.txt")); }, 15000));
}

} // namespace
} // namespace fb::update

int main(int argc, char **argv)
{
    // Test discovery at build time runs this without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen here, so the variable must be set before; a value already
    // given is kept. The tests need the application object, as the fixture holds a QWidget.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
