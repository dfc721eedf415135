/*
 * Turns the local server settings into a DbConfig, filling in defaults for what is left empty.
 */
#include "storage/ServerSettings.h"

namespace fb::storage {

DbConfig dbConfigFrom(const LocalInfoFBServer &server)
{
    DbConfig config;
    // A Host of nothing but spaces also selects SQLite.
    if (server.Host.trimmed().isEmpty()) {
        config.engine = DbEngine::SQLite;
        config.sqlitePath = server.Database.isEmpty() ? defaultSqlitePath() : server.Database;
        return config;
    }
    config.engine = DbEngine::PostgreSQL;
    config.host = server.Host.trimmed();
    // Zero or a negative port means 5432, PostgreSQL's standard port.
    config.port = server.Port > 0 ? server.Port : 5432;
    config.database = server.Database.isEmpty() ? QStringLiteral("quenorfb") : server.Database;
    config.user = server.LoginName;
    config.password = server.Password;
    return config;
}

} // namespace fb::storage
