#pragma once
// The local settings file "<program>.rero": an INI text file with the sections [ASP] (web
// addresses), [LVF] (the update file server), [FBS] (the database server), [Remember] (the
// remembered login) and [ETM] (division runs done on this machine).
//
// Every value except the two [Remember] switches is enciphered with XChaCha20-Poly1305
// (libsodium) under a random 32-byte key made on first use and kept in a key file that only
// its owner may read (mode 0600). Each value is bound to its section and key, so a value
// moved to another key, edited, or read with another key file fails as "tampered" instead
// of being used.
//
// Where the file lives: the program passes defaultPath(ExeBaseName), the user's configuration
// folder (~/.config/QuenorFB/QuenorFB.rero), not the program's folder: an installed program's
// folder is shared by every user and not writable, and the file holds one user's remembered
// password. The key file sits beside it ("QuenorFB.rero.key").
//
// Machine-wide preset: an installer may give every user of the machine the [ASP] and [LVF]
// values in a plain INI file (same sections and keys, values not enciphered, readable by
// all: it holds nothing secret but, at most, the update server's download login), found as
// "QuenorFB/preset.ini" in the system configuration folders (XDG_CONFIG_DIRS, normally
// /etc/xdg). A value the user's own file holds (not empty) comes first; the preset fills
// the rest. The preset is read at every load and never copied into the user's file.
//
// Every operation reads the file afresh and writes it atomically (a temporary file renamed
// over it), so a failure leaves the previous file whole. Failures return the fixed text of
// the operation with the file and the reason on a second line.

#include "common/Result.h"

#include <QList>
#include <QString>

namespace fb::storage {

struct LocalInfoASP {
    QString Version;    // [ASP] "Version": the version-check page (self-update)
    QString CuIP;       // [ASP] "CuIP": page reporting the caller's public address
    QString CuIPCity;   // [ASP] "CuIPCity": address-to-city service
    bool operator==(const LocalInfoASP &) const = default;
};

struct LocalInfoLVFTP {
    QString Host;       // [LVF] "H"
    int Port = 21;      // [LVF] "O"
    QString User;       // [LVF] "U"
    QString Password;   // [LVF] "P"
    QString ReleaseKey; // [LVF] "K": base64 of the publisher's Ed25519 public key
    bool operator==(const LocalInfoLVFTP &) const = default;
};

// The database server. An empty Host selects the embedded SQLite store, whose file is
// Database (empty: defaultSqlitePath()); otherwise Host, Port, Database, LoginName and
// Password reach a PostgreSQL server.
struct LocalInfoFBServer {
    QString Host;       // [FBS] "H"
    int Port = 5432;    // [FBS] "O"
    QString LoginName;  // [FBS] "L"
    QString Database;   // [FBS] "D"
    QString Password;   // [FBS] "P"
    bool operator==(const LocalInfoFBServer &) const = default;
};

struct LocalInfoRemember {
    bool RememberUserCode = false;     // [Remember] "RememberUserCode" (plain INI Boolean)
    QString RememberedUserCode;        // [Remember] "RememberedUserCode"
    bool RememberPassword = false;     // [Remember] "RememberPassword" (plain INI Boolean)
    QString RememberedPassword;        // [Remember] "RememberedPassword"
    bool operator==(const LocalInfoRemember &) const = default;
};

// One value of the file, as the administrator command sets it.
struct SettingValue {
    QString section;
    QString key;
    QString value;
};

struct LocalBasicSettings {
    LocalInfoASP ASP;
    LocalInfoLVFTP LVF;
    LocalInfoFBServer FBS;
};

class LocalSettingsFile {
public:
    // `keyPath` empty: `path` + ".key". The preset is machinePresetPath().
    explicit LocalSettingsFile(QString path, QString keyPath = {});
    // <user configuration folder>/QuenorFB/<exeBaseName>.rero
    static QString defaultPath(const QString &exeBaseName);
    // The first "QuenorFB/preset.ini" in the system configuration folders, or where the
    // first of them would hold it when there is none.
    static QString machinePresetPath();
    void setPresetPath(QString presetPath) { m_presetPath = std::move(presetPath); }
    const QString &presetPath() const { return m_presetPath; }

    const QString &path() const { return m_path; }
    const QString &keyPath() const { return m_keyPath; }

    // Reads [ASP], [LVF] and [FBS]. Missing [ASP] keys and a missing [FBS] "H" are written
    // with the built-in values, which are empty: nothing is fetched and the embedded store is
    // used until someone configures otherwise. A configured server address is never replaced.
    // Failure: msg::kLoadReroBasicFailed.
    Result<LocalBasicSettings> LoadLocalSettings() const;
    // Failure: msg::kReroFailed.
    Result<LocalInfoRemember> LoadRemembered() const;
    Status SaveRemembered(bool rememberUserCode, bool rememberPassword, const QString &password,
                          const QString &userCode) const;
    // [ETM] "ETM"; written as 0 when missing. Failure: msg::kReroRunCountFailed.
    Result<int> LoadLocalRunCount() const;
    Status SaveLocalRunCount(int count) const;

    // The file holds enciphered values but its key file is missing or is not the one they
    // were enciphered with (deleted, or replaced by another installation's): the values can
    // never be read again. Loads then fail naming the key file; no new key is made over it.
    bool KeyFileLost() const;
    // Puts the file (and its key file, if any) aside under a new name, so the next load starts
    // with fresh settings and a new key; returns the name the old file now has.
    Result<QString> StartFresh() const;

    // Configuration (quenorfb-admin configure). Failure: msg::kReroFailed.
    Status SaveServer(const LocalInfoFBServer &server) const;
    Status SaveASP(const LocalInfoASP &asp) const;
    Status SaveLVF(const LocalInfoLVFTP &lvf) const;
    // Only the given values; the rest stays. Failure: msg::kReroFailed.
    Status SaveValues(const QList<SettingValue> &values) const;
    // Writes `values` into the plain preset file at `presetPath` (readable by all, 0644),
    // keeping what else it holds.
    static Status SavePresetValues(const QString &presetPath, const QList<SettingValue> &values);

private:
    QString m_path;
    QString m_keyPath;
    QString m_presetPath;
};

} // namespace fb::storage
