#pragma once
// One connection to the program's database file student.db (SQLite through Qt SQL), and the
// file-level commands: create, back up, restore.
//
// Every statement of the program binds its values; column names come only from a validated
// field list and are quoted.

#include "logic/DataDir.h"
#include "logic/Schema.h"
#include "logic/Status.h"

#include <QSqlDatabase>
#include <QString>

namespace fbqs {

class StudentDb {
public:
    explicit StudentDb(DataDir dir);
    ~StudentDb();
    StudentDb(const StudentDb &) = delete;
    StudentDb &operator=(const StudentDb &) = delete;

    // Opens the existing database and reads the field lists. Fails with the connection message
    // when the file, its table studscore or the field lists are missing. Opening an open
    // database reopens it.
    Status open();
    // Closes the connection. Every query and model made on connection() must be gone first.
    void close();
    bool isOpen() const;

    // Valid while open.
    QSqlDatabase connection() const { return m_db; }
    // The field lists read by open().
    const Schema &schema() const noexcept { return m_schema; }
    const DataDir &dir() const noexcept { return m_dir; }

private:
    DataDir m_dir;
    QString m_connectionName;
    QSqlDatabase m_db;
    Schema m_schema;
};

// Whether a connection of this process has the file open (the file cannot be copied then).
bool databaseInUse(const QString &path);

// The statement that creates studscore with the schema's columns in order. Widths and integer
// types are enforced by checks, so the file holds what the layout says whoever writes to it.
QString createTableStatement(const Schema &schema);

// Creates student.db anew (replacing the old file and its data) and writes both field lists.
// Fails without touching the old file when it is in use or cannot be replaced.
Status createDatabase(const DataDir &dir, const CreateOptions &options);

// Opens the database and runs the query of the test command. Failure: kTestFailed.
Status testDatabase(const DataDir &dir);

// Copies student.db over backup.db. Fails with kBackupFailed when the database is in use or
// the copy fails; the old backup then stays as it was.
Status backupDatabase(const DataDir &dir);

// Copies backup.db over student.db and rewrites the field lists from the restored table, so
// that they always describe the database in use. Fails with kRestoreFailed when the database
// is in use, there is no valid backup, or the copy fails; nothing is changed then.
Status restoreDatabase(const DataDir &dir);

} // namespace fbqs
