// From a workbook to a built task, the way the wizard and the command line drive it: the
// fixtures of tests/data/import (make_fixtures.py) and the sample intake.

#include "ImportTestSupport.h"
#include "engine/TMextremeSide.h"
#include "import/NewTaskBuilder.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <QFile>
#include <QTemporaryDir>

using namespace fb;
using fb::test::importFixture;
using fb::test::q;

namespace {

// Drives a NewTaskBuilder through the wizard's steps and keeps the task, rule book and warning
// settings it works on alive beside it. A test calls import() first and then builder.createTask();
// between the two it can read or edit the table, and afterwards it looks at inst. A test that has
// to change the typing calls selectFile and importData itself, because import() runs them in one
// go.
struct Wizard {
    explicit Wizard(std::unique_ptr<TFNMRuleBook> rules = fb::test::defaultRuleBook(), int tracks = 2)
        : ruleBook(std::move(rules))
    {
        // Set up front because createTask refuses a task without a class count, and preset classes
        // are checked against it.
        inst.SetTrackCount(tracks);
    }
    // ① ② ③ on a fixture; false (with the failure recorded) when a step fails.
    bool import(const QString &file, int sheet = 1)
    {
        Status s = builder.selectFile(file);
        // Sheets count from 1. selectFile has already chosen a sheet, so selectSheet is needed
        // only for another one.
        if (s && sheet != 1)
            s = builder.selectSheet(sheet);
        if (!s) {
            ADD_FAILURE() << s.message().toStdString();
            return false;
        }
        // A refused import is not a test failure by itself: its message goes to failure and the
        // caller decides. Errors from choosing the file or sheet are reported at once above.
        Result<int> n = builder.importData(NullProgress::instance(), CancelToken());
        failure = n ? QString() : n.message();
        return n.isOk();
    }
    QStringList fieldNames() const
    {
        QStringList names;
        for (const auto &f : *inst.StudentFieldInfos())
            names << f->Name();
        return names;
    }
    QStringList columnTexts(const char16_t *column) const
    {
        QStringList texts;
        const int c = builder.table().columnIndex(q(column));
        for (int r = 0; r < builder.table().recordCount(); ++r)
            texts << builder.table().text(r, c);
        return texts;
    }
    // The state before any import: no fields, subjects, notes or students in the task and no
    // columns in the table. Tests use it to show that a refused, cancelled or cleared import left
    // nothing behind.
    bool taskIsBare() const
    {
        return inst.StudentFieldInfos()->isEmpty() && inst.MSubjects()->isEmpty() && inst.DSubjects()->isEmpty()
            && inst.Notes()->isEmpty() && inst.Students()->isEmpty() && builder.table().columnCount() == 0;
    }

    // The order of these members matters. They are built from top to bottom, and builder takes
    // references to inst, *ruleBook and warning, so it has to stand after all three; it is also
    // destroyed before them.
    TInst inst{EngineSettings{}};
    std::unique_ptr<TFNMRuleBook> ruleBook;
    TMarkWarningSetting warning;
    NewTaskBuilder builder{&inst, *ruleBook, warning, fb::test::seededZiYin()};
    QString failure;
};

// A small rule book in which 姓名 and 性别 match by equality and anything containing 分 becomes a mark.
// 总分 is therefore a mark, while 语文 matches no rule and falls back to a note.
std::unique_ptr<TFNMRuleBook> titleExampleRules()
{
    auto book = std::make_unique<TFNMRuleBook>();
    EXPECT_TRUE(book->loadFromRows({{0, q(u"姓名"), q(u"等于"), q(u"姓名"), false, true},
                                    {1, q(u"性别"), q(u"等于"), q(u"分类"), false, true},
                                    {2, q(u"分"), q(u"包含"), q(u"分值"), false, true}}));
    return book;
}

QStringList list(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (const char16_t *item : items)
        out << q(item);
    return out;
}

} // namespace

TEST(NewTaskBuilder, titleExampleBuildsATaskWithItsOwnTotal)
{
    Wizard w(titleExampleRules());
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("title_example.xlsx")))) << w.failure.toStdString();
    EXPECT_EQ(w.inst.TaskBrief(), q(u"title_example.Sheet1"));
    // The sheet supplies 姓名, 性别, 语文 and 总分. The serial, the preset and final class fields and the
    // reading are added by the import and stand around the name.
    EXPECT_EQ(w.fieldNames(), list({u"序号", u"姓名", u"预设标识", u"预设班级", u"录取班级", u"读音", u"性别", u"语文", u"总分"}));
    EXPECT_EQ(w.inst.StudentFieldInfos()->at(7)->StudentFieldKind(), sfkNote);
    EXPECT_EQ(w.inst.StudentFieldInfos()->at(8)->StudentFieldKind(), sfkMSubjectDK);

    // Default options ask for an automatic total, but the sheet's own 总分 already fills that role
    // and keeps its kind as an imported mark.
    ASSERT_TRUE(w.builder.createTask({}));
    ASSERT_NE(w.inst._总分MSubject(), nullptr);
    EXPECT_EQ(w.inst._总分MSubject()->Name(), q(u"总分"));
    EXPECT_EQ(w.inst._总分MSubject()->MSubjectKind(), mskDK);
    EXPECT_EQ(w.inst.MSubjects()->Count(), 1);  // no automatic total beside it
    ASSERT_EQ(w.inst.Students()->Count(), 3);
    const TStudent *first = w.inst.Students()->at(0);
    EXPECT_EQ(first->Xingming(), q(u"张三"));
    EXPECT_EQ(first->DSubjects()[0].DivisionedItemAsString, q(u"男"));
    // 语文 was typed as a note, so its 80 is kept as text and takes no part in the marks.
    EXPECT_EQ(first->Notes()[0].Value, q(u"80"));
    EXPECT_EQ(first->MSubjects()[0].MarkValue, 250.0);
    EXPECT_EQ(first->XingmingYin(), q(u"ZHang San"));
}

TEST(NewTaskBuilder, refusesTypingsTheWizardRejects)
{
    const struct {
        const char *file;
        int kindChangedColumn;  // −1: none
        // Used only when kindChangedColumn is not −1; the first two rows merely fill the place.
        TStudentFieldKind kind;
        const char16_t *message;
    } cases[] = {
        {"two_names.xlsx", -1, sfkNote, u"请确定姓名字段！"},
        {"bwk_without_wantban.xlsx", -1, sfkNote, u"导入\"预设标识\"时必须同时导入\"预设班级\"！"},
        {"title_example.xlsx", 3, sfkDSubject, u"必须是分值字段才能指定为总分!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Wizard w;
        // The steps are called singly here because the typing has to be changed after the file is
        // read and before it is imported.
        ASSERT_TRUE(w.builder.selectFile(importFixture(QString::fromUtf8(c.file))));
        // Columns count from 0, so 3 is 总分 in title_example.xlsx. As a category it can no longer
        // serve as the total.
        if (c.kindChangedColumn >= 0)
            w.builder.typing().setKind(c.kindChangedColumn, c.kind);
        Result<int> n = w.builder.importData(NullProgress::instance(), CancelToken());
        ASSERT_FALSE(n);
        EXPECT_EQ(n.message(), q(c.message));
        EXPECT_TRUE(w.taskIsBare());
    }
}

TEST(NewTaskBuilder, automaticTotalStandsBeforeTheFirstMark)
{
    for (bool autoZK : {true, false}) {
        SCOPED_TRACE(autoZK);
        Wizard w;
        ASSERT_TRUE(w.import(importFixture(QStringLiteral("two_subjects.xlsx")), 2)) << w.failure.toStdString();
        EXPECT_EQ(w.builder.sheetNames(), list({u"说明", u"初一新生"}));
        EXPECT_EQ(w.inst.TaskBrief(), q(u"two_subjects.初一新生"));
        // The one value in the braces is the option that asks for the automatic total.
        ASSERT_TRUE(w.builder.createTask({autoZK}));
        if (!autoZK) {
            EXPECT_EQ(w.inst._总分MSubject(), nullptr);
            EXPECT_EQ(w.fieldNames(), list({u"序号", u"考号", u"姓名", u"预设标识", u"预设班级", u"录取班级", u"读音",
                                             u"性别", u"语文", u"数学"}));
            continue;
        }
        EXPECT_EQ(w.fieldNames(), list({u"序号", u"考号", u"姓名", u"预设标识", u"预设班级", u"录取班级", u"读音",
                                         u"性别", u"总分", u"语文", u"数学"}));
        TMSubject *total = w.inst._总分MSubject();
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->MSubjectKind(), mskXK);
        // The total comes before 语文 among the fields but last among the mark subjects. Its marks
        // must therefore be found through Index(), as below, and not by the position of the field.
        EXPECT_EQ(total, w.inst.MSubjects()->last());
        EXPECT_EQ(w.inst._总分FieldInfo()->StudentFieldKind(), sfkMSubjectXK);
        const double sums[] = {150, 185, 145, 158};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w.inst.Students()->at(i)->MSubjects()[std::size_t(total->Index())].MarkValue, sums[i]);
    }
}

TEST(NewTaskBuilder, presetClassWithoutMarkerForcesTheStudent)
{
    // Three classes are needed because the first student's preset class is 3, and a class above
    // the count would be refused.
    Wizard w(fb::test::defaultRuleBook(), 3);
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("wantban_only.xlsx")))) << w.failure.toStdString();
    EXPECT_EQ(w.columnTexts(u"预设班级"), list({u"3", u"", u"1"}));
    // The sheet has no marker column, so the import writes 限定 beside each preset class and leaves
    // the marker empty where there is none.
    EXPECT_EQ(w.columnTexts(u"预设标识"), list({u"限定", u"", u"限定"}));
    ASSERT_TRUE(w.builder.createTask({}));
    EXPECT_EQ(w.inst.NOSForced(), 2);
    EXPECT_EQ(w.inst.Students()->at(0)->WantBanSN1(), 3);
    EXPECT_EQ(w.inst.Students()->at(1)->BWK(), bwkUnmeaning);
    // −1 stands for no preset class.
    EXPECT_EQ(w.inst.Students()->at(1)->WantBanSN1(), -1);
}

TEST(NewTaskBuilder, readsTitlesAndRowsUpToTheFirstBlank)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("blank_row.xlsx")))) << w.failure.toStdString();
    EXPECT_EQ(w.builder.columnTitles(), list({u"姓名", u"语文"}));
    EXPECT_EQ(w.builder.table().XMap().Columns(), list({u"姓名", u"语文"}));
    EXPECT_EQ(w.columnTexts(u"序号"), list({u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(w.columnTexts(u"姓名"), list({u"张三", u"李四", u"王五", u"赵六"}));
    // 李四's empty 语文 cell does not end the list; reading stops at a row that is blank as a whole.
    EXPECT_EQ(w.columnTexts(u"语文"), list({u"80", u"", u"85", u"70"}));
}

TEST(NewTaskBuilder, statisticsAfterTheImportAndChecksBeforeTheTask)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("stats.xlsx")))) << w.failure.toStdString();
    const TXMTableMSubject &s = w.builder.table().MSubjecs()[0];
    // 缺考 and the empty cell are not counted, so the average is 175.5 / 2 = 87.75 and not a quarter
    // of the sum.
    EXPECT_EQ(s.ValidCount, 2);
    EXPECT_DOUBLE_EQ(s.SUM, 175.5);
    EXPECT_DOUBLE_EQ(s.AVG, 87.75);
    const int col = w.builder.table().columnIndex(q(u"语文"));
    EXPECT_EQ(w.builder.table().gradeCell(2, col), rkError);
    // An empty mark passes the check, unlike a word; it becomes a null mark in the finished task.
    EXPECT_EQ(w.builder.table().gradeCell(3, col), rkOK);

    const Status refused = w.builder.createTask({});
    ASSERT_FALSE(refused);
    // Rows count from 0 in the table but from 1 in messages, so row 2 is reported as 第3条.
    EXPECT_EQ(refused.message(), q(u"请检查以下信息：\n第3条: 语文(“缺考”不是数字)"));
    EXPECT_EQ(w.builder.checkErrorText(), list({u"第3条: 语文(“缺考”不是数字)"}));
    EXPECT_TRUE(w.inst.Students()->isEmpty());

    // Mended in the grid, the task is made.
    ASSERT_TRUE(w.builder.setCellText(2, col, QStringLiteral("80")));
    // The statistics follow an edit at once, without a new import.
    EXPECT_EQ(w.builder.table().MSubjecs()[0].ValidCount, 3);
    ASSERT_TRUE(w.builder.createTask({}));
    EXPECT_EQ(w.inst.Students()->Count(), 4);
    EXPECT_TRUE(w.inst.Students()->at(3)->MSubjects()[0].MarkIsNull);
}

TEST(NewTaskBuilder, checkLinesAsWorded)
{
    Wizard w(fb::test::defaultRuleBook(), 8);
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("checks.xlsx")))) << w.failure.toStdString();
    ASSERT_FALSE(w.builder.createTask({}));
    // A record gets one line however many of its cells are wrong, with the columns named in turn.
    // Empty or valid records are passed over, so the numbers in the lines have gaps.
    EXPECT_EQ(w.builder.checkErrorText(), list({u"第3条: 预设标识 语文(“缺考”不是数字)", u"第4条: 预设班级(注意不要大于所设定的分班数)",
                                                u"第5条: 语文(“缺考”不是数字) 数学(“作弊”不是数字)",
                                                u"第6条: 预设班级(注意不要大于所设定的分班数)"}));
}

TEST(NewTaskBuilder, importsAnOldFormatWorkbook)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("old_format.xls")))) << w.failure.toStdString();
    EXPECT_EQ(w.fieldNames(), list({u"序号", u"学号", u"姓名", u"预设标识", u"预设班级", u"录取班级", u"读音", u"住宿",
                                     u"语文", u"数学"}));
    EXPECT_EQ(w.columnTexts(u"数学"), list({u"70", u"95.5"}));
    ASSERT_TRUE(w.builder.createTask({}));
    // The default rules type 住宿 as a category, so it becomes the first of the task's category
    // subjects.
    EXPECT_EQ(w.inst.DSubjects()->at(0)->Name(), q(u"住宿"));
}

TEST(NewTaskBuilder, sampleIntakeImportsWithTheDefaultRules)
{
    Wizard w(fb::test::defaultRuleBook(), 8);
    ASSERT_TRUE(w.import(fb::test::dataPath(QStringLiteral("samples/intake.xlsx")))) << w.failure.toStdString();
    std::vector<TMextremeKind> sidesAsked;
    // The generator must be set before createTask, which calls it for each side of the total. It
    // notes the side and returns a single segment, the first eight by order.
    w.builder.setMexparaGenerator([&sidesAsked](TMextremeSide &side) {
        sidesAsked.push_back(side.MextremeKind());
        TMexparaInfo info;
        info.Title = QStringLiteral("前8人");
        info.Interval = TMPInterval::ByOrder(1, true, 8, true);
        return std::vector<TMexparaInfo>{info};
    });
    const Status made = w.builder.createTask({});
    ASSERT_TRUE(made) << made.message().toStdString();

    EXPECT_EQ(w.inst.Students()->Count(), 320);
    // This sheet brings its own 预设标识 and 预设班级, so they keep their place at the end with 录取班级 after
    // them. In sheets without these columns all three follow the name.
    EXPECT_EQ(w.fieldNames(), list({u"序号", u"考号", u"姓名", u"读音", u"性别", u"住宿", u"原学校", u"总分", u"语文",
                                     u"数学", u"英语", u"物理", u"化学", u"历史", u"预设标识", u"预设班级", u"录取班级"}));
    ASSERT_EQ(w.inst.DSubjects()->Count(), 2);
    EXPECT_EQ(w.inst.DSubjects()->at(0)->Name(), q(u"性别"));
    EXPECT_EQ(w.inst.DSubjects()->at(1)->Name(), q(u"住宿"));
    ASSERT_EQ(w.inst.Notes()->Count(), 2);
    EXPECT_EQ(w.inst.Notes()->at(0)->Name(), q(u"考号"));
    EXPECT_EQ(w.inst.Notes()->at(1)->Name(), q(u"原学校"));
    ASSERT_NE(w.inst._总分MSubject(), nullptr);
    EXPECT_EQ(w.inst._总分MSubject()->MSubjectKind(), mskXK);
    // The six terms are the marks from 语文 to 历史; the total is computed from them and not read from
    // the sheet.
    EXPECT_EQ(w.inst._总分MSubject()->XKCalcTerms().size(), 6u);
    EXPECT_GT(w.inst.NOSForced(), 0);

    // Every student has a reading; the segments came from the generator, one per side.
    for (const auto &s : *w.inst.Students())
        EXPECT_FALSE(s->XingmingYin().isEmpty()) << s->Xingming().toStdString();
    // The high side is asked for first, then the low one.
    EXPECT_EQ(sidesAsked, (std::vector<TMextremeKind>{meH, meL}));
    for (TMextremeKind kind : kMextremeSides)
        EXPECT_EQ(w.inst._总分MSubject()->MextremeSide(kind)->Mexparas()->Count(), 1);
    EXPECT_TRUE(w.builder.notices().isEmpty());
}

TEST(NewTaskBuilder, saysWhenNoSegmenterWasGiven)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("two_subjects.xlsx")), 2));
    ASSERT_TRUE(w.builder.createTask({}));
    // Creation still succeeds without a generator; the notices tell the user which segments remain
    // to be made by hand.
    EXPECT_EQ(w.builder.notices(), list({u"总分的高分段未自动生成", u"总分的低分段未自动生成"}));
}

TEST(NewTaskBuilder, readingsFollowTheName)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("title_example.xlsx"))));
    const int nameCol = w.builder.table().columnIndex(q(u"姓名"));
    const int yinCol = w.builder.table().columnIndex(q(u"读音"));
    EXPECT_EQ(w.builder.candidateReadings(0), list({u"ZHang San"}));
    EXPECT_FALSE(w.builder.nameHasUnknownCharacters(0));

    // 单 is read SHan as a surname and Dan in a given name; every combination is a candidate.
    ASSERT_TRUE(w.builder.setCellText(0, nameCol, q(u"单单")));
    // Setting the name renews the reading in the same call, so the two cells cannot drift apart.
    EXPECT_EQ(w.builder.table().text(0, yinCol), q(u"SHan Dan"));
    EXPECT_TRUE(w.builder.candidateReadings(0).contains(q(u"Dan SHan")));
    // Each 单 can take any of its three readings, which gives 3 × 3 = 9 combinations.
    EXPECT_EQ(w.builder.candidateReadings(0).size(), 9);  // 单 has three readings

    ASSERT_TRUE(w.builder.setCellText(0, nameCol, q(u"张A")));
    EXPECT_TRUE(w.builder.nameHasUnknownCharacters(0));
    // With a character that has no reading, no complete candidate can be offered, but the reading
    // cell still gets the part that is known.
    EXPECT_TRUE(w.builder.candidateReadings(0).isEmpty());
    EXPECT_EQ(w.builder.table().text(0, yinCol), q(u"ZHang"));
}

// A failed import leaves no half-built task and says why. The workbook is read once, when
// its sheet is chosen: the import takes the rows read then, even if the file changed or went.
TEST(NewTaskBuilder, failedImportLeavesTheTaskBare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("名单.xlsx"));
    // The test works on a copy, because it replaces and deletes the workbook further down.
    ASSERT_TRUE(QFile::copy(importFixture(QStringLiteral("two_subjects.xlsx")), path));

    Wizard w;
    ASSERT_TRUE(w.builder.selectFile(path));
    ASSERT_TRUE(w.builder.selectSheet(2));
    EXPECT_FALSE(w.builder.selectSheet(3));
    // The workbook has two sheets. Asking for a third also drops the earlier choice, and 0 means
    // that no sheet is chosen, so sheet 2 has to be selected again before an import.
    EXPECT_EQ(w.builder.SelectedXLSWorkSheetIndex(), 0);
    ASSERT_TRUE(w.builder.selectSheet(2));

    // Cancelled.
    CancelToken cancel;
    // The token is cancelled before the import begins, so the import has to notice it and undo
    // whatever it had set up. The same builder can import again afterwards.
    cancel.cancel();
    Result<int> n = w.builder.importData(NullProgress::instance(), cancel);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.message(), q(u"导入已取消"));
    EXPECT_TRUE(w.taskIsBare());

    // The workbook changed, then gone: the import reads nothing again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(importFixture(QStringLiteral("title_example.xlsx")), path));
    ASSERT_TRUE(QFile::remove(path));
    n = w.builder.importData(NullProgress::instance(), CancelToken());
    ASSERT_TRUE(n) << n.message().toStdString();
    // two_subjects has four students and title_example three, so 4 proves that the rows came from
    // the first reading.
    EXPECT_EQ(n.value(), 4);
}

TEST(NewTaskBuilder, failedCreationKeepsTheImportedTask)
{
    Wizard w;
    w.inst.SetTrackCount(1);
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("two_subjects.xlsx")), 2));
    const QStringList importedFields = w.fieldNames();

    // Totals beyond what a mark may be: building the students fails after the total was added.
    const int yuwen = w.builder.table().columnIndex(q(u"语文"));
    const int shuxue = w.builder.table().columnIndex(q(u"数学"));
    // Each 600000 is accepted as a mark on its own, but the total of 1200000 is not, so the check
    // lines pass and the failure comes later.
    ASSERT_TRUE(w.builder.setCellText(0, yuwen, QStringLiteral("600000")));
    ASSERT_TRUE(w.builder.setCellText(0, shuxue, QStringLiteral("600000")));
    const Status failed = w.builder.createTask({});
    ASSERT_FALSE(failed);
    // The total that had been added is taken out again, from the fields as well as from the
    // subjects, so the user can mend a cell and try once more.
    EXPECT_EQ(w.fieldNames(), importedFields);
    EXPECT_EQ(w.inst.MSubjects()->Count(), 2);
    EXPECT_EQ(w.inst._总分MSubject(), nullptr);
    EXPECT_TRUE(w.inst.Students()->isEmpty());

    // One changed cell is enough: 90 + 600000 = 600090 is within range.
    ASSERT_TRUE(w.builder.setCellText(0, yuwen, QStringLiteral("90")));
    ASSERT_TRUE(w.builder.createTask({}));
    // 语文, 数学 and the automatic total, which was added once and not a second time by the repeated
    // attempt.
    EXPECT_EQ(w.inst.MSubjects()->Count(), 3);
}

TEST(NewTaskBuilder, asksForAClassCount)
{
    // Built without the Wizard helper, which would set a class count. The import works without
    // one; the question comes at createTask.
    TInst inst{EngineSettings{}};
    auto rules = fb::test::defaultRuleBook();
    TMarkWarningSetting warning;
    NewTaskBuilder builder(&inst, *rules, warning, fb::test::seededZiYin());
    ASSERT_TRUE(builder.selectFile(importFixture(QStringLiteral("title_example.xlsx"))));
    ASSERT_TRUE(builder.importData(NullProgress::instance(), CancelToken()));
    const Status s = builder.createTask({});
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), q(u"请确定班数!"));
}

TEST(NewTaskBuilder, clearDataReturnsToTheStartAndImportsAgain)
{
    Wizard w(titleExampleRules());
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("title_example.xlsx"))));
    w.builder.clearData();
    EXPECT_TRUE(w.taskIsBare());
    EXPECT_FALSE(w.builder.isImported());
    // The file does not have to be selected again: the typing is still there after clearData and
    // can be changed before the second import.
    w.builder.typing().setKind(2, sfkMSubjectDK);  // 语文 as marks this time
    ASSERT_TRUE(w.builder.importData(NullProgress::instance(), CancelToken()));
    // 语文 and 总分, where the first import had 总分 alone.
    EXPECT_EQ(w.inst.MSubjects()->Count(), 2);
}

// A list with its titles and no student would register and divide an empty task.
TEST(NewTaskBuilder, refusesASheetWithoutStudents)
{
    Wizard w;
    // Choosing the file succeeds, since a sheet with titles alone can be read; the import is the
    // step that refuses it.
    ASSERT_TRUE(w.builder.selectFile(importFixture(QStringLiteral("titles_only.xlsx"))));
    const Result<int> n = w.builder.importData(NullProgress::instance(), CancelToken());
    ASSERT_FALSE(n);
    EXPECT_TRUE(n.message().contains(QStringLiteral("在标题行下没有学生"))) << n.message().toStdString();
    EXPECT_TRUE(w.taskIsBare());
}

// Ticking 同名同音易混读音自动识别 in the wizard means those students are kept apart.
TEST(NewTaskBuilder, soundAlikeNamesBecomeKeepApartGroupsWhenAsked)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        Wizard w(fb::test::defaultRuleBook(), 8);
        ASSERT_TRUE(w.import(fb::test::dataPath(QStringLiteral("samples/intake.xlsx")))) << w.failure.toStdString();
        // Sound-alike names are compared by their readings, so the test means nothing unless
        // readings are enabled.
        ASSERT_TRUE(w.inst.XingmingYinEnabled());
        NewTaskBuilder::CreateOptions options;
        options.HomonymSans = asked;
        ASSERT_TRUE(w.builder.createTask(options));
        // The sample plants seven pairs of names that sound alike (张磊/章磊, 李明/黎明 …).
        EXPECT_EQ(w.inst.Sans()->Count(), w.builder.homonymSanCount());
        // The sample may hold further pairs besides the planted ones, hence a lower bound. When
        // not asked for, no groups may appear at all, and the equality above then shows that the
        // task has none from elsewhere either.
        if (asked)
            EXPECT_GE(w.builder.homonymSanCount(), 7);
        else
            EXPECT_EQ(w.builder.homonymSanCount(), 0);
    }
}

TEST(NewTaskBuilder, groupColumnsGiveOneGroupPerSharedValue)
{
    // Turns a group into its students' indices from 0, so 甲 to 己 are 0 to 5 in the expectations
    // below.
    auto membersOf = [](const TSanInfo &info) {
        std::vector<int> out;
        for (const TStudent *s : info.Members())
            out.push_back(s->Index());
        return out;
    };
    Wizard w(fb::test::defaultRuleBook(), 2);
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("groups.xlsx")))) << w.failure.toStdString();
    // The default rules know both titles; the columns stay as notes under their titles.
    EXPECT_EQ(w.builder.typing().at(3).Kind, std::optional(sfk同班组));
    EXPECT_EQ(w.builder.typing().at(4).Kind, std::optional(sfk互斥组));
    ASSERT_TRUE(w.builder.createTask({}));
    ASSERT_EQ(w.inst.Notes()->Count(), 2);
    EXPECT_EQ(w.inst.Notes()->at(0)->Name(), q(u"双胞胎"));
    EXPECT_EQ(w.inst.Notes()->at(1)->Name(), q(u"分开"));

    // 双胞胎: A = 甲 乙, B = 丙 丁; C has 己 alone and a blank makes no group.
    ASSERT_EQ(w.inst.Jus()->Count(), 2);
    EXPECT_EQ(membersOf(w.inst.Jus()->at(0)->JuInfo()), (std::vector<int>{0, 1}));
    EXPECT_EQ(membersOf(w.inst.Jus()->at(1)->JuInfo()), (std::vector<int>{2, 3}));
    EXPECT_EQ(w.builder.columnJuCount(), 2);
    // 分开: p = 乙 丁, q = 丙 戊.
    ASSERT_EQ(w.inst.Sans()->Count(), 2);
    EXPECT_EQ(membersOf(w.inst.Sans()->at(0)->SanInfo()), (std::vector<int>{1, 3}));
    EXPECT_EQ(membersOf(w.inst.Sans()->at(1)->SanInfo()), (std::vector<int>{2, 4}));
    EXPECT_EQ(w.builder.columnSanCount(), 2);
    EXPECT_TRUE(w.builder.notices().contains(q(u"列“双胞胎”的值“C”只有己一人，未成组")))
        << w.builder.notices().join('\n').toStdString();

    // Divided, both kinds hold: the twins together, the p and q pairs apart.
    auto random = RandomSource::seeded(3);
    ASSERT_TRUE(w.inst.Execute(0, random, NullProgress::instance(), CancelToken()));
    // With two classes the groups settle nearly everything: 丁 must be away from 乙 and so from 甲, 丙
    // goes with 丁, and 戊 has to avoid 丙 and so joins 甲 and 乙. 己 alone is free.
    auto classOf = [&](int i) { return w.inst.Students()->at(i)->SettledBan()->Index(); };
    EXPECT_EQ(classOf(0), classOf(1));
    EXPECT_EQ(classOf(2), classOf(3));
    EXPECT_NE(classOf(1), classOf(3));
    EXPECT_NE(classOf(2), classOf(4));
}

TEST(NewTaskBuilder, groupKindsAreTypingChoices)
{
    Wizard w;
    ASSERT_TRUE(w.import(importFixture(QStringLiteral("title_example.xlsx"))));
    EXPECT_TRUE(FieldTyping::pickListWords().contains(q(u"同班组")));
    EXPECT_TRUE(FieldTyping::pickListWords().contains(q(u"互斥组")));
    w.builder.clearData();
    // 性别 re-typed as a keep-together column: the two 男 students form one group.
    w.builder.typing().setKind(1, sfk同班组);
    // The kind and the title are set separately, so the column is renamed to match its new kind.
    ASSERT_TRUE(w.builder.typing().setName(1, q(u"同班组")));
    ASSERT_TRUE(w.builder.importData(NullProgress::instance(), CancelToken()));
    ASSERT_TRUE(w.builder.createTask({}));
    ASSERT_EQ(w.inst.Jus()->Count(), 1);
    // The sheet has three students. The third has a value shared with nobody, which makes no
    // group.
    EXPECT_EQ(w.inst.Jus()->at(0)->NOA(), 2);
    EXPECT_EQ(w.inst.DSubjects()->Count(), 0);
}

// Lists a school really meets that were once read wrongly without a word
// (make_odd_workbooks.py writes them with openpyxl, xlwt and plain bytes): each is refused with
// what the teacher must mend, leaving the task without students, or read as the spreadsheet
// shows it with a notice saying so.
TEST(NewTaskBuilder, oddWorkbooksAreRefusedOrReadAsShownWithAMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The workbooks are written afresh by a script into a temporary folder. If it fails the test
    // stops here, since the cases would otherwise all fail to open.
    const fb::test::ProcessOutput made = fb::test::runSystemPython(
        {QStringLiteral(FB_SOURCE_DIR "/tests/core/import/make_odd_workbooks.py"), folder.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    enum Step { kOpen, kImport, kCreate, kNone };  // the step that fails
    struct Case {
        const char *file;
        Step fails;
        // In the failure (the check lines included), or in the import notices when none fails.
        std::vector<const char16_t *> messages;
        // When none fails: the students' names, 语文 and 数学 marks.
        std::vector<const char16_t *> names = {};
        // The defaults let a case that expects a refusal leave out the names and marks.
        std::vector<double> yuwen = {};
        std::vector<double> shuxue = {};
    };
    const std::vector<const char16_t *> four = {u"张三", u"李四", u"王五", u"赵六"};
    const Case cases[] = {
        // A mark shown as 84% is the 84 typed into a percentage column, never 0.84.
        {"percent.xlsx", kNone,
         {u"列“语文”中 C2 显示为百分数（84%），已按显示的数字读作分数 84",
          u"列“数学”中 D3 显示为百分数（92.5%），已按显示的数字读作分数 92.5"},
         four, {84, 90, 85, 70}, {70, 92.5, 60, 88}},
        {"percent.xls", kNone,
         {u"列“语文”中 C2 显示为百分数（84%），已按显示的数字读作分数 84",
          u"列“数学”中 D3 显示为百分数（92.5%），已按显示的数字读作分数 92.5"},
         four, {84, 90, 85, 70}, {70, 92.5, 60, 88}},
        // The visible list, not the hidden old one before it.
        {"hidden_first.xlsx", kNone, {u"工作簿中隐藏的工作表“旧名单”未导入，导入的是工作表“名单”"},
         four, {80, 90, 85, 70}, {70, 95, 60, 88}},
        {"hidden_first.xls", kNone, {u"工作簿中隐藏的工作表“旧名单”未导入，导入的是工作表“名单”"},
         four, {80, 90, 85, 70}, {70, 95, 60, 88}},
        {"gb18030_bom.csv", kNone, {}, {u"张𠀀", u"李四", u"王五", u"赵六"}, {80, 90, 85, 70}, {70, 95, 60, 88}},
        {"uncalculated.xlsx", kImport,
         {u"“uncalculated.xlsx”的工作表“名单”中有 1 个单元格的公式没有保存计算结果（列“语文”的 C3）",
          u"请在 Excel 或 WPS 中打开该文件，重新计算（按 F9）并保存后再导入"}},
        {"uncalculated.xls", kImport,
         {u"“uncalculated.xls”的工作表“名单”中有 1 个单元格的公式没有保存计算结果（列“语文”的 C3）",
          u"请在 Excel 或 WPS 中打开该文件，重新计算（按 F9）并保存后再导入"}},
        {"nameless.xlsx", kCreate, {u"第2条: 姓名(不能为空)", u"第4条: 姓名(不能为空)"}},
        {"bad_marks.xlsx", kCreate,
         {u"第1条: 语文(“八十”不是数字)", u"第2条: 数学(“2024-09-01”是日期)", u"第3条: 语文(“1E+20”超出分数的范围)"}},
        {"entities.xlsx", kOpen, {u"xl/worksheets/sheet1.xml 含有文档类型或实体声明"}},
        {"nul.csv", kOpen, {u"含有空字符（NUL），是二进制文件，不是文本名单"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Wizard w;
        QString failure;
        // Starts at the first step because the first branch below does not set it. Each later
        // branch runs only when the step before it succeeded, and the last one means that all
        // three did.
        Step failed = kOpen;
        if (Status s = w.builder.selectFile(folder.filePath(QString::fromUtf8(c.file))); !s) {
            failure = s.message();
        } else if (Result<int> n = w.builder.importData(NullProgress::instance(), CancelToken()); !n) {
            failed = kImport;
            failure = n.message();
        } else if (Status created = w.builder.createTask({}); !created) {
            failed = kCreate;
            failure = created.message();
        } else {
            failed = kNone;
        }
        EXPECT_EQ(failed, c.fails) << failure.toStdString();
        // Where the text is looked for depends on the expected outcome: notices exist for a list
        // that was read, a failure message for one that was refused.
        const QString said = c.fails == kNone ? w.builder.importNotices().join(QLatin1Char('\n')) : failure;
        for (const char16_t *message : c.messages)
            EXPECT_TRUE(said.contains(q(message))) << said.toStdString();
        // Either kind of failure ends the case here, an unexpected one too, after checking that no
        // students were left in the task.
        if (c.fails != kNone || failed != kNone) {
            EXPECT_TRUE(w.inst.Students()->isEmpty());
            continue;
        }
        EXPECT_EQ(w.builder.table().XMap().Columns(), list({u"姓名", u"性别", u"语文", u"数学"}));
        EXPECT_EQ(w.inst.Students()->Count(), int(c.names.size()));
        EXPECT_EQ(w.inst.MSubjects()->Count(), 3);  // 语文, 数学 and the automatic total
        // The expectations above do not stop the test, so this guard keeps the loop from indexing
        // past the expected lists or the marks.
        if (w.inst.Students()->Count() != int(c.names.size()) || w.inst.MSubjects()->Count() != 3)
            continue;
        // Finds a subject by its name, since the total's place among the subjects differs from its
        // place among the fields. A missing one is reported and 0 returned so that the loop can go
        // on.
        const auto subject = [&](const char16_t *name) {
            for (int j = 0; j < w.inst.MSubjects()->Count(); ++j) {
                if (w.inst.MSubjects()->at(j)->Name() == q(name))
                    return std::size_t(j);
            }
            ADD_FAILURE() << "no subject";
            return std::size_t(0);
        };
        const std::size_t yuwen = subject(u"语文"), shuxue = subject(u"数学"), total = subject(u"总分");
        for (int i = 0; i < w.inst.Students()->Count(); ++i) {
            SCOPED_TRACE(i);
            const TStudent *student = w.inst.Students()->at(i);
            const std::size_t at = std::size_t(i);
            EXPECT_EQ(student->Xingming(), q(c.names[at]));
            EXPECT_EQ(student->MSubjects()[yuwen].MarkValue, c.yuwen[at]);
            EXPECT_EQ(student->MSubjects()[shuxue].MarkValue, c.shuxue[at]);
            // The total must be built from the marks as shown: in percent.xlsx 李四 has 90 + 92.5 =
            // 182.5. Halves are exact in a double, so a plain comparison will do.
            EXPECT_EQ(student->MSubjects()[total].MarkValue, c.yuwen[at] + c.shuxue[at]);
        }
    }
}
