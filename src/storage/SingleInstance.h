#pragma once
// One running instance per user and program name. The lock is an flock() on a file in the
// user's runtime folder: the kernel releases it when the holding process ends in any way
// (crash and kill included), so no stale lock is ever left behind.

#include "common/Result.h"

#include <QString>

#include <memory>

namespace fb::storage {

class SingleInstanceLock {
public:
    // Takes the lock for `name` (the application title, ExeBaseName). When another process
    // holds it the message is `name` + "已有运行实例!". `folder` empty: the user's runtime
    // folder ($XDG_RUNTIME_DIR), else a private folder under the temporary folder.
    // The program keeps the returned object for as long as it runs; destroying it lets the
    // next instance start.
    static Result<std::unique_ptr<SingleInstanceLock>> CheckSingleInstance(const QString &name,
                                                                           const QString &folder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    const QString &path() const { return m_path; }

private:
    SingleInstanceLock(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd;
    QString m_path;
};

} // namespace fb::storage
