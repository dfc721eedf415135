// The search's quick estimate of an exchange against the evaluation book, and what the
// steered sweeps it ranks partners for bring to large classes.
#include "engine/ExchangeScreen.h"
#include "engine/ExchangeSearch.h"
#include "engine/PairedSweep.h"
#include "engine/KeepApart.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/IntakeGenerator.h"
#include "support/Quality.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using namespace fb;

namespace {

std::unique_ptr<TInst> intake(int students, int classes, int otck, int blankMarksPerMille = 0)
{
    test::IntakeShape shape;
    shape.students = students;
    shape.classes = classes;
    shape.blankMarksPerMille = blankMarksPerMille;
    EngineSettings settings;
    settings.OTCK = otck;
    return test::generateIntake(shape, settings);
}

// A run with the task's own settings, as a teacher's default run.
void divide(TInst &inst)
{
    test::run(inst, inst.Settings().轮回上限());
}

// The students a search may exchange: all but those forced into a class.
std::vector<TStudent *> freeStudents(const TInst &inst)
{
    std::vector<TStudent *> free;
    for (const auto &s : *inst.Students()) {
        if (s->BWK() != bwkForced)
            free.push_back(s.get());
    }
    return free;
}

bool sameValues(const TInst &inst, const TStudent &a, const TStudent &b)
{
    for (int d = 0; d < inst.DSubjects()->Count(); ++d) {
        if (a.DSubjects()[std::size_t(d)].DivisionedItem != b.DSubjects()[std::size_t(d)].DivisionedItem)
            return false;
    }
    return true;
}

// Spearman's rank correlation.
double rankCorrelation(const std::vector<double> &x, const std::vector<double> &y)
{
    const auto ranks = [](const std::vector<double> &v) {
        std::vector<int> order(v.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return v[std::size_t(a)] < v[std::size_t(b)]; });
        std::vector<double> r(v.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            r[std::size_t(order[k])] = double(k);
        return r;
    };
    const std::vector<double> rx = ranks(x), ry = ranks(y);
    const double n = double(x.size());
    double d2 = 0.0;
    for (std::size_t k = 0; k < rx.size(); ++k)
        d2 += (rx[k] - ry[k]) * (rx[k] - ry[k]);
    return 1.0 - 6.0 * d2 / (n * (n * n - 1.0));
}

// Two presets in class 1, then a wish student for class 1 (the third student) with a mark of
// 99, then 30 students marked 55 to 84; boys and girls alternate.
std::unique_ptr<TInst> presetsAndAWish(const EngineSettings &settings, int classes, const QString &presetMark1,
                                       const QString &presetMark2)
{
    test::TaskBuilder b(settings);
    b.tracks(classes).subject("语文").division("性别");
    b.student(QStringLiteral("预设甲"), {presetMark1}, {QStringLiteral("男")}, QStringLiteral("限定"), QStringLiteral("1"));
    b.student(QStringLiteral("预设乙"), {presetMark2}, {QStringLiteral("女")}, QStringLiteral("限定"), QStringLiteral("1"));
    b.student(QStringLiteral("愿"), {QStringLiteral("99")}, {QStringLiteral("男")}, QStringLiteral("优先"), QStringLiteral("1"));
    for (int i = 0; i < 30; ++i)
        b.student(QStringLiteral("s%1").arg(i), {QString::number(55 + i)}, {i % 2 ? QStringLiteral("女") : QStringLiteral("男")});
    return b.build();
}

} // namespace

TEST(ExchangeScreen, EstimatesFollowTheBookForExchangesOfLikeStudents)
{
    // The closed-form change equals the book's; around a division the book's change is also
    // −1.5 ÷ classes × the estimate, to first order. Exchanges of students of the same categories, wish students left out,
    // as the steered sweeps try them: after the first placement alone (far from even) and after
    // a whole run (near a local optimum, where the second-order term decides). With some
    // marks blank, some pairs are counted by different items, which changes class counts.
    struct Case {
        const char *name;
        int otck;
        int blankMarksPerMille;
    };
    const Case cases[] = {
        {"first placement", 0, 0},
        {"whole run", 2000000, 0},
        {"whole run, some marks blank", 2000000, 60},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto inst = intake(600, 12, k.otck, k.blankMarksPerMille);
        divide(*inst);
        TEVBook &book = *inst->EVBook();
        const std::vector<TStudent *> free = freeStudents(*inst);
        ExchangeScreen screen(*inst, free);
        ASSERT_FALSE(screen.empty());
        screen.recount();
        const KeepApart keepApart(*inst);

        std::mt19937 pick(7);
        std::uniform_int_distribution<std::size_t> any(0, free.size() - 1);
        // A random pair of like students in different classes.
        const auto likePair = [&]() {
            for (;;) {
                const std::size_t i = any(pick), j = any(pick);
                const TStudent &a = *free[i];
                const TStudent &b = *free[j];
                if (a.SettledBan() != b.SettledBan() && screen.steerable(int(i)) && screen.steerable(int(j))
                    && sameValues(*inst, a, b))
                    return std::pair<int, int>(int(i), int(j));
            }
        };
        book.CalcEvaluation();
        // The book's change when a (in class c) and b (in d) change places, taken back after.
        const auto bookChange = [&](TStudent &a, int c, TStudent &b, int d) {
            const double before = book.Evaluation();
            book.DoOnExchangeStudents(a, c, b, d);
            book.CalcEvaluation();
            const double change = book.Evaluation() - before;
            book.DoOnExchangeStudents(a, d, b, c);
            book.CalcEvaluation();
            EXPECT_EQ(book.Evaluation(), before);
            return change;
        };

        std::vector<double> predicted, real;
        int signsAgree = 0, clear = 0;
        while (predicted.size() < 400) {
            const auto [i, j] = likePair();
            TStudent &a = *free[std::size_t(i)];
            TStudent &b = *free[std::size_t(j)];
            const int c = a.SettledBan()->Index(), d = b.SettledBan()->Index();
            const double change = bookChange(a, c, b, d);
            // Keep-apart counts aside (the search never brings members together), the
            // closed form is the book's change but for the book's rounding of class means to
            // 2⁻²⁰ of a mark, which the cube magnifies where an item is far off.
            if (keepApart.allowsExchange(a, b)) {
                EXPECT_NEAR(screen.change(i, c, j, d), change, 1e-3 * (1.0 + std::abs(change)));
            }
            const double estimate = -1.5 / inst->TrackCount() * screen.estimate(i, c, j, d);
            predicted.push_back(estimate);
            real.push_back(change);
            if (std::abs(change) > 0.02) {
                ++clear;
                signsAgree += (estimate > 0.0) == (change > 0.0) ? 1 : 0;
            }
        }
        EXPECT_GT(rankCorrelation(predicted, real), 0.9);
        ASSERT_GT(clear, 40);
        EXPECT_GE(signsAgree, clear * 95 / 100) << signsAgree << " of " << clear;

        // The closed form sees a wish student's wish as well: taking one out of its preset
        // class, or bringing one in.
        int wishMoves = 0;
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (screen.steerable(int(i)))
                continue;
            for (std::size_t j = 0; j < free.size(); j += 7) {
                TStudent &a = *free[i];
                TStudent &b = *free[j];
                if (a.SettledBan() == b.SettledBan() || !sameValues(*inst, a, b) || !keepApart.allowsExchange(a, b))
                    continue;
                const int c = a.SettledBan()->Index(), d = b.SettledBan()->Index();
                const double change = bookChange(a, c, b, d);
                EXPECT_NEAR(screen.change(int(i), c, int(j), d), change, 1e-3 * (1.0 + std::abs(change)));
                wishMoves += c == a.WantBanSN1() - 1 || d == a.WantBanSN1() - 1 ? 1 : 0;
            }
        }
        EXPECT_GT(wishMoves, 20);
    }
}

TEST(ExchangeScreen, FollowsTheClassesThroughTheExchangesItIsToldOf)
{
    // Told of exchanges one by one and reweighed, the screen estimates and weighs as one
    // recounted afresh from the classes; some marks are blank, so some exchanges move class
    // counts.
    auto inst = intake(300, 6, 0, 60);
    divide(*inst);
    const std::vector<TStudent *> free = freeStudents(*inst);
    ExchangeScreen told(*inst, free);
    told.recount();
    std::mt19937 pick(3);
    std::uniform_int_distribution<std::size_t> any(0, free.size() - 1);
    for (int k = 0; k < 80;) {
        const std::size_t i = any(pick), j = any(pick);
        TStudent &a = *free[i];
        TStudent &b = *free[j];
        if (a.SettledBan() == b.SettledBan())
            continue;
        const int c = a.SettledBan()->Index(), d = b.SettledBan()->Index();
        a.ExchangeWithAnother(&b);
        told.exchanged(int(i), c, int(j), d);
        ++k;
    }
    ExchangeScreen fresh(*inst, free);
    fresh.recount();
    std::vector<std::pair<int, int>> pairs;
    while (pairs.size() < 300) {
        const int i = int(any(pick)), j = int(any(pick));
        if (free[std::size_t(i)]->SettledBan() != free[std::size_t(j)]->SettledBan())
            pairs.emplace_back(i, j);
    }
    const auto classOf = [&](int i) { return free[std::size_t(i)]->SettledBan()->Index(); };
    // The closed-form change needs no reweighing: only the estimate's weights wait for it.
    for (const auto &[i, j] : pairs) {
        const double change = fresh.change(i, classOf(i), j, classOf(j));
        EXPECT_NEAR(told.change(i, classOf(i), j, classOf(j)), change, 1e-9 * (1.0 + std::abs(change)));
    }
    told.reweigh();
    for (const auto &[i, j] : pairs) {
        const double expected = fresh.estimate(i, classOf(i), j, classOf(j));
        EXPECT_NEAR(told.estimate(i, classOf(i), j, classOf(j)), expected, 1e-9 * (1.0 + std::abs(expected)));
    }
}

TEST(ExchangeScreen, WeighsTwoExchangesBetweenTheSameClassesTogether)
{
    // Two exchanges of like students between classes c and d, after a whole run: the closed
    // form of the summed differences is the book's change for both (some exchanges cross a
    // segment's edge), and the slopes give the screen's estimate of each.
    // 610 students: classes of 50 and 51, whose steps differ.
    auto inst = intake(610, 12, 2000000);
    divide(*inst);
    TEVBook &book = *inst->EVBook();
    const std::vector<TStudent *> free = freeStudents(*inst);
    ExchangeScreen screen(*inst, free);
    screen.recount();
    const auto items = std::size_t(screen.items());
    std::vector<double> g(items), h(items), v(items);
    const auto slopesEstimate = [&](const double *d) {
        double e = 0.0;
        for (std::size_t f = 0; f < items; ++f)
            e += d[f] * (g[f] + d[f] * h[f]);
        return e;
    };

    std::mt19937 pick(11);
    std::uniform_int_distribution<std::size_t> any(0, free.size() - 1);
    const auto member = [&](std::size_t i) {
        for (const auto &group : *inst->Sans()) {
            if (group->Members().Contains(free[i]))
                return true;
        }
        return false;
    };
    // A student of class `ban` like `of` (same categories, counted by the same items), not
    // a wish student nor a keep-apart member, other than `other`.
    const auto likeIn = [&](int ban, std::size_t of, std::size_t other) {
        for (int t = 0; t < 2000; ++t) {
            const std::size_t j = any(pick);
            if (j != other && free[j]->SettledBan()->Index() == ban && screen.steerable(int(j)) && !member(j)
                && sameValues(*inst, *free[of], *free[j]) && screen.alike(int(of), int(j)))
                return int(j);
        }
        return -1;
    };
    for (int pairs = 0; pairs < 300;) {
        const std::size_t i1 = any(pick), i2 = any(pick);
        if (i1 == i2 || free[i1]->SettledBan() != free[i2]->SettledBan() || !screen.steerable(int(i1))
            || !screen.steerable(int(i2)) || member(i1) || member(i2))
            continue;
        const int c = free[i1]->SettledBan()->Index();
        const int d = int(any(pick) % std::size_t(inst->TrackCount()));
        if (d == c)
            continue;
        const int j1 = likeIn(d, i1, std::size_t(-1));
        const int j2 = j1 < 0 ? -1 : likeIn(d, i2, std::size_t(j1));
        if (j2 < 0)
            continue;
        TStudent &a1 = *free[i1];
        TStudent &b1 = *free[std::size_t(j1)];
        TStudent &a2 = *free[i2];
        TStudent &b2 = *free[std::size_t(j2)];
        screen.slopes(c, d, g.data(), h.data());
        // The slopes give the screen's own estimate of each exchange alone.
        for (const auto &[i, j] : {std::pair<int, int>(int(i1), j1), std::pair<int, int>(int(i2), j2)}) {
            for (std::size_t f = 0; f < items; ++f)
                v[f] = screen.values(j)[f] - screen.values(i)[f];
            const double alone = screen.estimate(i, c, j, d);
            ASSERT_NEAR(slopesEstimate(v.data()), alone, 1e-9 * (1.0 + std::abs(alone)));
        }
        for (std::size_t f = 0; f < items; ++f)
            v[f] = screen.values(j1)[f] - screen.values(int(i1))[f] + screen.values(j2)[f] - screen.values(int(i2))[f];

        book.CalcEvaluation();
        const double before = book.Evaluation();
        book.DoOnExchangeStudents(a1, c, b1, d);
        book.DoOnExchangeStudents(a2, c, b2, d);
        book.CalcEvaluation();
        const double change = book.Evaluation() - before;
        book.DoOnExchangeStudents(a2, d, b2, c);
        book.DoOnExchangeStudents(a1, d, b1, c);
        book.CalcEvaluation();
        ASSERT_EQ(book.Evaluation(), before);
        EXPECT_NEAR(screen.changeAlong(c, d, v.data()), change, 1e-3 * (1.0 + std::abs(change)));
        ++pairs;
    }
}

TEST(ExchangeListing, BestPairIsTheLowestEstimateOfTheSummedDifferences)
{
    // Against every allowed pair weighed plainly: the estimate of the summed differences,
    // Σ V·g + V²·h, its first among the `firsts` best alone, no student in both exchanges,
    // below 0 or none. Students 0–15 of one class and 16–31 of the other, so that many
    // exchanges share one; some curvatures are 0.
    struct Case {
        const char *name;
        std::size_t items;
        int count, firsts;
        bool flat;  // no slopes: every estimate is a sum of squares, no pair is below 0
    };
    const Case cases[] = {
        {"one item, all firsts", 1, 40, 40, false},
        {"13 items, 4 firsts", 13, 60, 4, false},
        {"5 items, one first", 5, 30, 1, false},
        {"7 items, 200 exchanges", 7, 200, 32, false},
        {"two exchanges", 4, 2, 32, false},
        {"flat", 6, 50, 50, true},
    };
    std::mt19937 random(5);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> student(0, 15);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<double> values(32 * k.items), g(k.items), h(k.items);
            for (double &x : values)
                x = normal(random);
            for (std::size_t f = 0; f < k.items; ++f) {
                g[f] = k.flat ? 0.0 : normal(random);
                h[f] = trial % 3 == 0 && f == 0 ? 0.0 : std::abs(normal(random));
            }
            ExchangeListing listing;
            listing.items = k.items;
            std::vector<bool> listed(256, false);
            while (listing.count() < k.count) {
                const int i = student(random), j = 16 + student(random);
                if (listed[std::size_t(i * 16 + j - 16)])
                    continue;
                listed[std::size_t(i * 16 + j - 16)] = true;
                listing.add(i, j, &values[std::size_t(i) * k.items], &values[std::size_t(j) * k.items], g.data(), h.data());
            }
            const auto plain = [&](int p, int q) {
                double e = 0.0;
                for (std::size_t f = 0; f < k.items; ++f) {
                    const double v = listing.differences[std::size_t(p) * k.items + f] + listing.differences[std::size_t(q) * k.items + f];
                    e += v * (g[f] + v * h[f]);
                }
                return e;
            };
            std::vector<int> byEstimate(static_cast<std::size_t>(k.count));
            std::iota(byEstimate.begin(), byEstimate.end(), 0);
            std::sort(byEstimate.begin(), byEstimate.end(), [&](int x, int y) { return listing.estimates[std::size_t(x)] < listing.estimates[std::size_t(y)]; });
            double lowest = 0.0;
            for (int r = 0; r < std::min(k.firsts, k.count); ++r) {
                const int p = byEstimate[std::size_t(r)];
                for (int q = 0; q < k.count; ++q) {
                    if (listing.exchanges[std::size_t(p)].first != listing.exchanges[std::size_t(q)].first
                        && listing.exchanges[std::size_t(p)].second != listing.exchanges[std::size_t(q)].second)
                        lowest = std::min(lowest, plain(p, q));
                }
            }
            const PairChoice choice = bestPair(listing, h.data(), k.firsts);
            if (lowest >= 0.0) {
                EXPECT_EQ(choice.first, -1);
                continue;
            }
            ASSERT_GE(choice.first, 0);
            const auto [a1, b1] = listing.exchanges[std::size_t(choice.first)];
            const auto [a2, b2] = listing.exchanges[std::size_t(choice.second)];
            EXPECT_TRUE(a1 != a2 && b1 != b2);
            const auto rank = std::find(byEstimate.begin(), byEstimate.end(), choice.first) - byEstimate.begin();
            EXPECT_LT(rank, k.firsts);
            EXPECT_NEAR(choice.estimate, plain(choice.first, choice.second), 1e-9 * (1.0 + std::abs(lowest)));
            EXPECT_NEAR(choice.estimate, lowest, 1e-9 * (1.0 + std::abs(lowest)));
        }
    }
}

TEST(DivisionRun, PairedSweepsGoOnWhereSingleExchangesStop)
{
    // Where single exchanges run out, paired sweeps still raise the evaluation, and they never
    // spread a segment, even where the book would let one go (segments tolerated by hundreds
    // of students). Large intakes skip them: their work grows with the square of the intake.
    // A short perturbation phase leaves the sweeps much to do.
    struct Case {
        const char *name;
        int students, classes;
        double countBase;  // students per class per 0.125 of tolerated SD of a segment's counts
        bool paired;
    };
    const Case cases[] = {
        {"600 in 12", 600, 12, 10.0, true},
        {"600 in 12, segments loose", 600, 12, 0.01, true},
        {"3000 in 30", 3000, 30, 10.0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        test::IntakeShape shape;
        shape.students = k.students;
        shape.classes = k.classes;
        EngineSettings settings;
        settings.CK_HMexpara_班积SD增一基数 = settings.CK_LMexpara_班积SD增一基数 = k.countBase;
        settings.OTCK = 2000;
        auto inst = test::generateIntake(shape, settings);
        const DivisionRunReport report = test::run(*inst, inst->Settings().轮回上限());
        if (k.paired)
            EXPECT_GT(report.pairedExchanges, 0);
        else
            EXPECT_EQ(report.pairedExchanges, 0);
        const test::Quality q = test::measure(*inst);
        EXPECT_LE(q.worstCategorySpread, 1);
        EXPECT_LE(q.worstSegmentSpread, 1);
        EXPECT_EQ(q.groupsBroken, 0);
    }
}

TEST(DivisionRun, SteeredSweepsEvenClassesOfAHundred)
{
    // 4000 students in 40 classes: the annealing's random near partners alone leave the worst
    // subject's class means and class SDs (in the subject's own scale) short of these ratios
    // to serpentine dealing's; the steered sweeps, ranking a wide window by the screen's
    // estimate, bring them past.
    const int otck = EngineSettings{}.OTCK;
    auto inst = intake(4000, 40, otck);
    divide(*inst);
    const test::Quality q = test::measure(*inst);
    auto serpentine = intake(4000, 40, otck);
    test::dealSerpentine(*serpentine, *serpentine->_总分MSubject());
    const test::Quality s = test::measure(*serpentine);
    EXPECT_GT(s.worstSubjectSdZ / q.worstSubjectSdZ, 24.0);
    EXPECT_GT(s.worstSubjectSdOfSdsZ / q.worstSubjectSdOfSdsZ, 29.0);
    EXPECT_LE(q.worstCategorySpread, 1);
    EXPECT_LE(q.worstSegmentSpread, 1);
    EXPECT_EQ(q.groupsBroken, 0);
}

TEST(DivisionRun, NamesTheCountsItCouldNotEven)
{
    // Four boarders preset to class 1 of 2: no exchange can even them out, and the run says
    // so by name; with the presets free, nothing is reported.
    for (const bool preset : {true, false}) {
        SCOPED_TRACE(preset);
        test::TaskBuilder b;
        b.tracks(2).subject("语文").division("住宿");
        for (int i = 0; i < 8; ++i) {
            const bool boarder = i < 4;
            b.student(QStringLiteral("s%1").arg(i), {QString::number(60 + 3 * i)},
                      {boarder ? QStringLiteral("住校") : QStringLiteral("走读")},
                      boarder && preset ? QStringLiteral("限定") : QString(), boarder && preset ? QStringLiteral("1") : QString());
        }
        auto inst = b.build();
        const Result<DivisionRunReport> r = test::tryRun(*inst, 0);
        ASSERT_TRUE(r) << r.message().toStdString();
        if (preset)
            EXPECT_TRUE(r->warnings.contains(QStringLiteral("“住宿=住校”未能均分：各班人数最多相差4人"))) << r->warnings.join('\n').toStdString();
        else
            EXPECT_TRUE(r->warnings.isEmpty()) << r->warnings.join('\n').toStdString();
    }
}

TEST(DivisionRun, AWishStudentPlacedElsewhereIsBroughtToItsClass)
{
    // Two presets make class 1 the fuller one while the wish student, first by restlessness,
    // is placed: it lands elsewhere. The search brings it to class 1 before anything else,
    // even with no perturbation phase to speak of and no sweep.
    EngineSettings settings;
    settings.OTCK = 20000;
    auto inst = presetsAndAWish(settings, 3, QStringLiteral("70"), QStringLiteral("72"));
    const Result<DivisionRunReport> r = test::tryRun(*inst, 1);
    ASSERT_TRUE(r) << r.message().toStdString();
    const TStudent &wish = *inst->Students()->at(2);
    ASSERT_EQ(wish.BWK(), bwkWish);
    EXPECT_EQ(wish.SettledBan()->Index(), 0);
    EXPECT_EQ(inst->EVBook()->WishMeet()->Settled失望人数(), 0);
}

TEST(DivisionRun, WishStudentsTheSearchTookOutOfTheirClassGoBack)
{
    // On this intake of 1000 in 20 these runs took a wish student out of its class (or never
    // had it there) and left it out: a wish student among the best in several segments has
    // few partners of its kind, and any single exchange bringing it back costs more at once
    // than the wish is worth.
    for (const std::uint32_t seed : {1u, 2u, 5u}) {
        SCOPED_TRACE(seed);
        auto inst = intake(1000, 20, EngineSettings{}.OTCK);
        test::run(*inst, inst->Settings().轮回上限(), seed);
        const test::Quality q = test::measure(*inst);
        ASSERT_GT(q.wishStudents, 0);
        EXPECT_EQ(q.wishesMet, q.wishStudents);
        EXPECT_LE(q.worstCategorySpread, 1);
        EXPECT_LE(q.worstSegmentSpread, 1);
    }
}

TEST(DivisionRun, AWishBroughtBackAtALossNoSweepMendsIsTakenBackAgain)
{
    // The wish is worth next to nothing here (its tolerance is loose), and the wish student,
    // the best but for the two presets of its class, would lift that class's mean further.
    // The placement puts it in the other class; brought home all the same after the
    // perturbation phase, with no sweep to mend anything, the run goes back to the division
    // the phase left.
    EngineSettings settings;
    settings.OTCK = 20;
    settings.CK_WishMeet_失望率 = 1000.0;
    auto inst = presetsAndAWish(settings, 2, QStringLiteral("100"), QStringLiteral("100"));
    const Result<DivisionRunReport> r = test::tryRun(*inst, 1);
    ASSERT_TRUE(r) << r.message().toStdString();
    const TStudent &wish = *inst->Students()->at(2);
    ASSERT_EQ(wish.BWK(), bwkWish);
    EXPECT_NE(wish.SettledBan()->Index(), 0);

    // Brought home by hand in any exchange of like students, the division scores lower.
    const double ended = r->evaluation;
    TStudent &home = *inst->Students()->at(2);
    int tried = 0;
    for (const auto &s : *inst->Students()) {
        if (s->BWK() != bwkUnmeaning || s->SettledBan()->Index() != 0 || !sameValues(*inst, *s, wish))
            continue;
        ++tried;
        home.ExchangeWithAnother(s.get());
        inst->EVBook()->CalcEvaluation();
        EXPECT_LT(inst->EVBook()->Evaluation(), ended) << s->Xingming().toStdString();
        home.ExchangeWithAnother(s.get());
    }
    EXPECT_GT(tried, 0);
}
