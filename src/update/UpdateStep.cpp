/*
 * Turns the settings and the running program's path and version into one outcome, blocking the
 * calling thread throughout. Checks run from cheap to costly: settings, public key, version page,
 * then file server, and the first one that settles the outcome returns at once. DownloadNewProgram
 * leaves a verified file beside the running program and answers Restarting before any script
 * exists; runUpdateStep passes that answer on only once the script has started. Messages are meant
 * for the user and detail for the log, so a cancelled download or version fetch fills only detail.
 */
#include "update/UpdateStep.h"

#include "update/PublishedVersion.h"
#include "update/ReleaseSignature.h"
#include "update/ReplacementScript.h"
#include "update/TFTP.h"
#include "update/UpdateMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace fb::update {

namespace {

// Upper bound for the signature file, which is read whole into memory, unlike the program, which
// goes to disk.
constexpr qint64 kMaxSignatureFileBytes = 4096;

// An empty `messages` list makes a failure silent for the user; `detail` still carries the reason.
UpdateStepResult failed(QStringList messages, QString detail)
{
    return UpdateStepResult{UpdateOutcome::Failed, std::move(messages), std::move(detail)};
}

// Fetches "FBExe" + version and its signature into ExeDir/FBExeShouldBe and checks it.
// On any failure nothing of the download is left behind.
Status downloadAndVerify(TFTP &ftp, const UpdateSettings &settings, const QByteArray &publicKey,
                         const QString &folder, const QString &version, ProgressSink &progress,
                         const CancelToken &cancel)
{
    const QString remoteName = QStringLiteral("FBExe") + version;
    // With ftpDirectory "pub" and version "0.2.0" this gives "pub/FBExe0.2.0"; with no folder,
    // just "FBExe0.2.0". The signature's path is the same plus kSignatureSuffix.
    const QString remotePath = settings.ftpDirectory.isEmpty()
        ? remoteName
        : settings.ftpDirectory + u'/' + remoteName;
    // Fetched first: without a signature the program would be downloaded for nothing.
    Result<QByteArray> signatureFile =
        ftp.fetchSmallFile(remotePath + kSignatureSuffix, kMaxSignatureFileBytes, &cancel);
    if (!signatureFile)
        return signatureFile.status();
    // Parsed before the program is requested, so a malformed signature also costs no large
    // transfer.
    Result<QByteArray> signature = parseReleaseSignature(*signatureFile);
    if (!signature)
        return Status::error(remotePath + kSignatureSuffix + QStringLiteral(": ") + signature.message());

    Status downloaded = ftp.Old_DownLoadFile(remotePath, folder, kDownloadedProgramName,
                                             kBusyTitle, progress, &cancel);
    // No removal is needed here, because Old_DownLoadFile deletes its own partial file when it
    // fails.
    if (!downloaded)
        return downloaded;
    const QString localPath = QDir(folder).filePath(kDownloadedProgramName);
    // The check reads the finished file from disk. A complete file that fails it has to be deleted
    // here, since the transfer itself succeeded.
    if (Status verified = verifyReleaseFile(localPath, *signature, publicKey); !verified) {
        QFile::remove(localPath);
        return Status::error(remotePath + QStringLiteral(": ") + verified.message());
    }
    return Status::ok();
}

// The download part of the step; the result's outcome is Restarting when the file is ready
// (the script is not started here).
UpdateStepResult DownloadNewProgram(const UpdateSettings &settings, const QByteArray &publicKey,
                                    const RunningProgram &program, const QString &version,
                                    ProgressSink &progress, const CancelToken &cancel)
{
    TFTP ftp(QStringLiteral("FileServer"), settings.ftpHost, settings.ftpPort, settings.ftpUser,
             settings.ftpPassword, settings.limits);
    if (const Status connected = ftp.Connect(); !connected)
        return failed({kFileServerFailed, kConnectFailed}, connected.message());
    if (cancel.isCancelled())
        return failed({}, QStringLiteral("cancelled"));

    const QString folder = program.folder();
    const QString localPath = QDir(folder).filePath(kDownloadedProgramName);
    // A leftover from an earlier run goes first. The signature is fetched before the program, so a
    // failure there would otherwise leave the old download in place.
    if (QFileInfo::exists(localPath) && !QFile::remove(localPath))
        return failed({kDownloadFailed}, QStringLiteral("cannot delete ") + localPath);

    // Total 0 means the size is still unknown; the transfer calls begin again with the real size
    // in KiB.
    progress.begin(kBusyTitle, 0);
    const Status status = downloadAndVerify(ftp, settings, publicKey, folder, version, progress, cancel);
    // Comes before the status test so that begin is matched by finish on success and failure
    // alike.
    progress.finish();
    if (!status)
        return failed(cancel.isCancelled() ? QStringList() : QStringList{kDownloadFailed},
                      status.message());
    return UpdateStepResult{UpdateOutcome::Restarting, {}, {}};
}

} // namespace

// FB_VERSION has to be a string literal macro, because QStringLiteral builds the string at compile
// time.
QString ReadOwnVersion()
{
    return QStringLiteral(FB_VERSION);
}

RunningProgram RunningProgram::current()
{
    RunningProgram program;
    // applicationFilePath() needs an application object; without one the Linux link to the running
    // executable is resolved instead.
    program.filePath = QCoreApplication::instance()
        ? QCoreApplication::applicationFilePath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    program.version = ReadOwnVersion();
    program.processId = static_cast<qint64>(::getpid());
    return program;
}

QString RunningProgram::folder() const
{
    return QFileInfo(filePath).absolutePath();
}

bool continuesStartup(UpdateOutcome outcome)
{
    return outcome == UpdateOutcome::Skipped || outcome == UpdateOutcome::UpToDate;
}

UpdateStepResult runUpdateStep(const UpdateSettings &settings, const RunningProgram &program,
                               ProgressSink &progress, const CancelToken &cancel)
{
    if (settings.versionPageAddress.trimmed().isEmpty())
        return UpdateStepResult{UpdateOutcome::Skipped, {}, {}};
    if (settings.releasePublicKey.trimmed().isEmpty())
        return UpdateStepResult{UpdateOutcome::Skipped, {},
                                QStringLiteral("no update signing key configured: the update step is skipped")};
    // Decoded before the first network call, so a bad key ends the step with nothing contacted.
    const Result<QByteArray> publicKey = parseReleasePublicKey(settings.releasePublicKey);
    if (!publicKey)
        return failed({kDownloadFailed}, publicKey.message());

    const Result<QString> published =
        FetchPublishedVersion(settings.versionPageAddress, settings.limits, &cancel);
    if (!published)
        return failed(cancel.isCancelled() ? QStringList() : QStringList{kVersionFetchFailed},
                      published.message());
    // A test for equality, not for order: with "0.1.0" running, a published "0.0.9" is downloaded
    // just as "0.2.0" is.
    if (*published == program.version)
        return UpdateStepResult{UpdateOutcome::UpToDate, {}, {}};

    UpdateStepResult result = DownloadNewProgram(settings, *publicKey, program, *published, progress, cancel);
    if (result.outcome != UpdateOutcome::Restarting)
        return result;
    // Reached only with a verified file on disk. If the script cannot start, that file is kept and
    // the outcome becomes Failed.
    if (const Status started = StartReplacementScript(program); !started)
        return failed({}, started.message());
    return result;
}

} // namespace fb::update
