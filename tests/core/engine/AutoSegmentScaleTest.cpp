// The automatic segments of large intakes with many tied totals: the count segmenter still
// finds segment ends, and the segments by target value get tolerances a division can meet.

#include "common/Progress.h"
#include "engine/TEVBook.h"
#include "engine/TMexparasPlan.h"
#include "engine/TMextremeSide.h"
#include "engine/TentativeSchemes.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace fb;
using fb::test::TaskBuilder;

namespace {

// One whole-number total per student, normal around 420 with SD 70 and cut to 0–600, as the
// sum of six subjects is: dozens of students share each total near the middle.
std::unique_ptr<TInst> tiedIntake(int students, int tracks, TPVStyle style, std::uint32_t seed = 7)
{
    TaskBuilder b;
    b.tracks(tracks).pvStyle(style).subject("总分");
    std::mt19937 draw(seed);
    std::normal_distribution<double> total(420.0, 70.0);
    for (int i = 0; i < students; ++i)
        b.student(QStringLiteral("s%1").arg(i), {QString::number(std::clamp(std::lround(total(draw)), 0L, 600L))});
    return b.build();
}

TMSubject &totalOf(TInst &inst)
{
    return *inst.MSubjects()->at(0);
}

std::vector<TMexparaInfo> cut(TInst &inst, TMextremeKind kind, RandomSource &random)
{
    auto infos = autoMexparaInfos(*totalOf(inst).MextremeSide(kind), random);
    EXPECT_TRUE(infos.isOk()) << infos.message().toStdString();
    return infos.isOk() ? *infos : std::vector<TMexparaInfo>{};
}

// Gives both sides of the total their automatic segments, as the segment dialogs do.
void segmentBothSides(TInst &inst, RandomSource &random)
{
    for (TMextremeKind kind : kMextremeSides) {
        const std::vector<TMexparaInfo> infos = cut(inst, kind, random);
        TMexparasPlan plan(&inst, &totalOf(inst), kind);
        for (const TMexparaInfo &info : infos)
            plan.AddItem(info);
        std::vector<TMexpara *> added;
        totalOf(inst).MextremeSide(kind)->Mexparas()->ApplyPlan(plan, added);
        plan.DoAfterApply(added);
    }
}

int countInTitle(const QString &title)
{
    return title.mid(1, title.size() - 2).toInt();
}

} // namespace

// At 100 classes a run of tied totals seldom ends on a whole number of students per class;
// a segment ends where the per-class counts can still be balanced within the tolerance a
// segment of its size has, so each side gets segments all along.
TEST(TentativeScheme计数, LargeTiedIntakeGetsSegmentsItsCountsCanBalance)
{
    for (const auto &[students, tracks] : {std::pair{12000, 100}, std::pair{20000, 100}}) {
        SCOPED_TRACE(students);
        const auto inst = tiedIntake(students, tracks, pvs计数);
        RandomSource random = RandomSource::seeded(1);
        for (TMextremeKind kind : kMextremeSides) {
            const std::vector<TMexparaInfo> infos = cut(*inst, kind, random);
            EXPECT_GE(infos.size(), 3u) << "side " << int(kind);
            int previous = 0;
            for (const TMexparaInfo &info : infos) {
                const int n = countInTitle(info.Title);
                EXPECT_GT(n, previous) << info.Title.toStdString();
                previous = n;
                const double share = double(n % tracks) / tracks;
                const double leastSd = std::sqrt(share * (1.0 - share));
                const double tolerance = (double(n) / tracks / 10.0 + 1.0) * 0.125;
                EXPECT_LE(leastSd, tolerance) << info.Title.toStdString();
            }
        }
    }
}

// Small intakes keep whole numbers of students per class.
TEST(TentativeScheme计数, SmallIntakeSegmentsHoldWholeNumbersPerClass)
{
    const auto inst = tiedIntake(400, 8, pvs计数);
    RandomSource random = RandomSource::seeded(1);
    for (TMextremeKind kind : kMextremeSides) {
        const std::vector<TMexparaInfo> infos = cut(*inst, kind, random);
        EXPECT_FALSE(infos.empty());
        for (const TMexparaInfo &info : infos)
            EXPECT_EQ(countInTitle(info.Title) % 8, 0) << info.Title.toStdString();
    }
}

// Divided, the segments by target value end within their tolerances: none scores below −1
// (the cost of missing it no more than the gain of a perfect item), the mean well within.
// The most extreme segments hold one or two students per class whose weights differ, so
// they end near their tolerance; it used to be a few ten-thousandths of a student.
TEST(TentativeScheme拟值, DividedSegmentsEndNearTheirTolerance)
{
    for (const auto &[students, tracks] : {std::pair{600, 12}, std::pair{2000, 20}}) {
        SCOPED_TRACE(students);
        const auto inst = tiedIntake(students, tracks, pvs拟值);
        RandomSource random = RandomSource::seeded(3);
        segmentBothSides(*inst, random);
        CancelToken never;
        const auto run = inst->Execute(0, random, NullProgress::instance(), never);
        ASSERT_TRUE(run.isOk()) << run.message().toStdString();
        int segments = 0;
        double worst = 0;
        double sum = 0;
        for (const auto &item : inst->EVBook()->Items()) {
            if (item->kind() != TEVItem::Kind::Mexpara)
                continue;
            ++segments;
            EXPECT_GE(item->Evaluation(), -1.0) << "item " << item->bookIndex();
            worst = std::max(worst, item->相对偏差());
            sum += item->相对偏差();
        }
        EXPECT_GE(segments, 4);
        EXPECT_LE(sum / segments, 0.5) << "worst " << worst;
    }
}
