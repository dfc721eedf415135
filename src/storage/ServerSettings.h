#pragma once
// From the [FBS] settings of the local settings file to a database connection.

#include "storage/Database.h"
#include "storage/LocalSettingsFile.h"

namespace fb::storage {

// An empty Host: the embedded SQLite store in `Database` (empty: defaultSqlitePath()).
// Otherwise a PostgreSQL server at Host:Port, database `Database` (empty: "quenorfb"),
// login LoginName / Password.
DbConfig dbConfigFrom(const LocalInfoFBServer &server);

} // namespace fb::storage
