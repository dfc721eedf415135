// Table `result` and the output view.

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/Statistics.h"

namespace fbqs {
namespace {

// Checks the class statistics and the student output on a database that each test creates afresh.
// create sets the columns, fill adds students by position, and a StudentDb on the same folder then
// serves mystats, which stores a row per class, and readStatistics, which reads them back. Reading
// before mystats has run gives a message instead. readOutput needs no statistics.
class Statistics : public test::DataDirTest {
protected:
    // Null becomes <null>, which keeps a missing mean apart from an empty text or 0.
    QList<QStringList> texts(const Table &table)
    {
        QList<QStringList> result;
        for (const QVariantList &row : table.rows) {
            QStringList texts;
            for (const QVariant &value : row)
                texts << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            result << texts;
        }
        return result;
    }
};

TEST_F(Statistics, AveragesCountsAndAnEmptyClass)
{
    create({false, false, {"语文", "数学"}});
    // 男 with a trailing blank still counts as a boy and an empty 性别 as a girl, so class 3 has one
    // of each.
    fill({{"1", "甲", "男", "1", "80", "91"},
          {"2", "乙", "女", "1", "85", "90"},
          {"3", "丙", "男 ", "3", "70", ""},
          {"4", "丁", "", "3", "71", "60"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    EXPECT_EQ(readStatistics(db).message(), msg::kNoStatistics);
    // The 3 is the number of classes, so class 2 gets a row although nobody is in it.
    ASSERT_TRUE(mystats(db, 3).ok());
    // In class 3 the empty mark adds nothing to its student's total, but that total still counts:
    // (70 + 131) / 2 = 100.5.
    const Result<Table> table = readStatistics(db);
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.value->headers,
              QStringList({"班级", "语文平均分", "数学平均分", "总分平均分", "男生数", "女生数"}));
    // The means keep their halves; an empty mark is not averaged.
    EXPECT_EQ(texts(*table.value), QList<QStringList>({{"1班", "82.5", "90.5", "173", "1", "1"},
                                                       {"2班", "<null>", "<null>", "<null>", "0", "0"},
                                                       {"3班", "70.5", "60", "100.5", "1", "1"}}));
    // The counts are numbers, not texts.
    for (const QVariantList &row : table.value->rows)
        for (const qsizetype c : {row.size() - 2, row.size() - 1})
            EXPECT_TRUE(row[c].typeId() == QMetaType::LongLong || row[c].typeId() == QMetaType::Int)
                << row[c].typeName();
}

TEST_F(Statistics, MeansToTwoDecimals)
{
    create({false, false, {"语文"}});
    // With one subject each total equals the mark, so both means are 242 / 3.
    fill({{"1", "甲", "男", "1", "80"}, {"2", "乙", "女", "1", "81"}, {"3", "丙", "女", "1", "81"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    ASSERT_TRUE(mystats(db, 1).ok());
    // 80.666… and the total alike.
    EXPECT_EQ(texts(*readStatistics(db).value), QList<QStringList>({{"1班", "80.67", "80.67", "1", "2"}}));
}

TEST_F(Statistics, AHundredBoysFit)
{
    create({false, false, {}});
    QList<QStringList> rows;
    for (int i = 1; i <= 100; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("生"), QStringLiteral("男"), QStringLiteral("1")};
    fill(rows);
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    ASSERT_TRUE(mystats(db, 1).ok());
    // Without subjects the total is 0 and so is its mean, unlike the null of an empty class.
    EXPECT_EQ(texts(*readStatistics(db).value), QList<QStringList>({{"1班", "0", "100", "0"}}));
    // A second run replaces the table.
    ASSERT_TRUE(mystats(db, 2).ok());
    // Two rows, not three: the row of the first run is gone.
    EXPECT_EQ(readStatistics(db).value->rows.size(), 2);
}

TEST_F(Statistics, OutputColumnsAndClassSearch)
{
    // The first option adds the school, which stands between 班级 and the marks in each row.
    create({true, false, {"语文"}});
    fill({{"1", "甲", "男", "2", "一中", "60"}, {"2", "乙", "女", "2", "二中", "90"}, {"3", "丙", "女", "1", "", "70"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // 编号 comes first in the result though it was not asked for.
    const Result<QStringList> columns = outputColumns(db, {QStringLiteral("班级")});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(*columns.value, QStringList({"编号", "班级"}));
    EXPECT_FALSE(outputColumns(db, {QStringLiteral("班级; DROP TABLE studscore")}).ok());

    // Without a class, students come by descending total, 90, 70, 60, whatever their class.
    const Result<Table> all = readOutput(db, *columns.value);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value->headers, QStringList({"编号", "班级"}));
    EXPECT_EQ(texts(*all.value), QList<QStringList>({{"2", "2"}, {"3", "1"}, {"1", "2"}}));

    const Result<Table> second = readOutput(db, {"编号", "姓名", "原学校"}, 2);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(texts(*second.value), QList<QStringList>({{"2", "乙", "二中"}, {"1", "甲", "一中"}}));
    // A class without students is an error with its own message, not an empty table.
    EXPECT_EQ(readOutput(db, *columns.value, 5).message(), msg::kNoSuchClass);
}

} // namespace
} // namespace fbqs
