// The lists of each class's students by stratum, which steered tries choose partners from:
// on their own through any moves, and kept by the search state through its exchanges and
// restores.
#include "engine/ClassMembers.h"
#include "engine/KeepApart.h"
#include "engine/SearchRandom.h"
#include "engine/SearchState.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "support/IntakeGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace fb;

namespace {

// The lists against a recount: each holds exactly the positions of its class and stratum.
void expectLists(const ClassMembers &members, int classes, int strata, const std::function<int(int)> &classOf,
                 const std::function<int(int)> &stratumOf, int positions)
{
    for (int c = 0; c < classes; ++c) {
        for (int s = 0; s < strata; ++s) {
            std::vector<int> listed(members.of(c, s).begin(), members.of(c, s).end());
            std::sort(listed.begin(), listed.end());
            std::vector<int> counted;
            for (int p = 0; p < positions; ++p) {
                if (classOf(p) == c && stratumOf(p) == s)
                    counted.push_back(p);
            }
            ASSERT_EQ(listed, counted) << "class " << c << ", stratum " << s;
        }
    }
}

} // namespace

TEST(ClassMembers, ListsFollowEveryMove)
{
    // Few students per list, so that lists run empty and fill again; many, so that the
    // leaver is seldom the last of its list.
    for (const auto &[students, classes, strata] : {std::tuple{12, 4, 2}, {300, 6, 3}}) {
        SCOPED_TRACE(testing::Message() << students << " students");
        SearchRandom random(7);
        Indexed<int> stratumOf(students), classOf(students);
        for (int p = 0; p < students; ++p) {
            stratumOf[p] = random.below(strata);
            classOf[p] = random.below(classes);
        }
        ClassMembers members(classes, strata, stratumOf, classOf);
        const auto check = [&] {
            expectLists(members, classes, strata, [&](int p) { return classOf[p]; },
                        [&](int p) { return stratumOf[p]; }, students);
        };
        check();
        for (int m = 0; m < 3000 && !testing::Test::HasFatalFailure(); ++m) {
            const int p = random.below(students);
            int to = random.below(classes - 1);
            if (to >= classOf[p])
                ++to;
            members.move(p, classOf[p], to);
            classOf[p] = to;
            check();
        }
    }
}

TEST(ClassMembers, TheSearchStateKeepsThemThroughExchangesAndRestores)
{
    test::IntakeShape shape;
    shape.students = 300;
    shape.classes = 8;
    auto inst = test::generateIntake(shape, EngineSettings());
    RandomSource source = RandomSource::seeded(3);
    ASSERT_TRUE(inst->Execute(0, source, NullProgress::instance(), CancelToken()).isOk());
    TStudentList all;
    for (const auto &s : *inst->Students())
        all.Add(s.get());
    const KeepApart keepApart(*inst);
    SearchState state(*inst, all, keepApart);
    const auto check = [&] {
        expectLists(state.members(), state.classes(), state.order().strata(),
                    [&](int p) { return state.classOf(p); }, [&](int p) { return state.order().stratumOf(p); },
                    state.size());
    };
    check();
    const SearchDivision start = state.division();
    SearchRandom random(5);
    int exchanged = 0;
    for (int t = 0; t < 3000; ++t) {
        const int i = random.below(state.size());
        const int j = random.below(state.size());
        if (state.allowed(i, j)) {
            state.exchange(i, j);
            ++exchanged;
        }
    }
    ASSERT_GT(exchanged, 100);
    check();
    state.restore(start);
    check();
}
