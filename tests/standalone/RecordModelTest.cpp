// Editing a grid: checks against the column layout and the write to the database.

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/RecordModel.h"
#include "logic/Statistics.h"


namespace fbqs {
namespace {

// Drives a RecordModel over a real student database and checks which edits it takes. The model
// starts read-only; after enableWriteBack an accepted setData goes straight to table studscore,
// while a refused one returns false, raises the signal refused and leaves the cell as it was.
// Reopening the database at the end shows the write outlived both model and connection.
class Grid : public test::DataDirTest {};

TEST_F(Grid, EditsAreCheckedAndWrittenAtOnce)
{
    create({false, false, {"语文"}});
    fill({{"1", "甲", "男", "0", "80"}, {"2", "乙", "女", "0", "70"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    RecordModel model;
    const Table table = *readStudents(db).value;
    model.setTable(table);
    // Without write-back the model offers no editing at all, even for column 4 (语文), which becomes
    // editable further down.
    EXPECT_FALSE(model.flags(model.index(0, 4)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("95")));

    model.enableWriteBack(db.connection(), QStringLiteral("studscore"), studentColumnSpecs(db.schema(), table.headers));
    QStringList refusals;
    QObject::connect(&model, &RecordModel::refused, [&refusals](const QString &text) { refusals << text; });

    EXPECT_TRUE(model.setData(model.index(0, 4), QStringLiteral("95")));
    EXPECT_TRUE(model.setData(model.index(1, 3), QStringLiteral("2")));
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("很好")));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("一二三四五六七八九")));
    // Row 0 already holds number 1.
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("1")));  // a number taken
    EXPECT_EQ(refusals.size(), 3);
    EXPECT_EQ(refusals.last(), msg::kRecordExists);
    EXPECT_EQ(model.data(model.index(0, 4)).toInt(), 95);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("2"));
    // With the connection closed the next edit cannot be written, so it has to be refused.
    db.close();
    EXPECT_EQ(classes(), (QMap<QString, int>{{"1", 0}, {"2", 2}}));
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("60")));
    EXPECT_EQ(refusals.last(), msg::kConnectionError);

    StudentDb again(m_dir);
    ASSERT_TRUE(again.open().ok());
    EXPECT_EQ(readStudents(again).value->rows.at(0).at(4).toInt(), 95);
}

} // namespace
} // namespace fbqs
