#include "storage/SingleInstance.h"

#include "storage/Messages.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fb::storage {

namespace {

QString lockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    // Without a runtime folder: a folder of our own, so other users cannot plant the file.
    return QDir::temp().filePath(QStringLiteral("quenorfb-%1").arg(::geteuid()));
}

} // namespace

Result<std::unique_ptr<SingleInstanceLock>> SingleInstanceLock::CheckSingleInstance(const QString &name,
                                                                                   const QString &folder)
{
    using R = Result<std::unique_ptr<SingleInstanceLock>>;
    const QString dir = folder.isEmpty() ? lockFolder() : folder;
    if (!QDir().mkpath(dir))
        return R::error(msg::withReason(name + msg::kInstanceRunning, QStringLiteral("cannot create %1").arg(dir)));
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    // The name may hold any character; the file name must not escape the folder.
    const QString file = QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(".lock");
    const QString path = QDir(dir).filePath(file);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return R::error(msg::withReason(name + msg::kInstanceRunning,
                                        QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))));
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return R::error(name + msg::kInstanceRunning);
        return R::error(msg::withReason(name + msg::kInstanceRunning,
                                        QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)))));
    }
    // Written for people looking at the folder; the lock itself is the flock.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), size_t(pid.size()));
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd, path));
}

SingleInstanceLock::~SingleInstanceLock()
{
    // Closing the descriptor releases the lock; the file stays so the next start reuses it.
    ::close(m_fd);
}

} // namespace fb::storage
