#pragma once
// What the self-update step needs: the update values of the local settings file, network
// limits, and the facts about the running program.

#include <QString>
#include <QtGlobal>

namespace fb::update {

// Time limits of every network operation of the step, in seconds. A step can never hang:
// connecting, a whole version page, and a transfer that stops moving all have a limit.
struct NetworkLimits {
    int connectTimeoutSeconds = 15;
    int pageTimeoutSeconds = 30;   // the whole version page, redirects included
    int stallTimeoutSeconds = 30;  // an FTP reply or a download that moves no byte this long
};

// The update values of the local settings file, filled by the app from that file:
//   versionPageAddress <- [ASP] "Version"  (TLocalInfoASP.Version)
//   ftpHost            <- [LVF] "H"        (TLocalInfoLVFTP.Host)
//   ftpPort            <- [LVF] "O"        (TLocalInfoLVFTP.Port)
//   ftpUser            <- [LVF] "U"        (TLocalInfoLVFTP.User)
//   ftpPassword        <- [LVF] "P"        (TLocalInfoLVFTP.Password)
//   releasePublicKey   <- [LVF] "K"        (TLocalInfoLVFTP.ReleaseKey)
// The built-in version address and key are empty: without both the step is skipped.
struct UpdateSettings {
    // http:// or https:// address of the page that publishes the version as "[version]".
    QString versionPageAddress;
    // "host", "ftp://host" (TLS is used when the server offers it) or "ftps://host"
    // (implicit TLS, certificate checked).
    QString ftpHost;
    int ftpPort = 21;  // 0 (an empty value in the file) also means 21
    QString ftpUser;
    QString ftpPassword;
    // Base64 of the publisher's Ed25519 public key; every downloaded program must carry a
    // signature that verifies under it (ReleaseSignature.h).
    QString releasePublicKey;
    // Not in the settings file (the app leaves it empty): the folder below the login folder
    // that holds the published program files; empty = the login folder itself.
    QString ftpDirectory;
    NetworkLimits limits;
};

// The program being updated.
struct RunningProgram {
    QString filePath;       // absolute path of the program file (ExeDir + ExeFileName)
    QString version;        // ReadOwnVersion()
    qint64 processId = 0;   // the replacement waits until this process has ended

    // This process: its executable, the build's version and its process id.
    static RunningProgram current();
    // ExeDir: the program file's folder, without a trailing separator.
    QString folder() const;
};

// The version of this build (the project version, e.g. "0.1.0").
QString ReadOwnVersion();

} // namespace fb::update
