/*
 * Gives the self-update tests real servers and a program folder to work on. UpdateServers::start
 * launches two Python modules through LocalServer, and the publish functions write straight into
 * the folders those servers read, so a test can change what is offered while they run. Ports are
 * chosen during start, so addresses and settings must be asked for after it. ProgramFolder and
 * StandInProcess supply the local side: a program file to replace and a process id to wait on.
 */
#include "UpdateTestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>

namespace fb::update::test {

namespace {

const QString kPython = QStringLiteral(FB_SYSTEM_PYTHON);

// Creates missing parent folders, so a nested name such as "folder/name" works. An existing file
// is replaced, so publishing a name twice leaves only the later bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}

} // namespace

int freeLocalPort()
{
    // Port 0 lets the system choose. The probe closes on return, which frees the port for the
    // server; 0 comes back if listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0, and once more after the last sleep.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool LocalServer::start(const QStringList &arguments, const QString &logPath, QString *error)
{
    // Another process may take the free port between probe and start: try a few ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        stop();
        m_port = freeLocalPort();
        QStringList args{QStringLiteral("-m")};
        // Only an argument that is exactly PORT is replaced: with port 40123, "http.server PORT
        // --bind" becomes "-m http.server 40123 --bind".
        for (const QString &a : arguments)
            args << (a == u"PORT" ? QString::number(m_port) : a);
        m_process = std::make_unique<QProcess>();
        m_process->setStandardOutputFile(QProcess::nullDevice());
        // The file is truncated on each attempt, so the error text built below quotes the last
        // attempt only.
        m_process->setStandardErrorFile(logPath);
        m_process->start(kPython, args);
        // An interpreter that cannot be launched has nothing to do with the port, so this fails at
        // once instead of trying another.
        if (!m_process->waitForStarted(10000)) {
            *error = kPython + QStringLiteral(": ") + m_process->errorString();
            return false;
        }
        const bool up = waitUntil([&] {
            return m_process->state() != QProcess::Running || accepts(m_port);
        }, 10000);
        // The wait also succeeds when the process has left the Running state, so the state decides
        // here between success and another port.
        if (up && m_process->state() == QProcess::Running)
            return true;
    }
    QFile log(logPath);
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("server %1 did not start: %2")
                 .arg(arguments.join(u' '), QString::fromUtf8(log.readAll()));
    stop();
    return false;
}

void LocalServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();  // exactly the server's own process
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

// The logs lie beside www and ftp, not inside them, so neither server offers them. The FTP server
// is started only once the web server accepts connections. m_dir is declared before the servers
// and so is destroyed after them, which keeps their folders in place until both have stopped.
bool UpdateServers::start(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QDir dir(m_dir.path());
    dir.mkpath(QStringLiteral("www"));
    dir.mkpath(QStringLiteral("ftp"));
    return m_http.start({QStringLiteral("http.server"), QStringLiteral("PORT"),
                         QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("--directory"), dir.filePath(QStringLiteral("www"))},
                        dir.filePath(QStringLiteral("http.log")), error)
        && m_ftp.start({QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("-p"), QStringLiteral("PORT"),
                        QStringLiteral("-d"), dir.filePath(QStringLiteral("ftp")),
                        QStringLiteral("-u"), kUser, QStringLiteral("-P"), kPassword},
                       dir.filePath(QStringLiteral("ftp.log")), error);
}

QString UpdateServers::pageAddress(const QString &name) const
{
    // The name is inserted last, so a "%1" inside it stays as it is.
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_http.port()).arg(name);
}

void UpdateServers::publishPage(const QString &name, const QByteArray &text)
{
    writeFile(QDir(m_dir.path()).filePath(QStringLiteral("www/") + name), text);
}

void UpdateServers::publishFile(const QString &path, const QByteArray &bytes)
{
    writeFile(QDir(m_dir.path()).filePath(QStringLiteral("ftp/") + path), bytes);
}

// Version "1.2" in folder "beta" gives "beta/FBExe1.2" plus the signature file next to it. A test
// that needs a bad signature can overwrite that file with publishFile afterwards.
void UpdateServers::publishProgram(const QString &version, const QByteArray &bytes,
                                   const QString &folder)
{
    const QString name = QStringLiteral("FBExe") + version;
    const QString path = folder.isEmpty() ? name : folder + u'/' + name;
    publishFile(path, bytes);
    publishFile(path + kSignatureSuffix, signature(bytes));
}

QByteArray UpdateServers::signature(const QByteArray &bytes, const QByteArray &secretKey) const
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(bytes);
    // Signing reads the file by name, so buffered bytes must reach it first; otherwise the
    // signature would cover a shorter file.
    file.flush();
    return signReleaseFile(file.fileName(), secretKey.isEmpty() ? m_keys.secretKey : secretKey).value();
}

UpdateSettings UpdateServers::settings(const QString &pageName) const
{
    UpdateSettings s;
    s.versionPageAddress = pageAddress(pageName);
    s.ftpHost = QStringLiteral("127.0.0.1");
    s.ftpPort = m_ftp.port();
    s.ftpUser = kUser;
    s.ftpPassword = kPassword;
    s.releasePublicKey = releasePublicKeyText(m_keys.publicKey);
    s.limits.connectTimeoutSeconds = 5;
    s.limits.pageTimeoutSeconds = 10;
    s.limits.stallTimeoutSeconds = 10;
    return s;
}

QString UpdateServers::ftpLog() const
{
    QFile log(QDir(m_dir.path()).filePath(QStringLiteral("ftp.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

ProgramFolder::ProgramFolder()
{
    if (m_dir.isValid()) {
        QDir(m_dir.path()).mkpath(QStringLiteral("my prog's dir"));
        writeFile(programPath(), oldProgram());
        // A freshly written file is not executable; the script needs the execute bits to be
        // started as a program. The result is mode 0750.
        QFile::setPermissions(programPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup);
    }
}

QString ProgramFolder::folder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("my prog's dir"));
}

QString ProgramFolder::programPath() const
{
    return filePath(QStringLiteral("QuenorFB"));
}

QString ProgramFolder::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

QByteArray ProgramFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramFolder::exists(const QString &name) const
{
    return QFileInfo::exists(filePath(name));
}

RunningProgram ProgramFolder::program(const QString &version, qint64 processId) const
{
    return RunningProgram{programPath(), version, processId};
}

QByteArray ProgramFolder::oldProgram()
{
    return "#!/bin/sh\necho old\n";
}

QByteArray ProgramFolder::newProgram()
{
    // A few KiB, so the download reports progress in whole KiB.
    return "#!/bin/sh\n" + QByteArray(3000, '#') + '\n' + "# " + QByteArray(2000, 'x') + '\n' +
           "echo started > \"$(dirname \"$0\")/started.txt\"\n";
}

StandInProcess::StandInProcess()
{
    // The sleep ends by itself after 120 seconds, so a test must not count on the process for
    // longer.
    m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("120")});
    m_process.waitForStarted(10000);
}

// Take processId() before calling this, since QProcess reports 0 once the process has finished.
// The destructor's later call then finds nothing to do.
void StandInProcess::end()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);  // reaps it, so the pid is really gone
    }
}

} // namespace fb::update::test
