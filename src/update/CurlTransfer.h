#pragma once
// A small blocking libcurl client for the version page and the file server. One object per
// thread; it may run on a worker thread. Passwords go to libcurl as options, never into an
// address, so no error text can contain them.

#include "common/Progress.h"
#include "common/Result.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace fb::update {

struct TransferRequest {
    QByteArray url;                  // fully percent-encoded
    QByteArray protocols = "http,https";  // the schemes allowed, redirects included
    QString user;                    // login name; empty: none
    QString password;
    bool tryTls = false;             // plain ftp://: switch to TLS when the server offers it
    bool noBody = false;             // connect, log in, change folder; transfer nothing
    bool wholeRequestTimeout = false;  // apply limits.pageTimeoutSeconds to the whole request
    NetworkLimits limits;
};

// The schemes a redirect of `request` may lead to: those of the request, except that an
// https:// request is only ever redirected to https://.
QByteArray redirectProtocolsFor(const TransferRequest &request);

class CurlTransfer {
public:
    // Receives each block of data; returning false stops the transfer as failed.
    using DataHandler = std::function<bool(const char *data, std::size_t size)>;
    // Bytes received so far and the expected total (0 while unknown).
    using ProgressHandler = std::function<void(qint64 received, qint64 total)>;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    // Runs one request on this object's handle; a later request to the same server reuses
    // the connection (and an FTP login). On failure the message names the address and the
    // cause (for logs; the windows show the system's own texts). HTTP error statuses fail.
    // `onProgress` and `cancel` may be empty / null.
    Status perform(const TransferRequest &request, const DataHandler &onData,
                   const ProgressHandler &onProgress = {}, const CancelToken *cancel = nullptr);

    // perform() into memory; fails when the reply is longer than maxBytes.
    Result<QByteArray> fetch(const TransferRequest &request, qint64 maxBytes,
                             const CancelToken *cancel = nullptr);

private:
    void *m_handle = nullptr;  // CURL *, owned
};

} // namespace fb::update
