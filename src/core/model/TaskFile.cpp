/*
 * Wraps the snapshot bytes from encodeTask in an outer envelope and moves that envelope to and
 * from disk. The layout is magic line, 4-byte big-endian version, snapshot, then a SHA-256 of
 * everything before it. Reading checks magic, length, digest and version in that order before
 * decodeTask sees the payload, and each failure comes back as a message rather than a partly built
 * task.
 */
#include "model/TaskFile.h"

#include "model/TInst.h"
#include "model/TaskSnapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace fb {

namespace {

// A text line, so a person who opens the file sees what it is.
const QByteArray kFileMagic = QByteArrayLiteral("QuenorFB task file\n");
constexpr qsizetype kDigestSize = 32;
// Far beyond any intake; a larger file is not read into memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

QString refused(const QString &why)
{
    return QStringLiteral("无法导入任务文件：%1").arg(why);
}

} // namespace

QByteArray taskFileBytes(const TInst &inst)
{
    QByteArray bytes = kFileMagic;
    char version[4];
    qToBigEndian(std::uint32_t(kTaskFileVersion), version);
    bytes.append(version, 4);
    bytes.append(encodeTask(inst));
    // The hash is computed before the append changes the array, so it covers magic, version and
    // snapshot but not itself.
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

Result<std::unique_ptr<TInst>> taskFromFileBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith(kFileMagic) || bytes.size() < kFileMagic.size() + 4 + kDigestSize)
        return Result<std::unique_ptr<TInst>>::error(refused(QStringLiteral("这不是分班任务文件")));
    // The view borrows from `bytes` and leaves out the trailing digest. Checking the digest before
    // the version means a damaged version number is reported as damage, not as a newer format.
    const QByteArrayView body(bytes.constData(), bytes.size() - kDigestSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) !=
        QByteArrayView(bytes.constData() + body.size(), kDigestSize))
        return Result<std::unique_ptr<TInst>>::error(refused(QStringLiteral("文件已损坏（校验值不符）")));
    const auto version = qFromBigEndian<std::uint32_t>(bytes.constData() + kFileMagic.size());
    if (version < 1 || version > std::uint32_t(kTaskFileVersion))
        return Result<std::unique_ptr<TInst>>::error(
            refused(QStringLiteral("文件格式版本%1，本程序只能读取版本1至%2，请使用更新的程序")
                        .arg(version)
                        .arg(kTaskFileVersion)));
    const qsizetype start = kFileMagic.size() + 4;
    auto inst = decodeTask(bytes.mid(start, body.size() - start));
    if (!inst)
        return Result<std::unique_ptr<TInst>>::error(refused(inst.message()));
    return inst;
}

Status writeTaskFile(const QString &path, const TInst &inst)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("无法写入任务文件%1：%2").arg(path, file.errorString()));
    // The result of write needs no check here: QSaveFile remembers a write error and commit then
    // fails, leaving the target file untouched.
    file.write(taskFileBytes(inst));
    if (!file.commit())
        return Status::error(QStringLiteral("无法写入任务文件%1：%2").arg(path, file.errorString()));
    return Status::ok();
}

Result<std::unique_ptr<TInst>> readTaskFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<std::unique_ptr<TInst>>::error(
            QStringLiteral("无法打开任务文件%1：%2").arg(path, file.errorString()));
    // Tested before readAll, which would load the whole file into memory.
    if (file.size() > kMaxFileSize)
        return Result<std::unique_ptr<TInst>>::error(
            QStringLiteral("%1（%2）").arg(refused(QStringLiteral("文件过大，不是分班任务文件")), path));
    const QByteArray bytes = file.readAll();
    auto inst = taskFromFileBytes(bytes);
    if (!inst)
        return Result<std::unique_ptr<TInst>>::error(QStringLiteral("%1（%2）").arg(inst.message(), path));
    return inst;
}

} // namespace fb
