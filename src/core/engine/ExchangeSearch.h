#pragma once
// The optimisation of a division run: exchanges of two free students between classes,
// scored by the evaluation book, in memory that grows with the number of students only.
//
// Candidate partners. Free students are grouped into strata by their balanced division
// values (e.g. 男·住校), and within a stratum ordered by their standardised distance from
// the subject averages summed over the subjects. A student's near partners are the
// 2 × kNear students of its stratum closest to it in all its standardised marks at once,
// looked for among the kWindow students on each side of it in that order; during the
// perturbation phase, now and then any student of its stratum or of the whole intake is
// tried instead. Exchanging within a stratum leaves every category count of every class as
// it is; across strata an exchange is tried only when no balanced value ends spread by more
// than one student per class (or than it already was). The same holds for every evaluated
// segment (e.g. the top 60 of the total), within strata too. Exchanging near students moves
// the class means by small steps.
//
// Phases. First the values and segments the placement left spread by more than one student
// per class are evened out. Then a perturbation phase (simulated annealing: a worse exchange
// is kept with probability exp(Δ / T), T falling geometrically from the typical loss of a
// random exchange to a thousandth of it) leaves the pairwise optima the first placement lands
// in; the best division it met is kept. Halfway through it and once more after it, a wish
// student outside its preset class is brought back there, whatever that costs elsewhere: its
// usual partners seldom sit in that class, and no single exchange that brings it home pays
// at once for what it disturbs; the cooler half of the phase mends most of that, and the
// sweeps the rest. Then trips of plain sweeps, each exchange kept only
// when it raises the evaluation, until a trip keeps nothing or the trip limit is reached:
// first every free student against the kReach students on each side of it in its stratum's
// order, ranked by a quick estimate of the class-mean and segment aims (ExchangeScreen) so
// that only the kWeigh most promising are weighed; then every free student against each of
// its near partners. Near partners alone move class means by small steps in few directions;
// the ranked window finds the partner whose difference mends what its two classes lack, which
// matters most for many large classes. When a trip's sweeps keep nothing, a paired sweep
// looks, for each pair of classes, for two exchanges between them that together raise the
// evaluation though neither does alone. Its work grows with the square of the intake, so it
// runs only in small intakes, which is where single exchanges run out soonest.
//
// Weighing an exchange. For two students of the same stratum the screen gives the change of
// the evaluation in closed form from its per-class figures and the wish students outside their
// preset class (the other items cannot change: category counts stay, keep-apart members are
// never brought together); the book is told only of exchanges that this accepts, and decides
// in the sweeps.
// Other candidates are told to the book alone (every item updates from its running sums in
// constant time) and taken back when refused. Class lists change only for kept exchanges.
// Exchanges that would bring two members of a keep-apart group together are never tried.
// Every random choice comes from one generator seeded from the run's RandomSource, so a seeded
// run repeats exactly.

#include "common/Progress.h"
#include "model/Forward.h"

#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace fb {

class ExchangeScreen;
class KeepApart;
class ThrottledProgress;
struct DivisionRunReport;

// A small, fast generator for the search (splitmix64), seeded once from the run's source.
class SearchRandom {
public:
    explicit SearchRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n), n > 0.
    int below(int n) { return int((next() >> 33) % std::uint64_t(n)); }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_state;
};

// The exchanges between two classes c and d that a paired sweep weighs, in the screen's
// estimate: an exchange whose students' values differ by v (d's student minus c's) is
// estimated at Σ v·g + v²·h, and two exchanges taken together at the sum of their estimates
// plus 2·Σ h·v₁·v₂.
struct ExchangeListing {
    std::size_t items = 0;
    std::vector<std::pair<int, int>> exchanges;  // (c's student, d's student)
    std::vector<double> estimates;               // each exchange's estimate alone
    std::vector<double> lengths;                 // √Σ h·v²
    std::vector<double> differences;             // v, `items` per exchange

    void clear();
    void add(int i, int j, const double *xi, const double *xj, const double *g, const double *h);
    int count() const noexcept { return int(exchanges.size()); }
};

// Two exchanges of a listing, by index, and their estimate together.
struct PairChoice {
    int first = -1;
    int second = -1;
    double estimate = 0.0;
};

// The pair of exchanges sharing no student with the lowest estimate below 0, the first of
// them among the `firsts` exchanges with the lowest estimates alone; none found: first −1.
PairChoice bestPair(const ExchangeListing &listing, const double *h, int firsts);

class ExchangeSearch {
public:
    // Partners on each side of a student in its stratum's order.
    static constexpr int kNear = 6;
    // Students on each side in the stratum's order among whom the near partners are chosen.
    static constexpr int kWindow = 40;
    // Exchange tries per free student in the perturbation phase for each 20,000 of OTCK.
    static constexpr double kOtckPerTry = 20000.0;
    // A smaller intake gets the tries of this many students: a small intake needs many more
    // tries per student to come as close (and the whole phase still takes a fraction of a second).
    static constexpr int kLeastSearched = 10000;
    // Students on each side in the stratum's order ranked as partners in a steered sweep,
    // and how many of the best ranked the book weighs.
    static constexpr int kReach = 300;
    static constexpr int kWeigh = 4;
    // Third classes the evening step tries for a set no direct exchange can even.
    static constexpr int kVias = 16;
    // Paired sweeps: the exchanges between two classes with the best estimates each tried as
    // the first of a pair, and the most exchanges a sweep may list per free student.
    static constexpr int kPairedFirst = 32;
    static constexpr int kPairedListed = 256;

    ExchangeSearch(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart);

    // Near pairs (each counted once) among the free students.
    long long nearPairs() const noexcept { return m_nearPairs; }
    // The near partners of the free student at `position`, nearest first; fewer than
    // 2 × kNear when its stratum is small.
    std::span<const int> nearPartners(int position) const;
    // Whether the screen may weigh an exchange of the free students at positions i and j in
    // closed form: it sees no category item, so only students of one stratum qualify.
    bool closedFormFits(int i, int j) const;

    // Whether moving one member of a counted set from class `from` to class `to` leaves the
    // set's per-class counts spread by no more than one student, or than the `spread`
    // (most − least) they have now.
    static bool movingKeepsEven(const int *counts, int classes, int spread, int from, int to);

    // Separates members of keep-apart groups that share a class, each by the best allowed
    // exchange with a free student of its stratum (of any stratum when none is allowed).
    // Stops early when cancelled.
    void separateGroups(const CancelToken &cancel);
    // Both phases. Returns false when cancelled; the best division met is then in place.
    bool run(int tripLimit, double otck, SearchRandom &random, ProgressSink &progress, const QString &title,
             const CancelToken &cancel, DivisionRunReport &report);

private:
    // Tells the book of the exchange and returns the change of the evaluation; the book is
    // left holding the exchange (undo with `undo`).
    double tryExchange(TStudent &a, TStudent &b);
    void undo(TStudent &a, TStudent &b);
    void keep(TStudent &a, TStudent &b);
    // The free students at positions i and j are alike for the screen: same stratum (and a
    // screen is in use).
    bool quick(int i, int j) const;
    // Exchanges the two when that raises the evaluation.
    bool keepIfBetter(int i, int j, DivisionRunReport &report);
    bool allowed(const TStudent &a, const TStudent &b, int upTo = INT_MAX) const;
    // Whether exchanging the two is allowed (sets below `upTo` checked) and raises the
    // evaluation by more than `best`, which it then becomes; the book is left as it was.
    bool beats(TStudent &a, TStudent &b, int upTo, double &best);
    // No counted set (balanced value or segment) one of the two holds and the other does not
    // may end spread more than one student per class, or than it already is.
    // Only the sets below `upTo` are checked.
    bool keepsCountsEven(const TStudent &a, const TStudent &b, int upTo = INT_MAX) const;
    bool movingKeepsEven(int set, int from, int to) const;
    // m_setSpread of the set from its counts.
    void refreshSpread(int set);
    // Counts of the counted sets follow a student who moved.
    void countMove(int position, int from, int to);
    // A partner for the student at position `i` of the free list: a near one, or (when
    // `wide`) any of its stratum; -1 when its stratum has no one else.
    int partner(int i, bool wide, SearchRandom &random) const;
    // One steered sweep in the given order; returns the exchanges kept, −1 when cancelled.
    long long steeredSweep(const std::vector<int> &order, ExchangeScreen &screen, ThrottledProgress &bar,
                           const CancelToken &cancel, DivisionRunReport &report);
    // One paired sweep: for class pairs in random order, the best pair of exchanges between
    // the two classes, kept when it raises the evaluation; returns the exchanges kept, −1
    // when cancelled.
    long long pairedSweep(ExchangeScreen &screen, SearchRandom &random, const CancelToken &cancel,
                          DivisionRunReport &report);
    // The free students at positions i and j belong to the same counted sets (and stratum):
    // exchanging them moves no count.
    bool sameSets(int i, int j) const;
    // One sweep over the near partners; returns the exchanges kept, −1 when cancelled.
    long long nearSweep(const std::vector<int> &order, ThrottledProgress &bar, long long done,
                        const CancelToken &cancel, DivisionRunReport &report);
    // Evens out every counted set the placement left spread by more than one student per
    // class, each step by the best allowed exchange between a class holding the most of it
    // and one holding the fewest; stops when none is left or no exchange is allowed. The
    // balanced values come first: evening one of them may spread a segment, not the reverse.
    void evenCountedSets(const CancelToken &cancel);
    // The best allowed exchange of a member of `set` in a class `fromClass` accepts with a
    // non-member in a class `toClass` accepts; {−1, −1} when none is allowed.
    template <class From, class To>
    std::pair<int, int> bestMove(int set, int relaxed, From fromClass, To toClass);
    // Brings each wish student outside its preset class there, by the best allowed exchange
    // with a student of that class who is not there by a wish of its own. Before the search
    // (`atAnyCost` false) only an exchange that raises the evaluation is made: the placement
    // cannot put a wish student in its class while a class holding presets is not among the
    // smallest. During and after the perturbation phase (`atAnyCost` true) the best one is
    // made anyway, for the search to mend the rest. Balanced values stay within one student
    // per class; a segment may give way to the wish, which the near partners alone would
    // seldom reach. Returns whether any moved. Both steps stop early when cancelled.
    bool meetWishes(bool atAnyCost, const CancelToken &cancel);
    double startTemperature(SearchRandom &random);
    void snapshot();
    void restoreSnapshot();

    TInst &m_inst;
    const KeepApart &m_keepApart;
    std::vector<TStudent *> m_free;
    std::vector<int> m_stratumStart;  // per stratum, plus an end mark, into m_byStratum
    std::vector<int> m_byStratum;     // free-list positions, stratum by stratum, each in order
    std::vector<int> m_stratumOf;     // per free-list position
    std::vector<int> m_place;         // per free-list position: its place in m_byStratum
    std::vector<int> m_near;          // per free-list position 2 × kNear partners, nearest first, −1: none
    std::vector<int> m_classOf;       // per free-list position: its class's index
    ExchangeScreen *m_screen = nullptr;  // told of kept exchanges during the sweeps
    // Counted sets: the balanced division values and the evaluated segments.
    int m_classes = 0;
    int m_valueSets = 0;              // the balanced values come first among the sets
    std::vector<int> m_positionOf;    // per student of the task (by Index): free-list position, −1: forced
    std::vector<int> m_setStart;      // per free-list position, plus an end mark, into m_sets
    std::vector<int> m_sets;          // the counted sets each free student belongs to, ascending
    std::vector<int> m_setCounts;     // per set and class: members in the class, forced ones too
    std::vector<int> m_setSpread;     // per set: most − least members in a class
    long long m_nearPairs = 0;
    double m_evaluation = 0.0;
    std::vector<int> m_best;  // class index per free-list position of the best division met
    double m_bestEvaluation = 0.0;
};

} // namespace fb
