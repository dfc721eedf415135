#pragma once
// Where the program keeps its files: the database, its backup, the two field lists and the
// work files of the dealing methods.

#include "logic/Status.h"

#include <QString>

namespace fbqs {

class DataDir {
public:
    explicit DataDir(QString directory);

    // $FBQS_DATA_DIR when set (tests, portable use), else the per-user application data folder.
    static DataDir standard();

    const QString &directory() const noexcept { return m_directory; }
    QString file(const QString &name) const;

    QString database() const { return file(QStringLiteral("student.db")); }
    QString backup() const { return file(QStringLiteral("backup.db")); }
    // One column name per line: the columns after the four fixed ones, in column order.
    QString fieldList() const { return file(QStringLiteral("ziduan2.txt")); }
    // One line holding the schema kind 0..3.
    QString kindFile() const { return file(QStringLiteral("ziduan.txt")); }

    // Creates the folder when missing; fails with a message naming it.
    Status ensureExists() const;

private:
    QString m_directory;
};

} // namespace fbqs
