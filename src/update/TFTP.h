#pragma once
// TFTP: the client of the file server that holds the published program files.
// FTP in passive mode with binary transfers; "ftps://" hosts use implicit TLS, plain hosts
// switch to TLS when the server offers it. Blocking; use from one thread at a time.

#include "common/Progress.h"
#include "common/Result.h"
#include "update/CurlTransfer.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace fb::update {

class TFTP {
public:
    // Stores the values; nothing is contacted yet. `ServerIP` may carry "ftp://" or "ftps://";
    // Port 0 means 21.
    TFTP(QString Name, QString ServerIP, int Port, QString LoginName, QString Password,
         NetworkLimits limits = {});

    const QString &Name() const { return m_name; }
    const QString &ServerIP() const { return m_serverIP; }
    int Port() const { return m_port; }
    const QString &LoginName() const { return m_loginName; }

    // Connects, logs in and changes to `InitDirectoryFullNameAtFtp` (a folder below the login
    // folder; empty: stays there). Fails when the server cannot be reached, refuses the login
    // or has no such folder; the message says which (for logs).
    Status Connect(const QString &InitDirectoryFullNameAtFtp = QString());

    // Fetches `FileFullNameAtFtp` ("folder/name" or "folder\name" below the login folder, or a
    // bare name) into ParentDirectoryFullNameAtDisk/ExtractedFileNameAtDisk (the remote name
    // when ExtractedFileNameAtDisk is empty), replacing that file. On failure the partial
    // local file is removed. `progress` gets begin(title, KiB) once the size is known, then
    // advance(KiB received); it is not finished here.
    Status Old_DownLoadFile(const QString &FileFullNameAtFtp,
                            const QString &ParentDirectoryFullNameAtDisk,
                            const QString &ExtractedFileNameAtDisk,
                            const QString &progressTitle, ProgressSink &progress,
                            const CancelToken *cancel = nullptr);

    // A small remote file (at most maxBytes) into memory.
    Result<QByteArray> fetchSmallFile(const QString &FileFullNameAtFtp, qint64 maxBytes,
                                      const CancelToken *cancel = nullptr);

private:
    // Request for a remote path; a trailing "/" names a folder.
    Result<TransferRequest> requestFor(const QString &remotePath, bool folder) const;
    // The protocol client, made on first use and kept so that the login is reused.
    CurlTransfer &HoldedIdFtp();

    QString m_name;
    QString m_serverIP;
    int m_port;
    QString m_loginName;
    QString m_password;
    NetworkLimits m_limits;
    std::unique_ptr<CurlTransfer> m_client;
};

} // namespace fb::update
