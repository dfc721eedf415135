// Rules of the exchange search that a worse division alone would not show: presets and met
// wishes stay put, a cancel keeps the best division met, the counts the placement left
// uneven are evened first, near partners and the closed form stay within a stratum, and a
// seeded run repeats exactly.

#include "engine/DivisionRunReport.h"
#include "engine/ExchangeSearch.h"
#include "engine/KeepApart.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::classesOf;
using fb::test::run;
using fb::test::settleAll;
using fb::test::variedTask;

namespace {

TStudentList freeList(const TInst &inst)
{
    TStudentList free;
    for (const auto &s : *inst.Students()) {
        if (s->BWK() != bwkForced)
            free.Add(s.get());
    }
    return free;
}

// The search alone, on the division the task holds, with a perturbation budget too small
// for a single try: only the steps around the perturbation phase and the sweeps run.
void searchWithoutPerturbation(TInst &inst)
{
    const KeepApart keepApart(inst);
    const TStudentList free = freeList(inst);
    ExchangeSearch search(inst, free, keepApart);
    SearchRandom random(7);
    CancelToken never;
    DivisionRunReport report;
    ASSERT_TRUE(search.run(2, 0.1, random, NullProgress::instance(), QStringLiteral("t"), never, report));
}

// Most minus fewest students with each value of the first division subject, over the classes.
int worstSpread(const TInst &inst)
{
    const TDSubject &subject = *inst.DSubjects()->at(0);
    int worst = 0;
    for (const auto &value : *subject.DivisionItems()) {
        std::vector<int> counts(std::size_t(inst.TrackCount()), 0);
        for (const auto &s : *inst.Students()) {
            if (s->DSubjects()[0].DivisionedItem == value.get())
                ++counts[std::size_t(s->SettledBan()->Index())];
        }
        const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
        worst = std::max(worst, *most - *least);
    }
    return worst;
}

bool sameBalancedValues(const TInst &inst, const TStudent &a, const TStudent &b)
{
    for (int d = 0; d < inst.DSubjects()->Count(); ++d) {
        const TDivisionItem *x = a.DSubjects()[std::size_t(d)].DivisionedItem;
        const TDivisionItem *y = b.DSubjects()[std::size_t(d)].DivisionedItem;
        const bool bx = x && x->NeedEV() && x->EVIfAny();
        const bool by = y && y->NeedEV() && y->EVIfAny();
        if (bx != by || (bx && x != y))
            return false;
    }
    return true;
}

// Cancels at the first progress step of the `stage`-th stage, and notes the book's
// evaluation when that stage begins.
class CancelInStage : public ProgressSink {
public:
    CancelInStage(TInst &inst, CancelToken &token, int stage) : m_inst(inst), m_token(token), m_stage(stage) {}
    void begin(const QString &, int) override
    {
        if (++m_begins == m_stage)
            atBegin = m_inst.EVBook()->Evaluation();
    }
    void advance(int completed) override
    {
        if (m_begins == m_stage && completed > 0)
            m_token.cancel();
    }
    void finish() override {}
    double atBegin = 0.0;

private:
    TInst &m_inst;
    CancelToken &m_token;
    int m_stage;
    int m_begins = 0;
};

// Keep-together pairs of students in no keep-apart group, from the end of the list.
void addTwins(TInst &inst, int pairs)
{
    std::set<const TStudent *> apart;
    for (const auto &san : *inst.Sans()) {
        for (const TStudent *s : san->Members())
            apart.insert(s);
    }
    TJuInfo pair;
    for (int i = inst.Students()->Count() - 1; i >= 0 && pairs > 0; --i) {
        const TStudent *s = inst.Students()->at(i);
        if (apart.count(s))
            continue;
        pair.Add(inst.Students()->at(i));
        if (pair.Count() == 2) {
            inst.Jus()->Add(pair);
            pair = TJuInfo();
            --pairs;
        }
    }
}

} // namespace

TEST(SearchGuards, APresetStudentIsNeverABlocksPartner)
{
    // Two presets marked 10 in class 2, a keep-together pair marked 90 placed in class 1 and
    // four students marked 50. The pair's best single partner is a preset (it evens the
    // means at once); the block must take the 50s instead.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TaskBuilder b;
        b.tracks(2).subject("语文");
        b.student("预甲", {"10"}, {}, "限定", "2").student("预乙", {"10"}, {}, "限定", "2");
        b.student("双甲", {"90"}).student("双乙", {"90"});
        for (int i = 0; i < 4; ++i)
            b.student(QStringLiteral("s%1").arg(i), {"50"});
        auto inst = b.build();
        TJuInfo twins;
        twins.Add(inst->Students()->at(2));
        twins.Add(inst->Students()->at(3));
        inst->Jus()->Add(twins);
        run(*inst, 0, seed);
        const std::vector<int> classes = classesOf(*inst);
        EXPECT_EQ(classes[0], 1);
        EXPECT_EQ(classes[1], 1);
        EXPECT_EQ(classes[2], classes[3]);
    }
}

TEST(SearchGuards, TheEveningStepLeavesAMetWishInItsClass)
{
    // Class 1 holds three preset boys and a wish boy who wished it; class 2 four girls. The
    // only free boy of class 1 is the wish student: the boys stay uneven rather than send him
    // away, from where no exchange could bring him back without spreading the boys again.
    TaskBuilder b;
    b.tracks(2).subject("语文").division("性别");
    for (int i = 0; i < 3; ++i)
        b.student(QStringLiteral("预%1").arg(i), {QString::number(60 + i)}, {"男"}, "限定", "1");
    b.student("愿", {"70"}, {"男"}, "优先", "1");
    for (int i = 0; i < 4; ++i)
        b.student(QStringLiteral("女%1").arg(i), {QString::number(62 + i)}, {"女"});
    auto inst = b.build();
    settleAll(*inst, {0, 0, 0, 0, 1, 1, 1, 1});
    searchWithoutPerturbation(*inst);
    EXPECT_EQ(inst->Students()->at(3)->SettledBan()->Index(), 0);
}

TEST(SearchGuards, CountsThePlacementLeftUnevenAreEvenedFirst)
{
    // Every boy in class 1, every girl in class 2: no sweep exchanges students of different
    // categories, so only the evening step before the search can even them.
    struct Case {
        const char *name;
        int classes;
        int boys;
        std::vector<int> classOf;  // boys first, then girls
    };
    const Case cases[] = {
        {"two classes", 2, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"three classes", 3, 5, {0, 0, 0, 1, 1, 2, 2, 2, 2}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TaskBuilder b;
        b.tracks(k.classes).subject("语文").division("性别");
        for (int i = 0; i < int(k.classOf.size()); ++i)
            b.student(QStringLiteral("s%1").arg(i), {QString::number(60 + i)}, {i < k.boys ? "男" : "女"});
        auto inst = b.build();
        settleAll(*inst, k.classOf);
        ASSERT_GT(worstSpread(*inst), 1);
        searchWithoutPerturbation(*inst);
        EXPECT_LE(worstSpread(*inst), 1);
    }
}

TEST(SearchGuards, ACancelDuringThePerturbationPhaseKeepsTheBestDivisionMet)
{
    // The search starts again from a finished division: the phase's first, hot steps take
    // worse exchanges freely, so when the cancel comes the division is worse than the one the
    // phase began from, which is the best met.
    for (std::uint32_t seed : {3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto inst = variedTask(seed, 300, 6, pvs计数);
        run(*inst, 0, seed);
        const KeepApart keepApart(*inst);
        const TStudentList free = freeList(*inst);
        ExchangeSearch search(*inst, free, keepApart);
        CancelToken token;
        CancelInStage sink(*inst, token, 1);
        SearchRandom random(seed);
        DivisionRunReport report;
        ASSERT_FALSE(search.run(-1, 200000.0, random, sink, QStringLiteral("t"), token, report));
        ASSERT_GT(report.exchanges, 0);
        inst->EVBook()->SetFullRecompute(true);
        inst->EVBook()->CalcEvaluation();
        EXPECT_GE(inst->EVBook()->Evaluation(), sink.atBegin - 1e-9);
    }
}

TEST(SearchGuards, NearPartnersAndTheClosedFormStayWithinAStratum)
{
    // Two balanced division subjects make four strata of uneven sizes; marks spread so that
    // another stratum's students are often nearer in marks than the student's own.
    auto inst = variedTask(4, 240, 6, pvs计数);
    settleAll(*inst, [&] {
        std::vector<int> classOf;
        for (int i = 0; i < inst->Students()->Count(); ++i)
            classOf.push_back(i % 6);
        return classOf;
    }());
    const KeepApart keepApart(*inst);
    const TStudentList free = freeList(*inst);
    ExchangeSearch search(*inst, free, keepApart);
    ASSERT_GT(search.nearPairs(), 0);
    int partners = 0, crossing = 0, fits = 0;
    for (int i = 0; i < free.Count(); ++i) {
        for (const int j : search.nearPartners(i)) {
            ++partners;
            EXPECT_TRUE(sameBalancedValues(*inst, *free.at(i), *free.at(j))) << i << " and " << j;
        }
        for (int j = 0; j < free.Count(); j += 5) {
            const bool same = sameBalancedValues(*inst, *free.at(i), *free.at(j));
            crossing += same ? 0 : 1;
            fits += search.closedFormFits(i, j) ? 1 : 0;
            EXPECT_EQ(search.closedFormFits(i, j), same) << i << " and " << j;
        }
    }
    EXPECT_GT(partners, free.Count() * 8);
    EXPECT_GT(crossing, 0);
    EXPECT_GT(fits, 0);
}

TEST(SearchGuards, ASeededRunRepeatsExactly)
{
    // Wishes, keep-apart and keep-together groups, segments: every random choice of the run
    // and of the search comes from the seed.
    struct Case {
        int students;
        int classes;
        int trips;
    };
    const Case cases[] = {{120, 4, 0}, {400, 8, 0}, {400, 8, 2}};
    for (const Case &k : cases) {
        for (std::uint32_t seed : {6u, 9u}) {
            SCOPED_TRACE(testing::Message() << k.students << "x" << k.classes << " trips " << k.trips << " seed " << seed);
            const auto divide = [&] {
                auto inst = variedTask(seed, k.students, k.classes, pvs计数);
                addTwins(*inst, 5);
                const DivisionRunReport report = run(*inst, k.trips, seed);
                return std::make_tuple(classesOf(*inst), report.evaluation, report.exchanges, report.triedPairs);
            };
            const auto first = divide();
            const auto second = divide();
            EXPECT_EQ(std::get<0>(first), std::get<0>(second));
            EXPECT_EQ(std::get<1>(first), std::get<1>(second));
            EXPECT_EQ(std::get<2>(first), std::get<2>(second));
            EXPECT_EQ(std::get<3>(first), std::get<3>(second));
            EXPECT_GT(std::get<2>(first), 0);
        }
    }
}
