#include "app/AppContext.h"

#include "storage/CoreAdapters.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace fb::app {

ProgramFiles ProgramFiles::fromApplication()
{
    return forProgram(QCoreApplication::applicationFilePath());
}

ProgramFiles ProgramFiles::forProgram(const QString &programPath)
{
    const QFileInfo info(programPath);
    ProgramFiles files;
    files.ExeFileName = info.fileName();
    files.ExeBaseName = info.completeBaseName();
    files.ExeDir = QDir::cleanPath(info.absolutePath()) + QLatin1Char('/');
    return files;
}

QString ProgramFiles::file(const QString &name) const
{
    const QString beside = ExeDir + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(ExeDir + QStringLiteral("../share/quenorfb/") + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

AppContext::AppContext(ProgramFiles files, std::unique_ptr<storage::LocalSettingsFile> settings)
    : m_files(std::move(files)), m_settings(std::move(settings)), m_instManager(std::make_unique<TInstManager>())
{
}

// The tasks go before everything they were made with.
AppContext::~AppContext() = default;

storage::UserInfo &AppContext::User()
{
    if (!m_currentUser)
        throw FbError(QStringLiteral("AppContext.User: nobody is logged in"));
    return *m_currentUser;
}

Result<EngineSettings> AppContext::EngineSettingsOfUser() const
{
    if (!m_currentUser || !m_server)
        return Result<EngineSettings>::error(QStringLiteral("EngineSettingsOfUser: nobody is logged in"));
    return storage::loadEngineSettings(*m_server, *m_currentUser);
}

void AppContext::WriteUserLog(const QString &operation, const QString &note) const
{
    if (!m_server || !m_currentUser)
        return;
    const Status written = m_server->WriteUserLog(m_currentUser->UserCode, LocalIP, LocalCity, operation, note);
    if (!written)
        qWarning().noquote() << "user log:" << operation << written.message();
}

} // namespace fb::app
