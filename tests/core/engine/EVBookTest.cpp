// The evaluation book as a whole: notifications, structure, and the incremental mode
// taking every decision exactly as the full recompute does.

#include "BookChecks.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::classesOf;
using fb::test::figuresOf;
using fb::test::settleAll;
using fb::test::variedTask;

namespace {

struct Step {
    int a;
    int b;  // −1: move `a` to class `toBan`
    int toBan;
};

std::vector<Step> randomSteps(std::uint32_t seed, int students, int tracks, int count)
{
    auto random = RandomSource::seeded(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        const int a = random.RandomBelow(students);
        if (random.RandomBelow(4) == 0)
            steps.push_back({a, -1, random.RandomBelow(tracks)});
        else
            steps.push_back({a, random.RandomBelow(students), 0});
    }
    return steps;
}

// Runs the steps, keeping an exchange or move only when the evaluation rises (as the
// optimiser does) unless `keepAll`; returns the evaluation after every step.
std::vector<double> play(TInst &inst, const std::vector<Step> &steps, bool keepAll = false)
{
    std::vector<double> trace;
    for (const Step &step : steps) {
        TStudent *a = inst.Students()->at(step.a);
        const double before = inst.EVBook()->Evaluation();
        if (step.b < 0) {
            TBan *from = a->SettledBan();
            a->MoveTo(inst.Bans()->at(step.toBan));
            if (!keepAll && !(inst.EVBook()->Evaluation() > before))
                a->MoveTo(from);
        } else {
            TStudent *b = inst.Students()->at(step.b);
            a->ExchangeWithAnother(b);
            if (!keepAll && !(inst.EVBook()->Evaluation() > before))
                a->ExchangeWithAnother(b);
        }
        trace.push_back(inst.EVBook()->Evaluation());
    }
    return trace;
}

// Settles `s` as the first placement weighs a student: in the first class of `trials`, tried
// in each of the others in turn on the book alone, then kept in `chosen`.
void settleByTrials(TInst &inst, TStudent &s, const std::vector<int> &trials, int chosen)
{
    TEVBook &book = *inst.EVBook();
    s.SettleTo(inst.Bans()->at(trials.front()), true);
    for (std::size_t c = 1; c < trials.size(); ++c) {
        book.DoOnTrialMove(s, trials[c - 1], trials[c]);
        book.CalcEvaluation();
    }
    if (chosen != trials.back())
        book.DoOnTrialMove(s, trials.back(), chosen);
    book.DoOnTrialSettled(s, trials.front(), chosen);
    book.CalcEvaluation();
    s.CommitMoveToldToBook(inst.Bans()->at(chosen));
}

} // namespace

TEST(EVBook, TalliedDefaultStudentsReadAsIfEveryItemWasTold)
{
    // The full recompute tells every item of every student; the incremental book counts the
    // students of default figures by a tally that the items take when read. Read after
    // several steps have gathered in the tally, every item's figures must be the same.
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(int(style));
        constexpr int kStudents = 80, kTracks = 4;
        auto fast = variedTask(21, kStudents, kTracks, style);
        auto full = variedTask(21, kStudents, kTracks, style);
        full->EVBook()->SetFullRecompute(true);
        auto random = RandomSource::seeded(9);
        int step = 0;
        const auto both = [&](const std::function<void(TInst &)> &f) {
            f(*fast);
            f(*full);
            ++step;
            ASSERT_EQ(fast->EVBook()->Evaluation(), full->EVBook()->Evaluation()) << "step " << step;
            if (step % 5 == 0) {
                ASSERT_EQ(figuresOf(*fast), figuresOf(*full)) << "step " << step;
            }
        };
        const auto settleSome = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const int mode = random.RandomBelow(3);
                const int first = random.RandomBelow(kTracks);
                std::vector<int> trials;
                for (int t = 0; t < 2 + random.RandomBelow(kTracks - 1); ++t)
                    trials.push_back((first + t) % kTracks);
                const int chosen = trials[std::size_t(random.RandomBelow(int(trials.size())))];
                both([&](TInst &inst) {
                    TStudent *s = inst.Students()->at(i);
                    if (mode == 2)
                        settleByTrials(inst, *s, trials, chosen);
                    else
                        s->SettleTo(inst.Bans()->at(first), mode == 1);
                });
            }
        };
        settleSome(0, kStudents);
        for (int k = 0; k < 200; ++k) {
            const int a = random.RandomBelow(kStudents);
            const int b = random.RandomBelow(kStudents);
            const bool move = random.RandomBelow(3) == 0;
            const int to = random.RandomBelow(kTracks);
            both([&](TInst &inst) {
                if (move)
                    inst.Students()->at(a)->MoveTo(inst.Bans()->at(to));
                else
                    inst.Students()->at(a)->ExchangeWithAnother(inst.Students()->at(b));
            });
        }
        // Unexecuted with a tally gathered since the last read, then placed again in part.
        both([](TInst &inst) { inst.TurnToUnexecuted(); });
        settleSome(0, kStudents / 2);
        EXPECT_EQ(figuresOf(*fast), figuresOf(*full));
    }
}

TEST(EVBook, IncrementalAndFullRecomputeDecideAlike)
{
    struct Case {
        const char *name;
        TPVStyle style;
        int students;
        int tracks;
    };
    const Case cases[] = {
        {"by count", pvs计数, 120, 5},
        {"by target value", pvs拟值, 90, 4},
        {"two classes", pvs计数, 40, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fast = variedTask(11, c.students, c.tracks, c.style);
        auto full = variedTask(11, c.students, c.tracks, c.style);
        full->EVBook()->SetFullRecompute(true);
        std::vector<int> start;
        for (int i = 0; i < c.students; ++i)
            start.push_back(i % c.tracks);
        settleAll(*fast, start);
        settleAll(*full, start);
        const auto steps = randomSteps(5, c.students, c.tracks, 3000);
        const std::vector<double> fastTrace = play(*fast, steps);
        const std::vector<double> fullTrace = play(*full, steps);
        ASSERT_EQ(fastTrace, fullTrace);  // bit for bit
        EXPECT_EQ(classesOf(*fast), classesOf(*full));
        EXPECT_GT(fastTrace.back(), fastTrace.front());  // the walk did improve

        // Refreshing every item changes nothing: no changed item was missed.
        fast->EVBook()->MarkAllDirty();
        fast->EVBook()->CalcEvaluation();
        EXPECT_EQ(fast->EVBook()->Evaluation(), fastTrace.back());

        // The figures are exact: placing the final division from scratch gives the very
        // same evaluation as the thousands of moves did.
        const std::vector<int> final = classesOf(*fast);
        fast->TurnToUnexecuted();
        settleAll(*fast, final);
        EXPECT_EQ(fast->EVBook()->Evaluation(), fastTrace.back());
    }
}

TEST(EVBook, ModelChangesReachTheIncrementalMode)
{
    // Each change of what students contribute, made on a divided task, followed by more
    // moves: the incremental book must see it exactly as the full one does.
    const std::vector<std::function<void(TInst &)>> changes = {
        [](TInst &inst) {
            TSanInfo info;
            for (int i : {4, 9, 33})
                info.Add(inst.Students()->at(i));
            inst.Sans()->at(0)->DoChange(info);
        },
        [](TInst &inst) {
            inst.MSubjects()->at(3)->MextremeSide(meH)->Mexparas()->at(0)->DoChange(
                TMexparaInfo{false, "seg", TMPInterval::ByOrder(1, true, 20, true)});
        },
        [](TInst &inst) { inst.Sans()->Exchange(0, 2); },
        [](TInst &inst) { inst.Sans()->Remove(inst.Sans()->at(1)); },
        [](TInst &inst) { inst.SetPVS(pvs拟值); },
    };
    auto fast = variedTask(3, 60, 3, pvs计数);
    auto full = variedTask(3, 60, 3, pvs计数);
    full->EVBook()->SetFullRecompute(true);
    std::vector<int> start;
    for (int i = 0; i < 60; ++i)
        start.push_back(i % 3);
    settleAll(*fast, start);
    settleAll(*full, start);
    std::uint32_t seed = 1;
    for (const auto &change : changes) {
        SCOPED_TRACE(seed);
        const auto steps = randomSteps(seed++, 60, 3, 300);
        ASSERT_EQ(play(*fast, steps, true), play(*full, steps, true));
        change(*fast);
        change(*full);
    }
    const auto steps = randomSteps(seed, 60, 3, 300);
    EXPECT_EQ(play(*fast, steps, true), play(*full, steps, true));
}

TEST(EVBook, OnlyItemsWithSettledStudentsCount)
{
    EngineSettings settings;
    settings.CK_Maverage_班均SD = 1.0;
    auto inst = TaskBuilder(settings).tracks(2).subject("语文").subject("数学").student("a", {"90", ""}).student("b", {"70", ""})
                    .build();
    // 数学 has no marked student: its item never receives a settle and stays out of the sum.
    settleAll(*inst, {0, 1});
    EXPECT_EQ(inst->MSubjects()->at(1)->EV()->Maverage->Settled涉评人数(), 0);
    EXPECT_EQ(inst->MSubjects()->at(1)->EV()->Mspread->Settled涉评人数(), 0);
    // 语文: means 90 | 70 score 1 − 10³; spreads: each class holds one student at one SD
    // from the average, equal class means of the squared distance, score 1.
    EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), 1.0 - 1000.0 + 1.0);
    // An empty book evaluates to 0.
    auto empty = TaskBuilder().tracks(3).student("a", {}).student("b", {}).build();
    EXPECT_EQ(empty->EVBook()->Count(), 0);
    settleAll(*empty, {0, 2});
    EXPECT_EQ(empty->EVBook()->Evaluation(), 0.0);
}

TEST(EVBook, ExchangeInsideOneClassChangesNothing)
{
    auto inst = variedTask(8, 30, 3, pvs计数);
    std::vector<int> start;
    for (int i = 0; i < 30; ++i)
        start.push_back(i % 3);
    settleAll(*inst, start);
    const double before = inst->EVBook()->Evaluation();
    inst->Students()->at(0)->ExchangeWithAnother(inst->Students()->at(3));
    EXPECT_EQ(inst->EVBook()->Evaluation(), before);
    EXPECT_EQ(inst->Students()->at(0)->SettledBan()->Index(), 0);
}

TEST(EVBook, PlacementErrorsAreRefused)
{
    auto inst = TaskBuilder().tracks(2).student("a", {}).student("b", {}).build();
    TStudent *a = inst->Students()->at(0);
    EXPECT_THROW(a->MoveTo(inst->Bans()->at(1)), FbError);  // not settled yet
    a->SettleTo(inst->Bans()->at(0), true);
    EXPECT_THROW(a->SettleTo(inst->Bans()->at(1), true), FbError);  // already settled
    EXPECT_THROW(inst->Bans()->at(1)->MoveStudentOut(a), FbError);   // not in that class
    EXPECT_THROW(a->ExchangeWithAnother(inst->Students()->at(1)), FbError);
}

TEST(EVBook, StructureFollowsTheModel)
{
    auto inst = variedTask(4, 50, 4, pvs计数);
    TEVBook &book = *inst->EVBook();
    int maverage = 0, mspread = 0, wish = 0, mexpara = 0, division = 0, san = 0;
    for (const auto &item : book.Items()) {
        switch (item->kind()) {
        case TEVItem::Kind::Maverage: ++maverage; break;
        case TEVItem::Kind::WishMeet: ++wish; break;
        case TEVItem::Kind::Mexpara: ++mexpara; break;
        case TEVItem::Kind::DivisionItem: ++division; break;
        case TEVItem::Kind::San: ++san; break;
        case TEVItem::Kind::Mspread: ++mspread; break;
        }
        EXPECT_EQ(book.Item(item->bookIndex()), item.get());
    }
    EXPECT_EQ(maverage, 4);
    EXPECT_EQ(mspread, 4);  // spreads are weighed by default
    EXPECT_EQ(wish, inst->NOSWish() > 0 ? 1 : 0);
    EXPECT_EQ(mexpara, 16);
    EXPECT_EQ(division, 4);
    EXPECT_EQ(san, 5);
    EXPECT_EQ(book.MSubject(3)->MextremeHLSides[meL].size(), 2u);
    EXPECT_EQ(book.DSubject(1)->DivisionItems.size(), 2u);

    // Removing a subject takes its class-mean, spread and segment items with it.
    inst->MSubjects()->RemoveItem(inst->MSubjects()->at(3));
    EXPECT_EQ(book.Count(), maverage + mspread + wish + mexpara + division + san - 6);
    EXPECT_EQ(book.MSubjectCount(), 3);
    for (const auto &s : *inst->Students())
        EXPECT_EQ(s->MSubjects().size(), 3u);
}
