/*
 * Keeps the objects that one program run shares and hands them out on request. The user, the
 * engine values and the log row depend on login, and whatever reads or writes the store also needs
 * the server, so SetServer() and SetCurrentUser() come before them. The rule book, mark warnings
 * and readings are loaded on first request into a local object that moves into its member only
 * after success. Callers get raw pointers; the context keeps ownership.
 */
#include "app/AppContext.h"

#include "app/MessageBox.h"
#include "common/ProgramData.h"

#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "names/ZiYinManager.h"
#include "storage/CoreAdapters.h"
#include "storage/Messages.h"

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
    // Only the last suffix is cut: "Tool.v2.exe" gives "Tool.v2".
    files.ExeBaseName = info.completeBaseName();
    // cleanPath() drops redundant separators; the slash is added because file names are appended
    // to the folder directly.
    files.ExeDir = QDir::cleanPath(info.absolutePath()) + QLatin1Char('/');
    // The search starts from ExeDir, so that field must be filled first.
    files.DataDir = findProgramDataDir(files.ExeDir);
    return files;
}

QString ProgramFiles::file(const QString &name) const
{
    // Plain concatenation: DataDir has to end in "/", and whether the file exists is left to the
    // caller.
    return DataDir + name;
}

AppContext::AppContext(ProgramFiles files, std::unique_ptr<storage::LocalSettingsFile> settings)
    : m_files(std::move(files)), m_settings(std::move(settings)), m_instManager(std::make_unique<TInstManager>())
{
}

// The tasks go before everything they were made with.
AppContext::~AppContext() = default;

storage::UserInfo &AppContext::User()
{
    // Throws instead of returning a Result, so callers check LoggedIn() first wherever a missing
    // user is an ordinary case.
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

bool AppContext::MayEditSharedLists() const
{
    if (!m_currentUser || !m_server)
        return false;
    return m_currentUser->IsAdmin || m_server->config().engine == storage::DbEngine::SQLite;
}

void AppContext::WriteUserLog(const QString &operation, const QString &note) const
{
    // A row is filed under a user code, so before login, or without a store, the call does
    // nothing.
    if (!m_server || !m_currentUser)
        return;
    const Status written = m_server->WriteUserLog(m_currentUser->UserCode, LocalIP, LocalCity, operation, note);
    if (written)
        return;
    // The failure ends here, as the method returns nothing: the action being logged goes on. Only
    // the message's first line is compared below, because the reason may follow it on further
    // lines.
    qWarning().noquote() << "user log:" << operation << written.message();
    // An unreachable store is named as every other server call names it; a refused row
    // stays in the log output only.
    if (written.message().section(QLatin1Char('\n'), 0, 0) == storage::msg::kConnectFailed)
        MessageBox::critical(nullptr, written.message());
}

namespace {

// "Error:TheFNMRuleBook" and, on the next line, why: the name tells which object failed, the
// reason tells the user what to do about it.
QString loadFailure(const char *objectName, const QString &reason)
{
    QString message = QStringLiteral("Error:") + QString::fromUtf8(objectName);
    // An empty reason leaves the single line "Error:" plus the name, with no trailing line break.
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    return message;
}

} // namespace

Result<TFNMRuleBook *> AppContext::TheFNMRuleBook()
{
    if (!m_ruleBook) {
        if (!m_server)
            return Result<TFNMRuleBook *>::error(loadFailure("TheFNMRuleBook", QStringLiteral("no store")));
        auto book = std::make_unique<TFNMRuleBook>();
        // The book is still local here, so an error return destroys whatever was partly loaded and
        // m_ruleBook stays null.
        if (const Status loaded = storage::loadRuleBook(*m_server, *book); !loaded)
            return Result<TFNMRuleBook *>::error(loadFailure("TheFNMRuleBook", loaded.message()));
        m_ruleBook = std::move(book);
    }
    return m_ruleBook.get();
}

Result<TMarkWarningSetting *> AppContext::TheMarkWarningSetting()
{
    if (!m_markWarning) {
        // Unlike the rule book, this setting is read by user code, so a store alone is not enough.
        if (!m_server || !m_currentUser)
            return Result<TMarkWarningSetting *>::error(
                loadFailure("TheMarkWarningSetting", QStringLiteral("nobody is logged in")));
        auto loaded = storage::loadMarkWarning(*m_server, m_currentUser->UserCode);
        if (!loaded)
            return Result<TMarkWarningSetting *>::error(loadFailure("TheMarkWarningSetting", loaded.message()));
        m_markWarning = std::make_unique<TMarkWarningSetting>(std::move(loaded).value());
    }
    return m_markWarning.get();
}

Result<T字音Manager *> AppContext::The字音Manager()
{
    if (!m_ziYinManager) {
        if (!m_server)
            return Result<T字音Manager *>::error(loadFailure("The字音Manager", QStringLiteral("no store")));
        auto manager = std::make_unique<T字音Manager>();
        if (const Status loaded = storage::loadUsualReadings(*m_server, *manager); !loaded)
            return Result<T字音Manager *>::error(loadFailure("The字音Manager", loaded.message()));
        m_ziYinManager = std::move(manager);
    }
    return m_ziYinManager.get();
}

} // namespace fb::app
