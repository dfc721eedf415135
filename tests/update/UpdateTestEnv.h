#pragma once
// Test environment of the self-update: a web server and an FTP server on 127.0.0.1 (Debian's
// /usr/bin/python3 with http.server and pyftpdlib), each serving its own temporary folder,
// plus a program folder and a stand-in for the running program's process. Every wait is
// bounded; the servers are stopped (exactly their own processes) on destruction.

#include "update/ReleaseSignature.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace fb::update::test {

// A port on 127.0.0.1 that nothing listens on right now.
int freeLocalPort();

// Polls `done` every 20 ms for at most `timeoutMs`; true when it became true.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// One server process; stop() kills exactly that process.
class LocalServer {
public:
    ~LocalServer() { stop(); }
    // Starts `arguments` (after "/usr/bin/python3 -m") with PORT replaced by a free port and
    // waits until the port accepts connections. Its standard error goes to `logPath`.
    bool start(const QStringList &arguments, const QString &logPath, QString *error);
    void stop();
    int port() const { return m_port; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

class UpdateServers {
public:
    static inline const QString kUser = QStringLiteral("fbupdate");
    static inline const QString kPassword = QStringLiteral("s3cret pass");

    // Starts both servers; false with `error` when one cannot start.
    bool start(QString *error);

    // http://127.0.0.1:<port>/<name>
    QString pageAddress(const QString &name) const;
    void publishPage(const QString &name, const QByteArray &text);
    // A file below the FTP root ("folder/name" allowed).
    void publishFile(const QString &path, const QByteArray &bytes);
    // "FBExe" + version and its signature "FBExe" + version + ".sig", in `folder`.
    void publishProgram(const QString &version, const QByteArray &bytes,
                        const QString &folder = QString());
    // The detached signature of `bytes` under the servers' release key (made for this
    // test) or under `secretKey`.
    QByteArray signature(const QByteArray &bytes, const QByteArray &secretKey = {}) const;
    // Settings pointing at both servers with the right login and the release key.
    UpdateSettings settings(const QString &pageName) const;
    // What the FTP server logged so far (one line per command).
    QString ftpLog() const;
    int ftpPort() const { return m_ftp.port(); }

private:
    QTemporaryDir m_dir;
    ReleaseKeyPair m_keys = makeReleaseKeyPair();
    LocalServer m_http;
    LocalServer m_ftp;
};

// A program folder whose name has a blank and a quote, holding a shell-script "program".
class ProgramFolder {
public:
    ProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString folder() const;
    QString programPath() const;
    QString filePath(const QString &name) const;
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;
    // A RunningProgram for the program file with this version and process.
    RunningProgram program(const QString &version, qint64 processId) const;

    static QByteArray oldProgram();
    // A new program of a few KiB that writes "started" to started.txt beside itself.
    static QByteArray newProgram();

private:
    QTemporaryDir m_dir;
};

// Stands in for the running program: a sleeping process the test ends when it likes.
class StandInProcess {
public:
    StandInProcess();
    ~StandInProcess() { end(); }
    qint64 processId() const { return m_process.processId(); }
    void end();

private:
    QProcess m_process;
};

} // namespace fb::update::test
