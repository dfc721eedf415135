#pragma once
// The program-wide objects of the windowed program: the program's files, the machine's
// address, the local settings file and the store, the logged-in user and the open tasks.
// One AppContext exists per program run (tests make their own); the windows receive it by
// pointer and never own it. Nothing of this reaches the core, which gets what it needs as
// arguments.

#include "model/TInst.h"
#include "storage/LocalSettingsFile.h"
#include "storage/Server.h"
#include "storage/UserRecords.h"

#include <QString>

#include <memory>
#include <optional>

namespace fb {
class TFNMRuleBook;
class TMarkWarningSetting;
class T字音Manager;
}

namespace fb::app {

// ExeFileName, ExeBaseName and ExeDir of the running program, and the folder of the read-only
// files it ships with (see common/ProgramData.h), found once at start-up.
struct ProgramFiles {
    QString ExeFileName;  // "QuenorFB"
    QString ExeBaseName;  // "QuenorFB": also the application title and settings file name
    QString ExeDir;       // the program's folder, ending in "/"
    QString DataDir;      // <prefix>/share/quenorfb/ (installed) or <build>/share/quenorfb/

    static ProgramFiles fromApplication();
    static ProgramFiles forProgram(const QString &programPath);

    // A read-only file shipped with the program: DataDir + name (it may not exist).
    QString file(const QString &name) const;
};

class AppContext {
public:
    AppContext(ProgramFiles files, std::unique_ptr<storage::LocalSettingsFile> settings);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    const ProgramFiles &Files() const { return m_files; }
    const storage::LocalSettingsFile &Settings() const { return *m_settings; }

    // Set by the start-up from the local settings file; null before.
    const storage::Server *Server() const { return m_server.get(); }
    void SetServer(std::unique_ptr<storage::Server> server) { m_server = std::move(server); }
    const storage::LocalBasicSettings &Basic() const { return m_basic; }
    void SetBasic(const storage::LocalBasicSettings &basic) { m_basic = basic; }

    QString LocalIP;
    QString LocalCity;
    int LocalRunCount = 0;

    // The logged-in user; empty before login.
    const std::optional<storage::UserInfo> &CurrentUser() const { return m_currentUser; }
    storage::UserInfo &User();  // throws fb::FbError before login
    void SetCurrentUser(storage::UserInfo user) { m_currentUser = std::move(user); }
    bool LoggedIn() const { return m_currentUser.has_value(); }
    // The field-name rules and usual readings are one list for every account of the store:
    // only administrators edit them. The embedded store is one machine's file, whose every
    // account counts as one.
    bool MayEditSharedLists() const;

    // The account's engine values (tolerances from the store, the rest from the user's
    // record) for a new task; fails with the store's message.
    Result<EngineSettings> EngineSettingsOfUser() const;

    // Writes one user-log row. An unreachable store shows the connection message with its
    // reason; any other failure goes to the log output only.
    void WriteUserLog(const QString &operation, const QString &note = {}) const;

    TInstManager &TheInstManager() { return *m_instManager; }

    // The per-user setting objects, made and loaded from the store on first use and kept for
    // the rest of the run. A failed load keeps nothing, so the next call tries again; the
    // error's message is "Error:TheFNMRuleBook" (…) followed by the store's reason.
    Result<TFNMRuleBook *> TheFNMRuleBook();
    Result<TMarkWarningSetting *> TheMarkWarningSetting();
    Result<T字音Manager *> The字音Manager();

private:
    ProgramFiles m_files;
    std::unique_ptr<storage::LocalSettingsFile> m_settings;
    std::unique_ptr<storage::Server> m_server;
    storage::LocalBasicSettings m_basic;
    std::optional<storage::UserInfo> m_currentUser;
    std::unique_ptr<TFNMRuleBook> m_ruleBook;
    std::unique_ptr<TMarkWarningSetting> m_markWarning;
    std::unique_ptr<T字音Manager> m_ziYinManager;
    std::unique_ptr<TInstManager> m_instManager;  // last, so the tasks go first
};

} // namespace fb::app
