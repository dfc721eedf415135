#pragma once
// Which store and which account the command line works with.
//
// Without --db the store is the one the local settings file names, which by default is the
// embedded SQLite store. Without --user the account is the login the settings file
// remembers; on an embedded store with no remembered login a local profile account
// ("local") is made once, with a random password that only the settings file (encrypted,
// readable by this user alone) keeps — so the command works out of the box.
// With --user the password comes from QUENORFB_PASSWORD or is asked on the terminal.

#include "common/Result.h"
#include "storage/Server.h"
#include "storage/UserRecords.h"

#include <QString>

namespace fb::cli {

struct ProfileOptions {
    // "sqlite:PATH" or "postgresql://USER@HOST[:PORT]/DATABASE" (password: PGPASSWORD or
    // ~/.pgpass); empty: the settings file's store.
    QString db;
    QString userCode;
};

struct Profile {
    storage::Server server;
    storage::UserInfo user;
};

inline const QString kLocalProfileCode = QStringLiteral("local");

// The store's description for --db, or an error naming what is wrong with it.
Result<storage::DbConfig> parseDbOption(const QString &db);

// Logs in; the message says what failed (store unreachable, login refused …).
Result<Profile> openProfile(const ProfileOptions &options);

} // namespace fb::cli
