// The division run of a task: forced students, the first placement by restlessness, and
// the exchange search.

#include "engine/BestMode.h"
#include "engine/ExchangeSearch.h"
#include "engine/KeepApart.h"
#include "engine/KeepTogether.h"
#include "engine/Restlessness.h"
#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "engine/ThrottledProgress.h"
#include "model/Numeric.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace fb {

namespace {

const QString &runTitle()
{
    static const QString title = QStringLiteral("正在自动分班,请稍候...");
    return title;
}

class Stopwatch {
public:
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Keeps, of the candidate classes, those holding the fewest students of the student's
// balanced division values, one division subject after the other, as dealing would: the
// exchanges that follow keep category counts as they are, so the placement is where they
// are evened out.
void keepFewestOfValues(const TStudent &student, const TDSubjects &dSubjects, std::vector<TBan *> &candidates)
{
    for (int d = 0; d < dSubjects.Count() && candidates.size() > 1; ++d) {
        const TDivisionItem *value = student.DSubjects()[std::size_t(d)].DivisionedItem;
        const TEVDivisionItem *item = value && value->NeedEV() ? value->EVIfAny() : nullptr;
        if (!item)
            continue;
        const std::vector<double> counts = item->Settled各班积数Array();
        double least = std::numeric_limits<double>::infinity();
        for (const TBan *ban : candidates)
            least = std::min(least, counts[std::size_t(ban->Index())]);
        std::erase_if(candidates, [&](const TBan *ban) { return counts[std::size_t(ban->Index())] > least; });
    }
}

// The balanced division values and evaluated segments whose per-class counts ended more than
// one student apart (presets, groups or wishes left the run no allowed exchange), named so
// that the teacher sees them rather than a normal summary.
QStringList unevenCounts(const TInst &inst)
{
    QStringList out;
    const int classes = inst.TrackCount();
    const auto describe = [&](const QString &name, const std::vector<int> &counts) {
        const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
        if (*hi - *lo > 1)
            out << QStringLiteral("“%1”未能均分：各班人数最多相差%2人").arg(name).arg(*hi - *lo);
    };
    for (const auto &d : *inst.DSubjects()) {
        for (const auto &value : *d->DivisionItems()) {
            if (!value->NeedEV() || !value->EVIfAny())
                continue;
            std::vector<int> counts(std::size_t(classes), 0);
            for (const auto &s : *inst.Students()) {
                if (s->SettledBan() && s->DSubjects()[std::size_t(d->Index())].DivisionedItem == value.get())
                    ++counts[std::size_t(s->SettledBan()->Index())];
            }
            describe(d->Name() + QLatin1Char('=') + value->Division(), counts);
        }
    }
    for (const auto &subject : *inst.MSubjects()) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                if (!segment->NeedEV() || !segment->EV())
                    continue;
                std::vector<int> counts(std::size_t(classes), 0);
                for (const TStudent *s : segment->Students()) {
                    if (s->SettledBan())
                        ++counts[std::size_t(s->SettledBan()->Index())];
                }
                describe(subject->Name() + QLatin1Char(':') + segment->Title(), counts);
            }
        }
    }
    return out;
}

} // namespace

bool TInst::CheckBeforeExecuteFenban() const
{
    return m_students->Count() >= CalcNOSAtLowestToExecuteFenban();
}

Result<DivisionRunReport> TInst::Execute(int 轮回上限, RandomSource &random, ProgressSink &progress,
                                         const CancelToken &cancel)
{
    const bool anySettled = std::any_of(m_students->begin(), m_students->end(),
                                        [](const auto &s) { return s->SettledBan() != nullptr; });
    if (m_executed || anySettled)
        throw FbError(QStringLiteral("TInst.Execute: 任务已分班"));
    if (m_trackCount < 1)
        throw FbError(QStringLiteral("TInst.Execute: 未设定分班轨数"));
    if (!CheckBeforeExecuteFenban())
        return Status::error(QStringLiteral("学生数量过少!"));
    // A forced student whose preset class does not exist cannot be placed at all.
    for (const auto &s : *m_students) {
        if (s->BWK() == bwkForced && (s->WantBanSN1() < 1 || s->WantBanSN1() > m_trackCount))
            return Status::error(QStringLiteral("限定学生“%1”(序号%2)的预设班级%3不存在, 本任务只有%4个班")
                                     .arg(s->Xingming())
                                     .arg(s->SN1())
                                     .arg(s->WantBanSN1())
                                     .arg(m_trackCount));
    }

    // Keep-together groups that no division can honour are refused before anything moves.
    if (const Status together = KeepTogether::Check(*this); !together)
        return together;

    DivisionRunReport report;
    progress.begin(runTitle(), 0);
    Stopwatch forced;
    DoForcedStudents();
    report.forcedStudents = m_nosForced;
    report.secondsForced = forced.seconds();

    TStudentList freeStudents;
    m_students->GetNotForcedStudents(freeStudents);
    report.freeStudents = freeStudents.Count();
    if (!freeStudents.isEmpty()) {
        Stopwatch first;
        DoNotForcedStudents初排(freeStudents, random, progress, report, cancel);
        report.secondsFirstPlacement = first.seconds();
        if (cancel.isCancelled())
            report.cancelled = true;  // the placement is complete; skip the trips
        else
            DoOptimalizeSwitch2Unlimitedly(freeStudents, 轮回上限, random, progress, cancel, report);
    }
    // Keep the book's evaluation current also when no free student was placed.
    m_evBook->CalcEvaluation();
    // Members the run could not keep apart (presets, more members than classes, a cancel).
    report.warnings << KeepApart(*this).describeBroken() << KeepTogether(*this).describeBroken()
                    << unevenCounts(*this);
    report.evaluation = m_evBook->Evaluation();
    m_executed = true;
    progress.finish();
    return report;
}

void TInst::DoForcedStudents()
{
    for (const auto &s : *m_students) {
        if (s->BWK() == bwkForced)
            s->SettleTo(m_bans->at(s->WantBanSN1() - 1), false);
    }
}

void TInst::DoNotForcedStudents初排(TStudentList &notForcedStudents, RandomSource &random, ProgressSink &progress,
                                    DivisionRunReport &report, const CancelToken &cancel)
{
    ThrottledProgress bar(progress, runTitle(), m_students->Count());
    // Cancelled already: the order no longer matters, the students go unweighed.
    if (!cancel.isCancelled()) {
        try {
            const TRSBook book = TRSBook::Build(*this);
            std::vector<double> restlessness(std::size_t(m_students->Count()), 0.0);
            for (const TStudent *s : notForcedStudents)
                restlessness[std::size_t(s->Index())] = s->CalcRS(book);
            notForcedStudents.SortByRestlessDESCAll(restlessness);
        } catch (const FbError &) {
            report.warnings << QStringLiteral("DNF.0");
        }
    }

    const KeepApart keepApart(*this);
    // Keep-together groups go first, each as one block, while every class can still take it.
    KeepTogether keepTogether(*this);
    keepTogether.placeBlocks(notForcedStudents, keepApart, random);
    std::vector<TBan *> candidates;
    std::vector<double> evaluations;
    long long placed = 0;
    for (TStudent *student : notForcedStudents) {
        if (student->SettledBan()) {
            bar.advance(++placed);
            continue;
        }
        candidates.clear();
        const int least = m_bans->MinNOSOfBan();
        m_bans->GetSpecificNOSBans(least, candidates);
        // Never beside a fellow member of a keep-apart group while another smallest class
        // can take the student; the members that end together anyway are separated later.
        if (!keepApart.empty()) {
            std::vector<TBan *> apart;
            for (TBan *ban : candidates) {
                if (keepApart.allowsPlacement(*student, *ban))
                    apart.push_back(ban);
            }
            if (!apart.empty())
                candidates.swap(apart);
        }
        // A wish student weighs its wish first; the search evens out what that leaves.
        if (candidates.size() > 1 && student->BWK() != bwkWish)
            keepFewestOfValues(*student, *m_dSubjects, candidates);
        // Once cancelled, the rest go to a smallest class unweighed: the division is complete
        // at once, and the teacher sees it without waiting for the weighing.
        if (candidates.size() == 1 || cancel.isCancelled()) {
            // The book is evaluated once at the end of the run when nothing is weighed any more.
            student->SettleTo(candidates.front(), !cancel.isCancelled());
        } else if (least == 0) {
            // Classes are still empty: any of them, without comparing.
            student->SettleTo(candidates[std::size_t(random.RandomBelow(int(candidates.size())))], true);
        } else {
            // Weighed in each class on the book alone; the class lists take the one chosen.
            evaluations.clear();
            student->SettleTo(candidates.front(), true);
            evaluations.push_back(m_evBook->Evaluation());
            for (std::size_t c = 1; c < candidates.size(); ++c) {
                m_evBook->DoOnTrialMove(*student, candidates[c - 1]->Index(), candidates[c]->Index());
                m_evBook->CalcEvaluation();
                evaluations.push_back(m_evBook->Evaluation());
            }
            const int best = RandomIndexOfMax(evaluations, random);
            const int settledIn = candidates.front()->Index();
            const int chosen = candidates[std::size_t(best)]->Index();
            if (best != int(candidates.size()) - 1)
                m_evBook->DoOnTrialMove(*student, candidates.back()->Index(), chosen);
            m_evBook->DoOnTrialSettled(*student, settledIn, chosen);
            m_evBook->CalcEvaluation();
            student->CommitMoveToldToBook(candidates[std::size_t(best)]);
        }
        bar.advance(++placed);
    }
}

void TInst::DoOptimalizeSwitch2Unlimitedly(const TStudentList &notForcedStudents, int 轮回上限, RandomSource &random,
                                           ProgressSink &progress, const CancelToken &cancel,
                                           DivisionRunReport &report)
{
    Stopwatch listTime;
    const KeepApart keepApart(*this);
    // Members of keep-together groups never move alone: the search leaves them where they
    // are, and they move as blocks between its phases.
    KeepTogether keepTogether(*this);
    TStudentList movable;
    for (TStudent *s : notForcedStudents) {
        if (!keepTogether.isBound(*s))
            movable.Add(s);
    }
    // Blocks move once before the search takes its per-class counts, which a block move
    // made behind its back would leave stale.
    if (m_evBook->Count() > 0 && !keepTogether.empty())
        report.exchanges += keepTogether.exchangeBlocks(keepApart, random, cancel);
    // Building the strata and near orders is a stage of its own for progress and cancel.
    ThrottledProgress stage(progress, runTitle(), 1);
    ExchangeSearch search(*this, movable, keepApart);
    report.pairs = search.nearPairs();
    if (cancel.isCancelled()) {
        report.cancelled = true;
        report.secondsPairList = listTime.seconds();
        return;
    }
    search.separateGroups(cancel);
    report.secondsPairList = listTime.seconds();

    // Without any evaluation item every exchange leaves the evaluation equal and would be
    // refused: there is nothing to try.
    if (m_evBook->Count() > 0) {
        Stopwatch tripTime;
        // One draw seeds the search, so a seeded run repeats exactly.
        SearchRandom searchRandom(std::uint64_t(std::uint32_t(random.RandomBelow(0x7FFFFFFF))) << 20
                                  ^ std::uint64_t(random.RandomBelow(0x7FFFFFFF)));
        if (!search.run(轮回上限, double(m_settings.OTCK), searchRandom, progress, runTitle(), cancel, report))
            report.cancelled = true;
        else if (!keepTogether.empty())
            // The search is done with its counts: blocks may move again.
            report.exchanges += keepTogether.exchangeBlocks(keepApart, random, cancel);
        report.secondsTrips = tripTime.seconds();
        // A negative trip limit (−1 from ExecuteBest) asks for the best mode: chains search
        // on from this division, seeded from one more draw.
        if (轮回上限 < 0 && !report.cancelled && m_settings.OTCK > 0 && movable.Count() >= 2) {
            const std::uint64_t bestSeed = std::uint64_t(std::uint32_t(random.RandomBelow(0x7FFFFFFF))) << 20
                ^ std::uint64_t(random.RandomBelow(0x7FFFFFFF));
            runBestPhase(*this, movable, bestSeed, progress, cancel, report);
        }
    }
}

} // namespace fb
