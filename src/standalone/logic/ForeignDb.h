#pragma once
// Reading one table of another database file for the database import: another SQLite file
// through Qt SQL, or an Access file (.mdb/.accdb) through the mdbtools programs.

#include "logic/Status.h"
#include "logic/Students.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fbqs {

// The mdbtools programs; tests point these elsewhere.
struct MdbTools {
    QString listTables = QStringLiteral("mdb-tables");
    QString exportTable = QStringLiteral("mdb-export");
};

// Whether the file is an Access database (by its signature, not its name).
bool isAccessFile(const QString &path);

// The names of the file's tables. Failure: kConnectionError when the file cannot be read as a
// database; a message naming mdbtools when those programs are missing.
Result<QStringList> foreignTables(const QString &path, const MdbTools &tools = {});

// Every row of the table as texts (empty for a null), columns in table order. `table` must be
// one of foreignTables() (a name differing only in case is accepted); otherwise kNoSuchTable.
// `columnNames`, when given, receives the names of the columns of an SQLite table (another
// 分班巧手 database); it stays empty for an Access file.
Result<QList<QStringList>> readForeignTable(const QString &path, const QString &table,
                                            const MdbTools &tools = {}, const ProgressFn &progress = {},
                                            QStringList *columnNames = nullptr);

// Splits comma-separated text with double-quoted fields (quotes doubled inside, line breaks
// allowed inside quotes) into rows. Exposed for tests.
QList<QStringList> parseCsv(const QString &text);

} // namespace fbqs
