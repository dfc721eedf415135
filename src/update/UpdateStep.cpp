#include "update/UpdateStep.h"

#include "update/PublishedVersion.h"
#include "update/ReplacementScript.h"
#include "update/TFTP.h"
#include "update/UpdateMessages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace fb::update {

namespace {

constexpr qint64 kMaxChecksumFileBytes = 4096;

QString checksumFileName(const QString &programFileName)
{
    return programFileName + QStringLiteral(".sha256");
}

// The first word of a sha256sum line, lower case; empty when it is not 64 hex digits.
QByteArray publishedDigest(const QByteArray &checksumFile)
{
    const QByteArray word = checksumFile.simplified().split(' ').value(0).toLower();
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    return hex64.match(QString::fromLatin1(word)).hasMatch() ? word : QByteArray();
}

Result<QByteArray> sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return Result<QByteArray>::error(QStringLiteral("cannot read ") + path);
    return hash.result().toHex();
}

UpdateStepResult failed(QStringList messages, QString detail)
{
    return UpdateStepResult{UpdateOutcome::Failed, std::move(messages), std::move(detail)};
}

// Fetches "FBExe" + version and its checksum into ExeDir/FBExeShouldBe and checks it.
// On any failure nothing of the download is left behind.
Status downloadAndVerify(TFTP &ftp, const UpdateSettings &settings, const QString &folder,
                         const QString &version, ProgressSink &progress, const CancelToken &cancel)
{
    const QString remoteName = QStringLiteral("FBExe") + version;
    const QString remotePath = settings.ftpDirectory.isEmpty()
        ? remoteName
        : settings.ftpDirectory + u'/' + remoteName;
    // Fetched first: without a checksum the program would be downloaded for nothing.
    Result<QByteArray> checksumFile =
        ftp.fetchSmallFile(checksumFileName(remotePath), kMaxChecksumFileBytes, &cancel);
    if (!checksumFile)
        return checksumFile.status();
    const QByteArray expected = publishedDigest(*checksumFile);
    if (expected.isEmpty())
        return Status::error(checksumFileName(remotePath) + QStringLiteral(" holds no SHA-256 digest"));

    Status downloaded = ftp.Old_DownLoadFile(remotePath, folder, kDownloadedProgramName,
                                             kBusyTitle, progress, &cancel);
    if (!downloaded)
        return downloaded;
    const QString localPath = QDir(folder).filePath(kDownloadedProgramName);
    const Result<QByteArray> actual = sha256OfFile(localPath);
    if (!actual || *actual != expected) {
        QFile::remove(localPath);
        return actual ? Status::error(QStringLiteral("%1: SHA-256 %2 differs from the published %3")
                                          .arg(remotePath, QString::fromLatin1(*actual),
                                               QString::fromLatin1(expected)))
                      : actual.status();
    }
    return Status::ok();
}

// The download part of the step; the result's outcome is Restarting when the file is ready
// (the script is not started here).
UpdateStepResult DownloadNewProgram(const UpdateSettings &settings, const RunningProgram &program,
                                    const QString &version, ProgressSink &progress,
                                    const CancelToken &cancel)
{
    TFTP ftp(QStringLiteral("FileServer"), settings.ftpHost, settings.ftpPort, settings.ftpUser,
             settings.ftpPassword, settings.limits);
    if (const Status connected = ftp.Connect(); !connected)
        return failed({kFileServerFailed, kConnectFailed}, connected.message());
    if (cancel.isCancelled())
        return failed({}, QStringLiteral("cancelled"));

    const QString folder = program.folder();
    const QString localPath = QDir(folder).filePath(kDownloadedProgramName);
    if (QFileInfo::exists(localPath) && !QFile::remove(localPath))
        return failed({kDownloadFailed}, QStringLiteral("cannot delete ") + localPath);

    progress.begin(kBusyTitle, 0);
    const Status status = downloadAndVerify(ftp, settings, folder, version, progress, cancel);
    progress.finish();
    if (!status)
        return failed(cancel.isCancelled() ? QStringList() : QStringList{kDownloadFailed},
                      status.message());
    return UpdateStepResult{UpdateOutcome::Restarting, {}, {}};
}

} // namespace

QString ReadOwnVersion()
{
    return QStringLiteral(FB_VERSION);
}

RunningProgram RunningProgram::current()
{
    RunningProgram program;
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

    const Result<QString> published =
        FetchPublishedVersion(settings.versionPageAddress, settings.limits, &cancel);
    if (!published)
        return failed(cancel.isCancelled() ? QStringList() : QStringList{kVersionFetchFailed},
                      published.message());
    if (*published == program.version)
        return UpdateStepResult{UpdateOutcome::UpToDate, {}, {}};

    UpdateStepResult result = DownloadNewProgram(settings, program, *published, progress, cancel);
    if (result.outcome != UpdateOutcome::Restarting)
        return result;
    if (const Status started = StartReplacementScript(program); !started)
        return failed({}, started.message());
    return result;
}

} // namespace fb::update
