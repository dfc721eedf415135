/*
 * Cuts one side of a subject into segments such as the first 20 or the last 20 students. The base
 * scheme queues the side's marks from its outer end inwards, and GetMexparaInfos calls
 * TryBuildBatch until it returns false; marks in a finished segment stay taken, so each segment
 * contains the one before. The count scheme cuts where the students spread evenly over the
 * classes. The target-value scheme deals the students to trial classes and cuts where the class
 * sums lie closest together. autoMexparaInfos picks the scheme by the side's PVStyle.
 */
#include "engine/TentativeSchemes.h"

#include "engine/TMextremeSide.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb {

Status checkSegmentable(const TMextremeSide &side)
{
    const QString where = side.MSubject()->Name() + QStringLiteral("的") + MextremeKindToCHChar(side.MextremeKind())
        + QStringLiteral("分方向");
    // IsOk divides by the class count and the trial deal needs a class to choose, so both schemes
    // depend on this test.
    if (side.Inst()->TrackCount() < 1)
        return Status::error(QStringLiteral("任务还没有班级，无法自动划分%1的段落").arg(where));
    if (side.NOA() == 0)
        return Status::error(QStringLiteral("%1没有学生，无法自动划分段落").arg(where));
    return Status::ok();
}

// ---- TTentativeScheme ---------------------------------------------------------------

TTentativeScheme::TTentativeScheme(TMextremeSide &side)
    : m_inst(side.Inst()),
      m_mSubject(side.MSubject()),
      m_kind(side.MextremeKind()),
      m_side(&side),
      m_trackCount(side.Inst()->TrackCount())
{
    if (m_kind == me0)
        throw FbError(QStringLiteral("TTentativeScheme.Create"));
    const TMarkItems &items = *m_mSubject->MarkItems();
    // The high side is read from the front of the subject's items and the low side from the back,
    // each up to the first item of another kind.
    if (m_kind == meH) {
        for (int i = 0; i < items.Count() && items[i]->MextremeKind() == meH; ++i)
            m_uneaten.push_back(items[i]);
    } else {
        for (int i = items.Count() - 1; i >= 0 && items[i]->MextremeKind() == meL; --i)
            m_uneaten.push_back(items[i]);
    }
}

int TTentativeScheme::forcedBanOf(const TStudent &student) const
{
    // Class numbers wanted by students start at 1, the result at 0: 3 becomes 2. A wish beyond the
    // class count makes the student count as free instead of failing.
    if (student.BWK() != bwkForced || student.WantBanSN1() < 1 || student.WantBanSN1() > m_trackCount)
        return -1;
    return student.WantBanSN1() - 1;
}

TMarkItem *TTentativeScheme::takeNext()
{
    // A mark moves with all its tied students, so a segment's border cannot fall between them. The
    // queue must not be empty.
    TMarkItem *item = m_uneaten.front();
    m_uneaten.pop_front();
    m_in.push_back(item);
    for (TStudent *s : item->TiedItems())
        m_inStudents.Add(s);
    return item;
}

TMarkItem *TTentativeScheme::giveBackLast()
{
    TMarkItem *item = m_in.back();
    m_in.pop_back();
    m_uneaten.push_front(item);
    for (const TStudent *s : item->TiedItems())
        m_inStudents.Remove(s);
    return item;
}

Status TTentativeScheme::GetMexparaInfos(std::vector<TMexparaInfo> &infos)
{
    if (Status s = checkSegmentable(*m_side); !s)
        return s;
    // The taken items are kept between batches: each segment extends the one before.
    while (TryBuildBatch(infos)) {
    }
    return Status::ok();
}

TMexparaInfo TTentativeScheme::GenMexparaInfo() const
{
    // m_in must hold a mark. Its front stays the same through all batches, so only the right end
    // moves on: 前10人 may be followed by 前20人.
    const TMarkItem *first = m_in.front();
    const TMarkItem *last = m_in.back();
    TMexparaInfo info;
    info.TitleIsNative = false;
    info.Title = (m_kind == meH ? QStringLiteral("前") : QStringLiteral("后")) + QString::number(m_inStudents.Count())
        + QStringLiteral("人");
    TMPInterval &iv = info.Interval;
    iv.LeftLimited = iv.RightLimited = true;
    iv.LeftIncluded = iv.RightIncluded = true;
    iv.LeftMark = first->Mark();
    iv.LeftOrder = first->OrderMEX();
    iv.RightMark = last->Mark();
    iv.RightOrder = last->OrderMEX();
    iv.LeftMarkDecided = iv.LeftOrderDecided = iv.RightMarkDecided = iv.RightOrderDecided = true;
    return info;
}

// ---- by count -----------------------------------------------------------------------

namespace {
constexpr double kLeastCountTolerance = 0.125;
} // namespace

TTentativeScheme计数::TTentativeScheme计数(TMextremeSide &side)
    : TTentativeScheme(side), m_forcedNOSs(std::size_t(std::max(0, m_trackCount)), 0)
{
}

void TTentativeScheme计数::BringMarkItemIn()
{
    const TMarkItem *item = takeNext();
    for (const TStudent *s : item->TiedItems()) {
        const int ban = forcedBanOf(*s);
        if (ban >= 0)
            ++m_forcedNOSs[std::size_t(ban)];
    }
}

bool TTentativeScheme计数::IsOk() const
{
    const int n = m_inStudents.Count();
    const int mostForced = *std::max_element(m_forcedNOSs.begin(), m_forcedNOSs.end());
    // This is the whole-number share per class: 29 students in 10 classes give 2, so a class with
    // 3 forced students blocks the cut until 30 are in.
    if (n / m_trackCount < mostForced)
        return false;
    // With many classes a run of tied marks seldom ends on a whole number per class, and a
    // segmenter waiting for one cuts no segment at all. A few students over or short are
    // enough when the per-class counts can still be balanced to a spread within an eighth
    // of a student, the tolerance of the smallest count item; below 63 classes that takes a
    // whole number.
    const double share = double(n % m_trackCount) / m_trackCount;
    // With r students left over, r classes get one more, and the variance of the counts is share ·
    // (1 − share). One over in 63 classes gives 0.01562, within 1/64 = 0.015625; in 62 classes it
    // gives 0.01587 and fails.
    return share * (1.0 - share) <= kLeastCountTolerance * kLeastCountTolerance;
}

bool TTentativeScheme计数::TryBuildBatch(std::vector<TMexparaInfo> &infos)
{
    if (m_uneaten.empty())
        return false;
    // One mark is taken before the first test, because the marks of the previous segment still
    // pass it and would yield that segment again.
    BringMarkItemIn();
    while (!IsOk() && !m_uneaten.empty())
        BringMarkItemIn();
    if (!IsOk())
        return false;
    infos.push_back(GenMexparaInfo());
    return true;
}

// ---- by target value ----------------------------------------------------------------

TTentativeScheme拟值::TTentativeScheme拟值(TMextremeSide &side, RandomSource &random)
    : TTentativeScheme(side),
      m_random(random),
      m_bans(std::size_t(std::max(0, m_trackCount))),
      m_banOf(std::size_t(side.Inst()->Students()->Count()), -1)
{
}

double TTentativeScheme拟值::积数SUM() const
{
    return fromEVUnits(m_sum);
}

double TTentativeScheme拟值::Sd() const
{
    if (m_bans.empty())
        return 0.0;
    // For two classes with sums of 1 and 3 marks: 2 · (1 + 9) − 4² = 4, whose root divided by 2
    // classes is 1.
    return std::sqrt(double(spreadNumerator())) / double(m_bans.size()) / kEVUnitsPerMark;
}

int TTentativeScheme拟值::TrialBanOf(const TStudent &student) const
{
    const int index = student.Index();
    return index >= 0 && index < int(m_banOf.size()) ? m_banOf[std::size_t(index)] : -1;
}

EVUnits TTentativeScheme拟值::shareOf(const TMarkItem &item) const
{
    // Both distances have the side's sign, so the share is positive on either side.
    return toEVUnits(item.Mextreme() / m_side->MextremeAVG());
}

void TTentativeScheme拟值::SettleOneToBan(const TStudent &student, bool forced, int ban, EVUnits share)
{
    TBan &b = m_bans[std::size_t(ban)];
    ++b.Count;
    b.Sum += share;
    m_sum += share;
    if (forced) {
        ++b.ForcedCount;
        ++m_forcedCount;
    }
    m_banOf[std::size_t(student.Index())] = ban;
}

// The student must be settled: a ban of −1 would index outside m_bans. The share is worked out
// again from the mark, which gives the amount SettleOneToBan added.
void TTentativeScheme拟值::CancelOneFromBan(const TStudent &student)
{
    int &ban = m_banOf[std::size_t(student.Index())];
    const TMarkItem *item = student.MSubjects()[std::size_t(m_mSubject->Index())].MarkItem;
    const EVUnits share = shareOf(*item);
    TBan &b = m_bans[std::size_t(ban)];
    --b.Count;
    b.Sum -= share;
    m_sum -= share;
    if (forcedBanOf(student) >= 0) {
        --b.ForcedCount;
        --m_forcedCount;
    }
    ban = -1;
}

bool TTentativeScheme拟值::hasForced(const TMarkItem &item) const
{
    return std::any_of(item.TiedItems().begin(), item.TiedItems().end(),
                       [this](const TStudent *s) { return forcedBanOf(*s) >= 0; });
}

void TTentativeScheme拟值::settleForced(const TMarkItem &item)
{
    const EVUnits share = shareOf(item);
    for (const TStudent *s : item.TiedItems()) {
        const int ban = forcedBanOf(*s);
        if (ban >= 0)
            SettleOneToBan(*s, true, ban, share);
    }
}

void TTentativeScheme拟值::settleFree(const TMarkItem &item)
{
    const EVUnits share = shareOf(item);
    for (const TStudent *s : item.TiedItems()) {
        if (forcedBanOf(*s) >= 0)
            continue;
        // Looked up anew for each student, since the one before raised a sum. Classes tied at the
        // lowest sum are drawn at random, and no number is drawn when just one is lowest.
        const EVUnits least = minSum();
        m_minBans.clear();
        for (int b = 0; b < int(m_bans.size()); ++b) {
            if (m_bans[std::size_t(b)].Sum == least)
                m_minBans.push_back(b);
        }
        const int pick = m_minBans.size() == 1 ? 0 : m_random.RandomBelow(int(m_minBans.size()));
        SettleOneToBan(*s, false, m_minBans[std::size_t(pick)], share);
    }
}

void TTentativeScheme拟值::cancelForced(const TMarkItem &item)
{
    for (const TStudent *s : item.TiedItems()) {
        if (forcedBanOf(*s) >= 0)
            CancelOneFromBan(*s);
    }
}

void TTentativeScheme拟值::cancelFree(const TMarkItem &item)
{
    for (const TStudent *s : item.TiedItems()) {
        if (forcedBanOf(*s) < 0)
            CancelOneFromBan(*s);
    }
}

void TTentativeScheme拟值::redealFree()
{
    // All free students are taken out before the first is dealt, so that the new deal starts from
    // the forced ones' sums alone. Ties are drawn afresh and may place students elsewhere, but
    // tied classes have equal sums, so the spread does not depend on the draw.
    for (auto it = m_in.rbegin(); it != m_in.rend(); ++it)
        cancelFree(**it);
    for (const TMarkItem *item : m_in)
        settleFree(*item);
}

// The result is the variance times the square of the class count. That count is fixed, so steps
// can be compared without dividing or taking roots.
EVWide TTentativeScheme拟值::spreadNumerator() const
{
    EVWide sum = 0;
    EVWide squares = 0;
    for (const TBan &b : m_bans) {
        sum += b.Sum;
        squares += EVWide(b.Sum) * b.Sum;
    }
    return EVWide(m_bans.size()) * squares - sum * sum;
}

EVUnits TTentativeScheme拟值::minSum() const
{
    return std::min_element(m_bans.begin(), m_bans.end(), [](const TBan &a, const TBan &b) { return a.Sum < b.Sum; })
        ->Sum;
}

EVUnits TTentativeScheme拟值::maxSum() const
{
    return std::max_element(m_bans.begin(), m_bans.end(), [](const TBan &a, const TBan &b) { return a.Sum < b.Sum; })
        ->Sum;
}

TTentativeScheme拟值::TSdTrend TTentativeScheme拟值::DoTryStepwise()
{
    const TMarkItem &next = *m_uneaten.front();
    const EVWide before = m_spread;
    if (hasForced(next)) {
        // The forced students claim their classes first; the free ones are dealt around them.
        for (auto it = m_in.rbegin(); it != m_in.rend(); ++it)
            cancelFree(**it);
        settleForced(next);
        for (const TMarkItem *item : m_in)
            settleFree(*item);
    }
    settleFree(next);
    // Taken only now, because the loops above must find just the earlier marks in m_in.
    takeNext();
    m_spread = spreadNumerator();
    return m_spread > before ? sdUp : (m_spread < before ? sdDown : sdPlane);
}

void TTentativeScheme拟值::CancelTryStepwise()
{
    const TMarkItem &last = *giveBackLast();
    cancelFree(last);
    if (hasForced(last)) {
        cancelForced(last);
        redealFree();
    }
    m_spread = spreadNumerator();
}

// Takes marks until each class sum has risen above its value at entry, or the marks run out; in
// the latter case the rest still forms a segment. sdt keeps the last rise or fall, which a later
// flat step does not reset.
bool TTentativeScheme拟值::TryFirst(TFirstEnd &sdt)
{
    if (m_uneaten.empty())
        return false;
    std::vector<EVUnits> start;
    for (const TBan &b : m_bans)
        start.push_back(b.Sum);
    auto someClassGainedNothing = [&] {
        for (std::size_t b = 0; b < m_bans.size(); ++b) {
            if (m_bans[b].Sum <= start[b])
                return true;
        }
        return false;
    };
    bool firstStep = true;
    while (!m_uneaten.empty() && someClassGainedNothing()) {
        const TSdTrend trend = DoTryStepwise();
        if (trend == sdUp)
            sdt = fstEndUp;
        else if (trend == sdDown)
            sdt = fstEndDown;
        else if (firstStep)
            sdt = fstIsZero;
        firstStep = false;
    }
    return true;
}

// Looks ahead until even the lowest class has passed the highest sum found after TryFirst, then
// steps back to the mark with the smallest spread. The strict comparison keeps the shorter segment
// on a tie.
void TTentativeScheme拟值::TryBestAfterFirst()
{
    const TMarkItem *best = m_in.back();
    EVWide bestSpread = m_spread;
    const EVUnits ceiling = maxSum();
    while (!m_uneaten.empty()) {
        DoTryStepwise();
        if (minSum() > ceiling)
            break;
        if (m_spread < bestSpread) {
            best = m_in.back();
            bestSpread = m_spread;
        }
    }
    // best was in m_in at the start or was added by the loop above, so the rollback ends there;
    // the marks given back are open to the next segment.
    while (m_in.back() != best)
        CancelTryStepwise();
}

bool TTentativeScheme拟值::TryBuildBatch(std::vector<TMexparaInfo> &infos)
{
    TFirstEnd sdt = fstIsZero;
    if (!TryFirst(sdt))
        return false;
    // Zero means no step changed the spread, as when the first mark has 10 free tied students for
    // 10 classes and each class gets one; the segment is then cut at once.
    if (sdt != fstIsZero)
        TryBestAfterFirst();
    infos.push_back(GenMexparaInfo());
    return true;
}

// ---- by the task's style ------------------------------------------------------------

Result<std::vector<TMexparaInfo>> autoMexparaInfos(TMextremeSide &side, RandomSource &random)
{
    std::vector<TMexparaInfo> infos;
    const Status s = side.PVStyle() == pvs拟值 ? TTentativeScheme拟值(side, random).GetMexparaInfos(infos)
                                               : TTentativeScheme计数(side).GetMexparaInfos(infos);
    if (!s)
        return s;
    return infos;
}

// The returned function keeps a reference to random, which must outlive it. A side that cannot be
// segmented yields an empty list, without the message.
std::function<std::vector<TMexparaInfo>(TMextremeSide &)> autoMexparaGenerator(RandomSource &random)
{
    return [&random](TMextremeSide &side) {
        Result<std::vector<TMexparaInfo>> infos = autoMexparaInfos(side, random);
        return infos ? std::move(infos).value() : std::vector<TMexparaInfo>{};
    };
}

} // namespace fb
