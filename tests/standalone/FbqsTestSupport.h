#pragma once
// Helpers for the tests of 分班巧手: a data folder in a temporary directory with a fresh
// database, and compact ways to fill it.

#include "logic/DataDir.h"
#include "logic/Dealing.h"
#include "logic/Schema.h"
#include "logic/StudentDb.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace fbqs::test {

// Qt SQL loads its drivers only with an application object.
void ensureApplication();

// A fixture owning a temporary data folder.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Creates the database with these options; fails the test when it cannot.
    void create(const CreateOptions &options);
    // Replaces the students by `rows` (cells by position, as an import gives them).
    void fill(const QList<QStringList> &rows);
    // 班级 of every student, keyed by 编号.
    QMap<QString, int> classes();
    // 班级 of the students in the order of `numbers`.
    QList<int> classesOf(const QStringList &numbers);

    QTemporaryDir m_tmp;
    DataDir m_dir{QString()};
};

// Class numbers of a list of records, in order.
QList<int> classList(const QList<StudentRec> &students);

} // namespace fbqs::test
