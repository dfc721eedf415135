/*
 * Turns the stored server settings and a remote path into an FTP request, and runs it to test the
 * connection, to read a small file into memory or to download a file to disk. requestFor builds
 * and checks the request without touching the network; the three operations stop there on its
 * error. They share one CurlTransfer, created by HoldedIdFtp at first use, so a login made by
 * Connect can serve the calls after it. The object therefore belongs to one thread at a time.
 */
#include "update/TFTP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace fb::update {

namespace {

// FTP path pieces, accepting both separators.
const QRegularExpression &pathSeparators()
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return separators;
}

constexpr int kDefaultFtpPort = 21;

} // namespace

TFTP::TFTP(QString Name, QString ServerIP, int Port, QString LoginName, QString Password,
           NetworkLimits limits)
    : m_name(std::move(Name)), m_serverIP(std::move(ServerIP)), m_port(Port),
      m_loginName(std::move(LoginName)), m_password(std::move(Password)), m_limits(limits)
{
}

CurlTransfer &TFTP::HoldedIdFtp()
{
    if (!m_client)
        m_client = std::make_unique<CurlTransfer>();
    return *m_client;
}

Result<TransferRequest> TFTP::requestFor(const QString &remotePath, bool folder) const
{
    QString host = m_serverIP.trimmed();
    QString scheme = QStringLiteral("ftp");
    if (host.startsWith(u"ftps://", Qt::CaseInsensitive)) {
        scheme = QStringLiteral("ftps");
        host = host.mid(7);
    } else if (host.startsWith(u"ftp://", Qt::CaseInsensitive)) {
        host = host.mid(6);
    }
    if (host.endsWith(u'/'))
        host.chop(1);
    if (host.isEmpty())
        return Result<TransferRequest>::error(QStringLiteral("no file server configured"));
    const int port = m_port == 0 ? kDefaultFtpPort : m_port;
    if (port < 1 || port > 65535)
        return Result<TransferRequest>::error(QStringLiteral("file server port out of range: %1").arg(m_port));

    // Each piece of the remote path is one folder or file name: encode it whole, so blanks,
    // "#", "?" and "%" reach the server as they stand.
    const QStringList pieces = remotePath.split(pathSeparators(), Qt::SkipEmptyParts);
    // "dir\a b" becomes "/dir/a%20b"; for a folder the closing "/" is added, by which libcurl
    // tells a folder from a file.
    QByteArray path;
    for (const QString &piece : pieces)
        path += '/' + QUrl::toPercentEncoding(piece);
    if (folder || path.isEmpty())
        path += '/';

    QUrl server;
    server.setScheme(scheme);
    server.setHost(host);
    if (!server.isValid() || server.host().isEmpty())
        return Result<TransferRequest>::error(QStringLiteral("not a valid file server host: ") + m_serverIP);
    server.setPort(port);

    TransferRequest request;
    // The encoded path is joined on as bytes: QUrl::setPath would by default encode its percent
    // signs again, making %20 into %2520.
    request.url = server.toEncoded() + path;
    request.protocols = "ftp,ftps";
    request.user = m_loginName;
    request.password = m_password;
    request.tryTls = scheme == u"ftp";
    request.limits = m_limits;
    return request;
}

Status TFTP::Connect(const QString &InitDirectoryFullNameAtFtp)
{
    Result<TransferRequest> request = requestFor(InitDirectoryFullNameAtFtp, true);
    if (!request)
        return request.status();
    request->noBody = true;
    // The handler must be callable even though no data is wanted, because writeCallback does not
    // test it for empty.
    return HoldedIdFtp().perform(*request, [](const char *, std::size_t) { return true; });
}

Result<QByteArray> TFTP::fetchSmallFile(const QString &FileFullNameAtFtp, qint64 maxBytes,
                                        const CancelToken *cancel)
{
    Result<TransferRequest> request = requestFor(FileFullNameAtFtp, false);
    if (!request)
        return request.status();
    return HoldedIdFtp().fetch(*request, maxBytes, cancel);
}

Status TFTP::Old_DownLoadFile(const QString &FileFullNameAtFtp,
                              const QString &ParentDirectoryFullNameAtDisk,
                              const QString &ExtractedFileNameAtDisk, const QString &progressTitle,
                              ProgressSink &progress, const CancelToken *cancel)
{
    Result<TransferRequest> request = requestFor(FileFullNameAtFtp, false);
    if (!request)
        return request.status();

    QString localName = ExtractedFileNameAtDisk;
    // "dir/app" gives "app", while a path ending in a separator gives an empty name and fails
    // below.
    if (localName.isEmpty())
        localName = FileFullNameAtFtp.section(pathSeparators(), -1);
    if (localName.isEmpty())
        return Status::error(QStringLiteral("no file name in ") + FileFullNameAtFtp);
    const QString localPath = QDir(ParentDirectoryFullNameAtDisk).filePath(localName);

    // Opened only after the request and the name are settled, so their errors leave an existing
    // local file as it was; once opened, its old content is gone.
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Status::error(QStringLiteral("cannot write %1: %2").arg(localPath, file.errorString()));

    // -1 matches no real value, so the first total and the first 0 KiB count as new.
    qint64 reportedTotal = -1;
    int reportedKiB = -1;
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto onProgress = [&](qint64 received, qint64 total) {
        if (total > 0 && total != reportedTotal) {
            reportedTotal = total;
            // Counted in KiB to fit the int arguments: a total of 5000000 bytes begins with 4882,
            // and the last report also reaches 4882.
            progress.begin(progressTitle, static_cast<int>(qMin<qint64>(total / 1024, INT_MAX)));
        }
        const int kib = static_cast<int>(qMin<qint64>(received / 1024, INT_MAX));
        // A few updates a second are enough for a progress bar.
        if (kib != reportedKiB && (sinceReport.elapsed() >= 100 || received == total)) {
            reportedKiB = kib;
            sinceReport.restart();
            progress.advance(kib);
        }
    };
    Status status = HoldedIdFtp().perform(
        *request,
        [&file](const char *data, std::size_t size) {
            return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
        },
        onProgress, cancel);
    // QFile buffers writes, so a full disk may show only at the flush; success is not reported
    // before it.
    if (status && !file.flush())
        status = Status::error(QStringLiteral("cannot write %1: %2").arg(localPath, file.errorString()));
    file.close();
    // A failed or cancelled download must not leave a partial file under the final name.
    if (!status)
        QFile::remove(localPath);
    return status;
}

} // namespace fb::update
