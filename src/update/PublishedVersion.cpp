/*
 * Downloads a page over HTTP or HTTPS and picks a version text out of its brackets.
 * FetchPublishedVersion checks the address before any connection is made, fetches the reply into
 * memory through a CurlTransfer of its own, and passes it to parsePublishedVersion. Each failing
 * step returns its own message.
 */
#include "update/PublishedVersion.h"

#include "update/CurlTransfer.h"

#include <QUrl>

namespace fb::update {

namespace {
constexpr qsizetype kMaxVersionLength = 64;
constexpr qint64 kMaxPageBytes = 1 << 20;
} // namespace

std::optional<QString> parsePublishedVersion(const QByteArray &page)
{
    const QString text = QString::fromUtf8(page);
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (open < 0 || close < 0 || close < open)
        return std::nullopt;
    // For "x [1.2] y" open is 2 and close is 6, so 3 characters from index 3 are taken: "1.2".
    const QString version = text.mid(open + 1, close - open - 1);
    if (version.isEmpty() || version.size() > kMaxVersionLength)
        return std::nullopt;
    // fromUtf8 puts the replacement character where bytes are not valid UTF-8, so refusing it also
    // turns away wrongly encoded text.
    for (const QChar c : version) {
        const auto category = c.category();
        if (c == u'/' || c == u'\\' || category == QChar::Other_Control ||
            category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || c == QChar::ReplacementCharacter)
            return std::nullopt;
    }
    return version;
}

Result<QString> FetchPublishedVersion(const QString &address, const NetworkLimits &limits,
                                      const CancelToken *cancel)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return Result<QString>::error(QStringLiteral("not an http or https address: ") + address);

    TransferRequest request;
    request.url = url.toEncoded();
    request.protocols = "http,https";
    // A page is small, so the whole request gets a time limit, not just its stalls.
    request.wholeRequestTimeout = true;
    request.limits = limits;
    CurlTransfer transfer;
    Result<QByteArray> page = transfer.fetch(request, kMaxPageBytes, cancel);
    if (!page)
        return page.status();
    std::optional<QString> version = parsePublishedVersion(*page);
    if (!version)
        return Result<QString>::error(QString::fromUtf8(request.url) +
                                      QStringLiteral(": no usable \"[version]\" in the page"));
    return *version;
}

} // namespace fb::update
