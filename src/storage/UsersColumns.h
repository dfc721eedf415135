#pragma once
// The columns of "Users" and their conversion to and from the records of UserRecords.h,
// shared by the account operations and the administrator's (library-internal).

#include "common/Result.h"
#include "storage/Database.h"
#include "storage/UserRecords.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace fb::storage::detail {

// The columns of UserInfo (UserInfo::engine's being the loginRecord fields of the settings
// table), of the engine settings (one per field of the settings table, named like it) and of
// MarkWarningValues.
const QStringList &userInfoColumns();
const QStringList &engineColumns();
const QStringList &markWarningColumns();

// "\"a\", \"b\"" and "?, ?" for statements over `columns`.
QString columnList(const QStringList &columns);
QString placeholders(qsizetype count);

// "4,6,8" ↔ {4, 6, 8}. Reading leaves out pieces that are not integers greater than 1, so a
// hand-edited row cannot lock its user out.
QList<int> parseMenuedTracks(const QString &text);
QString joinMenuedTracks(const QList<int> &tracks);

UserInfo readUserInfo(const QSqlRecord &record, const QString &userCode);
// The values of userInfoColumns(), in that order.
QVariantList userInfoValues(const UserInfo &user);
// The engine settings of a row holding engineColumns(); fails naming a PBStyle other than
// 分值/名次. The values are not checked further (EngineSettings::validate).
Result<EngineSettings> readEngineSettings(const QSqlRecord &record);
// The values of `columns` (names of engineColumns()) in that order, as stored.
QVariantList engineValues(const EngineSettings &settings, const QStringList &columns);
MarkWarningValues readMarkWarning(const QSqlRecord &record);

// User codes are told apart without regard to letter case. Of `rows` (rows of "Users" whose
// "UserCode" equals `code` ignoring case, column "UserCode" included) the one meant: the row
// spelt exactly like `code`, else the only row. None when there is no row or the choice is
// ambiguous (two rows spelt alike, on a server without the unique index).
std::optional<QSqlRecord> pickUserRow(const QList<QSqlRecord> &rows, const QString &code);
// The condition matching a code ignoring case, for one bound value.
inline const QString kUserCodeMatches = QStringLiteral("lower(\"UserCode\") = lower(?)");
// The code as the store spells it; fails naming the code when there is no such account.
Result<QString> storedUserCode(DbSession &session, const QString &code);

// Runs a query and collects its records.
Result<QList<QSqlRecord>> fetchAll(DbSession &session, const QString &sql, const QVariantList &values);

} // namespace fb::storage::detail
