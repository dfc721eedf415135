// A task through its snapshot and through a task file: the same task back, to the last bit of
// its evaluation; damaged or foreign bytes refused with a message.

#include "engine/TEVBook.h"
#include "engine/TPC0EBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "model/TaskFile.h"
#include "model/TaskSnapshot.h"
#include "support/DistinctSettings.h"
#include "support/TaskBuilder.h"
#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fb::test {
namespace {

// Settings shared by the tasks below. The OTCK given here is looked for again in the task read
// back.
EngineSettings quickSettings()
{
    EngineSettings s;
    s.OTCK = 20000;
    s.CK_San_班积SD增一基数 = 7.5;
    s.PBStyle = pbs分值;
    return s;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and the
// calling test goes on with an undivided task. The fixed seed makes the division repeatable.
void divide(TInst &inst, std::uint32_t seed = 3)
{
    auto random = RandomSource::seeded(seed);
    CancelToken never;
    auto report = inst.Execute(inst.Settings().轮回上限(), random, NullProgress::instance(), never);
    ASSERT_TRUE(report.isOk()) << report.message().toStdString();
}

// Each class's students in arrival order, by index.
std::vector<std::vector<int>> classLists(const TInst &inst)
{
    // The order within a class counts, so two tasks with the same students in each class can still
    // differ here. Indexes are used because the rebuilt task has student objects of its own.
    std::vector<std::vector<int>> out;
    for (const auto &ban : *inst.Bans()) {
        out.emplace_back();
        for (const TStudent *s : ban->Students())
            out.back().push_back(s->Index());
    }
    return out;
}

// Divided, one hand exchange, weights and a brief of its own.
std::unique_ptr<TInst> dividedTask(TPVStyle style)
{
    auto inst = variedTask(11, 120, 5, style, quickSettings());
    inst->SetTaskBrief(QStringLiteral("2026级新生.Sheet1"));
    // These values are the task's own, apart from its settings, so the snapshot has to carry them
    // as well. The 3.0 is read back later as DivisionItem.
    EXPECT_TRUE(inst->PC0EBook()->SetValues(1.5, 2.0, 0.75, 1.25, 3.0, 0.5, true).isOk());
    TJuInfo twins;
    // Takes the first two students from index 100 on who have no preset marker and makes them one
    // group. It is added before the division, so that the division has the group to deal with.
    for (int i = 100; i < 120 && twins.Count() < 2; ++i)
        if (inst->Students()->at(i)->BWK() == bwkUnmeaning)
            twins.Add(inst->Students()->at(i));
    inst->Jus()->Add(twins);
    divide(*inst);
    TStudent *a = inst->Students()->at(0);
    TStudent *b = nullptr;
    // There is no break, so b ends as the last student who fits: in another class than a, without
    // a marker and in no group.
    for (const auto &s : *inst->Students())
        if (s->SettledBan() != a->SettledBan() && s->BWK() == bwkUnmeaning && inst->Jus()->GroupsOf(s.get()).empty())
            b = s.get();
    // The exchange comes after the division, so the saved classes are no longer what the division
    // alone would give, and a snapshot has to store them as they stand.
    a->ExchangeWithAnother(b);
    return inst;
}

// Readings, notes, a forced student, columns and an unsettled task.
std::unique_ptr<TInst> taskWithEverything(const EngineSettings &settings = quickSettings())
{
    StudentRecord r;
    r.xingming = QStringLiteral("乐乐");
    r.xingmingYin = QStringLiteral("yue4 le4");
    // 0.1 has no exact binary form and -3.25e2 is -325 in exponent form, so both show whether a
    // mark keeps its precise value.
    r.marks = {QStringLiteral("0.1"), QStringLiteral("-3.25e2")};
    r.divisions = {QStringLiteral("男")};
    r.notes = {QStringLiteral("左撇子")};
    r.bwk = QStringLiteral("限定");
    r.wantBan = QStringLiteral("2");
    auto inst = TaskBuilder(settings)
                    .tracks(3).subject("语文").subject("数学").total("总分", {"语文", "数学"})
                    .division("性别").note("备注")
                    .record(r)
                    .student("甲", {"90", ""}, {"女"})
                    .student("乙", {"71.5", "88"}, {"男"}, "优先", "3")
                    .build();
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    for (TStudentFieldKind k : {sfkSN1, sfkXingming, sfkXingmingYin, sfkBWK, sfkSettledBan, sfkWantBan})
        fields.AddItem(k);
    fields.AddItem(sfkMSubjectDK, inst->MSubjects()->at(0));
    fields.AddItem(sfkMSubjectXK, inst->MSubjects()->at(2));
    fields.AddItem(sfkDSubject, inst->DSubjects()->at(0));
    fields.AddItem(sfkNote, inst->Notes()->at(0));
    // Index 7 is the total's column: six columns come from the loop (0 to 5), then 语文 at 6 and 总分
    // at 7. A column added before it would shift this number.
    inst->Set_总分FieldInfo(fields.at(7));
    inst->Set_总分MSubject(inst->MSubjects()->at(2));
    // One student is settled although the task was never divided, so a snapshot must keep single
    // placements apart from the executed state.
    inst->Students()->at(1)->SettleTo(inst->Bans()->at(2), true);
    return inst;
}

TEST(TaskSnapshotTest, ADividedTaskComesBackWithItsClassesAndEvaluationToTheLastBit)
{
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(int(style));
        const auto inst = dividedTask(style);
        // The first bytes are kept, because encoding the rebuilt task is compared with them at the
        // end.
        const QByteArray bytes = encodeTask(*inst);
        auto back = decodeTask(bytes);
        ASSERT_TRUE(back.isOk()) << back.message().toStdString();
        const TInst &b = **back;
        EXPECT_EQ(classesOf(b), classesOf(*inst));
        EXPECT_EQ(classLists(b), classLists(*inst));
        // Compared with EXPECT_EQ rather than within a tolerance: a sum that adds up to almost the
        // same figure would fail.
        EXPECT_EQ(b.EVBook()->Evaluation(), inst->EVBook()->Evaluation());
        EXPECT_TRUE(b.Executed());
        EXPECT_EQ(b.TaskBrief(), inst->TaskBrief());
        EXPECT_EQ(b.Settings().OTCK, 20000);
        EXPECT_EQ(b.PC0EBook()->DivisionItem(), 3.0);
        ASSERT_EQ(b.Jus()->Count(), 1);
        // Group members are compared by index, since the two tasks hold different student objects.
        EXPECT_EQ(b.Jus()->at(0)->Members().at(1)->Index(), inst->Jus()->at(0)->Members().at(1)->Index());
        // Everything else the snapshot holds: encoding the rebuilt task gives the same bytes.
        EXPECT_EQ(encodeTask(b), bytes);

        // The facts are read from the bytes themselves, without the rebuilt task, and must agree
        // with the 120 students and 5 tracks it was made from.
        const auto facts = readTaskSnapshotFacts(bytes);
        ASSERT_TRUE(facts.isOk());
        EXPECT_EQ(facts->StudentCount, 120);
        EXPECT_EQ(facts->TrackCount, 5);
        EXPECT_TRUE(facts->Executed);
    }
}

// Equal figures right after loading could hide inner sums that were rebuilt wrongly. A further
// exchange and a new division make the rebuilt task work with them.
TEST(TaskSnapshotTest, TheRebuiltTaskCarriesOn)
{
    const auto inst = dividedTask(pvs计数);
    auto back = decodeTask(encodeTask(*inst));
    ASSERT_TRUE(back.isOk());
    TInst &b = **back;
    // An exchange moves the figure exactly as on the original.
    TStudent *x = b.Students()->at(5);
    TStudent *y = nullptr;
    for (const auto &s : *b.Students())
        if (s->SettledBan() != x->SettledBan() && s->BWK() == bwkUnmeaning)
            y = s.get();
    ASSERT_NE(y, nullptr);
    // The pair is chosen in the rebuilt task and found in the original by index. This holds
    // because both list their students in the same order and have them in the same classes.
    inst->Students()->at(5)->ExchangeWithAnother(inst->Students()->at(y->Index()));
    x->ExchangeWithAnother(y);
    EXPECT_EQ(b.EVBook()->Evaluation(), inst->EVBook()->Evaluation());
    // And it divides again.
    b.TurnToUnexecuted();
    divide(b, 9);
    EXPECT_TRUE(b.Executed());
    // -1 means no class, so every student must have been placed again.
    for (int c : classesOf(b))
        EXPECT_GE(c, 0);
}

TEST(TaskSnapshotTest, ReadingsNotesPresetsColumnsAndAnUndividedStateSurvive)
{
    const auto inst = taskWithEverything();
    const QByteArray bytes = encodeTask(*inst);
    auto back = decodeTask(bytes);
    ASSERT_TRUE(back.isOk()) << back.message().toStdString();
    const TInst &b = **back;
    EXPECT_FALSE(b.Executed());
    // Only the second student was settled, in the class at index 2. The first is marked 限定 for
    // class 2 but stays at -1, as a preset alone settles no one.
    EXPECT_EQ(classesOf(b), (std::vector<int>{-1, 2, -1}));
    const TStudent &first = *b.Students()->at(0);
    EXPECT_EQ(first.XingmingYin(), QStringLiteral("yue4 le4"));
    EXPECT_EQ(first.BWK(), bwkForced);
    EXPECT_EQ(first.WantBanSN1(), 2);
    EXPECT_EQ(first.MSubjects().at(1).MarkValue, -325.0);
    EXPECT_EQ(first.MSubjects().at(0).MarkValue, 0.1);
    EXPECT_TRUE(b.Students()->at(1)->MSubjects().at(1).MarkIsNull);
    EXPECT_EQ(first.Notes().at(0).Value, QStringLiteral("左撇子"));
    // Compares pointers within the rebuilt task: the total must be the very subject in its own
    // list, not a second object with the same name.
    EXPECT_EQ(b._总分MSubject(), b.MSubjects()->at(2));
    EXPECT_EQ(b._总分FieldInfo()->Name(), QStringLiteral("总分"));
    EXPECT_EQ(b.StudentFieldInfos()->Count(), 10);
    EXPECT_EQ(b.EVBook()->Evaluation(), inst->EVBook()->Evaluation());
    EXPECT_EQ(encodeTask(b), bytes);
}

// Gives empty bytes when the file cannot be opened. The test asserts that they are not empty, so a
// missing file is reported there and not as a decoding failure.
QByteArray goldenSnapshot()
{
    QFile file(testDataPath(QStringLiteral("model/task-snapshot-v1.fbtask")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes a version-1 snapshot of an earlier build holds: read as they were written, and
// written again byte for byte.
TEST(TaskSnapshotTest, EarlierVersionOneBytesReadBackAndAreWrittenAlike)
{
    const QByteArray golden = goldenSnapshot();
    ASSERT_FALSE(golden.isEmpty());
    // Ties the stored file to taskWithEverything and distinctSettings: changing a name, mark,
    // column or setting there breaks this line even if the format stays the same.
    EXPECT_EQ(encodeTask(*taskWithEverything(distinctSettings())), golden);
    auto back = decodeTask(golden);
    ASSERT_TRUE(back.isOk()) << back.message().toStdString();
    const EngineSettings &s = (*back)->Settings();
    const EngineSettings want = distinctSettings();
    // The settings are compared one by one so that a failure names the one that went astray, where
    // comparing bytes would only say that something differs.
    EXPECT_EQ(s.CK_WishMeet_失望率, want.CK_WishMeet_失望率);
    EXPECT_EQ(s.CK_Maverage_班均SD, want.CK_Maverage_班均SD);
    EXPECT_EQ(s.CK_Mspread_班SD, want.CK_Mspread_班SD);
    EXPECT_EQ(s.PC0E_Mspread, want.PC0E_Mspread);
    EXPECT_EQ(s.CK_HMexpara_班积SD增一基数, want.CK_HMexpara_班积SD增一基数);
    EXPECT_EQ(s.CK_LMexpara_班积SD增一基数, want.CK_LMexpara_班积SD增一基数);
    EXPECT_EQ(s.CK_DivisionItem_班积SD增一基数, want.CK_DivisionItem_班积SD增一基数);
    EXPECT_EQ(s.CK_San_班积SD增一基数, want.CK_San_班积SD增一基数);
    EXPECT_EQ(s.PBStyle, want.PBStyle);
    EXPECT_EQ(s.AutoGenHMexparas, want.AutoGenHMexparas);
    EXPECT_EQ(s.AutoGenLMexparas, want.AutoGenLMexparas);
    EXPECT_EQ(s.XingmingYinEnabled, want.XingmingYinEnabled);
    EXPECT_EQ(s.DivisionThreshold, want.DivisionThreshold);
    EXPECT_EQ(s.OTCK, want.OTCK);
    EXPECT_EQ(s.ExecuteFastTripCountUpperLimit, want.ExecuteFastTripCountUpperLimit);
    EXPECT_EQ(s.ExecuteBest, want.ExecuteBest);
    EXPECT_EQ((*back)->Students()->at(0)->Notes().at(0).Value, QStringLiteral("左撇子"));
    EXPECT_EQ(encodeTask(**back), golden);
}

// Bytes whose digest is made right again after `change`, so the checks behind it are reached.
QByteArray resealed(QByteArray bytes, const std::function<void(QByteArray &)> &change)
{
    // The last 32 bytes are the SHA-256 digest of all before them. They are taken off first, so
    // `change` sees only the content and may also shorten or lengthen it. The array is passed by
    // value, so the caller's bytes stay as they were.
    bytes.chop(32);
    change(bytes);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

TEST(TaskSnapshotTest, DamagedOrForeignBytesAreRefusedWithAMessage)
{
    const QByteArray good = encodeTask(*dividedTask(pvs计数));
    QByteArray flipped = good;
    // Flips a single bit in the middle and leaves the digest alone, so only the digest can give it
    // away.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *says;
    };
    // Each row is meant to get one step further: not a snapshot at all, then a wrong digest, then
    // a version too new, then content that ends too early or too late. The rows behind a good
    // digest need resealed(), or they would all stop at 校验值不符.
    const Case cases[] = {
        {"empty", QByteArray(), "不是本程序保存的任务数据"},
        {"foreign", QByteArray("PK\x03\x04 some zip file with enough bytes to pass the size check......"),
         "不是本程序保存的任务数据"},
        {"cut short", good.left(good.size() - 100), "校验值不符"},
        {"one bit changed", flipped, "校验值不符"},
        {"a newer format", resealed(good, [](QByteArray &b) { b[9] = char(kTaskSnapshotVersion + 1); }),
         "请使用更新的程序"},
        {"cut short behind a good digest", resealed(good, [](QByteArray &b) { b.chop(7); }), "班级学生的数目"},
        {"bytes left over", resealed(good, [](QByteArray &b) { b.append('x'); }), "多余"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto back = decodeTask(c.bytes);
        // Has to stop the test, because the next line reads the message of a failed result.
        ASSERT_FALSE(back.isOk());
        EXPECT_TRUE(back.message().contains(QString::fromUtf8(c.says))) << back.message().toStdString();
    }
}

TEST(TaskSnapshotTest, AnyChangedByteBehindAGoodDigestIsRefusedOrReadNeverACrash)
{
    // Small, but with segments, groups and classes to damage.
    auto small = variedTask(13, 30, 3, pvs拟值, quickSettings());
    // Divided first, so the bytes contain settled classes that can be damaged.
    divide(*small);
    const QByteArray good = encodeTask(*small);
    auto random = RandomSource::seeded(5);
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // Leaves out the first 6 bytes and the 32 of the digest, 38 in all. With 1000 bytes the
        // draw is 0 to 961, so `at` runs from 6 to 967, the last byte before the digest.
        const int at = 6 + random.RandomBelow(int(good.size()) - 38);
        // The drawn value can equal the byte already there, and some changes still make a readable
        // task, so a trial may succeed. Only the refused ones have their message checked.
        const char value = char(random.RandomBelow(256));
        const QByteArray bytes = resealed(good, [&](QByteArray &b) { b[at] = value; });
        auto back = decodeTask(bytes);  // must return, whatever the bytes
        if (!back.isOk()) {
            ++refused;
            EXPECT_TRUE(back.message().startsWith(QStringLiteral("任务数据无法读取"))) << back.message().toStdString();
        }
    }
    // Without a single refusal, the message check above would never have run.
    EXPECT_GT(refused, 0);
}

TEST(TaskFileTest, AFileHoldsTheWholeTaskAndRefusesDamage)
{
    // The directory and the files in it are removed when this object goes out of scope, also after
    // a failed assertion.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("任务.fbtask"));
    const auto inst = dividedTask(pvs拟值);
    ASSERT_TRUE(writeTaskFile(path, *inst).isOk());
    auto back = readTaskFile(path);
    ASSERT_TRUE(back.isOk()) << back.message().toStdString();
    EXPECT_EQ(classesOf(**back), classesOf(*inst));
    EXPECT_EQ((*back)->EVBook()->Evaluation(), inst->EVBook()->Evaluation());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QByteArray damaged = bytes;
    // 40 from the end is 8 bytes before the 32-byte digest, so the change hits the content and the
    // stored digest no longer fits.
    damaged[damaged.size() - 40] = char(damaged[damaged.size() - 40] ^ 1);
    QByteArray newer = bytes;
    newer.chop(32);
    // The version follows the signature line, and the fourth byte after that line is its last. The
    // digest is taken off before and made again after, otherwise the file would be refused as
    // damaged before its version mattered.
    newer[int(qstrlen("QuenorFB task file\n")) + 3] = char(kTaskFileVersion + 1);
    newer.append(QCryptographicHash::hash(newer, QCryptographicHash::Sha256));
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *says;
    };
    const Case cases[] = {
        {"a workbook", QByteArray("PK\x03\x04") + QByteArray(200, 'x'), "这不是分班任务文件"},
        {"damaged", damaged, "文件已损坏"},
        {"cut short", bytes.left(bytes.size() / 2), "文件已损坏"},
        {"newer", newer, "请使用更新的程序"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Works on bytes in memory, so the damaged variants need not be written to disk.
        auto refused = taskFromFileBytes(c.bytes);
        ASSERT_FALSE(refused.isOk());
        // Every refusal opens with the same words, and the reason follows. Both parts are checked,
        // so a file refused for the wrong reason fails.
        EXPECT_TRUE(refused.message().startsWith(QStringLiteral("无法导入任务文件："))) << refused.message().toStdString();
        EXPECT_TRUE(refused.message().contains(QString::fromUtf8(c.says))) << refused.message().toStdString();
    }
    auto missing = readTaskFile(dir.filePath(QStringLiteral("none.fbtask")));
    ASSERT_FALSE(missing.isOk());
    // The message has to name the file that could not be read.
    EXPECT_TRUE(missing.message().contains(QStringLiteral("none.fbtask")));
}

} // namespace
} // namespace fb::test
