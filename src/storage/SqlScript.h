#pragma once
// Splitting an SQL script into single statements, since Qt SQL runs one statement per call.

#include <QString>
#include <QStringList>

namespace fb::storage {

// The statements of `script`, without their terminating semicolons and without comments
// outside literals. Semicolons inside '...' strings, "..." identifiers and PostgreSQL
// $tag$...$tag$ bodies do not end a statement. Empty statements are dropped.
QStringList splitSqlStatements(const QString &script);

} // namespace fb::storage
