// Entering, deleting, totals and the import that replaces every student.

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/Students.h"

#include <QSqlQuery>

namespace fbqs {
namespace {

// Checks how single students are added and deleted, how totals are summed and how an import
// replaces the whole table. The tests act through one StudentDb, mostly close it, and then compare
// the complete contents of studscore as read by rows() over a connection of its own. The last two
// tests need no database and check plain text functions.
class Students : public test::DataDirTest {
protected:
    // Every row of studscore as texts, in number order.
    QList<QStringList> rows()
    {
        StudentDb db(m_dir);
        EXPECT_TRUE(db.open().ok());
        QSqlQuery query(db.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM studscore ORDER BY 编号")));
        QList<QStringList> result;
        while (query.next()) {
            QStringList row;
            // The column count comes from the schema, because it varies with the options and
            // subjects of the database. Null is spelled <null> to keep it apart from an empty
            // text.
            for (int c = 0; c < db.schema().columnCount(); ++c)
                row << (query.value(c).isNull() ? QStringLiteral("<null>") : query.value(c).toString());
            result << row;
        }
        return result;
    }
};

struct EntryCase {
    const char *name;
    // In order: whether there is a 原学校 column, whether there is a 是否住宿 column, and the subjects.
    CreateOptions options;
    QStringList stored;  // the row as stored
};

// The fixture supplies the temporary database and rows(), the second base supplies the parameter,
// so one test body serves the four kinds.
class AddStudent : public Students, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(AddStudent, StoresTheColumnsOfTheKind)
{
    create(GetParam().options);
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // The entry carries both a school and a boarder value; which of them is stored depends on the
    // columns the database has.
    const EntryRow entry{"17", "张三", "男", "一中", "是"};
    ASSERT_TRUE(addStudent(db, entry).ok());
    // The second try is refused by its number, and the comparison below shows that still only one
    // row exists.
    EXPECT_EQ(addStudent(db, entry).message(), msg::kRecordExists);
    db.close();
    EXPECT_EQ(rows(), QList<QStringList>({GetParam().stored}));
}

// The new student gets class 0, and marks and total stay null. Kind 0 has a subject, so its two
// nulls are 语文 and 总分; the other kinds have no subject and end with the null total alone. The
// lambda turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AddStudent,
    ::testing::Values(EntryCase{"Kind0StoresNeither", {false, false, {"语文"}}, {"17", "张三", "男", "0", "<null>", "<null>"}},
                      EntryCase{"Kind1School", {true, false, {}}, {"17", "张三", "男", "0", "一中", "<null>"}},
                      EntryCase{"Kind2Boarder", {false, true, {}}, {"17", "张三", "男", "0", "是", "<null>"}},
                      EntryCase{"Kind3Both", {true, true, {}}, {"17", "张三", "男", "0", "一中", "是", "<null>"}}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

TEST_F(Students, AddRefusesAValueTooLongForItsColumn)
{
    create({true, false, {}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // The school name has 12 characters. The message must name the column, so that the user knows
    // which box to correct.
    const Status added = addStudent(db, {"1", "张三", "男", "第一百二十三中学附属小学", ""});
    EXPECT_FALSE(added.ok());
    EXPECT_TRUE(added.message().contains(QStringLiteral("原学校")));
}

TEST_F(Students, DeleteByTrimmedNumber)
{
    create({false, false, {}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    ASSERT_TRUE(addStudent(db, {"5", "王五", "男", "", ""}).ok());
    // A number that does not exist is no error: the result is ok and carries false. Only the value
    // tells a deletion from a miss.
    const Result<bool> missing = deleteStudent(db, QStringLiteral("6"));
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(*missing.value);
    const Result<bool> deleted = deleteStudent(db, QStringLiteral("5"));
    ASSERT_TRUE(deleted.ok());
    EXPECT_TRUE(*deleted.value);
    db.close();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Students, TotalsSumTheSubjectsOnlyWithEmptyAsZero)
{
    // Kind 2: the sum starts after 是否住宿.
    create({false, true, {"语文", "数学", "英语"}});
    // The first sum is 80 + 0 + 70 = 150. The second student has no marks at all and gets 0, not
    // null, while the empty marks themselves stay null.
    fill({{"1", "甲", "男", "0", "是", "80", "", "70"}, {"2", "乙", "女", "0", "否", "", "", ""}});
    EXPECT_EQ(rows(), QList<QStringList>({{"1", "甲", "男", "0", "是", "80", "<null>", "70", "150"},
                                          {"2", "乙", "女", "0", "否", "<null>", "<null>", "<null>", "0"}}));
}

TEST_F(Students, ImportReplacesEveryStudentAndLeavesRefusedCellsEmpty)
{
    create({true, false, {"语文", "数学"}});
    fill({{"100", "旧生", "男", "0", "老校", "1", "2"}});

    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    const QList<QStringList> imported = {
        {" 1 ", "张三", "男", "0", "一中", "85.5", "90", "999"},  // 总分 column is computed, not imported
        {"2", "李四", "女", "", "一个名字太长的学校名称", "八十", "60"},
        {"", "无号", "男", "0", "", "1", "1"},    // no number: not stored
        {"1", "重号", "女", "0", "", "1", "1"},   // repeated number: not stored
        {"3", "王五"},                             // short row: the rest stays empty
    };
    // Optional output: the import succeeds in spite of these problems, and only this object tells
    // what was dropped.
    ImportProblems problems;
    const Result<int> stored = replaceStudents(db, imported, {}, &problems);
    ASSERT_TRUE(stored.ok());
    // The numbers 1, 2 and 3 are stored. The number " 1 " is trimmed first, which is why the later
    // row "1" counts as a repetition.
    EXPECT_EQ(*stored.value, 3);
    // Nothing left out goes unreported.
    EXPECT_EQ(problems.skippedRows, QStringList({"", "1"}));
    // A refused cell empties only itself; the rest of student 2 is kept. The empty class of the
    // same row is stored as null without being reported.
    EXPECT_EQ(problems.refusedCells,
              QStringList({"编号2的“原学校”（一个名字太长的学校名称）", "编号2的“语文”（八十）"}));
    EXPECT_EQ(describeImportProblems(problems),
              QStringLiteral("下列编号的行没有导入（编号为空、重复或过长）：（空）、1。\n"
                             "下列内容不符合字段的要求，已留空：编号2的“原学校”（一个名字太长的学校名称）、编号2的“语文”（八十）。"));
    db.close();
    // 85.5 is stored as 86, so the total is 86 + 90 = 176 and the 999 of the sheet has no effect.
    // The old student 100 is gone.
    EXPECT_EQ(rows(), QList<QStringList>({{"1", "张三", "男", "0", "一中", "86", "90", "176"},
                                          {"2", "李四", "女", "<null>", "<null>", "<null>", "60", "60"},
                                          {"3", "王五", "<null>", "<null>", "<null>", "<null>", "<null>", "0"}}));
}

TEST_F(Students, ImportWithoutAStorableRowKeepsTheStudents)
{
    create({false, false, {"语文"}});
    fill({{"100", "旧生", "男", "2", "80"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    const QList<QList<QStringList>> imports = {
        {},                                             // nothing found
        {{"", "无号", "男", "0", "1"}},                 // no number
        {{"12345678901234", "长号", "男", "0", "1"}},   // number too long for its column
    };
    // One database serves the three imports in turn, so each refusal must leave the table ready
    // for the next.
    for (const QList<QStringList> &imported : imports) {
        SCOPED_TRACE(imported.size());
        EXPECT_EQ(replaceStudents(db, imported).message(), msg::kNoRowStored);
    }
    db.close();
    // Student 100 must survive, class and total included: the old rows may be given up only when
    // at least one new row can be stored.
    EXPECT_EQ(rows(), QList<QStringList>({{"100", "旧生", "男", "2", "80", "80"}}));
}

TEST(ImportProblemsText, ListsTheFirstTenAndCountsTheRest)
{
    ImportProblems problems;
    for (int i = 1; i <= 12; ++i)
        problems.skippedRows << QString::number(i);
    // Ten numbers are spelled out, and the closing count of 12 covers all of them, not just the
    // two left out.
    EXPECT_EQ(describeImportProblems(problems),
              QStringLiteral("下列编号的行没有导入（编号为空、重复或过长）：1、2、3、4、5、6、7、8、9、10等12行。"));
    // No problems give an empty text, so a caller can tell that there is nothing to show.
    EXPECT_EQ(describeImportProblems({}), QString());
}

TEST(SurnamePattern, EscapesWildcards)
{
    // The blanks around the surname go, and the one unescaped % at the end matches whatever
    // follows it.
    EXPECT_EQ(surnamePattern(QStringLiteral(" 张 ")), QStringLiteral("张%"));
    EXPECT_EQ(surnamePattern(QStringLiteral("5%_\\")), QStringLiteral("5\\%\\_\\\\%"));
}

} // namespace
} // namespace fbqs
