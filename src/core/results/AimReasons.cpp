/*
 * Explains why an aim was missed, in words for the report. For one row it first looks for preset
 * students who alone make the aim hard to reach, then tries exchanges between two classes to see
 * which other aims would suffer, and falls back on a general answer when neither yields anything.
 * Models and rows are used in parallel: index i must mean the same aim in both, because the
 * figures come from the model and the name, kind and tolerance from the row. Exchanges are only
 * computed on the models, so the task's division stays as it is.
 */
#include "results/AimReasons.h"

#include "engine/TEVClassMeans.h"
#include "engine/TEVClassSums.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "results/AimFigureModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace fb::results {
namespace {

// Students of one class tried against another when looking for exchanges; more would only
// repeat what these show and cost time on large intakes.
constexpr int kTriedPerClass = 400;
// The best exchanges for the unmet aim whose effect on the other aims is looked at.
constexpr std::size_t kExchangesLookedAt = 40;

QString number(double v, int decimals)
{
    return QLocale::c().toString(v, 'f', decimals);
}

// A count as a person would say it: 4.5 stays 4.5, 9.0 reads 9.
QString count(double v)
{
    // Four significant digits without trailing zeros: 37 students over 3 classes read 12.33.
    return QLocale::c().toString(v, 'g', 4);
}

QString quoted(const QString &name)
{
    return QStringLiteral("「%1」").arg(name);
}

bool isAccumulation(AimKind kind)
{
    return kind == AimKind::Segment || kind == AimKind::Category || kind == AimKind::Group;
}

// The row of 优化调节 whose strength weighs this item, quoted; empty where there is none.
QString strengthControl(const TEVItem &item)
{
    switch (item.kind()) {
    case TEVItem::Kind::Maverage: return quoted(QStringLiteral("平均分均衡"));
    case TEVItem::Kind::Mspread: return quoted(QStringLiteral("分布均衡"));
    case TEVItem::Kind::Mexpara:
        return quoted(static_cast<const TEVMexpara &>(item).MextremeKind() == meH ? QStringLiteral("高分方向均衡")
                                                                                 : QStringLiteral("低分方向均衡"));
    case TEVItem::Kind::DivisionItem: return quoted(QStringLiteral("分类人数均衡"));
    case TEVItem::Kind::San: return quoted(QStringLiteral("互斥分散"));
    default: return QString();
    }
}

// The settled class is part of the test, so callers may use SettledBan() without checking it
// again.
bool isForced(const TStudent &s)
{
    return s.BWK() == bwkForced && s.SettledBan();
}

} // namespace

AimReasonFinder::AimReasonFinder(const TInst &inst, const std::vector<AimFigureModel> &models,
                                 const std::vector<AimRow> &rows)
    : m_inst(inst), m_models(models), m_rows(rows)
{
}

std::vector<AimReason> AimReasonFinder::reasonsFor(std::size_t index) const
{
    std::vector<AimReason> out;
    const AimRow &row = m_rows[index];
    if (row.kind == AimKind::WishMeet)
        presetWishOverload(out);
    if (row.kind == AimKind::ClassMean)
        presetPullOnMean(index, out);
    if (isAccumulation(row.kind))
        presetOverload(index, out);
    // Exchanges are costly to try and say little when presets already explain the miss, so they
    // are tried only while no reason has been found.
    if (out.empty())
        conflicts(index, out);
    // This fallback ensures that the list returned holds at least one reason.
    if (out.empty()) {
        const QString control = strengthControl(m_models[index].item());
        out.push_back({AimReason::Kind::Unexplained,
                       QStringLiteral("没有找到单一的原因：可能是本次分班没有找到更好的对调。"),
                       control.isEmpty() ? QStringLiteral("重新分班。")
                                         : QStringLiteral("重新分班，或在优化调节中提升%1的强度后再分。").arg(control),
                       {}});
    }
    return out;
}

// Counts the students who carry weight in this item, and how many of them presets hold in each
// class. Only the class with the most such presets is reported, and only when it exceeds an even
// share rounded up.
void AimReasonFinder::presetOverload(std::size_t index, std::vector<AimReason> &out) const
{
    const TEVItem &item = m_models[index].item();
    const auto tracks = std::size_t(m_inst.TrackCount());
    std::vector<int> forced(tracks, 0);
    int total = 0;
    for (const auto &s : *m_inst.Students()) {
        // Students who are unplaced or carry no weight in the item are left out of both the total
        // and the preset counts, so the share compares like with like.
        if (!s->SettledBan() || !item.contributionOf(*s).weighted)
            continue;
        ++total;
        if (isForced(*s))
            ++forced[std::size_t(s->SettledBan()->Index())];
    }
    const double share = double(total) / double(tracks);
    // For 18 students in 4 classes the share is 4.5 and 5 are allowed, so a sixth preset student
    // is reported. Taking off 1e-9 keeps a share that floating point leaves just above a whole
    // number from being rounded up to the next.
    const int allowed = int(std::ceil(share - 1e-9));
    const auto worst = std::max_element(forced.begin(), forced.end());
    if (worst == forced.end() || *worst <= allowed)
        return;
    const int ban = int(worst - forced.begin()) + 1;
    out.push_back({AimReason::Kind::PresetOverload,
                   QStringLiteral("预设学生已把 %1 名%2学生放进 %3 班，而平均每班只有 %4 名。")
                       .arg(*worst)
                       .arg(quoted(m_rows[index].name))
                       .arg(ban)
                       .arg(count(share)),
                   QStringLiteral("去掉其中部分学生的预设班级（限定），让他们由分班决定。"),
                   {}});
}

// Asks of each class whether its preset students alone keep its mean away from the overall mean,
// even with its remaining seats filled in the most favourable way. The class that stays furthest
// off is reported if that distance by itself would exceed the row's tolerance. The cast relies on
// the caller passing only rows of kind ClassMean.
void AimReasonFinder::presetPullOnMean(std::size_t index, std::vector<AimReason> &out) const
{
    const auto &item = static_cast<const TEVMaverage &>(m_models[index].item());
    const double overall = item.MSubject()->Maverage();
    const int tracks = m_inst.TrackCount();
    const std::vector<int> &counts = item.Settled各班涉评人数Array();
    std::vector<int> forcedCount(std::size_t(tracks), 0);
    std::vector<double> forcedSum(std::size_t(tracks), 0.0);
    std::vector<double> freeMarks;  // every student the division may still place, by mark
    for (const auto &s : *m_inst.Students()) {
        const EVContribution c = item.contributionOf(*s);
        if (!c.involved || !s->SettledBan())
            continue;
        // An involved student without weight counts as a mark of 0, matching a mean whose divisor
        // includes that student.
        const double mark = c.weighted ? fromEVUnits(c.value) : 0.0;
        if (!isForced(*s)) {
            freeMarks.push_back(mark);
            continue;
        }
        const auto k = std::size_t(s->SettledBan()->Index());
        ++forcedCount[k];
        forcedSum[k] += mark;
    }
    // Sorted once, so that the best helpers for any class can be taken from either end.
    std::sort(freeMarks.begin(), freeMarks.end());
    int worst = -1;
    double worstOff = 0.0;
    for (int k = 0; k < tracks; ++k) {
        const int n = counts[std::size_t(k)];
        const int forced = forcedCount[std::size_t(k)];
        // A class without presets has nothing to blame on them, and the first test also keeps
        // empty classes out.
        if (n <= 0 || forced == 0 || forced > n)
            continue;
        // The class's mean with its other seats given to the free students who pull it
        // back the most: the highest marks when its presets pull it down, else the lowest.
        const bool pullsDown = forcedSum[std::size_t(k)] / forced < overall;
        // Each class is tested alone against the whole pool of free students, so the same student
        // may fill a seat in several of these trials. That makes the test lenient: a class that
        // fails it cannot be helped by sharing the pool with others.
        const auto seats = std::min<std::size_t>(std::size_t(n - forced), freeMarks.size());
        double sum = forcedSum[std::size_t(k)];
        for (std::size_t i = 0; i < seats; ++i)
            sum += pullsDown ? freeMarks[freeMarks.size() - 1 - i] : freeMarks[i];
        // With an overall mean of 70, ten presets averaging 60 and two seats filled by marks 95
        // and 90, this is (600 + 185) / 12 = 65.4, still 4.6 too low.
        const double best = sum / double(forced + int(seats));
        const double off = best - overall;
        // Still off in the direction the presets pull, however the other seats are filled.
        if ((pullsDown ? off < 0 : off > 0) && std::abs(off) > std::abs(worstOff)) {
            worstOff = off;
            worst = k;
        }
    }
    // The spread of the class means that one class this far off gives on its own.
    const double sdAlone = std::abs(worstOff) * std::sqrt(double(tracks - 1)) / tracks;
    // The other classes are taken to sit exactly on the overall mean. With 4 classes and one of
    // them 2 marks off, the deviation is 2 × √3 / 4 = 0.87, which is reported only if the
    // tolerance is smaller. When no class qualified, worst is still -1 and must not be used as an
    // index.
    if (worst < 0 || sdAlone <= m_rows[index].tolerance)
        return;
    const auto k = std::size_t(worst);
    out.push_back({AimReason::Kind::PresetOverload,
                   QStringLiteral("预设学生已定下 %1 班的 %2 名学生，他们的%3均分 %4；即使把%5分的学生都放进该班，班均分也要%6总均分 %7。")
                       .arg(worst + 1)
                       .arg(forcedCount[k])
                       .arg(item.MSubject()->Name())
                       .arg(number(forcedSum[k] / forcedCount[k], 2))
                       .arg(worstOff > 0 ? QStringLiteral("最低") : QStringLiteral("最高"))
                       .arg(worstOff > 0 ? QStringLiteral("高出") : QStringLiteral("低于"))
                       .arg(number(std::abs(worstOff), 2)),
                   QStringLiteral("去掉其中部分学生的预设班级（限定），让他们由分班决定。"),
                   {}});
}

// Compares, class by class, the students who wish for it with the places that forced students
// leave. Unlike the other preset checks it adds a reason for each overfull class, not just for the
// worst.
void AimReasonFinder::presetWishOverload(std::vector<AimReason> &out) const
{
    const auto tracks = std::size_t(m_inst.TrackCount());
    std::vector<int> wishers(tracks, 0);
    std::vector<int> forced(tracks, 0);
    for (const auto &s : *m_inst.Students()) {
        // Wishes are numbered from 1, so a student without one (0) becomes -1 here and is skipped
        // by the range test below.
        const int want = s->WantBanSN1() - 1;
        if (s->BWK() == bwkWish && want >= 0 && std::size_t(want) < tracks)
            ++wishers[std::size_t(want)];
        if (isForced(*s))
            ++forced[std::size_t(s->SettledBan()->Index())];
    }
    for (const auto &ban : *m_inst.Bans()) {
        const auto k = std::size_t(ban->Index());
        // With NOS() at 45 and 10 forced students, 35 places remain and a 36th wisher is reported.
        // The figure can go negative when more are forced than fit, which is why the text clamps
        // it to 0.
        const int places = ban->NOS() - forced[k];
        if (wishers[k] <= places)
            continue;
        out.push_back({AimReason::Kind::PresetOverload,
                       QStringLiteral("有 %1 名学生的意向是 %2 班，而该班除限定学生外只有 %3 个位置。")
                           .arg(wishers[k])
                           .arg(ban->SN1())
                           .arg(std::max(0, places)),
                       QStringLiteral("把其中部分学生的意向改到别的班，或去掉部分限定。"),
                       {}});
    }
}

// Lists the exchanges that would better this aim, keeps the strongest, and measures what each
// costs the other aims. An aim is named as opposing when it loses in at least half of the
// exchanges that bring no net improvement. Nothing is added when no exchange helps or when none of
// the helpful ones is cancelled out by the others.
void AimReasonFinder::conflicts(std::size_t index, std::vector<AimReason> &out) const
{
    const AimFigureModel &x = m_models[index];
    const AimRow &row = m_rows[index];
    // The entries of the wish item are head counts and not what its key is taken over, so its
    // highest and lowest class would say nothing about which exchanges help.
    if (!x.simulates() || row.kind == AimKind::WishMeet || x.entries().empty())
        return;
    // Exchanges between the class highest on this aim and the lowest are the ones that
    // would better it.
    const auto [loIt, hiIt] = std::minmax_element(x.entries().begin(), x.entries().end());
    const int hi = int(hiIt - x.entries().begin());
    const int lo = int(loIt - x.entries().begin());
    // minmax_element returns the first smallest and the last largest entry, so the two coincide
    // only when there is a single class.
    if (hi == lo)
        return;
    std::vector<const TStudent *> fromHi, fromLo;
    for (const auto &s : *m_inst.Students()) {
        // Forced students are bound to their class, so an exchange with them is no real
        // alternative.
        if (!s->SettledBan() || s->BWK() == bwkForced)
            continue;
        const int k = s->SettledBan()->Index();
        if (k == hi && int(fromHi.size()) < kTriedPerClass)
            fromHi.push_back(s.get());
        else if (k == lo && int(fromLo.size()) < kTriedPerClass)
            fromLo.push_back(s.get());
    }
    // The base is modelKey() and not key(), because tried keys come from the same formula;
    // otherwise a rounding difference could pass for a gain.
    const double baseX = x.evaluationOf(x.modelKey());
    struct Exchange {
        double gain;
        const TStudent *a;
        const TStudent *b;
    };
    std::vector<Exchange> better;
    for (const TStudent *a : fromHi)
        for (const TStudent *b : fromLo) {
            // A fall in the key raises the evaluation, so a positive gain means this aim gets
            // better. The threshold drops pairs that differ only by floating-point noise.
            const double gain = x.evaluationOf(x.keyAfterExchange(*a, hi, *b, lo)) - baseX;
            if (gain > 1e-9)
                better.push_back({gain, a, b});
        }
    if (better.empty())
        return;
    std::sort(better.begin(), better.end(), [](const Exchange &p, const Exchange &q) { return p.gain > q.gain; });
    // The cut must follow the sort, or arbitrary exchanges would be kept instead of those with the
    // largest gains.
    if (better.size() > kExchangesLookedAt)
        better.resize(kExchangesLookedAt);

    std::map<std::size_t, std::pair<double, int>> against;  // other aim → (total loss, exchanges it loses in)
    int looked = 0;
    for (const Exchange &e : better) {
        std::vector<std::pair<std::size_t, double>> losses;
        // Starts from this aim's gain and has each other aim's loss taken off. An aim that
        // improves has a negative loss and so raises the net, though it is not listed among the
        // losers.
        double net = e.gain;
        for (std::size_t y = 0; y < m_models.size(); ++y) {
            const AimFigureModel &model = m_models[y];
            if (y == index || !model.simulates())
                continue;
            const double loss = model.evaluationOf(model.modelKey())
                                - model.evaluationOf(model.keyAfterExchange(*e.a, hi, *e.b, lo));
            net -= loss;
            if (loss > 1e-12)
                losses.push_back({y, loss});
        }
        // A gain of 0.05 against losses of 0.03 and 0.01 nets 0.01 and is passed over; against
        // 0.03 and 0.04 it nets -0.02 and counts towards a conflict.
        if (net > 1e-9)
            continue;  // a better division exists here: no conflict, the run just missed it
        ++looked;
        for (const auto &[y, loss] : losses) {
            against[y].first += loss;
            ++against[y].second;
        }
    }
    std::vector<std::pair<double, std::size_t>> ranked;
    // Doubling avoids integer halves: of 5 exchanges looked at, an aim must lose in 3, since 2 × 2
    // is less than 5. This leaves out aims hurt only by a few particular pairs.
    for (const auto &[y, figures] : against)
        if (2 * figures.second >= looked)
            ranked.push_back({figures.first, y});
    if (looked == 0 || ranked.empty())
        return;
    std::sort(ranked.begin(), ranked.end(), [](const auto &p, const auto &q) { return p.first > q.first; });
    AimReason reason{AimReason::Kind::AimsInConflict, {}, {}, {}};
    QStringList shown;
    // Ranked by total loss, so the two aims named are those that lose the most over these
    // exchanges.
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) {
        reason.opposingAims << m_rows[ranked[i].second].name;
        shown << quoted(m_rows[ranked[i].second].name);
    }
    reason.text = QStringLiteral("能让本项变好的对调（%1 班与 %2 班之间）都会让%3变差：这几项目标相互牵制。")
                      .arg(hi + 1)
                      .arg(lo + 1)
                      .arg(shown.join(QString()));
    const QString control = strengthControl(x.item());
    reason.advice = control.isEmpty() ? QStringLiteral("若本项更要紧，重新分班或减少与它牵制的目标。")
                                      : QStringLiteral("若本项更要紧，在优化调节中提升%1的强度。").arg(control);
    out.push_back(std::move(reason));
}

} // namespace fb::results
