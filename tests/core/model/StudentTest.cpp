/*
 * Loads student records into a task and checks what becomes of them, then puts the lists of
 * students and of columns through their edits and lookups. Most tasks come from TaskBuilder, which
 * throws FbError when a record cannot be read; one test calls NewStudents on the task directly and
 * looks at the result it returns. The task keeps the students and the lists handle plain pointers
 * to them, so the task has to outlive each list taken from it. The long list test uses a fixed
 * random seed, so a failing step comes again at the same place.
 */
#include "model/RandomSource.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fb;
using fb::test::TaskBuilder;

TEST(Student, ReadsEveryColumnOfItsRecord)
{
    StudentRecord r;
    r.bwk = QStringLiteral("优先");
    r.wantBan = QStringLiteral("3");
    r.xingming = QStringLiteral("张三");
    r.xingmingYin = QStringLiteral("Zhang San");
    // The second mark is left empty on purpose, so that one student shows both a subject with a
    // mark and one without.
    r.marks = QStringList{QStringLiteral("88.5"), QString()};
    r.divisions = QStringList{QStringLiteral("男")};
    r.notes = QStringList{QStringLiteral("转学")};
    auto inst = TaskBuilder().tracks(4).subject("语文").subject("数学").division("性别").note("备注").record(r).build();

    const TStudent &s = *inst->Students()->at(0);
    EXPECT_EQ(s.BWK(), bwkWish);
    EXPECT_EQ(s.WantBanSN1(), 3);
    EXPECT_EQ(s.Xingming(), QStringLiteral("张三"));
    EXPECT_EQ(s.XingmingYin(), QStringLiteral("Zhang San"));
    EXPECT_FALSE(s.MSubjects()[0].MarkIsNull);
    EXPECT_EQ(s.MSubjects()[0].MarkValue, 88.5);
    // The mark is kept twice, as a value in the student's own entry and through a mark item. Both
    // must say 88.5, a number a double holds exactly.
    ASSERT_NE(s.MSubjects()[0].MarkItem, nullptr);
    EXPECT_EQ(s.MSubjects()[0].MarkItem->Mark(), 88.5);
    // An empty mark: no mark item, and not among the subject's students.
    EXPECT_TRUE(s.MSubjects()[1].MarkIsNull);
    EXPECT_EQ(s.MSubjects()[1].MarkItem, nullptr);
    EXPECT_EQ(inst->MSubjects()->at(1)->NOS(), 0);
    EXPECT_EQ(s.DSubjects()[0].DivisionedItem->Division(), QStringLiteral("男"));
    EXPECT_EQ(s.Notes()[0].Value, QStringLiteral("转学"));
    // SN1 counts from 1, while at() counts from 0.
    EXPECT_EQ(s.SN1(), 1);
    // A preset class is not a settled one: the record asks for class 3, but loading puts the
    // student in no class.
    EXPECT_EQ(s.SettledBan(), nullptr);
}

// An empty preset class reads as -1 and an empty marker as bwkUnmeaning, and neither is an error.
// The reading is given in the record, but with XingmingYinEnabled off it must not reach the
// student.
TEST(Student, EmptyPresetClassAndDisabledReading)
{
    EngineSettings settings;
    settings.XingmingYinEnabled = false;
    StudentRecord r;
    r.xingming = QStringLiteral("李四");
    r.xingmingYin = QStringLiteral("Li Si");
    auto inst = TaskBuilder(settings).tracks(2).record(r).build();
    EXPECT_EQ(inst->Students()->at(0)->WantBanSN1(), -1);
    EXPECT_EQ(inst->Students()->at(0)->BWK(), bwkUnmeaning);
    EXPECT_TRUE(inst->Students()->at(0)->XingmingYin().isEmpty());
}

TEST(Student, UnreadableRecordsAreRefusedWithRecordAndColumn)
{
    struct Case {
        const char *name;
        StudentRecord record;
        QString expectedPart;
    };
    // Builds a record from the three texts that can be unreadable here. The name is fixed, so it
    // cannot be what gets the record refused.
    auto rec = [](QString bwk, QString want, QString mark) {
        StudentRecord r;
        r.xingming = QStringLiteral("王五");
        r.bwk = bwk;
        r.wantBan = want;
        r.marks = QStringList{mark};
        return r;
    };
    // The texts must be refused as they stand: the blank after 限定 is not trimmed away. The last
    // two rows are there because nan and 1e300 can pass as numbers when text is converted, so
    // being a number is not enough for a mark.
    const Case cases[] = {
        {"marker with blank", rec("限定 ", "1", "80"), QStringLiteral("预设标识“限定 ”")},
        {"preset class not a number", rec("限定", "一", "80"), QStringLiteral("预设班级“一”")},
        {"mark not a number", rec("", "", "八十"), QStringLiteral("语文的分值“八十”")},
        {"mark not finite", rec("", "", "nan"), QStringLiteral("语文的分值“nan”")},
        {"mark out of range", rec("", "", "1e300"), QStringLiteral("超出范围")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskBuilder builder;
        // A good student goes first, so the bad one is the second record and the message has to
        // begin with 第2条记录. A count from 0 would show up here.
        builder.tracks(2).subject("语文").student("好", {"90"}).record(c.record);
        try {
            // build() must throw. If it returns, the next line reports the case as failed and the
            // loop goes on with the others.
            builder.build();
            ADD_FAILURE() << "accepted";
        } catch (const FbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("第2条记录"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.expectedPart)) << e.message().toStdString();
        }
    }
}

// Loading is all or nothing. The first record is good and the second has x for a mark; after the
// failure the count must be 0, not 1.
TEST(Student, FailedLoadKeepsNoStudent)
{
    auto inst = std::make_unique<TInst>(EngineSettings{});
    inst->SetTrackCount(2);
    inst->MSubjects()->NewItem(QStringLiteral("语文"));
    MemoryStudentRecords records;
    // The values follow the order of the record's fields: marker, preset class, name, reading,
    // marks, divisions, notes.
    records.append({QString(), QString(), QStringLiteral("甲"), QString(), {QStringLiteral("90")}, {}, {}});
    records.append({QString(), QString(), QStringLiteral("乙"), QString(), {QStringLiteral("x")}, {}, {}});
    EXPECT_FALSE(inst->NewStudents(records));
    EXPECT_EQ(inst->Students()->Count(), 0);
    // The task can still be loaded with good records.
    MemoryStudentRecords good;
    good.append({QString(), QString(), QStringLiteral("甲"), QString(), {QStringLiteral("90")}, {}, {}});
    // The same task is used again, so its track count and its subject must have survived the
    // failed load.
    EXPECT_TRUE(inst->NewStudents(good));
    EXPECT_EQ(inst->Students()->Count(), 1);
}

TEST(StudentList, SortByRestlessKeepsOrderOfEquals)
{
    auto inst = TaskBuilder().tracks(2).student("A", {}).student("B", {}).student("C", {}).student("D", {}).build();
    TStudentList list = inst->Students()->AsList();
    // The keys belong to the students by position: A 3, B 5, C 5, D 1. In descending order B and C
    // tie and stay as they were, which gives B, C, A, D.
    list.SortByRestlessDESCAll({3, 5, 5, 1});
    QStringList names;
    for (const TStudent *s : list)
        names << s->Xingming();
    EXPECT_EQ(names, (QStringList{"B", "C", "A", "D"}));

    TStudent *found = nullptr;
    // FindBySN1 goes by the student's own number, not by the place in the list: C is number 3 but
    // stands second after the sort. For an unknown number it returns false, while GetBySN1 throws.
    EXPECT_TRUE(list.FindBySN1(3, found));
    EXPECT_EQ(found->Xingming(), QStringLiteral("C"));
    EXPECT_FALSE(list.FindBySN1(9, found));
    EXPECT_THROW(list.GetBySN1(9), FbError);
}

TEST(StudentList, EditsKeepTheOrderOfAPlainList)
{
    // Random edits checked against a plain vector erased at once, read at random moments so
    // that removals gather between reads; short lists are searched, long ones indexed.
    struct Case {
        const char *name;
        int start;
        bool twice;  // students may be listed twice
    };
    // The last two cases have the same length, and only the third lets a student appear more than
    // once, so that Remove and IndexOf have to choose between equal entries.
    const Case cases[] = {{"short", 12, false}, {"long", 150, false}, {"long, listed twice", 150, true}};
    TaskBuilder b;
    b.tracks(2);
    for (int i = 0; i < 300; ++i)
        b.student(QStringLiteral("s%1").arg(i), {});
    auto inst = b.build();
    std::vector<TStudent *> everyone;
    for (const auto &s : *inst->Students())
        everyone.push_back(s.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each case, so a case does the same edits whatever ran before it.
        auto random = RandomSource::seeded(3);
        TStudentList list;
        std::vector<TStudent *> plain;
        const auto listed = [&](const TStudent *s) { return std::find(plain.begin(), plain.end(), s) != plain.end(); };
        const auto someone = [&] { return everyone[std::size_t(random.RandomBelow(int(everyone.size())))]; };
        for (int i = 0; i < c.start; ++i) {
            list.Add(everyone[std::size_t(i)]);
            plain.push_back(everyone[std::size_t(i)]);
        }
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            // 0 to 3 remove, 4 to 7 add, 8 exchanges, and 9 inserts one time in four. On an empty
            // list a number below 4 falls through to the add branch, so the list fills again.
            const int op = random.RandomBelow(10);
            if (op < 4 && !plain.empty()) {
                TStudent *s = plain[std::size_t(random.RandomBelow(int(plain.size())))];
                list.Remove(s);
                // Erases the first match, so for a student listed twice Remove must take out the
                // earlier entry and leave the later one in place.
                plain.erase(std::find(plain.begin(), plain.end(), s));
            } else if (op < 8) {
                TStudent *s = someone();
                if (!c.twice && listed(s))
                    continue;
                list.Add(s);
                plain.push_back(s);
            } else if (op == 8 && plain.size() > 1) {
                // x and y may be equal, so exchanging an entry with itself must change nothing.
                const int x = random.RandomBelow(int(plain.size()));
                const int y = random.RandomBelow(int(plain.size()));
                list.Exchange(x, y);
                std::swap(plain[std::size_t(x)], plain[std::size_t(y)]);
            } else if (op == 9 && random.RandomBelow(4) == 0) {
                TStudent *s = someone();
                if (!c.twice && listed(s))
                    continue;
                // One more than the size, so inserting behind the last entry is tried as well.
                const int at = random.RandomBelow(int(plain.size()) + 1);
                list.Insert(at, s);
                plain.insert(plain.begin() + at, s);
            }
            ASSERT_EQ(list.Count(), int(plain.size()));
            const TStudent *probe = someone();
            ASSERT_EQ(list.Contains(probe), listed(probe));
            // Positions and contents are read in about one step of eight. Reading them each time
            // would leave no removals waiting and would miss faults in how they are gathered.
            if (random.RandomBelow(8) == 0) {
                const auto first = std::find(plain.begin(), plain.end(), probe);
                ASSERT_EQ(list.IndexOf(probe), first == plain.end() ? -1 : int(first - plain.begin()));
                ASSERT_EQ(list.items(), plain);
            }
        }
        EXPECT_EQ(std::vector<TStudent *>(list.begin(), list.end()), plain);
        TStudent *absent = nullptr;
        for (TStudent *s : everyone) {
            if (!listed(s))
                absent = s;
        }
        // The Remove below needs a student who is not listed. Should the edits ever leave all 300
        // in the list, the test stops here.
        ASSERT_NE(absent, nullptr);
        EXPECT_THROW(list.Remove(absent), FbError);
        EXPECT_THROW(list.Add(nullptr), FbError);
    }
}

TEST(StudentFieldInfos, NamesShortcutsAndLookups)
{
    auto inst = TaskBuilder().tracks(2).subject("语文总分").subject("Math").build();
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    // -1 stands for no subject column at all.
    EXPECT_EQ(fields.Get最前MSubject的位置(), -1);
    fields.AddItem(sfkSN1);
    fields.AddItem(sfkXingming);
    fields.AddItem(sfkMSubjectDK, inst->MSubjects()->at(1));
    // Inserting at 2 moves the later columns back. The order becomes SN1, Xingming, 语文总分, Math,
    // and after the next line SN1, Xingming, BWK, 语文总分, Math. Hence index 2 for BWK and 3 for the
    // foremost subject.
    fields.InsertItem(2, sfkMSubjectDK, inst->MSubjects()->at(0));
    fields.InsertItem(2, sfkBWK);

    EXPECT_EQ(fields.SN1Item()->Name(), QStringLiteral("序号"));
    EXPECT_EQ(fields.BWKItem()->Index(), 2);
    EXPECT_EQ(fields.Get最前MSubject的位置(), 3);

    TStudentFieldInfo *info = nullptr;
    // The lookup ignores case, so MATH finds Math, but it wants the whole name: 语文总 does not find
    // 语文总分.
    ASSERT_TRUE(fields.FindItemByName(QStringLiteral("MATH"), info));
    EXPECT_EQ(info->LinkedObjectAsMSubject(), inst->MSubjects()->at(1));
    EXPECT_FALSE(fields.FindItemByName(QStringLiteral("语文总"), info));
    try {
        fields.GetItemByName(QStringLiteral("英语"));
        ADD_FAILURE();
    } catch (const FbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TStudentFieldInfos.GetItemByName(英语)"));
    }
    // A name that merely contains 总分 is the total field.
    ASSERT_TRUE(fields.TryGet总分FieldInfo(info));
    EXPECT_EQ(info->Name(), QStringLiteral("语文总分"));
    // A field whose link does not fit its kind is refused.
    EXPECT_THROW(fields.AddItem(sfkNote, inst->MSubjects()->at(0)), FbError);
}
