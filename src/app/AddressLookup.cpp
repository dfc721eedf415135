/*
 * Asks web pages, at addresses given by the caller, for the machine's own IP address and for the
 * city of an address, and cuts the answer out of the returned text. Both fetches go through one
 * blocking download and then a parser that needs no network. A blank or invalid address, a network
 * error or text of another shape gives an empty string, so callers see no reason for a failure.
 */
#include "app/AddressLookup.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace fb::app {

namespace {

// A public-address page is a line of text; anything larger is not what we asked for.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

QString get(const QString &address, int timeoutMs)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QString();
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    // The wait runs a local event loop, so other events of the calling thread are handled
    // meanwhile and the caller can be entered again.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting also finishes the reply, with an error, so the loop ends and the result is empty.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    // The transfer timeout starts again whenever data arrives, so a slow trickle could outlast it.
    // This caps the whole wait: 5000 gives 6000 ms.
    QTimer::singleShot(timeoutMs + 1000, &loop, [reply] { reply->abort(); });
    // A reply that has already finished will not signal again, and the loop would then have
    // nothing to end it but the timer.
    if (!reply->isFinished())
        loop.exec();
    QString text;
    if (reply->error() == QNetworkReply::NoError) {
        auto decode = QStringDecoder(QStringDecoder::Utf8);
        text = decode(reply->read(kMaxReplyBytes));
    }
    reply->deleteLater();
    return text;
}

} // namespace

QString LocalIPFromReply(const QString &reply)
{
    const qsizetype open = reply.indexOf(QLatin1Char('['));
    if (open < 0)
        return QString();
    const qsizetype close = reply.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return QString();
    // For "a[xyz]b" the brackets are at 1 and 5, so three characters from 2 are taken: "xyz".
    return reply.mid(open + 1, close - open - 1);
}

QString CityFromReply(const QString &reply)
{
    // Starting at -1 makes the first search begin at 0. After three tabs the rest is the city,
    // with further tabs dropped: fields a, b, c, North, Town give "NorthTown".
    qsizetype pos = -1;
    for (int i = 0; i < 3; ++i) {
        pos = reply.indexOf(QLatin1Char('\t'), pos + 1);
        if (pos < 0)
            return QString();
    }
    QString city = reply.mid(pos + 1);
    city.remove(QLatin1Char('\t'));
    return city.trimmed();
}

QString CityQueryAddress(const QString &cuIPCityAddress, const QString &ip)
{
    if (ip.isEmpty())
        return cuIPCityAddress;
    // Appended with "&", so the configured address must already contain a "?" part. Encoding keeps
    // characters such as "&" in ip from starting another parameter.
    return cuIPCityAddress + QStringLiteral("&ip=") + QString::fromLatin1(QUrl::toPercentEncoding(ip));
}

QString FetchLocalIP(const QString &cuIPAddress, int timeoutMs)
{
    if (cuIPAddress.trimmed().isEmpty())
        return QString();
    return LocalIPFromReply(get(cuIPAddress, timeoutMs)).trimmed();
}

QString FetchCityOfIP(const QString &cuIPCityAddress, const QString &ip, int timeoutMs)
{
    if (cuIPCityAddress.trimmed().isEmpty())
        return QString();
    return CityFromReply(get(CityQueryAddress(cuIPCityAddress, ip), timeoutMs));
}

} // namespace fb::app
