/*
 * Keeps each group of two or more students in one class through a whole run. Check refuses
 * impossible groups beforehand, placeBlocks settles the groups as units, and exchangeBlocks later
 * swaps whole groups against equally many free students. Trial exchanges in tryBlock are told only
 * to the evaluation book and then taken back; the students themselves move once a block has been
 * chosen. The group table is built at construction and does not change, whereas class membership
 * is read from the students.
 */
#include "engine/KeepTogether.h"

#include "engine/KeepApart.h"
#include "engine/TEVBook.h"
#include "model/Numeric.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <limits>
#include <map>

namespace fb {

namespace {

// Other classes a group is tried against in one sweep; large intakes try a random few.
constexpr int kTargetsPerSweep = 12;
// An upper bound: exchangeBlocks ends sooner when a sweep keeps no exchange.
constexpr int kSweeps = 3;

QString named(const TStudent &s)
{
    return QStringLiteral("“%1”(序号%2)").arg(s.Xingming()).arg(s.SN1());
}

} // namespace

KeepTogether::KeepTogether(TInst &inst) : m_inst(inst)
{
    // Students outside the kept groups remain at −1, which is what isBound tests.
    m_groupOf.assign(std::size_t(inst.Students()->Count()), -1);
    for (const auto &ju : *inst.Jus()) {
        if (ju->NOA() < 2)
            continue;
        Group g;
        // Skipped small groups make positions in m_groups differ from positions in Jus(): if the
        // first group has 1 member and the second 3, the second sits at position 0 with ju = 1.
        // Reports need the latter number.
        g.ju = ju->Index();
        for (TStudent *s : ju->Members()) {
            g.members.push_back(s);
            m_groupOf[std::size_t(s->Index())] = int(m_groups.size());
            // WantBanSN1 counts from 1, hence the subtraction below. A number outside the class
            // list sets no anchor, and the group is then treated as one without presets.
            if (s->BWK() == bwkForced && s->WantBanSN1() >= 1 && s->WantBanSN1() <= inst.Bans()->Count())
                g.anchor = inst.Bans()->at(s->WantBanSN1() - 1);
        }
        m_groups.push_back(std::move(g));
    }
}

Status KeepTogether::Check(const TInst &inst)
{
    std::vector<const TSanInfo *> groups;
    for (const auto &ju : *inst.Jus())
        groups.push_back(&ju->JuInfo());
    return Check(inst, groups);
}

Status KeepTogether::Check(const TInst &inst, const std::vector<const TSanInfo *> &groups)
{
    const int students = inst.Students()->Count();
    const int classes = std::max(1, inst.TrackCount());
    // Rounds up: 100 students in 3 classes give (100 + 2) / 3 = 34. The minimum of 1 class above
    // prevents a division by zero.
    const int classSize = (students + classes - 1) / classes;
    std::map<const TStudent *, int> groupOf;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TSanInfo &ju = *groups[g];
        if (ju.Count() < 2)
            continue;
        const int sn1 = int(g) + 1;
        const QString name = QStringLiteral("同班组%1").arg(sn1);
        for (const TStudent *s : ju.Members()) {
            // try_emplace leaves an existing entry unchanged, so on a clash at->second is still
            // the number of the earlier group and both can be named.
            const auto [at, fresh] = groupOf.try_emplace(s, sn1);
            if (!fresh)
                return Status::error(QStringLiteral("学生%1同在同班组%2和%3, 请合并为一组")
                                         .arg(named(*s)).arg(at->second).arg(name));
        }
        if (ju.Count() > classSize)
            return Status::error(QStringLiteral("%1有%2人, 多于每班人数%3, 无法同班")
                                     .arg(name).arg(ju.Count()).arg(classSize));
        const TStudent *forced = nullptr;
        for (const TStudent *s : ju.Members()) {
            if (s->BWK() != bwkForced)
                continue;
            // Comparing with the previous preset member is enough: as long as each pair in the
            // chain agrees, all of them want the same class.
            if (forced && forced->WantBanSN1() != s->WantBanSN1())
                return Status::error(QStringLiteral("%1的限定学生预设在不同班级: %2在%3班, %4在%5班")
                                         .arg(name, named(*forced)).arg(forced->WantBanSN1())
                                         .arg(named(*s)).arg(s->WantBanSN1()));
            forced = s;
        }
        // One member in a keep-apart group is fine; the second one found in the same group is the
        // contradiction.
        for (const auto &san : *inst.Sans()) {
            const TStudent *first = nullptr;
            for (const TStudent *s : ju.Members()) {
                if (!san->SanInfo().Contains(s))
                    continue;
                if (first)
                    return Status::error(QStringLiteral("%1的%2与%3同在互斥分散组%4, 无法既同班又分开")
                                             .arg(name, named(*first), named(*s)).arg(san->Index() + 1));
                first = s;
            }
        }
    }
    return Status::ok();
}

bool KeepTogether::isBound(const TStudent &student) const
{
    return !m_groups.empty() && m_groupOf[std::size_t(student.Index())] >= 0;
}

void KeepTogether::placeBlocks(const TStudentList &order, const KeepApart &keepApart, RandomSource &random)
{
    TEVBook &book = *m_inst.EVBook();
    // Evaluated again for each student in `order`: once the first member has brought in its block,
    // the later members find an empty list and are skipped.
    auto unsettled = [](const Group &g) {
        std::vector<TStudent *> out;
        for (TStudent *s : g.members) {
            if (!s->SettledBan())
                out.push_back(s);
        }
        return out;
    };
    // Anchored groups go first, so the class sizes and keep-apart checks below already include
    // them.
    for (const Group &g : m_groups) {
        if (!g.anchor)
            continue;
        for (TStudent *s : unsettled(g))
            s->SettleTo(g.anchor, true);
    }
    std::vector<TBan *> candidates;
    std::vector<double> evaluations;
    for (const TStudent *first : order) {
        const int gi = m_groupOf[std::size_t(first->Index())];
        if (gi < 0)
            continue;
        const std::vector<TStudent *> block = unsettled(m_groups[std::size_t(gi)]);
        if (block.empty())
            continue;
        candidates.clear();
        // Read afresh for each block, as the previous block has changed the class sizes.
        const int least = m_inst.Bans()->MinNOSOfBan();
        m_inst.Bans()->GetSpecificNOSBans(least, candidates);
        if (!keepApart.empty()) {
            std::vector<TBan *> apart;
            for (TBan *ban : candidates) {
                // A class qualifies only if it suits the whole block. The members are still
                // unsettled here, so the check concerns students already in the class, not the
                // block's own members.
                if (std::all_of(block.begin(), block.end(),
                                [&](const TStudent *s) { return keepApart.allowsPlacement(*s, *ban); }))
                    apart.push_back(ban);
            }
            // When no class qualifies, the unfiltered candidates are kept: the block is still
            // placed, at the cost of a broken keep-apart group.
            if (!apart.empty())
                candidates.swap(apart);
        }
        // With one candidate, or when the smallest classes are still empty, the class is drawn
        // without comparing evaluations.
        if (candidates.size() == 1 || least == 0) {
            TBan *ban = candidates[std::size_t(random.RandomBelow(int(candidates.size())))];
            for (TStudent *s : block)
                s->SettleTo(ban, false);
            book.CalcEvaluation();
            continue;
        }
        // The block itself is walked through the candidates, so evaluations[c] belongs to
        // candidates[c]. SettleTo is used for the first class and MoveTo for the rest, because by
        // then the students have a class to leave.
        evaluations.clear();
        for (TStudent *s : block)
            s->SettleTo(candidates.front(), false);
        book.CalcEvaluation();
        evaluations.push_back(book.Evaluation());
        for (std::size_t c = 1; c < candidates.size(); ++c) {
            for (TStudent *s : block)
                s->MoveTo(candidates[c]);
            evaluations.push_back(book.Evaluation());
        }
        const int best = RandomIndexOfMax(evaluations, random);
        // After the trials the block stands in the last candidate. With values 5, 8, 6 the best
        // index is 1, so it moves back to candidates[1]; had the last one won, it would stay.
        if (best != int(candidates.size()) - 1) {
            for (TStudent *s : block)
                s->MoveTo(candidates[std::size_t(best)]);
        }
    }
}

double KeepTogether::tryBlock(const Group &group, TBan *target, const KeepApart &keepApart,
                              std::vector<TStudent *> &partners) const
{
    TEVBook &book = *m_inst.EVBook();
    // Relies on the caller having evaluated the book already; exchangeBlocks does so at its start
    // and after every exchange it makes or undoes.
    const double before = book.Evaluation();
    // The first member's class stands for the whole group, so the members must be settled together
    // before this is called.
    const int from = group.members.front()->SettledBan()->Index();
    const int to = target->Index();
    partners.clear();
    // Each member takes the free student of the target class that leaves the best evaluation
    // with the members already exchanged; the book holds those exchanges meanwhile.
    for (TStudent *m : group.members) {
        TStudent *best = nullptr;
        double bestValue = -std::numeric_limits<double>::infinity();
        // Since no student really moves here, target->Students() still lists partners already
        // taken, and the search through `partners` keeps one from being chosen twice.
        for (TStudent *p : target->Students()) {
            if (p->BWK() == bwkForced || isBound(*p)
                || std::find(partners.begin(), partners.end(), p) != partners.end()
                || (!keepApart.empty() && !keepApart.allowsExchange(*m, *p)))
                continue;
            book.DoOnExchangeStudents(*m, from, *p, to);
            book.CalcEvaluation();
            const double value = book.Evaluation();
            // The same call with the two classes swapped cancels the trial. The evaluation is not
            // recalculated here, so it is out of date until the next CalcEvaluation.
            book.DoOnExchangeStudents(*m, to, *p, from);
            if (value > bestValue) {
                bestValue = value;
                best = p;
            }
        }
        // The choice is greedy and never revisited: if one member finds no partner, the block
        // fails even if an earlier member could have chosen differently.
        if (!best)
            break;
        book.DoOnExchangeStudents(*m, from, *best, to);
        partners.push_back(best);
    }
    book.CalcEvaluation();
    const double delta = book.Evaluation() - before;
    // Every exchange told, also of a block left incomplete, is taken back.
    for (std::size_t i = partners.size(); i-- > 0;)
        book.DoOnExchangeStudents(*group.members[i], to, *partners[i], from);
    book.CalcEvaluation();
    // Minus infinity can never exceed the caller's starting value of 0, so an incomplete block is
    // not chosen.
    if (partners.size() < group.members.size()) {
        partners.clear();
        return -std::numeric_limits<double>::infinity();
    }
    return delta;
}

long long KeepTogether::exchangeBlocks(const KeepApart &keepApart, RandomSource &random, const CancelToken &cancel)
{
    TEVBook &book = *m_inst.EVBook();
    const int classes = m_inst.Bans()->Count();
    if (classes < 2 || book.Count() == 0)
        return 0;
    book.CalcEvaluation();
    long long kept = 0;
    std::vector<TBan *> targets;
    std::vector<TStudent *> partners;
    std::vector<TStudent *> bestPartners;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        long long keptNow = 0;
        for (const Group &g : m_groups) {
            // Polled between groups, so a cancelled run never leaves a block half exchanged, and
            // the count includes the current sweep.
            if (cancel.isCancelled())
                return kept + keptNow;
            // Anchored groups stay where their preset members are.
            if (g.anchor)
                continue;
            TBan *home = g.members.front()->SettledBan();
            targets.clear();
            for (const auto &ban : *m_inst.Bans()) {
                if (ban.get() != home)
                    targets.push_back(ban.get());
            }
            // A random few of many classes, drawn afresh each sweep.
            for (int i = 0; i < int(targets.size()) && i < kTargetsPerSweep; ++i)
                std::swap(targets[std::size_t(i)],
                          targets[std::size_t(i + random.RandomBelow(int(targets.size()) - i))]);
            // The loop above is a partial shuffle: with 30 other classes it draws 12 distinct ones
            // into the front, and the rest are cut here. With 12 or fewer all are kept, in a new
            // order.
            if (int(targets.size()) > kTargetsPerSweep)
                targets.resize(kTargetsPerSweep);
            // Starting from 0 accepts only a real gain; an exchange that leaves the evaluation
            // equal is not made.
            double bestDelta = 0.0;
            bestPartners.clear();
            for (TBan *target : targets) {
                const double delta = tryBlock(g, target, keepApart, partners);
                if (delta > bestDelta) {
                    bestDelta = delta;
                    bestPartners = partners;
                }
            }
            if (bestPartners.empty())
                continue;
            // Pairs were checked one by one against keep-apart groups; two partners of one
            // group may still arrive together, so the whole block is checked once more.
            auto crowded = [&] {
                int n = 0;
                for (std::size_t i = 0; i < bestPartners.size(); ++i)
                    n += int(keepApart.isCrowded(*g.members[i])) + int(keepApart.isCrowded(*bestPartners[i]));
                return n;
            };
            // Only an increase counts against the block. If one student was crowded before and one
            // is afterwards, the exchange stands; if two are, it is undone.
            const int crowdedBefore = keepApart.empty() ? 0 : crowded();
            for (std::size_t i = 0; i < bestPartners.size(); ++i)
                g.members[i]->ExchangeWithAnother(bestPartners[i]);
            if (!keepApart.empty() && crowded() > crowdedBefore) {
                // Exchanging the same pairs again restores the placement, since no student occurs
                // in two pairs.
                for (std::size_t i = 0; i < bestPartners.size(); ++i)
                    g.members[i]->ExchangeWithAnother(bestPartners[i]);
                book.CalcEvaluation();
                continue;
            }
            // The next group's tryBlock takes this value as its baseline.
            book.CalcEvaluation();
            ++keptNow;
        }
        kept += keptNow;
        if (keptNow == 0)
            break;
    }
    return kept;
}

std::vector<int> KeepTogether::brokenGroups() const
{
    std::vector<int> broken;
    for (const Group &g : m_groups) {
        const TBan *ban = nullptr;
        for (const TStudent *s : g.members) {
            if (!s->SettledBan())
                continue;
            // Comparing with the last settled member is enough to detect a split. Unsettled
            // members are passed over, so a partly settled group is not broken by that alone.
            if (ban && s->SettledBan() != ban) {
                broken.push_back(g.ju);
                break;
            }
            ban = s->SettledBan();
        }
    }
    return broken;
}

QStringList KeepTogether::describeBroken() const
{
    QStringList lines;
    for (int ju : brokenGroups()) {
        QStringList where;
        for (const TStudent *s : m_inst.Jus()->at(ju)->Members()) {
            if (s->SettledBan())
                where << QStringLiteral("%1在%2班").arg(s->Xingming()).arg(s->SettledBan()->Index() + 1);
        }
        lines << QStringLiteral("同班组%1未能同班: %2").arg(ju + 1).arg(where.join(QStringLiteral("、")));
    }
    return lines;
}

} // namespace fb
