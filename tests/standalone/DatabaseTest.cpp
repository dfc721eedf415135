// Creating, opening, backing up and restoring the database with its field lists.

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/Students.h"

#include <QFile>
#include <QSqlQuery>

namespace fbqs {
namespace {

// Checks that the database and the two small text files beside it, the kind file and the field
// list, stay in step through creating, opening, backup and restore. Tests create a database in the
// fixture's data directory, then look at the files directly through lines() and at the table
// through StudentDb. A missing file reads as the single line "<missing>", so it never compares
// equal to an empty list. Operations that replace or copy the database need it closed, which one
// test checks explicitly.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<missing>")};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Column 1 of each table_info row is the column name, and the rows come in table order, so the
// result can be compared as a list.
QStringList tableColumns(StudentDb &db)
{
    QStringList names;
    QSqlQuery query(db.connection());
    query.exec(QStringLiteral("PRAGMA table_info(studscore)"));
    while (query.next())
        names << query.value(1).toString();
    return names;
}

// The options are original school, boarding and the ticked subjects. In the cases below, kind is 1
// for the school column plus 2 for the boarding column, so both together give 3.
struct SchemaCase {
    const char *name;
    CreateOptions options;
    int kind;
    QStringList fields;
};

class CreateDatabase : public test::DataDirTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(CreateDatabase, WritesTableAndFieldLists)
{
    const SchemaCase &c = GetParam();
    create(c.options);
    EXPECT_EQ(lines(m_dir.kindFile()), QStringList({QString::number(c.kind)}));
    EXPECT_EQ(lines(m_dir.fieldList()), c.fields);

    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    EXPECT_EQ(db.schema().kind(), c.kind);
    // The table begins with four fixed columns; the field list holds only what follows them, in
    // the same order.
    EXPECT_EQ(tableColumns(db), QStringList({"编号", "姓名", "性别", "班级"}) + c.fields);
}

// Subjects come out in a fixed order however they were ticked: 数学, 语文 becomes 语文, 数学. 总分 is always
// last, even with no subject.
INSTANTIATE_TEST_SUITE_P(
    Options, CreateDatabase,
    ::testing::Values(
        SchemaCase{"OnlyBoardingTicked", {false, true, {}}, 2, {"是否住宿", "总分"}},
        SchemaCase{"BoardingAndSubjects", {false, true, {"数学", "语文"}}, 2, {"是否住宿", "语文", "数学", "总分"}},
        SchemaCase{"OnlySchool", {true, false, {"化学"}}, 1, {"原学校", "化学", "总分"}},
        SchemaCase{"Both", {true, true, {"语文"}}, 3, {"原学校", "是否住宿", "语文", "总分"}},
        SchemaCase{"NoSubject", {false, false, {}}, 0, {"总分"}},
        SchemaCase{"AllSubjectsInFixedOrder", {false, false, {"思品", "语文", "自然", "综文"}}, 0,
                   {"语文", "综文", "自然", "思品", "总分"}}),
    [](const ::testing::TestParamInfo<SchemaCase> &info) { return std::string(info.param.name); });

class Database : public test::DataDirTest {};

TEST_F(Database, BoardingAtPositionFourFirstSubjectAtFive)
{
    create({false, true, {"语文"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // Positions are zero-based: the fixed columns take 0 to 3 and boarding takes 4. Without
    // boarding the marks would start earlier.
    EXPECT_EQ(db.schema().firstMarkPosition(), 5);
    EXPECT_EQ(db.schema().columns().at(4).name, QStringLiteral("是否住宿"));
    EXPECT_EQ(db.schema().columns().at(5).name, QStringLiteral("语文"));
}

TEST_F(Database, CreatingAgainReplacesDataAndFieldLists)
{
    create({true, true, {"语文", "数学"}});
    fill({{"1", "张三", "男", "0", "一中", "是", "80", "90"}});
    // The second layout shares no optional column with the first, so anything left over would show
    // in the lists.
    create({false, false, {"英语"}});
    EXPECT_EQ(lines(m_dir.fieldList()), QStringList({"英语", "总分"}));
    EXPECT_EQ(lines(m_dir.kindFile()), QStringList({"0"}));
    EXPECT_TRUE(classes().isEmpty());
}

TEST_F(Database, OpeningWithoutDatabaseOrWithDamagedListsFails)
{
    StudentDb db(m_dir);
    // Nothing has been created yet, so there is no database to open.
    EXPECT_EQ(db.open().message(), msg::kConnectionError);

    create({false, false, {"语文"}});
    QFile list(m_dir.fieldList());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The extra line is not a known field, so open() must fail on the list itself.
    list.write("语文\n总分\n; DROP TABLE studscore\n");
    list.close();
    EXPECT_FALSE(db.open().ok());

    // A field list that is valid but describes another table must not be trusted either.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 数学 is a proper subject, but the table was created with 语文; only a comparison with the real
    // columns can notice that.
    list.write("数学\n总分\n");
    list.close();
    EXPECT_EQ(db.open().message(), msg::kConnectionError);
}

TEST_F(Database, TableRefusesValuesOutsideItsLayout)
{
    create({false, false, {"语文"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    QSqlQuery query(db.connection());
    query.prepare(QStringLiteral("INSERT INTO studscore (编号, 姓名, 语文) VALUES (?, ?, ?)"));
    // Each row breaks one rule and is otherwise acceptable, so a refusal points to that rule.
    const QList<QVariantList> refused = {
        {QVariant(), "张三", 80},          // no number
        {"1", "一二三四五六七八九", 80},  // name longer than 8
        {"1", "张三", "八十"},             // mark not a number
    };
    for (const QVariantList &values : refused) {
        for (int i = 0; i < 3; ++i)
            query.bindValue(i, values[i]);
        EXPECT_FALSE(query.exec()) << values[1].toString().toStdString();
    }
}

TEST_F(Database, BackupAndRestoreRoundTripWithFieldLists)
{
    create({false, true, {"语文"}});
    fill({{"1", "张三", "男", "0", "是", "80"}});
    ASSERT_TRUE(backupDatabase(m_dir).ok());

    // A different layout and student now replace the saved ones. The restore has to bring back the
    // table and both files, or the lists would describe the wrong columns.
    create({true, false, {"数学", "英语"}});
    fill({{"7", "李四", "女", "0", "二中", "70", "60"}});
    ASSERT_TRUE(restoreDatabase(m_dir).ok());

    EXPECT_EQ(lines(m_dir.fieldList()), QStringList({"是否住宿", "语文", "总分"}));
    EXPECT_EQ(lines(m_dir.kindFile()), QStringList({"2"}));
    EXPECT_EQ(classes().keys(), QStringList({"1"}));
}

TEST_F(Database, RestoreWithoutBackupFails)
{
    create({false, false, {}});
    EXPECT_EQ(restoreDatabase(m_dir).message(), msg::kRestoreFailed);
}

TEST_F(Database, BackupAndRestoreRefusedWhileInUse)
{
    create({false, false, {}});
    // Made while the database is closed, so that the refused restore below cannot be explained by
    // a missing backup.
    ASSERT_TRUE(backupDatabase(m_dir).ok());
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    EXPECT_EQ(backupDatabase(m_dir).message(), msg::kBackupFailed);
    EXPECT_EQ(restoreDatabase(m_dir).message(), msg::kRestoreFailed);
    EXPECT_FALSE(createDatabase(m_dir, {}).ok());
    // Closing the connection is all it takes for the backup to work again.
    db.close();
    EXPECT_TRUE(backupDatabase(m_dir).ok());
}

TEST_F(Database, TestCommand)
{
    EXPECT_EQ(testDatabase(m_dir).message(), msg::kTestFailed);
    create({false, false, {}});
    EXPECT_TRUE(testDatabase(m_dir).ok());
}

} // namespace
} // namespace fbqs
