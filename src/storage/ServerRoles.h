#pragma once
// The database roles of a PostgreSQL server's accounts (library-internal). Each account logs
// in with a role of its own, "<database>:<code in lower case>", whose SCRAM password is the
// account's password; sql/postgresql/003-accounts.sql gives the roles their rights.

#include "common/Result.h"
#include "storage/Database.h"

#include <QString>

#include <optional>

namespace fb::storage::detail {

// The role of `userCode` on the server `config` names.
QString roleOf(const DbConfig &config, const QString &userCode);

// Whether a failed connection was the server refusing the login (wrong password, no such
// role, login not allowed) rather than the server being out of reach.
bool isLoginRefusal(const QString &connectError);

// Sets the role's password; the SCRAM verifier is made here, so the password itself never
// reaches the server (nor its statement log). `login`: also allow (true) or forbid (false)
// logging in; std::nullopt leaves that as it is (a role may change its own password only).
Status setRolePassword(DbSession &session, const QString &role, const QString &password,
                       std::optional<bool> login = std::nullopt);

// Allows or forbids the role to log in.
Status setRoleLogin(DbSession &session, const QString &role, bool login);
// Adds the role to the administrators' group (who may change the shared lists) or takes it out.
Status setRoleAdmin(DbSession &session, const QString &role, bool admin);

// Refusal of an empty password on a server: a role cannot log in with one.
inline const QString kEmptyPasswordOnServer = QStringLiteral("数据库服务器上的帐号须设置非空密码");

} // namespace fb::storage::detail
