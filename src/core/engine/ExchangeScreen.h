#pragma once
// A quick estimate of what an exchange of two students does to the aims they weigh on most
// (the class means and spreads of every mark subject, and the evaluated segments' members
// per class), used to choose, among hundreds of possible partners of a student, the few
// worth weighing in the evaluation book.
//
// Each item's per-class entries (class means, or member counts of a segment) are kept in
// plain doubles beside the book. Around the current division the book's score of an item,
// (SD of its entries ÷ PC0)³, changes as w·Σ (entry − average)² does, with w = SD ÷ PC0³
// (floored at a tenth of PC0, so an item already even is not left free to run away). An
// exchange bringing student b into class c and student a into class d changes class c's
// entry by v·s_c and class d's by −v·s_d, where v = x_b − x_a is the students' difference
// in the item and s the step of one student (1 ÷ counted students for a class mean, 1 for a
// count); so, over the items,
//     estimate = Σ v·(g_c − g_d) + v²·(h_c + h_d),  g = 2·w·(entry − average)·s,  h = w·s².
// A negative estimate promises a better division; the book decides. A student not counted
// by a class-mean item (no mark) is taken to sit at its average, and its moves leave that
// item's figures alone.

#include "model/Forward.h"

#include <vector>

namespace fb {

class TEVItem;

class ExchangeScreen {
public:
    // `free`: the students the search may exchange, by free-list position.
    ExchangeScreen(TInst &inst, const std::vector<TStudent *> &free);

    // No item to estimate.
    bool empty() const noexcept { return m_features == 0; }
    // Wish students are left to the other phases: the estimate does not see their wish,
    // which outweighs any class mean (the closed-form change does).
    bool steerable(int i) const noexcept { return !m_wish[std::size_t(i)]; }
    // Figures from the classes the students are in now, then reweigh.
    void recount();
    // Averages and weights from the figures as they are now (after exchanges it was told of).
    void reweigh();
    // Estimated change of the items' loss (negative: better) when the free students at
    // positions i (in class c) and j (in class d) change places.
    double estimate(int i, int c, int j, int d) const noexcept
    {
        const auto features = std::size_t(m_features);
        const double *xa = m_x.data() + std::size_t(i) * features;
        const double *xb = m_x.data() + std::size_t(j) * features;
        const double *ec = m_entry.data() + std::size_t(c) * features;
        const double *ed = m_entry.data() + std::size_t(d) * features;
        const double *sc = m_step.data() + std::size_t(c) * features;
        const double *sd = m_step.data() + std::size_t(d) * features;
        const double *w = m_weight.data();
        const double *average = m_average.data();
        const auto term = [&](std::size_t f) {
            const double v = xb[f] - xa[f];
            const double g = 2.0 * ((ec[f] - average[f]) * sc[f] - (ed[f] - average[f]) * sd[f]);
            return w[f] * v * (g + v * (sc[f] * sc[f] + sd[f] * sd[f]));
        };
        // Even and odd items summed apart, so that the compiler may take two at once.
        double even = 0.0, odd = 0.0;
        std::size_t f = 0;
        for (; f + 1 < features; f += 2) {
            even += term(f);
            odd += term(f + 1);
        }
        if (f < features)
            even += term(f);
        return even + odd;
    }
    // The change of these items' part of the evaluation (positive: better), Σ (r³ − r'³) with
    // r = SD of the entries ÷ PC0, and of the wish item's (r = share of wish students outside
    // their preset class ÷ PC0), computed in closed form from the figures. For an exchange of
    // two students of the same categories it is the book's change but for rounding (category
    // counts stay; keep-apart counts only fall).
    double change(int i, int c, int j, int d) const noexcept;
    // The students at positions i and j changed places: i from class c to d, j from d to c.
    void exchanged(int i, int c, int j, int d);

    // Exchanges weighed together. Several exchanges between classes c and d of students
    // counted alike move each item's entries by the sum of the students' differences, v:
    // class c's by v·s_c, class d's by −v·s_d.
    int items() const noexcept { return m_features; }
    // The student's value per item (0 where it is not counted).
    const double *values(int i) const noexcept { return m_value.data() + std::size_t(i) * std::size_t(m_features); }
    bool alike(int i, int j) const noexcept { return countedAlike(i, j); }
    // The estimate's terms per item for classes c and d: estimate = Σ v·g + v²·h.
    void slopes(int c, int d, double *g, double *h) const noexcept;
    // The change (positive: better) when the entries move by v, in closed form as change().
    double changeAlong(int c, int d, const double *v) const noexcept;

private:
    void moveSums(int position, int from, int to);
    void refreshClass(int c);
    double entry(int c, int f) const;
    // Entry of class c in feature f with the sum and count given.
    double entryOf(int f, double sum, int count) const noexcept
    {
        if (!m_means[std::size_t(f)])
            return sum;
        return count > 0 ? sum / count : m_average[std::size_t(f)];
    }
    double cube(int f, double entrySum, double entrySquares) const noexcept;
    // Wish students the exchange takes out of their preset class, less those it brings in.
    int disappointing(int i, int c, int j, int d) const noexcept;
    double wishCube(int disappointed) const noexcept;
    void refreshScore(int f);
    // change() for two students counted by the same items: no class count moves, so each
    // item's two entries move by the students' difference times the classes' steps, and the
    // loop over the items has no branch and no division.
    double changeAlike(int i, int c, int j, int d) const noexcept;
    // change() without the wish item.
    double itemsChange(int i, int c, int j, int d) const noexcept;
    // The two students are counted by the same items.
    bool countedAlike(int i, int j) const noexcept;

    TInst &m_inst;
    const std::vector<TStudent *> &m_free;
    int m_features = 0;
    int m_meansFeatures = 0;          // the class-mean items come first
    int m_classes = 0;
    std::vector<TEVItem *> m_items;   // per feature
    std::vector<char> m_means;        // per feature: entries are class means (else sums)
    std::vector<double> m_x;          // per free position × feature
    std::vector<char> m_counted;      // per free position × feature
    std::vector<double> m_value;      // per free position × feature: x where counted, else 0
    std::vector<unsigned char> m_countedBits;  // per free position: m_counted packed, m_countedBytes each
    std::size_t m_countedBytes = 0;
    std::vector<double> m_entry;      // per class × feature: the entry as it is now
    std::vector<double> m_step;       // per class × feature: the entry's change per unit of x
    double m_inverseClasses = 0.0;
    std::vector<char> m_wish;         // per free position
    std::vector<int> m_preset;        // per free position: a wish student's preset class, else −1
    const TEVItem *m_wishItem = nullptr;  // the book's wish item while it counts
    int m_disappointed = 0;           // wish students outside their preset class
    double m_wishScale = 0.0;         // 1 ÷ (wish students × PC0)
    double m_wishScore = 0.0;         // the wish item's r³
    std::vector<double> m_sum;        // per class × feature: sum over counted students
    std::vector<int> m_count;         // per class × feature: counted students
    std::vector<double> m_average;    // per feature: average of the entries
    std::vector<double> m_weight;     // per feature
    std::vector<double> m_entrySum;   // per feature: Σ entries
    std::vector<double> m_entrySquares;  // per feature: Σ entries²
    std::vector<double> m_inverseTolerance;  // per feature: 1 ÷ PC0
    std::vector<double> m_cube;       // per feature: (SD of the entries ÷ PC0)³
};

} // namespace fb
