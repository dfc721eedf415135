/*
 * Small tasks are built from one table of six students, changed in one place at a time, and their
 * fingerprints compared with the unchanged task's. This settles which inputs count: list, settings
 * and program version do, while the task brief and a finished division do not. The text behind the
 * list hash and the short printed form are checked literally, since another program could only
 * repeat the hash from the exact same bytes.
 */
#include "publicdivision/TaskFingerprint.h"

#include "engine/TPC0EBook.h"
#include "model/TInst.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace fb::publicdivision {
namespace {

using test::TaskBuilder;

struct Row {
    QString name;
    QString mark;
    QString gender;
};

const std::vector<Row> kRows{{"张伟", "88", "男"}, {"李娜", "92.5", "女"}, {"王芳", "75", "女"},
                             {"刘洋", "81", "男"}, {"陈静", "69", "女"}, {"赵磊", "95", "男"}};

// Rows are taken by value, so a caller can alter its copy and leave kRows as the baseline. Each
// call builds a new task.
std::unique_ptr<TInst> task(std::vector<Row> rows = kRows, int tracks = 2)
{
    TaskBuilder b;
    b.tracks(tracks).subject("语文").division("性别");
    for (const Row &r : rows)
        b.student(r.name, {r.mark}, {r.gender});
    return b.build();
}

const QString kVersion = QStringLiteral("9.9.9");

TEST(TaskFingerprint, EverySingleEditChangesIt)
{
    const TaskFingerprint base = fingerprintTask(*task(), kVersion);
    // make builds a fresh task with a single edit. listChanges tells whether the list hash must
    // differ too; where it is false, that hash must stay equal.
    struct Edit {
        const char *what;
        std::function<std::unique_ptr<TInst>()> make;
        bool listChanges;
    };
    const std::vector<Edit> edits{
        {"one name", [] { auto r = kRows; r[2].name = "王方"; return task(r); }, true},
        {"one gender", [] { auto r = kRows; r[3].gender = "女"; return task(r); }, true},
        {"one mark", [] { auto r = kRows; r[0].mark = "88.5"; return task(r); }, true},
        {"two rows swapped", [] { auto r = kRows; std::swap(r[1], r[4]); return task(r); }, true},
        {"class count", [] { return task(kRows, 3); }, false},
        {"a weight", [] { auto t = task(); (void)t->PC0EBook()->SetValues(1, 2, 1, 1, 1, 1, false); return t; }, false},
        {"a keep-apart group", [] {
             auto t = task();
             TSanInfo g;
             g.Add(t->Students()->at(0));
             g.Add(t->Students()->at(5));
             t->Sans()->Add(g);
             return t;
         }, false},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        const TaskFingerprint f = fingerprintTask(*e.make(), kVersion);
        EXPECT_NE(f.task, base.task);
        EXPECT_EQ(f.list != base.list, e.listChanges);
        // The settings hash has to differ even for an edit of the list, as with 王芳 becoming 王方. A
        // changed settings hash alone therefore does not prove that a setting was touched; the
        // list hash must be equal as well.
        EXPECT_NE(f.settings, base.settings);
    }
    EXPECT_NE(fingerprintTask(*task(), QStringLiteral("9.9.10")).task, base.task);
}

TEST(TaskFingerprint, TheSameTaskGivesTheSameFingerprintBeforeAndAfterItsDivision)
{
    auto a = task();
    auto b = task();
    // The brief says where the list came from, so the same students loaded from another file must
    // still match.
    b->SetTaskBrief(QStringLiteral("another file.Sheet1"));
    const TaskFingerprint before = fingerprintTask(*a, kVersion);
    EXPECT_EQ(fingerprintTask(*b, kVersion).task, before.task);
    // The same instance is hashed again once its students have classes. If the outcome entered the
    // hash, a divided task could no longer be matched with its earlier fingerprint.
    test::run(*a, 3, 5);
    EXPECT_EQ(fingerprintTask(*a, kVersion).task, before.task);
}

TEST(TaskFingerprint, CanonicalListIsTheDocumentedText)
{
    // The second student has no mark, which must leave an empty field between two tabs. Dropping
    // it would move 女 into the mark's column. The last row ends with a line feed and nothing
    // follows it.
    auto t = TaskBuilder().tracks(2).subject("语文").division("性别").student("张伟", {"88"}, {"男"})
                 .student("李娜", {""}, {"女"}).build();
    const QString text = QString::fromUtf8(canonicalList(*t));
    EXPECT_TRUE(text.startsWith(QStringLiteral("QuenorFB-list-v1\ncolumns\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nstudents\t2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\t张伟\t88\t男\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\t李娜\t\t女\n")));
}

TEST(TaskFingerprint, ShortFormIsFiveGroupsOfFour)
{
    // Five groups of four are 20 of the 64 hex digits, so only the first 10 bytes show and digests
    // that differ later look alike.
    const QByteArray digest = QByteArray::fromHex("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    EXPECT_EQ(shortFingerprint(digest), QStringLiteral("0123-4567-89ab-cdef-0123"));
}

} // namespace
} // namespace fb::publicdivision
