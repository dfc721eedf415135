/*
 * Starts a program with its configuration, data and runtime folders redirected under one home
 * folder and collects its exit code and output. The folders have to be made first, since running a
 * program only points the environment at them.
 */
#include "support/CommandProfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace fb::test {

void makeProfileFolders(const QString &home)
{
    for (const char *d : {"config", "data", "run"})
        QDir(home).mkpath(QString::fromLatin1(d));
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment profileEnvironment(const QString &home, bool runtimeDir)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    if (runtimeDir)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("DISPLAY"));
    // An inherited platform choice could hide a program's need for a display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

ProcessOutput runInProfile(const QString &home, const QString &program, const QStringList &arguments,
                           bool runtimeDir, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(profileEnvironment(home, runtimeDir));
    p.setWorkingDirectory(home);
    p.start(program, arguments);
    p.closeWriteChannel();
    ProcessOutput r;
    // Output is not collected after a failed start or a timeout; a program still running is killed
    // when `p` is destroyed.
    if (!p.waitForFinished(timeoutMs))
        return r;
    // A crashed process has no meaningful exit code, so −1 stands in.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace fb::test
