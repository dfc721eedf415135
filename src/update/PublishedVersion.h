#pragma once
// The version the server side publishes: a web page whose text holds "[version]".

#include "common/Progress.h"
#include "common/Result.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fb::update {

// The text between the first "[" and the first "]" of the page (UTF-8), kept exactly as it
// stands, blanks included. Nothing when a bracket is missing, "]" comes first, or the text
// cannot be part of a file name on the file server (empty, longer than 64 characters, a
// control character, "/" or "\"): the version names the file that is downloaded.
std::optional<QString> parsePublishedVersion(const QByteArray &page);

// HTTP(S) GET of `address` and parsePublishedVersion of the reply. On failure the message
// says why (for logs); the caller shows kVersionFetchFailed.
Result<QString> FetchPublishedVersion(const QString &address, const NetworkLimits &limits,
                                      const CancelToken *cancel = nullptr);

} // namespace fb::update
