#pragma once
// The machine's public address and its city, looked up once at start-up through the two
// web addresses of the local settings file. Nothing is fetched when an address is not
// configured; any failure (unreachable, timeout, an unexpected reply) yields an empty text.

#include <QString>

namespace fb::app {

// GET `cuIPAddress`; the text between the reply's first "[" and the first "]" after it.
QString FetchLocalIP(const QString &cuIPAddress, int timeoutMs = 8000);
// GET `cuIPCityAddress` + "&ip=" + the address (the address alone when `ip` is empty);
// every character after the reply's third tab, tabs dropped.
QString FetchCityOfIP(const QString &cuIPCityAddress, const QString &ip, int timeoutMs = 8000);

// The two reply rules, on their own.
QString LocalIPFromReply(const QString &reply);
QString CityFromReply(const QString &reply);
// The city look-up's address for `ip` (percent-encoded, so a reply cannot change the query).
QString CityQueryAddress(const QString &cuIPCityAddress, const QString &ip);

} // namespace fb::app
