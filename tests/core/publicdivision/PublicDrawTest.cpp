/*
 * The draw is followed from typed numbers to final class numbers: the text is parsed, hashed with
 * the task fingerprint into a digest, and the digest's start seeds the engine. Whole divisions are
 * then compared with stored results, so a change anywhere along that path shows up. The last part
 * covers the renumbering of classes after a division, which has to respect preset classes and
 * leave the evaluation alone.
 */
#include "publicdivision/ClassOrder.h"
#include "publicdivision/PublicDraw.h"
#include "publicdivision/PublicRun.h"

#include "common/Progress.h"
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace fb::publicdivision {
namespace {

const QString kVersion = QStringLiteral("9.9.9");

// Only for texts known to parse: the result is dereferenced without a check.
DrawNumbers numbers(const QString &text)
{
    return *parseDrawNumbers(text);
}

// Divides in place, so the instance holds the classes afterwards. A failed run throws its message
// and ends the test, where dereferencing the empty outcome would be undefined.
PublicRunOutcome divide(TInst &inst, const QString &draw)
{
    NullProgress progress;
    CancelToken cancel;
    auto outcome = runPublicDivision(inst, numbers(draw), kVersion, progress, cancel);
    if (!outcome)
        throw FbError(outcome.message());
    return *outcome;
}

TEST(DrawNumbers, ReadsWhatSupervisorsTypeAndRefusesTheRest)
{
    // Full-width comma, enumeration comma and space all separate numbers, 07 loses its zero, and
    // the order typed is kept. Among the refused texts, 4294967296 is 2^32, one more than 32 bits
    // hold, and " , " has separators but no number.
    EXPECT_EQ(numbers(QStringLiteral(" 12，07、33 5")).joined(), QStringLiteral("12,7,33,5"));
    for (const char *bad : {"", " , ", "12,x", "-3", "4294967296", "1.5"})
        EXPECT_FALSE(parseDrawNumbers(QString::fromUtf8(bad))) << bad;
    const DrawNumbers system = systemDrawNumbers();
    EXPECT_TRUE(system.bySystem);
    EXPECT_EQ(system.numbers.size(), 4u);
}

TEST(PublicDraw, SeedFollowsThePublishedRule)
{
    const QByteArray fingerprint(32, '\x5a');
    const QByteArray digest = drawDigest(fingerprint, numbers(QStringLiteral("12,7,33")));
    // The hashed text is three parts joined by line feeds, with none at the end: the label, the
    // fingerprint as 64 lowercase hex digits, and the numbers joined by commas. Any other spacing
    // gives another digest.
    const QByteArray text = "QuenorFB-draw-v1\n" + fingerprint.toHex() + "\n12,7,33";
    const QByteArray expected = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    EXPECT_EQ(digest, expected);
    // The seed is the first four digest bytes, highest first. Each goes through quint8 because
    // char may be signed: 0xae would otherwise widen to 0xffffffae and overwrite the bytes above
    // it.
    EXPECT_EQ(engineSeed(digest), (quint32(quint8(expected[0])) << 24) | (quint32(quint8(expected[1])) << 16)
                                      | (quint32(quint8(expected[2])) << 8) | quint32(quint8(expected[3])));
}

// The golden figure of a fixed list and draw: the release and the sanitizer builds both run
// this test, so they give the same division. An engine change that alters divisions changes
// this figure; it must then bump the program version, so that records made with the old one
// are told apart ("程序版本不同") rather than failing as "结果不同".
TEST(PublicDraw, FixedListAndDrawGiveTheGoldenResult)
{
    auto inst = test::variedTask(11, 90, 4, pvs计数);
    const PublicRunOutcome outcome = divide(*inst, QStringLiteral("12,7,33"));
    EXPECT_EQ(outcome.division.result.toHex().toStdString(), "ae7746454ae9e32f318b6a48f3d83476691f27b9ccb0eb5ea20a375247a9095c");
}

// The same for a first-grade list: no marks, two categories, twins kept together and
// sound-alike names kept apart — the groups take other paths through the engine.
TEST(PublicDraw, AListWithoutMarksGivesTheGoldenResult)
{
    test::TaskBuilder builder;
    builder.tracks(4).division("性别").division("残疾");
    // The categories follow from i alone, so the list is the same in every run. Since 7 and 11
    // share no factor, each 11 students in a row hold 6 男 and 5 女; 是 falls on students 3, 32, 61,
    // 90 and 119.
    for (int i = 0; i < 120; ++i)
        builder.student(QStringLiteral("童%1").arg(i), {},
                        {(i * 7) % 11 < 6 ? QStringLiteral("男") : QStringLiteral("女"),
                         i % 29 == 3 ? QStringLiteral("是") : QStringLiteral("否")});
    auto inst = builder.build();
    // Twins are 0 and 1, 10 and 11, up to 40 and 41; the pairs kept apart are 60 and 61, 67 and
    // 68, 74 and 75. No student is in two groups, so the demands cannot contradict each other.
    for (int twins = 0; twins < 5; ++twins) {
        TJuInfo together;
        together.Add(inst->Students()->at(10 * twins));
        together.Add(inst->Students()->at(10 * twins + 1));
        inst->Jus()->Add(together);
    }
    for (int pair = 0; pair < 3; ++pair) {
        TSanInfo apart;
        apart.Add(inst->Students()->at(60 + 7 * pair));
        apart.Add(inst->Students()->at(61 + 7 * pair));
        inst->Sans()->Add(apart);
    }
    const PublicRunOutcome outcome = divide(*inst, QStringLiteral("12,7,33"));
    // The groups are checked apart from the hash, so that when the figure changes it is still
    // visible whether they were respected.
    const std::vector<int> classes = test::classesOf(*inst);
    for (int twins = 0; twins < 5; ++twins)
        EXPECT_EQ(classes[std::size_t(10 * twins)], classes[std::size_t(10 * twins + 1)]);
    for (int pair = 0; pair < 3; ++pair)
        EXPECT_NE(classes[std::size_t(60 + 7 * pair)], classes[std::size_t(61 + 7 * pair)]);
    EXPECT_EQ(outcome.division.result.toHex().toStdString(), "cc73f7c9aa7798aab663e7bdc25919d9fb2dbfa6cc80b54f7d324275d8151a2f");
}

TEST(PublicDraw, SameDrawSameDivisionOtherDrawOtherDivision)
{
    // Three equal tasks are needed because a division writes its classes into the task it is
    // given.
    auto a = test::variedTask(4, 80, 5, pvs计数);
    auto b = test::variedTask(4, 80, 5, pvs计数);
    auto c = test::variedTask(4, 80, 5, pvs计数);
    const QByteArray ra = divide(*a, QStringLiteral("3,1,4")).division.result;
    EXPECT_EQ(divide(*b, QStringLiteral("3,1,4")).division.result, ra);
    EXPECT_EQ(test::classesOf(*a), test::classesOf(*b));
    EXPECT_NE(divide(*c, QStringLiteral("3,1,5")).division.result, ra);
}

TEST(ClassOrder, PresetClassesKeepTheirNumbersAndTheEvaluationStays)
{
    test::TaskBuilder builder;
    builder.tracks(5).subject("语文").division("性别");
    // Student 3 alone is bound to a class. The preset text "2" counts from one, so it means index
    // 1 in the checks below. As 7 and 40 share no factor, the marks are 60 to 99, each once.
    for (int i = 0; i < 40; ++i)
        builder.student(QStringLiteral("s%1").arg(i), {QString::number(60 + (i * 7) % 40)},
                        {i % 2 ? QStringLiteral("男") : QStringLiteral("女")},
                        i == 3 ? QStringLiteral("限定") : QString(), i == 3 ? QStringLiteral("2") : QString());
    auto inst = builder.build();
    test::run(*inst, 3, 9);
    const std::vector<int> before = test::classesOf(*inst);
    const double evaluation = inst->EVBook()->Evaluation();
    // A single digest may happen to draw the identity, so only one of the eight has to move a
    // class, while class index 1 must stay put in all of them.
    bool moved = false;
    for (char c = 'a'; c <= 'h'; ++c) {
        const QByteArray digest = QCryptographicHash::hash(QByteArray(1, c), QCryptographicHash::Sha256);
        const std::vector<int> order = drawClassOrder(*inst, digest);
        EXPECT_EQ(order[1], 1);
        moved = moved || order != std::vector<int>{0, 1, 2, 3, 4};
    }
    EXPECT_TRUE(moved);
    // order[old] is the new index: students of class 0 go to 4, those of 2 to 0, 3 to 2 and 4 to
    // 3. Class 1 keeps its place because of the preset.
    std::vector<int> order{4, 1, 0, 2, 3};
    applyClassOrder(*inst, order);
    EXPECT_TRUE(inst->Executed());
    // The tolerance grows with the evaluation but never drops below 1e-9, which leaves room for
    // rounding only.
    EXPECT_NEAR(inst->EVBook()->Evaluation(), evaluation, 1e-9 * std::max(1.0, std::abs(evaluation)));
    const std::vector<int> after = test::classesOf(*inst);
    for (std::size_t s = 0; s < before.size(); ++s)
        EXPECT_EQ(after[s], order[std::size_t(before[s])]);
    EXPECT_EQ(inst->Students()->at(3)->SettledBan()->Index(), 1);
}

} // namespace
} // namespace fb::publicdivision
