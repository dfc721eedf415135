#pragma once
// The self-update's own texts, shown exactly as they stand. Every message is shown in a
// modal box titled kErrorTitle with an error icon.

#include <QString>

namespace fb::update {

inline const QString kErrorTitle = QStringLiteral("错误");
// The published version could not be fetched (page unreachable, no "[...]" in it).
inline const QString kVersionFetchFailed = QStringLiteral("ELV获取失败!请重新尝试！");
// The file server cannot be reached or refused the login; always followed by kConnectFailed.
inline const QString kFileServerFailed = QStringLiteral("FileServer连接失败!");
inline const QString kConnectFailed = QStringLiteral("CoFS连接失败!请重新尝试！");
// The new program could not be fetched, or its signature did not verify.
inline const QString kDownloadFailed = QStringLiteral("ESD获取失败!请重新尝试！");

// The busy window's two lines.
inline const QString kBusyTitle = QStringLiteral("正在更新程序,请您稍候...");
inline const QString kBusyNote = QStringLiteral("(请勿进行其它操作，稍后自行启动)");

} // namespace fb::update
