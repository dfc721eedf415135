#include "update/ReplacementScript.h"
#include "update/UpdateMessages.h"
#include "update/UpdateStep.h"

#include "UpdateTestEnv.h"

#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace fb::update {
namespace {

using test::ProgramFolder;
using test::StandInProcess;
using test::UpdateServers;

// Records what the step reports, as the busy window would see it.
class RecordingProgress final : public ProgressSink {
public:
    void begin(const QString &title, int total) override
    {
        titles << title;
        lastTotal = total;
    }
    void advance(int completed) override { lastCompleted = completed; }
    void finish() override { ++finishes; }

    QStringList titles;
    int lastTotal = -1;
    int lastCompleted = -1;
    int finishes = 0;
};

std::string joined(const QStringList &messages)
{
    return messages.join(QStringLiteral(" | ")).toStdString();
}

class UpdateStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_servers.start(&error)) << error.toStdString();
        ASSERT_TRUE(m_folder.isValid());
    }

    UpdateStepResult run(const UpdateSettings &settings, const QString &ownVersion,
                         qint64 processId)
    {
        return runUpdateStep(settings, m_folder.program(ownVersion, processId), m_progress, m_cancel);
    }

    // Nothing of an update is left in the program's folder and the program is untouched.
    void expectNothingReplaced() const
    {
        EXPECT_EQ(m_folder.read(QStringLiteral("QuenorFB")), ProgramFolder::oldProgram());
        EXPECT_FALSE(m_folder.exists(kDownloadedProgramName));
        EXPECT_FALSE(m_folder.exists(kReplacementScriptName));
    }

    UpdateServers m_servers;
    ProgramFolder m_folder;
    RecordingProgress m_progress;
    CancelToken m_cancel;
};

// Without a version address, or without a key to check what it would download, nothing is
// fetched and start-up goes on.
TEST_F(UpdateStepTest, WithoutVersionAddressOrSigningKeyTheStepIsSkipped)
{
    m_servers.publishPage(QStringLiteral("version.html"), "[9.9.9]");
    m_servers.publishProgram(QStringLiteral("9.9.9"), ProgramFolder::newProgram());
    for (const bool withoutKey : {false, true}) {
        SCOPED_TRACE(withoutKey ? "no signing key" : "no version address");
        UpdateSettings settings = m_servers.settings(QStringLiteral("version.html"));
        if (withoutKey)
            settings.releasePublicKey.clear();
        else
            settings.versionPageAddress.clear();

        const UpdateStepResult result = run(settings, QStringLiteral("0.1.0"), 1);

        EXPECT_EQ(result.outcome, UpdateOutcome::Skipped);
        EXPECT_TRUE(continuesStartup(result.outcome));
        EXPECT_TRUE(result.messages.isEmpty());
        EXPECT_TRUE(m_progress.titles.isEmpty());
        expectNothingReplaced();
    }
    EXPECT_FALSE(m_servers.ftpLog().contains(QStringLiteral("FBExe9.9.9")));
}

// The version page decides whether an update is attempted; the file server holds nothing
// for the blank-padded version, so reaching it shows as a failed download.
TEST_F(UpdateStepTest, VersionPageDecidesWhetherToUpdate)
{
    struct Case {
        const char *name;
        const char *page;  // nullptr: no such page (404)
        bool httpServerDown;
        UpdateOutcome outcome;
        QStringList messages;
    };
    const Case cases[] = {
        {"equal", "QuenorFB [0.1.0] released", false, UpdateOutcome::UpToDate, {}},
        {"blanks differ", "[ 0.1.0 ]", false, UpdateOutcome::Failed, {kDownloadFailed}},
        {"case differs", "[0.1.0-RC]", false, UpdateOutcome::Failed, {kDownloadFailed}},
        {"no brackets", "0.1.0", false, UpdateOutcome::Failed, {kVersionFetchFailed}},
        {"no page", nullptr, false, UpdateOutcome::Failed, {kVersionFetchFailed}},
        {"server down", "[0.1.0]", true, UpdateOutcome::Failed, {kVersionFetchFailed}},
    };
    // Would be fetched if equal versions wrongly counted as different.
    m_servers.publishProgram(QStringLiteral("0.1.0"), ProgramFolder::newProgram());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pageName = QString::fromUtf8(c.name).replace(u' ', u'_') + u".html";
        if (c.page)
            m_servers.publishPage(pageName, c.page);
        UpdateSettings settings = m_servers.settings(pageName);
        if (c.httpServerDown)
            settings.versionPageAddress =
                QStringLiteral("http://127.0.0.1:%1/v.html").arg(test::freeLocalPort());

        const UpdateStepResult result = run(settings, QStringLiteral("0.1.0"), 1);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(joined(result.messages), joined(c.messages));
        EXPECT_EQ(continuesStartup(result.outcome), c.outcome == UpdateOutcome::UpToDate);
        expectNothingReplaced();
    }
    // Equal versions never reached the file server's files.
    EXPECT_FALSE(m_servers.ftpLog().contains(QStringLiteral("/ftp/FBExe0.1.0")));
}

TEST_F(UpdateStepTest, FailuresShowTheirMessagesAndReplaceNothing)
{
    m_servers.publishProgram(QStringLiteral("0.2.0"), ProgramFolder::newProgram());
    // A tampered file: the signature is of the published program, the file has one byte more.
    m_servers.publishProgram(QStringLiteral("0.2.1"), ProgramFolder::newProgram());
    m_servers.publishFile(QStringLiteral("FBExe0.2.1"), ProgramFolder::newProgram() + '\n');
    // No signature published.
    m_servers.publishFile(QStringLiteral("FBExe0.2.2"), ProgramFolder::newProgram());
    // A signature file that holds no signature.
    m_servers.publishFile(QStringLiteral("FBExe0.2.3"), ProgramFolder::newProgram());
    m_servers.publishFile(QStringLiteral("FBExe0.2.3.sig"), "to be announced\n");
    // A signature but no program.
    m_servers.publishProgram(QStringLiteral("0.2.4"), ProgramFolder::newProgram());
    // Signed by someone else: a checksum from the same server proved nothing either.
    m_servers.publishFile(QStringLiteral("FBExe0.2.6"), ProgramFolder::newProgram());
    m_servers.publishFile(QStringLiteral("FBExe0.2.6.sig"),
                          m_servers.signature(ProgramFolder::newProgram(), makeReleaseKeyPair().secretKey));
    struct Case {
        const char *name;
        const char *version;
        std::function<void(UpdateSettings &)> change;
        QStringList messages;
    };
    const QStringList connectFailed{kFileServerFailed, kConnectFailed};
    const Case cases[] = {
        {"tampered file", "0.2.1", {}, {kDownloadFailed}},
        {"no signature", "0.2.2", {}, {kDownloadFailed}},
        {"signature file without signature", "0.2.3", {}, {kDownloadFailed}},
        {"no program", "0.2.5", {}, {kDownloadFailed}},
        {"signed with another key", "0.2.6", {}, {kDownloadFailed}},
        {"signing key that is not one", "0.2.0",
         [](UpdateSettings &s) { s.releasePublicKey = QStringLiteral("bm90IGEga2V5"); }, {kDownloadFailed}},
        {"file server down", "0.2.0",
         [](UpdateSettings &s) { s.ftpPort = test::freeLocalPort(); }, connectFailed},
        {"wrong password", "0.2.0",
         [](UpdateSettings &s) { s.ftpPassword = QStringLiteral("wrong"); }, connectFailed},
        {"unknown user", "0.2.0",
         [](UpdateSettings &s) { s.ftpUser = QStringLiteral("nobody"); }, connectFailed},
        {"no file server configured", "0.2.0",
         [](UpdateSettings &s) { s.ftpHost.clear(); }, connectFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pageName = QString::fromUtf8(c.name).replace(u' ', u'_') + u".html";
        m_servers.publishPage(pageName, QByteArray("[") + c.version + "]");
        UpdateSettings settings = m_servers.settings(pageName);
        if (c.change)
            c.change(settings);

        const UpdateStepResult result = run(settings, QStringLiteral("0.1.0"), 1);

        EXPECT_EQ(result.outcome, UpdateOutcome::Failed);
        EXPECT_FALSE(continuesStartup(result.outcome));
        EXPECT_EQ(joined(result.messages), joined(c.messages));
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_FALSE(result.detail.contains(UpdateServers::kPassword));
        expectNothingReplaced();
        // The busy window, once shown, is always closed again.
        EXPECT_EQ(m_progress.finishes, m_progress.titles.isEmpty() ? 0 : 1);
        m_progress = RecordingProgress();
    }
}

// The whole road: different version -> download into FBExeShouldBe (a stale one from an
// earlier failed try is replaced) -> signature -> script. The script then waits for the
// running program to end, puts the new program in place and starts it. The program folder's
// name holds a blank and a quote, and the test runs from another working directory.
TEST_F(UpdateStepTest, DifferentVersionReplacesAndRestartsTheProgram)
{
    const QByteArray newProgram = ProgramFolder::newProgram();
    m_servers.publishProgram(QStringLiteral("0.2.0"), newProgram, QStringLiteral("releases"));
    m_servers.publishPage(QStringLiteral("version.html"), "[0.2.0]");
    {
        QFile stale(m_folder.filePath(kDownloadedProgramName));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("partial");
    }
    UpdateSettings settings = m_servers.settings(QStringLiteral("version.html"));
    settings.ftpDirectory = QStringLiteral("releases");
    StandInProcess running;
    ASSERT_GT(running.processId(), 0);

    const UpdateStepResult result = run(settings, QStringLiteral("0.1.0"), running.processId());

    ASSERT_EQ(result.outcome, UpdateOutcome::Restarting) << result.detail.toStdString();
    EXPECT_FALSE(continuesStartup(result.outcome));
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_TRUE(m_progress.titles.contains(kBusyTitle));
    EXPECT_EQ(m_progress.lastTotal, newProgram.size() / 1024);
    EXPECT_EQ(m_progress.lastCompleted, newProgram.size() / 1024);
    EXPECT_EQ(m_progress.finishes, 1);
    EXPECT_TRUE(m_servers.ftpLog().contains(QStringLiteral("/ftp/releases/FBExe0.2.0 completed=1")))
        << m_servers.ftpLog().toStdString();

    // The script waits while the program runs.
    QThread::msleep(400);
    EXPECT_EQ(m_folder.read(QStringLiteral("QuenorFB")), ProgramFolder::oldProgram());
    EXPECT_EQ(m_folder.read(kDownloadedProgramName), newProgram);
    EXPECT_TRUE(m_folder.exists(kReplacementScriptName));

    running.end();
    ASSERT_TRUE(test::waitUntil([&] { return m_folder.exists(QStringLiteral("started.txt")); }, 15000))
        << "the new program was not started";
    EXPECT_EQ(m_folder.read(QStringLiteral("started.txt")), "started\n");
    EXPECT_EQ(m_folder.read(QStringLiteral("QuenorFB")), newProgram);
    EXPECT_TRUE(QFileInfo(m_folder.programPath()).isExecutable());
    EXPECT_TRUE(test::waitUntil([&] { return !m_folder.exists(kReplacementScriptName); }, 5000));
    EXPECT_FALSE(m_folder.exists(kDownloadedProgramName));
}

TEST_F(UpdateStepTest, CancelledStepEndsWithoutMessage)
{
    m_servers.publishPage(QStringLiteral("version.html"), "[0.2.0]");
    m_servers.publishProgram(QStringLiteral("0.2.0"), ProgramFolder::newProgram());
    m_cancel.cancel();

    const UpdateStepResult result =
        run(m_servers.settings(QStringLiteral("version.html")), QStringLiteral("0.1.0"), 1);

    EXPECT_EQ(result.outcome, UpdateOutcome::Failed);
    EXPECT_TRUE(result.messages.isEmpty());
    expectNothingReplaced();
}

} // namespace
} // namespace fb::update
