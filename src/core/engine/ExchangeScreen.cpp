/*
 * Estimates how far exchanging two students between two classes would lower a score, without
 * touching the model. The score adds up one cube per evaluation item, the spread of its class
 * entries divided by the item's tolerance, plus a cube for disappointed wishes. The constructor
 * fixes what each free student brings to each item; recount then reads the class totals from the
 * model and has reweigh derive averages, weights and cubes. change only reads these tables, so
 * candidates can be tried freely, while exchanged carries a kept exchange into them. recount must
 * run before the first estimate.
 */
#include "engine/ExchangeScreen.h"

#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb {

// Lays the tables out row by row: student i and item f meet at i * features + f, class c and item
// f at c * features + f. The student tables are filled here; the class tables stay zero until
// recount.
ExchangeScreen::ExchangeScreen(TInst &inst, const std::vector<TStudent *> &free) : m_inst(inst), m_free(free)
{
    // Category counts and groups are kept by the search's own rules: the book alone weighs
    // those. The wish item is weighed apart, from the wish students' preset classes.
    // Class-mean items first, then the segments, which most exchanges leave alone.
    for (const bool means : {true, false}) {
        for (const auto &item : inst.EVBook()->Items()) {
            if (item->Settled涉评人数() > 0 && item->isClassMeans() == means
                && (means || item->kind() == TEVItem::Kind::Mexpara)) {
                // Plain pointers into the book's items, so the screen must not be used once the
                // book has dropped any of them.
                m_items.push_back(item.get());
                m_means.push_back(means ? 1 : 0);
            }
        }
        // Marks where the class-mean items end, so that changeAlike can skip the segment items
        // behind them in one test.
        if (means)
            m_meansFeatures = int(m_items.size());
    }
    m_features = int(m_items.size());
    m_classes = std::max(0, inst.TrackCount());
    const std::size_t n = free.size();
    const auto features = std::size_t(m_features);
    m_x.assign(n * features, 0.0);
    m_counted.assign(n * features, 0);
    m_value.assign(n * features, 0.0);
    m_countedBytes = (features + 7) / 8;
    m_countedBits.assign(n * m_countedBytes, 0);
    m_wish.assign(n, 0);
    // −1 means no preset class. It equals no class index, so such a student adds nothing in
    // disappointing.
    m_preset.assign(n, -1);
    const TEVItem *wish = inst.EVBook()->WishMeet();
    for (std::size_t i = 0; i < n; ++i) {
        if (wish) {
            if (const EVContribution c = wish->contributionOf(*free[i]); c.involved) {
                m_wish[i] = 1;
                m_preset[i] = int(c.value);
            }
        }
        for (std::size_t f = 0; f < features; ++f) {
            const EVContribution c = m_items[f]->contributionOf(*free[i]);
            m_counted[i * features + f] = c.involved ? 1 : 0;
            // A student can be involved without being weighted: he then raises the class count but
            // adds 0 to the sum. With three involved and only two weighted at 80 and 70, the class
            // mean is 150 / 3 = 50.
            m_x[i * features + f] = c.weighted ? fromEVUnits(c.value) : 0.0;
            // Unlike m_x, this stays 0 for a student the item does not count, even after reweigh,
            // so two uncounted students always differ by exactly 0.
            m_value[i * features + f] = c.involved ? m_x[i * features + f] : 0.0;
            // One bit per item, so that countedAlike compares a few bytes instead of every item.
            // Item 9 is bit 1 of byte 1. Unused bits of the last byte stay 0 and cannot make two
            // students differ.
            if (c.involved)
                m_countedBits[i * m_countedBytes + f / 8] |= static_cast<unsigned char>(1u << (f % 8));
        }
    }
    const auto cells = std::size_t(m_classes) * features;
    m_sum.assign(cells, 0.0);
    m_count.assign(cells, 0);
    m_entry.assign(cells, 0.0);
    m_step.assign(cells, 0.0);
    m_inverseClasses = m_classes > 0 ? 1.0 / m_classes : 0.0;
    m_average.assign(features, 0.0);
    m_weight.assign(features, 0.0);
    m_entrySum.assign(features, 0.0);
    m_entrySquares.assign(features, 0.0);
    m_inverseTolerance.assign(features, 0.0);
    m_cube.assign(features, 0.0);
}

// The figure whose spread over the classes is judged: the mean of the counted students for a
// class-mean item, the plain sum for a segment item.
double ExchangeScreen::entry(int c, int f) const
{
    const std::size_t at = std::size_t(c) * std::size_t(m_features) + std::size_t(f);
    if (!m_means[std::size_t(f)])
        return m_sum[at];
    // A class without a counted student sits at the average: it neither helps nor hurts.
    return m_count[at] > 0 ? m_sum[at] / m_count[at] : m_average[std::size_t(f)];
}

// Rebuilds the class totals from nothing, over all students of the model and not just the free
// ones. It reads the settled classes, which exchanged never writes, so the model must already hold
// the kept exchanges when this runs.
void ExchangeScreen::recount()
{
    if (empty() || m_classes == 0)
        return;
    const auto features = std::size_t(m_features);
    std::fill(m_sum.begin(), m_sum.end(), 0.0);
    std::fill(m_count.begin(), m_count.end(), 0);
    for (const auto &s : *m_inst.Students()) {
        const TBan *ban = s->SettledBan();
        if (!ban)
            continue;
        // The class index serves directly as a row number, so it has to lie between 0 and
        // m_classes − 1.
        const std::size_t row = std::size_t(ban->Index()) * features;
        for (std::size_t f = 0; f < features; ++f) {
            const EVContribution x = m_items[f]->contributionOf(*s);
            if (!x.involved)
                continue;
            ++m_count[row + f];
            if (x.weighted)
                m_sum[row + f] += fromEVUnits(x.value);
        }
    }
    const TEVWishMeet *wish = m_inst.EVBook()->WishMeet();
    // Stays null when nobody's wish counts, which switches off the wish term everywhere and avoids
    // a division by zero in reweigh.
    m_wishItem = wish && wish->Settled涉评人数() > 0 ? wish : nullptr;
    m_disappointed = m_wishItem ? wish->Settled失望人数() : 0;
    reweigh();
}

// How many more students are disappointed once i goes from c to d and j from d to c, between −2
// and 2. Leaving the preset class adds one, reaching it takes one away: if i's preset is c and j
// has none, the result is 1 − 0 + 0 − 0 = 1.
int ExchangeScreen::disappointing(int i, int c, int j, int d) const noexcept
{
    const int pa = m_preset[std::size_t(i)], pb = m_preset[std::size_t(j)];
    return (pa == c) - (pa == d) + (pb == d) - (pb == c);
}

double ExchangeScreen::wishCube(int disappointed) const noexcept
{
    const double r = disappointed * m_wishScale;
    return r * r * r;
}

// Derives averages, weights and cubes from the current class totals. Averages and weights then
// stand still until the next call, since exchanged updates only sums, entries and cubes.
void ExchangeScreen::reweigh()
{
    if (empty() || m_classes == 0)
        return;
    const auto features = std::size_t(m_features);
    for (int f = 0; f < m_features; ++f) {
        double total = 0.0;
        int classes = 0;
        for (int c = 0; c < m_classes; ++c) {
            // Classes without a counted student are left out of a mean item's average, because
            // their entry is that very average.
            if (!m_means[std::size_t(f)] || m_count[std::size_t(c) * features + std::size_t(f)] > 0) {
                total += entry(c, f);
                ++classes;
            }
        }
        // Has to be set before the squares below, as entry returns it for a class without counted
        // students.
        m_average[std::size_t(f)] = classes > 0 ? total / classes : 0.0;
        double squares = 0.0;
        for (int c = 0; c < m_classes; ++c)
            squares += (entry(c, f) - m_average[std::size_t(f)]) * (entry(c, f) - m_average[std::size_t(f)]);
        const double sd = std::sqrt(squares / m_classes);
        const double tolerance = m_items[std::size_t(f)]->PC0();
        // Proportional to how fast the item's cube grows with its squared deviations. The floor of
        // a tenth of the tolerance keeps a perfectly even item from weighing nothing: with
        // tolerance 2, an SD of 1 gives 1 / 8 = 0.125 and an SD of 0 still gives 0.2 / 8 = 0.025.
        m_weight[std::size_t(f)] = std::max(sd, 0.1 * tolerance) / (tolerance * tolerance * tolerance);
        m_inverseTolerance[std::size_t(f)] = 1.0 / tolerance;
        m_entrySum[std::size_t(f)] = 0.0;
        m_entrySquares[std::size_t(f)] = 0.0;
        for (int c = 0; c < m_classes; ++c) {
            m_entrySum[std::size_t(f)] += entry(c, f);
            m_entrySquares[std::size_t(f)] += entry(c, f) * entry(c, f);
        }
        refreshScore(f);
    }
    if (m_wishItem) {
        // Makes the share of disappointed students count in units of the tolerance. With 100
        // students counted and a tolerance of 0.05, the scale is 1 / 5, so 5 disappointed score 1
        // and 10 score 8.
        m_wishScale = 1.0 / (m_wishItem->Settled涉评人数() * m_wishItem->PC0());
        m_wishScore = wishCube(m_disappointed);
    }
    // Students a class-mean item does not count sit at its average, so that moving them
    // changes nothing there.
    for (std::size_t i = 0; i < m_free.size(); ++i) {
        for (std::size_t f = 0; f < features; ++f) {
            if (!m_counted[i * features + f] && m_means[f])
                m_x[i * features + f] = m_average[f];
        }
    }
    for (int c = 0; c < m_classes; ++c)
        refreshClass(c);
}

namespace {

// (SD of k entries ÷ PC0)³ from their sum and sum of squares. One formula for the figures
// kept and for every candidate, so that an item an exchange leaves alone changes by exactly 0.
inline double cubeOf(double entrySum, double entrySquares, double inverseClasses, double inverseTolerance) noexcept
{
    // Entries 1 and 3 in two classes give sum 4 and squares 10, so mean 2 and variance 5 − 4 = 1;
    // with tolerance 2 the cube is 0.5³ = 0.125. Rounding can push the variance slightly below
    // zero, hence the clamp before the square root.
    const double mean = entrySum * inverseClasses;
    const double variance = std::max(0.0, entrySquares * inverseClasses - mean * mean);
    const double r = std::sqrt(variance) * inverseTolerance;
    return r * r * r;
}

// The change of one item's cube when class c's entry (ec) moves by v·sc and class d's (ed)
// by −v·sd, no class count moving.
inline double itemGain(double v, double ec, double ed, double sc, double sd, double entrySum, double entrySquares,
                       double cube, double inverseClasses, double inverseTolerance) noexcept
{
    const double sum = entrySum + v * (sc - sd);
    // Expands (ec + v·sc)² + (ed − v·sd)² less the old squares. With entries 3 and 1, steps 1 and
    // v = −1, both become 2 and the squares change by −1 · (4 − 2) = −2, from 10 to 8.
    const double squares = entrySquares + v * (2.0 * (ec * sc - ed * sd) + v * (sc * sc + sd * sd));
    return cube - cubeOf(sum, squares, inverseClasses, inverseTolerance);
}

} // namespace

double ExchangeScreen::cube(int f, double entrySum, double entrySquares) const noexcept
{
    return cubeOf(entrySum, entrySquares, m_inverseClasses, m_inverseTolerance[std::size_t(f)]);
}

void ExchangeScreen::refreshScore(int f)
{
    m_cube[std::size_t(f)] = cube(f, m_entrySum[std::size_t(f)], m_entrySquares[std::size_t(f)]);
}

// The fast path, valid only when countedAlike holds for i and j: no class count moves, so each
// entry shifts by its fixed step times the difference in value. A positive result means the score
// falls.
double ExchangeScreen::changeAlike(int i, int c, int j, int d) const noexcept
{
    const auto features = std::size_t(m_features);
    const double *xa = m_value.data() + std::size_t(i) * features;
    const double *xb = m_value.data() + std::size_t(j) * features;
    const double *ec = m_entry.data() + std::size_t(c) * features;
    const double *ed = m_entry.data() + std::size_t(d) * features;
    const double *sc = m_step.data() + std::size_t(c) * features;
    const double *sd = m_step.data() + std::size_t(d) * features;
    const double *entrySum = m_entrySum.data();
    const double *entrySquares = m_entrySquares.data();
    const double *cube = m_cube.data();
    const double *inverseTolerance = m_inverseTolerance.data();
    const double k = m_inverseClasses;
    auto gain = [&](std::size_t f) {
        return itemGain(xb[f] - xa[f], ec[f], ed[f], sc[f], sd[f], entrySum[f], entrySquares[f], cube[f], k,
                        inverseTolerance[f]);
    };
    // Two sums, even and odd items, that the compiler can keep side by side in one register.
    double even = 0.0, odd = 0.0;
    const auto sum = [&](std::size_t from, std::size_t to) {
        std::size_t f = from;
        for (; f + 1 < to; f += 2) {
            even += gain(f);
            odd += gain(f + 1);
        }
        // An odd item left at the end of the run goes to the even sum.
        if (f < to)
            even += gain(f);
    };
    const auto means = std::size_t(m_meansFeatures);
    sum(0, means);
    // Students of the same segments change none of them.
    if (!std::equal(xa + means, xa + features, xb + means))
        sum(means, features);
    return even + odd;
}

// Gives each item a quadratic estimate: moving v from class d to class c raises its weighted
// squared deviations by about g·v + h·v². The square of the mean's own shift is left out. The sign
// is opposite to that of change: here a positive figure is a worsening.
void ExchangeScreen::slopes(int c, int d, double *g, double *h) const noexcept
{
    const auto features = std::size_t(m_features);
    const double *ec = m_entry.data() + std::size_t(c) * features;
    const double *ed = m_entry.data() + std::size_t(d) * features;
    const double *sc = m_step.data() + std::size_t(c) * features;
    const double *sd = m_step.data() + std::size_t(d) * features;
    for (std::size_t f = 0; f < features; ++f) {
        g[f] = m_weight[f] * 2.0 * ((ec[f] - m_average[f]) * sc[f] - (ed[f] - m_average[f]) * sd[f]);
        h[f] = m_weight[f] * (sc[f] * sc[f] + sd[f] * sd[f]);
    }
}

// The exact gain for a given move of v[f] per item into class c and out of class d, whichever
// students make it up. It holds only if the move leaves all class counts as they are.
double ExchangeScreen::changeAlong(int c, int d, const double *v) const noexcept
{
    const auto features = std::size_t(m_features);
    const std::size_t rc = std::size_t(c) * features, rd = std::size_t(d) * features;
    double gain = 0.0;
    for (std::size_t f = 0; f < features; ++f) {
        if (v[f] != 0.0)
            gain += itemGain(v[f], m_entry[rc + f], m_entry[rd + f], m_step[rc + f], m_step[rd + f], m_entrySum[f],
                             m_entrySquares[f], m_cube[f], m_inverseClasses, m_inverseTolerance[f]);
    }
    return gain;
}

bool ExchangeScreen::countedAlike(int i, int j) const noexcept
{
    const unsigned char *ba = m_countedBits.data() + std::size_t(i) * m_countedBytes;
    const unsigned char *bb = m_countedBits.data() + std::size_t(j) * m_countedBytes;
    return std::equal(ba, ba + m_countedBytes, bb);
}

// The fall in the score if i, now in class c, and j, now in class d, changed places; positive is
// better. c and d must differ, because the formulas treat them as two separate entries.
double ExchangeScreen::change(int i, int c, int j, int d) const noexcept
{
    double wish = 0.0;
    if (m_wishItem && (m_preset[std::size_t(i)] >= 0 || m_preset[std::size_t(j)] >= 0)) {
        // An exchange that leaves the number of disappointed students as it is skips the cube and
        // contributes exactly 0.
        if (const int more = disappointing(i, c, j, d))
            wish = m_wishScore - wishCube(m_disappointed + more);
    }
    return wish + itemsChange(i, c, j, d);
}

double ExchangeScreen::itemsChange(int i, int c, int j, int d) const noexcept
{
    if (countedAlike(i, j))
        return changeAlike(i, c, j, d);
    const auto features = std::size_t(m_features);
    double gain = 0.0;
    for (std::size_t f = 0; f < features; ++f) {
        const std::size_t at = std::size_t(i) * features + f;
        const std::size_t bt = std::size_t(j) * features + f;
        const int ca = m_counted[at], cb = m_counted[bt];
        const double xa = ca ? m_x[at] : 0.0, xb = cb ? m_x[bt] : 0.0;
        if (ca == cb && xa == xb)
            continue;
        const std::size_t rc = std::size_t(c) * features + f, rd = std::size_t(d) * features + f;
        const double oldC = entryOf(int(f), m_sum[rc], m_count[rc]);
        const double oldD = entryOf(int(f), m_sum[rd], m_count[rd]);
        // When only one of the two is counted, the divisor moves too. A class of three with sum
        // 240 that gives up a counted 90 for an uncounted student goes from a mean of 80 to 150 /
        // 2 = 75.
        const double newC = entryOf(int(f), m_sum[rc] - xa + xb, m_count[rc] - ca + cb);
        const double newD = entryOf(int(f), m_sum[rd] - xb + xa, m_count[rd] - cb + ca);
        const double sum = m_entrySum[f] - oldC - oldD + newC + newD;
        const double squares = m_entrySquares[f] - oldC * oldC - oldD * oldD + newC * newC + newD * newD;
        gain += m_cube[f] - cube(int(f), sum, squares);
    }
    return gain;
}

// Call once for each exchange kept, with the classes the two students had before it. A skipped or
// repeated call leaves the totals wrong until the next recount.
void ExchangeScreen::exchanged(int i, int c, int j, int d)
{
    if (empty())
        return;
    if (m_wishItem) {
        m_disappointed += disappointing(i, c, j, d);
        m_wishScore = wishCube(m_disappointed);
    }
    const auto features = std::size_t(m_features);
    if (countedAlike(i, j)) {
        // No class count moves: only the items in which the two differ change, and only in
        // the two classes.
        for (std::size_t f = 0; f < features; ++f) {
            const double v = m_value[std::size_t(j) * features + f] - m_value[std::size_t(i) * features + f];
            if (v == 0.0)
                continue;
            const std::size_t rc = std::size_t(c) * features + f, rd = std::size_t(d) * features + f;
            m_sum[rc] += v;
            m_sum[rd] -= v;
            // Read before being overwritten below, since the running sums are corrected by the
            // difference. m_step needs no update here because it depends only on the counts.
            const double oldC = m_entry[rc], oldD = m_entry[rd];
            const double newC = entryOf(int(f), m_sum[rc], m_count[rc]);
            const double newD = entryOf(int(f), m_sum[rd], m_count[rd]);
            m_entrySum[f] += (newC - oldC) + (newD - oldD);
            m_entrySquares[f] += (newC * newC - oldC * oldC) + (newD * newD - oldD * oldD);
            m_entry[rc] = newC;
            m_entry[rd] = newD;
            refreshScore(int(f));
        }
        return;
    }
    // m_entry holds each class's entries as they were; refreshClass sets them anew.
    for (std::size_t f = 0; f < features; ++f) {
        // The old entries must leave the running sums before moveSums and refreshClass replace
        // them; afterwards they could no longer be recovered.
        for (const int e : {c, d}) {
            const double old = m_entry[std::size_t(e) * features + f];
            m_entrySum[f] -= old;
            m_entrySquares[f] -= old * old;
        }
    }
    moveSums(i, c, d);
    moveSums(j, d, c);
    refreshClass(c);
    refreshClass(d);
    for (std::size_t f = 0; f < features; ++f) {
        for (const int e : {c, d}) {
            const double now = m_entry[std::size_t(e) * features + f];
            m_entrySum[f] += now;
            m_entrySquares[f] += now * now;
        }
        refreshScore(int(f));
    }
}

// Uncounted students are skipped, as their m_x may hold the average that reweigh put there, which
// must not enter a class sum.
void ExchangeScreen::moveSums(int position, int from, int to)
{
    const auto features = std::size_t(m_features);
    for (std::size_t f = 0; f < features; ++f) {
        const std::size_t at = std::size_t(position) * features + f;
        if (!m_counted[at])
            continue;
        m_sum[std::size_t(from) * features + f] -= m_x[at];
        m_sum[std::size_t(to) * features + f] += m_x[at];
        --m_count[std::size_t(from) * features + f];
        ++m_count[std::size_t(to) * features + f];
    }
}

void ExchangeScreen::refreshClass(int c)
{
    const auto features = std::size_t(m_features);
    for (std::size_t f = 0; f < features; ++f) {
        const std::size_t at = std::size_t(c) * features + f;
        const int k = m_count[at];
        // How far the class's entry moves when its sum grows by 1. With 40 counted students that
        // is 0.025, so replacing a 60 by an 80 lifts the mean by 20 · 0.025 = 0.5.
        const double step = m_means[f] ? (k > 0 ? 1.0 / k : 0.0) : 1.0;
        m_entry[at] = entry(c, int(f));
        m_step[at] = step;
    }
}

} // namespace fb
