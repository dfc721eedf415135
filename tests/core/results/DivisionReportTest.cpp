#include "ResultTaskFixture.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/TBan.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "results/AimFigureModel.h"
#include "results/DivisionReport.h"
#include "results/SerpentineDeal.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace fb;
using results::AimReason;
using results::AimRow;
using results::DivisionReport;

namespace {

// The pointer leads into report.aims, so it lasts no longer than the report. A name that matches
// nothing gives null, which callers must assert on before they dereference it.
const AimRow *aimNamed(const DivisionReport &report, const QString &name)
{
    for (const AimRow &a : report.aims)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Used in failure messages: it lists the aims in report order with their met state, so a wrong
// name and a wrong order both show up.
QString names(const DivisionReport &report)
{
    QStringList out;
    for (const AimRow &a : report.aims)
        out << a.name + (a.met ? QStringLiteral("(达到)") : QStringLiteral("(未达到)"));
    return out.join(QStringLiteral(", "));
}

// 12 students in 3 classes, 住宿 是 × 6 and 否 × 6; the first four 是 are forced into class 1.
std::unique_ptr<TInst> boardersForcedTogether()
{
    test::TaskBuilder b;
    b.tracks(3).subject(QStringLiteral("语文")).division(QStringLiteral("住宿"));
    for (int i = 0; i < 12; ++i) {
        // Even i makes boarders of 0, 2, 4, 6, 8 and 10, and i < 8 forces 0, 2, 4 and 6. Class 1
        // therefore holds at least 4 boarders, while 6 over 3 classes average 2.
        const bool boarder = i % 2 == 0;
        const bool forced = boarder && i < 8;
        b.student(QStringLiteral("生%1").arg(i), {QString::number(60 + i)}, {boarder ? QStringLiteral("是") : QStringLiteral("否")},
                  forced ? QStringLiteral("限定") : QString(), forced ? QStringLiteral("1") : QString());
    }
    return b.build();
}

// 8 students in 2 classes; the four with 100 are forced into class 1, the others have 50.
std::unique_ptr<TInst> strongStudentsForcedTogether()
{
    test::TaskBuilder b;
    b.tracks(2).subject(QStringLiteral("数学"));
    for (int i = 0; i < 8; ++i) {
        // The overall mean is (4 × 100 + 4 × 50) / 8 = 75. The four forced students average 100,
        // which is the 25.00 excess expected in the reason's text.
        const bool strong = i < 4;
        b.student(QStringLiteral("生%1").arg(i), {strong ? QStringLiteral("100") : QStringLiteral("50")}, {},
                  strong ? QStringLiteral("限定") : QString(), strong ? QStringLiteral("1") : QString());
    }
    return b.build();
}

// 6 students in 2 classes, the first `members` kept apart.
std::unique_ptr<TInst> groupTask(int members)
{
    test::TaskBuilder b;
    b.tracks(2).subject(QStringLiteral("语文"));
    // The first three names end up in the aim's name, joined by slashes, so the expected strings
    // in the tests depend on their spelling and order.
    const QStringList names{"张伟", "张维", "章薇", "李", "王", "赵"};
    for (int i = 0; i < 6; ++i)
        b.student(names[i], {QString::number(70 + i)});
    // The group refers to students of the task, so the task has to be built first. With 3 members
    // and 2 classes at least two must share a class; with 2 members they can be kept apart.
    // members may not exceed the 6 students.
    auto inst = b.build();
    TSanInfo info;
    for (int i = 0; i < members; ++i)
        info.Add(inst->Students()->at(i));
    inst->Sans()->Add(info);
    return inst;
}

// 8 students in 4 classes with a segment of the top two of 语文.
std::unique_ptr<TInst> tinySegmentTask()
{
    test::TaskBuilder b;
    b.tracks(4).subject(QStringLiteral("语文"));
    // Marks fall from 100 to 65 in steps of 5 without ties, so the top two are clearly 100 and 95.
    // Two students cannot reach 4 classes, whatever the division does.
    for (int i = 0; i < 8; ++i)
        b.student(QStringLiteral("生%1").arg(i), {QString::number(100 - 5 * i)});
    auto inst = b.build();
    inst->MSubjects()->at(0)->MextremeSide(meH)->Mexparas()->Add(
        TMexparaInfo{false, QStringLiteral("前2名"), TMPInterval::ByOrder(1, true, 2, true)});
    return inst;
}

// 10 students in 3 classes, four of them boarders: 2, 1, 1 is as even as it gets.
std::unique_ptr<TInst> fourBoardersInThreeClasses()
{
    test::TaskBuilder b;
    b.tracks(3).subject(QStringLiteral("语文")).division(QStringLiteral("住宿"));
    // Four boarders over 3 classes average 1.33, so a class can hold 1 or 2 at best. The aim stays
    // unmet even when the division is as even as whole students allow.
    for (int i = 0; i < 10; ++i)
        b.student(QStringLiteral("生%1").arg(i), {QString::number(70 + i)}, {i < 4 ? QStringLiteral("是") : QStringLiteral("否")});
    return b.build();
}

// Class means and categories alone: the spread aim would side with 性别 here.
EngineSettings withoutSpreadAim()
{
    EngineSettings settings;
    settings.PC0E_Mspread = 0.0;
    return settings;
}

// 2 classes of two: balancing 语文 needs both boys together, balancing 性别 splits 语文
// 90 : 70. With categories weighted 100 times the run keeps 性别, so 语文 is left unmet.
// With 甲 (100) forced into class 1 the preset does not explain it either — 乙 (60) beside 甲
// would bring class 1 back to the average — the pull of 性别 does.
std::unique_ptr<TInst> meanAgainstGender(bool forceTheStrongest)
{
    // Empty strings leave the student free, so one builder chain serves both variants.
    const QString want = forceTheStrongest ? QStringLiteral("限定") : QString();
    const QString ban = forceTheStrongest ? QStringLiteral("1") : QString();
    auto inst = test::TaskBuilder(withoutSpreadAim())
                    .tracks(2)
                    .subject(QStringLiteral("语文"))
                    .division(QStringLiteral("性别"))
                    .student(QStringLiteral("甲"), {QStringLiteral("100")}, {QStringLiteral("男")}, want, ban)
                    .student(QStringLiteral("乙"), {QStringLiteral("60")}, {QStringLiteral("男")})
                    .student(QStringLiteral("丙"), {QStringLiteral("80")}, {QStringLiteral("女")})
                    .student(QStringLiteral("丁"), {QStringLiteral("80")}, {QStringLiteral("女")})
                    .build();
    // The weights must be in place before the task is divided. A refusal throws, since a run with
    // other weights could settle the conflict the other way and the test would then fail for a
    // misleading reason.
    if (!inst->PC0EBook()->SetValues(1, 1, 1, 1, 100, 1, true))
        throw FbError(QStringLiteral("weights"));
    return inst;
}

// One row of the table: how to build the task, which aim to look up and what its first reason must
// be. make is a function, so each test builds a fresh task when it runs and not when the table is
// set up.
struct ReasonCase {
    const char *name;
    std::function<std::unique_ptr<TInst>()> make;
    QString aim;
    AimReason::Kind reason;
    QStringList textHas;  // pieces the reason's text must hold
    // GoogleTest finds this overload and prints the short name; without it a failing parameter
    // would be dumped as raw bytes.
    friend void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.name; }
};

class UnmetAimReason : public testing::TestWithParam<ReasonCase> {};

} // namespace

TEST_P(UnmetAimReason, IsFoundAndWorded)
{
    const ReasonCase &c = GetParam();
    auto inst = c.make();
    test::divide(*inst);
    const DivisionReport report = results::buildDivisionReport(*inst);
    const AimRow *aim = aimNamed(report, c.aim);
    ASSERT_NE(aim, nullptr) << names(report).toStdString();
    EXPECT_FALSE(aim->met);
    ASSERT_FALSE(aim->reasons.empty());
    const AimReason &first = aim->reasons.front();
    EXPECT_EQ(int(first.kind), int(c.reason)) << first.text.toStdString();
    for (const QString &piece : c.textHas)
        EXPECT_TRUE(first.text.contains(piece)) << first.text.toStdString() << " lacks " << piece.toStdString();
    EXPECT_FALSE(first.advice.isEmpty());
    // The advice names only what 优化调节 offers: strengths, not tolerances.
    EXPECT_FALSE(first.advice.contains(QStringLiteral("容差"))) << first.advice.toStdString();
    if (first.kind == AimReason::Kind::AimsInConflict) {
        EXPECT_TRUE(first.advice.contains(QStringLiteral("在优化调节中提升「平均分均衡」的强度"))) << first.advice.toStdString();
    }
    // Unmet aims come first.
    EXPECT_FALSE(report.aims.front().met);
    bool seenMet = false;
    for (const AimRow &a : report.aims) {
        EXPECT_FALSE(seenMet && !a.met) << names(report).toStdString();
        seenMet = seenMet || a.met;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, UnmetAimReason,
    testing::Values(
        ReasonCase{"preset_category", boardersForcedTogether, QStringLiteral("住宿 是"), AimReason::Kind::PresetOverload,
                   {QStringLiteral("4 名「住宿 是」学生放进 1 班"), QStringLiteral("平均每班只有 2 名")}},
        ReasonCase{"preset_mean", strongStudentsForcedTogether, QStringLiteral("数学 班均分"), AimReason::Kind::PresetOverload,
                   {QStringLiteral("1 班的 4 名学生"), QStringLiteral("均分 100.00"), QStringLiteral("即使把最低分的学生都放进该班"),
                    QStringLiteral("高出总均分 25.00")}},
        ReasonCase{"preset_compensable_so_conflict", [] { return meanAgainstGender(true); }, QStringLiteral("语文 班均分"),
                   AimReason::Kind::AimsInConflict, {QStringLiteral("「性别 男」"), QStringLiteral("相互牵制")}},
        ReasonCase{"conflict", [] { return meanAgainstGender(false); }, QStringLiteral("语文 班均分"), AimReason::Kind::AimsInConflict,
                   {QStringLiteral("「性别 男」"), QStringLiteral("相互牵制")}}),
    [](const testing::TestParamInfo<ReasonCase> &info) { return std::string(info.param.name); });

namespace {

struct AtBestCase {
    const char *name;
    std::function<std::unique_ptr<TInst>()> make;
    QString aim;
    std::vector<double> perClass;  // the most even spread, sorted
    friend void PrintTo(const AtBestCase &c, std::ostream *os) { *os << c.name; }
};

class AimAtTheBestWholeStudentsAllow : public testing::TestWithParam<AtBestCase> {};

} // namespace

// Whole students cannot be spread any more evenly: the aim is met, shown as such, and scores
// as a perfect split would.
TEST_P(AimAtTheBestWholeStudentsAllow, IsMetAndCostsNothing)
{
    const AtBestCase &c = GetParam();
    auto inst = c.make();
    test::divide(*inst);
    const DivisionReport report = results::buildDivisionReport(*inst);
    const AimRow *aim = aimNamed(report, c.aim);
    ASSERT_NE(aim, nullptr) << names(report).toStdString();
    std::vector<double> counts = aim->figures.perClass;
    std::sort(counts.begin(), counts.end());
    ASSERT_EQ(counts, c.perClass);
    EXPECT_TRUE(aim->met);
    EXPECT_TRUE(aim->atBest);
    EXPECT_EQ(results::metText(*aim), QStringLiteral("已最优"));
    EXPECT_TRUE(aim->reasons.empty());
    EXPECT_NEAR(aim->keyValue, 0.0, 1e-9);
    EXPECT_NEAR(aim->evaluation, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    WholeStudents, AimAtTheBestWholeStudentsAllow,
    testing::Values(AtBestCase{"group_larger_than_classes", [] { return groupTask(3); },
                               QStringLiteral("互斥组 张伟/张维/章薇"), {1, 2}},
                    AtBestCase{"segment_smaller_than_classes", tinySegmentTask, QStringLiteral("语文 高分段 前2名"),
                               {0, 0, 1, 1}},
                    AtBestCase{"category_not_dividing_evenly", fourBoardersInThreeClasses, QStringLiteral("住宿 是"),
                               {1, 1, 2}}),
    [](const testing::TestParamInfo<AtBestCase> &info) { return std::string(info.param.name); });

TEST(DivisionReport, APerfectSplitScoresOnePerAimAndMovesWithTheBook)
{
    auto inst = test::unevenMarklessTask();
    test::divide(*inst);
    const DivisionReport report = results::buildDivisionReport(*inst);
    ASSERT_EQ(report.aimCount(), 4) << names(report).toStdString();
    EXPECT_EQ(report.metCount(), 4) << names(report).toStdString();
    for (const AimRow &aim : report.aims) {
        SCOPED_TRACE(aim.name.toStdString());
        const auto [lo, hi] = std::minmax_element(aim.figures.perClass.begin(), aim.figures.perClass.end());
        EXPECT_LE(*hi - *lo, 1.0);
        EXPECT_TRUE(aim.atBest);
    }
    EXPECT_NEAR(report.evaluation, 4.0, 1e-9);
    // The book itself still scores the floor: the search is the same as before.
    EXPECT_LT(inst->EVBook()->Evaluation(), 4.0 - 1e-3);

    // What the report gives back is fixed: an exchange changes both evaluations alike.
    const double given = report.evaluation - inst->EVBook()->Evaluation();
    // The first exchange that moves the book's evaluation (some only swap which class has one more).
    const double before = inst->EVBook()->Evaluation();
    TStudent *first = inst->Students()->at(0);
    for (const auto &other : *inst->Students()) {
        if (other->SettledBan() == first->SettledBan())
            continue;
        first->ExchangeWithAnother(other.get());
        if (std::abs(inst->EVBook()->Evaluation() - before) > 1e-6)
            break;
        first->ExchangeWithAnother(other.get());
    }
    ASSERT_GT(std::abs(inst->EVBook()->Evaluation() - before), 1e-6);
    const DivisionReport after = results::buildDivisionReport(*inst);
    EXPECT_LT(after.evaluation, report.evaluation);
    EXPECT_NEAR(after.evaluation - inst->EVBook()->Evaluation(), given, 1e-9);
}

TEST(DivisionReport, MetAimsHaveNoReasonsAndTheCountsAddUp)
{
    // A group no larger than the classes, spread apart: met, without a reason.
    auto inst = groupTask(2);
    test::divide(*inst);
    const DivisionReport report = results::buildDivisionReport(*inst);
    const AimRow *group = aimNamed(report, QStringLiteral("互斥组 张伟/张维"));
    ASSERT_NE(group, nullptr) << names(report).toStdString();
    EXPECT_TRUE(group->met);
    EXPECT_TRUE(group->reasons.empty());
    // The report has to carry one aim for each item of the book, so none is dropped or added on
    // the way.
    EXPECT_EQ(report.aimCount(), inst->EVBook()->Count());
    EXPECT_EQ(results::aimsMetText(report),
              QStringLiteral("%1 项目标中 %2 项达到").arg(report.aimCount()).arg(report.metCount()));
    EXPECT_TRUE(results::evaluationText(report).startsWith(QStringLiteral("评价 ")));
}

TEST(DivisionReport, ClassMeanFiguresTolerancesAndTheUndividedTask)
{
    auto inst = test::makeResultTask(test::kBoysAndGirls);
    // These two checks must come before the division, as they describe a task that has not been
    // run yet.
    EXPECT_FALSE(results::buildDivisionReport(*inst).executed);
    EXPECT_TRUE(results::buildDivisionReport(*inst).aims.empty());
    test::divide(*inst);
    const DivisionReport report = results::buildDivisionReport(*inst);
    const AimRow *chinese = aimNamed(report, QStringLiteral("语文 班均分"));
    ASSERT_NE(chinese, nullptr) << names(report).toStdString();
    // Class 1: 甲 丙 戊 (90, 70, 88), class 2: 乙 丁 己 (85.5, 60, 77).
    ASSERT_EQ(chinese->figures.perClass.size(), 2u);
    EXPECT_NEAR(chinese->figures.perClass[0], 82.6667, 1e-3);
    EXPECT_NEAR(chinese->figures.perClass[1], 74.1667, 1e-3);
    EXPECT_NEAR(chinese->figures.spread, 8.5, 1e-3);
    // With two classes the mean lies midway, so each is 8.5 / 2 = 4.25 away and the population SD
    // is 4.25. Dividing by n - 1 would give about 6.01 instead.
    EXPECT_NEAR(chinese->figures.sd, 4.25, 1e-3);
    EXPECT_NEAR(chinese->keyValue, 4.25, 1e-5);
    EXPECT_EQ(chinese->figures.worstClass, 1);
    // The set 0.2 in 语文's own scale: its marks' SD (10.7099) over the entered subjects'
    // mean SD (语文 10.7099, 数学 12.3450).
    EXPECT_NEAR(chinese->tolerance, 0.2 * 10.709873 / ((10.709873 + 12.345039) / 2), 1e-6);
    EXPECT_DOUBLE_EQ(chinese->weight, 1.0);
    // The key of 4.25 is far above the tolerance of about 0.186, which is 0.2 × 10.71 / 11.53.
    EXPECT_FALSE(chinese->met);
    EXPECT_EQ(results::aimKindCode(chinese->kind), QStringLiteral("class_mean"));
    // All the boys are forced together: the preset is the reason.
    const AimRow *boys = aimNamed(report, QStringLiteral("性别 男"));
    ASSERT_NE(boys, nullptr);
    EXPECT_EQ(boys->figures.perClass, (std::vector<double>{3, 0}));
    ASSERT_FALSE(boys->reasons.empty());
    EXPECT_EQ(boys->reasons.front().kind, AimReason::Kind::PresetOverload);
}

TEST(SerpentineDeal, DealsByTotalInAnSAndComparesTheSpread)
{
    test::TaskBuilder b;
    b.tracks(3).subject(QStringLiteral("语文"));
    // Totals in task order: 50 90 70 100 60 80 and one without a mark.
    for (const char *mark : {"50", "90", "70", "100", "60", "80", ""})
        b.student(QStringLiteral("生"), {QString::fromLatin1(mark)});
    auto inst = b.build();
    // By total: 100(3) 90(1) 80(5) | 70(2) 60(4) 50(0) | no mark(6) → classes 0 1 2 | 2 1 0 | 0.
    EXPECT_EQ(results::serpentineClasses(*inst), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // Both vectors are in task order: entry i is the zero-based class of student i, not the i-th
    // student dealt. The last student, without a mark, joins class 0 here and does not count in
    // its mean, so (50 + 90) / 2 stays 70.
    test::settleAll(*inst, {0, 0, 1, 1, 2, 2, 0});
    const auto comparison = results::compareWithSerpentine(*inst);
    // One subject gives one comparison; the indexed reads below rely on it.
    ASSERT_EQ(comparison.size(), 1u);
    // Dealt: class 1 {100, 50}=75, class 2 {90, 60}=75, class 3 {80, 70}=75.
    EXPECT_NEAR(comparison[0].serpentineSpread, 0.0, 1e-9);
    // Settled: {50, 90}=70, {70, 100}=85, {60, 80}=70.
    EXPECT_NEAR(comparison[0].spread, 15.0, 1e-9);
    EXPECT_EQ(results::comparisonText(comparison[0]), QStringLiteral("语文班均分最大相差 15.00，S形分班 0.00"));
}

// The copy of an item's figures must foresee an exchange exactly as the book then scores it.
TEST(AimFigureModel, ForeseesTheBooksKeyAfterAnExchange)
{
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        auto inst = test::variedTask(11, 60, 4, style);
        test::divide(*inst);
        TEVBook &book = *inst->EVBook();
        // The exchanges add up on the same task, so a later pair starts from the division the
        // earlier ones left behind.
        for (auto [ia, ib] : {std::pair{0, 1}, std::pair{5, 17}, std::pair{23, 42}}) {
            TStudent *a = inst->Students()->at(ia);
            TStudent *b = inst->Students()->at(ib);
            // Two students of the same class have nothing to exchange between classes, so the pair
            // is skipped.
            if (a->SettledBan() == b->SettledBan())
                continue;
            // Models and predictions must be complete before the exchange, because afterwards the
            // book holds the new figures and there would be nothing left to foresee.
            std::vector<results::AimFigureModel> models;
            std::vector<double> foreseen;
            for (const auto &item : book.Items()) {
                models.emplace_back(*item);
                // The key worked out by the model must agree with the key it carries before any
                // exchange; otherwise the prediction would start from a wrong base.
                EXPECT_NEAR(models.back().modelKey(), models.back().key(), 1e-5);
                // The class indexes are read while both students are still in their old classes;
                // after the exchange they would be swapped.
                foreseen.push_back(models.back().keyAfterExchange(*a, a->SettledBan()->Index(), *b, b->SettledBan()->Index()));
            }
            a->ExchangeWithAnother(b);
            // Predictions and items are matched by position, so the book must keep its item order
            // across the exchange.
            for (std::size_t i = 0; i < book.Items().size(); ++i)
                EXPECT_NEAR(foreseen[i], book.Items()[i]->GetKeyValue(), 1e-5) << "item " << i;
        }
    }
}
