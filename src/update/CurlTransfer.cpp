/*
 * Runs one blocking libcurl request at a time on a handle that lives as long as its object, and
 * turns the outcome into a Status. perform() sets the options afresh, then hands control to
 * libcurl, which calls back into writeCallback and progressCallback with a CallbackState on
 * perform()'s stack. That state carries the caller's handlers in and the reason for a stop out.
 * fetch() sits on top of perform() and supplies a handler that gathers the reply up to a size
 * limit.
 */
#include "update/CurlTransfer.h"

#include <curl/curl.h>

#include <mutex>

namespace fb::update {

namespace {

// Several threads may each build a CurlTransfer, so the process-wide setup goes through call_once:
// the first caller runs it and the others wait until it is done.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Borrowed pointers to the arguments of perform(), valid only while that call runs.
struct CallbackState {
    const CurlTransfer::DataHandler *onData = nullptr;
    const CurlTransfer::ProgressHandler *onProgress = nullptr;
    const CancelToken *cancel = nullptr;
    bool stoppedByHandler = false;
};

size_t writeCallback(char *data, size_t size, size_t count, void *user)
{
    auto *state = static_cast<CallbackState *>(user);
    const size_t bytes = size * count;
    if (!(*state->onData)(data, bytes)) {
        state->stoppedByHandler = true;
        return 0;  // makes libcurl fail with CURLE_WRITE_ERROR
    }
    return bytes;
}

// libcurl calls this during the transfer, also while no data arrives, so a cancel gets through a
// silent server. A nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int progressCallback(void *user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto *state = static_cast<CallbackState *>(user);
    if (state->cancel && state->cancel->isCancelled())
        return 1;
    if (state->onProgress && *state->onProgress)
        (*state->onProgress)(static_cast<qint64>(dlNow), static_cast<qint64>(dlTotal));
    return 0;
}

} // namespace

QByteArray redirectProtocolsFor(const TransferRequest &request)
{
    // A page asked for over TLS is never followed to a plain address, where anyone on the
    // way could answer in its place.
    if (request.url.toLower().startsWith("https://"))
        return QByteArrayLiteral("https");
    return request.protocols;
}

CurlTransfer::CurlTransfer()
{
    initCurlOnce();
    m_handle = curl_easy_init();
    if (!m_handle)
        throw FbError(QStringLiteral("CurlTransfer: curl_easy_init failed"));
}

CurlTransfer::~CurlTransfer()
{
    curl_easy_cleanup(static_cast<CURL *>(m_handle));
}

Status CurlTransfer::perform(const TransferRequest &request, const DataHandler &onData,
                             const ProgressHandler &onProgress, const CancelToken *cancel)
{
    CURL *curl = static_cast<CURL *>(m_handle);
    // Reset options but keep the connection cache, so an FTP login is reused.
    curl_easy_reset(curl);

    CallbackState state;
    state.onData = &onData;
    state.onProgress = &onProgress;
    state.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const NetworkLimits &limits = request.limits;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols.constData());
    const QByteArray redirectProtocols = redirectProtocolsFor(request);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An HTTP status of 400 or above becomes an error, so an error page is not delivered as data.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required off the main thread
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // curl_easy_setopt takes variable arguments and reads numbers as long, hence the casts and the
    // L suffixes.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeoutSeconds));
    // Without this limit a request may last as long as data keeps coming, which long downloads
    // need; only the connect and stall limits then apply.
    if (request.wholeRequestTimeout)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.pageTimeoutSeconds));
    // A transfer below one byte per second for the stall time is given up; an FTP server
    // that does not answer a command within it likewise.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits.stallTimeoutSeconds));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (request.tryTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // FTP: passive (libcurl's default) and binary (no ;type=a in our addresses).
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    if (request.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // The buffer lives on this stack frame only.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK)
        return Status::ok();

    const QString address = QString::fromUtf8(request.url);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return Status::error(address + QStringLiteral(": cancelled"));
    // libcurl's own text for this would be a bare write error, so the flag is asked before
    // errorText.
    if (state.stoppedByHandler)
        return Status::error(address + QStringLiteral(": the received data could not be stored"));
    // errorText starts zeroed and may stay empty; the general text for the code is then used.
    const QString cause = errorText[0] ? QString::fromUtf8(errorText)
                                       : QString::fromUtf8(curl_easy_strerror(code));
    return Status::error(QStringLiteral("%1: %2 (libcurl error %3)")
                             .arg(address, cause.trimmed())
                             .arg(static_cast<int>(code)));
}

Result<QByteArray> CurlTransfer::fetch(const TransferRequest &request, qint64 maxBytes,
                                       const CancelToken *cancel)
{
    QByteArray reply;
    bool tooLong = false;
    const Status status = perform(
        request,
        [&](const char *data, std::size_t size) {
            // With maxBytes 10 and 8 bytes held, a block of 2 still fits and one of 3 stops the
            // transfer before it is appended.
            if (reply.size() + static_cast<qint64>(size) > maxBytes) {
                tooLong = true;
                return false;
            }
            reply.append(data, static_cast<qsizetype>(size));
            return true;
        },
        {}, cancel);
    // Tested before status, because perform() reports the refused block as data that could not be
    // stored.
    if (tooLong)
        return Result<QByteArray>::error(QString::fromUtf8(request.url) +
                                         QStringLiteral(": reply longer than %1 bytes").arg(maxBytes));
    if (!status)
        return status;
    return reply;
}

} // namespace fb::update
