/*
 * Gives each test a temporary data folder with a real database, and reads the stored classes back
 * out. SetUp points m_dir at the folder; create must then come before fill, which opens the
 * database and replaces its students. Each helper opens its own StudentDb, so classes sees what is
 * stored in the file.
 */
#include "FbqsTestSupport.h"

#include "logic/Students.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace fbqs::test {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as the
    // application; hence the statics.
    static int argc = 1;
    static char name[] = "fbqs_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void DataDirTest::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(m_tmp.isValid());
    m_dir = DataDir(m_tmp.path());
}

void DataDirTest::create(const CreateOptions &options)
{
    const Status created = createDatabase(m_dir, options);
    ASSERT_TRUE(created.ok()) << created.message().toStdString();
}

void DataDirTest::fill(const QList<QStringList> &rows)
{
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    const Result<int> stored = replaceStudents(db, rows);
    ASSERT_TRUE(stored.ok()) << stored.message().toStdString();
    // Catches rows that were dropped on the way in, which would otherwise show up later as odd
    // class lists.
    ASSERT_EQ(*stored.value, rows.size());
}

QMap<QString, int> DataDirTest::classes()
{
    QMap<QString, int> result;
    StudentDb db(m_dir);
    EXPECT_TRUE(db.open().ok());
    QSqlQuery query(db.connection());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT 编号, 班级 FROM studscore")));
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toInt());
    return result;
}

QList<int> DataDirTest::classesOf(const QStringList &numbers)
{
    const QMap<QString, int> all = classes();
    QList<int> result;
    // A number that is not in the table gives -1, distinct from 0 for a student without a class.
    for (const QString &number : numbers)
        result << all.value(number, -1);
    return result;
}

QList<int> classList(const QList<StudentRec> &students)
{
    QList<int> result;
    for (const StudentRec &rec : students)
        result << rec.班级;
    return result;
}

} // namespace fbqs::test
