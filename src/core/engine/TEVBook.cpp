/*
 * Owns the evaluation items of a task and keeps their weighted total current as students are
 * settled, moved or exchanged. Structural changes add or remove items and invalidate the cached
 * student figures; the next notification rebuilds them in ensureProfiles. Notifications then pass
 * a student's contributions to the items concerned and mark those whose evaluation may change, and
 * CalcEvaluation brings the total up to date from the marked items. Default students of simple
 * items are counted once in a shared tally instead of item by item. With m_fullRecompute set, the
 * notifications ask every item directly and bypass the tally.
 */
#include "engine/TEVBook.h"

#include "engine/TMextremeSide.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

TEVBook::TEVBook(TInst *inst) : m_inst(inst)
{
    if (inst->NOSWish() > 0)
        AddWishMeet();
}

TEVBook::~TEVBook()
{
    // The subjects, segments and sans of the task hold plain pointers to items owned here, so the
    // task must still exist for these to be cleared.
    ClearItemsOfInst();
}

TEVItem *TEVBook::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw FbError(QStringLiteral("TEVBook.Item(%1)").arg(index));
    return m_items[std::size_t(index)].get();
}

TEVMSubject *TEVBook::MSubject(int mSubjectIndex) const
{
    if (mSubjectIndex < 0 || mSubjectIndex >= int(m_mSubjects.size()))
        throw FbError(QStringLiteral("TEVBook.MSubject(%1)").arg(mSubjectIndex));
    return m_mSubjects[std::size_t(mSubjectIndex)].get();
}

TEVDSubject *TEVBook::DSubject(int dSubjectIndex) const
{
    if (dSubjectIndex < 0 || dSubjectIndex >= int(m_dSubjects.size()))
        throw FbError(QStringLiteral("TEVBook.DSubject(%1)").arg(dSubjectIndex));
    return m_dSubjects[std::size_t(dSubjectIndex)].get();
}

// ---- structure ----------------------------------------------------------------------

TEVItem *TEVBook::appendItem(std::unique_ptr<TEVItem> item)
{
    // An item's index is its place in m_items; the dirty flags, profiles and counted evaluations
    // are all addressed by it.
    item->m_bookIndex = Count();
    m_items.push_back(std::move(item));
    InvalidateStudentFigures();
    return m_items.back().get();
}

void TEVBook::removeItem(TEVItem *item)
{
    const int index = item->bookIndex();
    // The index is checked against the pointer because the erase below destroys whatever item
    // stands at that place.
    if (index < 0 || index >= Count() || m_items[std::size_t(index)].get() != item)
        throw FbError(QStringLiteral("TEVBook.RemoveItem"));
    m_items.erase(m_items.begin() + index);
    // Later items move down one place, so their stored indices must follow. The cached figures
    // still use the old indices and are dropped afterwards.
    for (int i = index; i < Count(); ++i)
        m_items[std::size_t(i)]->m_bookIndex = i;
    InvalidateStudentFigures();
}

void TEVBook::AddWishMeet()
{
    if (m_wishMeet)
        return;
    m_wishMeet = static_cast<TEVWishMeet *>(appendItem(std::make_unique<TEVWishMeet>(m_inst)));
}

void TEVBook::RemoveWishMeet()
{
    if (!m_wishMeet)
        return;
    removeItem(m_wishMeet);
    m_wishMeet = nullptr;
}

void TEVBook::AddMSubject(int mSubjectIndex)
{
    auto record = std::make_unique<TEVMSubject>();
    TMSubject *subject = m_inst->MSubjects()->at(mSubjectIndex);
    record->Maverage = static_cast<TEVMaverage *>(appendItem(std::make_unique<TEVMaverage>(m_inst, subject)));
    // Without a positive setting the record's Mspread stays unset, which is why RemoveMSubject
    // tests it before removing.
    if (m_inst->Settings().PC0E_Mspread > 0.0)
        record->Mspread = static_cast<TEVMspread *>(appendItem(std::make_unique<TEVMspread>(m_inst, subject)));
    // Records run parallel to the task's subject list, so the subject must already stand at this
    // index there; later records shift up with it.
    m_mSubjects.insert(m_mSubjects.begin() + mSubjectIndex, std::move(record));
}

void TEVBook::RemoveMaverageOfMSubject(int mSubjectIndex)
{
    TEVMSubject *record = MSubject(mSubjectIndex);
    if (record->Maverage) {
        removeItem(record->Maverage);
        record->Maverage = nullptr;
    }
}

// Only the mean and spread items are removed here. Segment items have to go through RemoveMexpara
// beforehand, while the record still exists, since that call refreshes it.
void TEVBook::RemoveMSubject(int mSubjectIndex)
{
    RemoveMaverageOfMSubject(mSubjectIndex);
    TEVMSubject *record = MSubject(mSubjectIndex);
    if (record->Mspread) {
        removeItem(record->Mspread);
        record->Mspread = nullptr;
    }
    m_mSubjects.erase(m_mSubjects.begin() + mSubjectIndex);
}

void TEVBook::AddMexpara(int mSubjectIndex, TMextremeKind kind, TMexpara *mexpara)
{
    if (mexpara->m_ev)
        throw FbError(QStringLiteral("TEVBook.AddMexpara: 已有评价项"));
    (void)kind;  // the segment knows its side
    mexpara->m_ev = static_cast<TEVMexpara *>(appendItem(std::make_unique<TEVMexpara>(m_inst, mexpara)));
    RefreshMexparaRecord(mSubjectIndex);
}

void TEVBook::RemoveMexpara(TMexpara *mexpara)
{
    if (!mexpara->m_ev)
        return;
    TEVMexpara *item = mexpara->m_ev;
    // The link is cut before the item is destroyed, so the rebuild of the record's lists passes
    // over this segment.
    mexpara->m_ev = nullptr;
    removeItem(item);
    RefreshMexparaRecord(mexpara->MSubject()->Index());
}

void TEVBook::RefreshMexparaRecord(int mSubjectIndex)
{
    TEVMSubject *record = MSubject(mSubjectIndex);
    TMSubject *subject = m_inst->MSubjects()->at(mSubjectIndex);
    for (TMextremeKind side : kMextremeSides) {
        auto &list = record->MextremeHLSides[side];
        list.clear();
        for (const auto &m : *subject->MextremeSide(side)->Mexparas()) {
            if (m->EV())
                list.push_back(m->EV());
        }
    }
    // A segment's position in its side weighs in its tolerance.
    MarkAllDirty();
}

void TEVBook::AddDSubject(int dSubjectIndex)
{
    m_dSubjects.insert(m_dSubjects.begin() + dSubjectIndex, std::make_unique<TEVDSubject>());
}

void TEVBook::RemoveDSubject(int dSubjectIndex)
{
    DSubject(dSubjectIndex);  // checks the index
    m_dSubjects.erase(m_dSubjects.begin() + dSubjectIndex);
}

TEVDivisionItem *TEVBook::AddDivisionItem(int dSubjectIndex, TDivisionItem *divisionItem)
{
    // A second call returns the existing item, whereas AddMexpara and AddSan throw on a duplicate.
    if (divisionItem->m_ev)
        return divisionItem->m_ev;
    auto *item =
        static_cast<TEVDivisionItem *>(appendItem(std::make_unique<TEVDivisionItem>(m_inst, divisionItem)));
    divisionItem->m_ev = item;
    DSubject(dSubjectIndex)->DivisionItems.push_back(item);
    return item;
}

void TEVBook::RemoveDivisionItem(TDivisionItem *divisionItem)
{
    TEVDivisionItem *item = divisionItem->m_ev;
    if (!item)
        return;
    divisionItem->m_ev = nullptr;
    auto &list = DSubject(divisionItem->DSubject()->Index())->DivisionItems;
    // The record's list holds plain pointers, so the entry goes before removeItem destroys the
    // item.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    removeItem(item);
}

void TEVBook::AddSan(TSan *san)
{
    if (san->m_ev)
        throw FbError(QStringLiteral("TEVBook.AddSan: 已有评价项"));
    san->m_ev = static_cast<TEVSan *>(appendItem(std::make_unique<TEVSan>(m_inst, san)));
}

void TEVBook::RemoveSan(TSan *san)
{
    if (!san->m_ev)
        return;
    TEVSan *item = san->m_ev;
    san->m_ev = nullptr;
    removeItem(item);
}

// Items go before the records that list them, because RemoveDivisionItem and RemoveMexpara look
// their record up by subject index. Subjects are taken from the last to the first, so erasing a
// record does not shift those still to be visited.
void TEVBook::ClearItemsOfInst()
{
    for (const auto &san : *m_inst->Sans())
        RemoveSan(san.get());
    for (int d = int(m_dSubjects.size()) - 1; d >= 0; --d) {
        for (const auto &item : *m_inst->DSubjects()->at(d)->DivisionItems())
            RemoveDivisionItem(item.get());
        RemoveDSubject(d);
    }
    for (int m = int(m_mSubjects.size()) - 1; m >= 0; --m) {
        TMSubject *subject = m_inst->MSubjects()->at(m);
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &mexpara : *subject->MextremeSide(side)->Mexparas())
                RemoveMexpara(mexpara.get());
        }
        RemoveMSubject(m);
    }
    RemoveWishMeet();
    m_items.clear();
}

// ---- figures ------------------------------------------------------------------------

void TEVBook::Reset()
{
    restartTally();
    for (const auto &item : m_items)
        item->Reset();
    m_evaluation = 0.0;
    m_allDirty = true;
}

void TEVBook::DoSetArrayLengthByTrackCount()
{
    restartTally();
    for (const auto &item : m_items)
        item->DoSetArrayLengthByTrackCount();
    m_allDirty = true;
}

// Needed whenever the set of items changes, since profiles, dirty flags and the uncounted list all
// store item indices.
void TEVBook::InvalidateStudentFigures() noexcept
{
    m_profilesValid = false;
    m_allDirty = true;
    m_uncountedValid = false;
}

void TEVBook::restartTally()
{
    // Every item gets this call while the old tally is still intact; zeroing the counts first
    // would leave nothing to take over.
    for (const auto &item : m_items)
        item->takeTally();
    m_tally.perClass.assign(std::size_t(std::max(0, m_inst->TrackCount())), 0);
    m_tally.settled = 0;
    // After items are added or removed the flags may not match the items, and then no item follows
    // the tally until ensureProfiles has set the flags anew.
    const bool flagsCurrent = m_byTally.size() == m_items.size();
    for (const auto &item : m_items)
        item->followTally(flagsCurrent && m_byTally[std::size_t(item->bookIndex())] ? &m_tally : nullptr);
    m_uncountedValid = false;
}

// Items that have gained their first settled student are marked and dropped; the rest are packed
// to the front in place. From 2, 5, 7 with item 5 now counting, 2 and 7 remain.
void TEVBook::markNewlyCounted()
{
    std::size_t kept = 0;
    for (int i : m_uncounted) {
        if (m_items[std::size_t(i)]->Settled涉评人数() > 0)
            markDirty(i);
        else
            m_uncounted[kept++] = i;
    }
    m_uncounted.resize(kept);
}

void TEVBook::markDirty(int item)
{
    // The flag keeps an item from entering the list twice, however many notifications touch it
    // between two evaluations.
    if (!m_dirty[std::size_t(item)]) {
        m_dirty[std::size_t(item)] = 1;
        m_dirtyList.push_back(item);
    }
}

void TEVBook::ensureProfiles()
{
    const int n = m_inst->Students()->Count();
    // The sizes are compared as well as the flag, so a changed number of students or items also
    // forces a rebuild.
    if (m_profilesValid && int(m_profileStart.size()) == n + 1 && int(m_dirty.size()) == Count())
        return;
    // Class-mean items concern nearly every student: a dense row per student. Every other
    // item keeps only the students whose contribution is not its default.
    m_denseItems.clear();
    // A slot of −1 means the item has no column in the dense table and is held in the sparse
    // profiles instead.
    m_denseSlot.assign(m_items.size(), -1);
    for (const auto &item : m_items) {
        if (item->isClassMeans()) {
            m_denseSlot[std::size_t(item->bookIndex())] = int(m_denseItems.size());
            m_denseItems.push_back(item->bookIndex());
        }
    }
    const std::size_t denseCount = m_denseItems.size();
    const TStudents &students = *m_inst->Students();
    m_dense.assign(std::size_t(n) * denseCount, EVContribution{});
    // Gathered item by item, then laid out student by student: each student's entries stay
    // in book order. An item that names its students of note is asked about those alone.
    std::vector<std::pair<int, ProfileEntry>> entries;
    std::vector<int> perStudent(std::size_t(n), 0);
    const auto note = [&](const TEVItem &item, const TStudent &student) {
        const EVContribution c = item.contributionOf(student);
        // Students with the default contribution get no entry; the code that reads the profiles
        // fills the default in or leaves it to the tally.
        if (!(c == item.defaultContribution())) {
            entries.push_back({student.Index(), {item.bookIndex(), c}});
            ++perStudent[std::size_t(student.Index())];
        }
    };
    for (const auto &item : m_items) {
        const int slot = m_denseSlot[std::size_t(item->bookIndex())];
        if (slot >= 0) {
            for (int s = 0; s < n; ++s)
                m_dense[std::size_t(s) * denseCount + std::size_t(slot)] = item->contributionOf(*students.at(s));
        } else if (const TStudentList *few = item->studentsOfNote()) {
            for (const TStudent *student : *few)
                note(*item, *student);
        } else {
            for (const auto &student : students)
                note(*item, *student);
        }
    }
    // Running totals give each student a half-open range in m_profile. Entry counts 2, 0, 3 give
    // starts 0, 2, 2, 5, so the second student's range is empty and the last value closes the
    // third.
    m_profileStart.assign(std::size_t(n) + 1, 0);
    for (int s = 0; s < n; ++s)
        m_profileStart[std::size_t(s) + 1] = m_profileStart[std::size_t(s)] + perStudent[std::size_t(s)];
    m_profile.assign(entries.size(), ProfileEntry{});
    // A moving write position per student. Entries arrive in book order and keep it within each
    // range, which the merge in DoOnExchangeStudents depends on.
    std::vector<int> next(m_profileStart.begin(), m_profileStart.end() - 1);
    for (const auto &[student, entry] : entries)
        m_profile[std::size_t(next[std::size_t(student)]++)] = entry;
    // Items whose default student only adds to its class's count follow the tally; any other
    // item whose default is counted hears of every default student itself.
    m_byTally.assign(m_items.size(), 0);
    m_oneByOne.clear();
    for (const auto &item : m_items) {
        if (m_denseSlot[std::size_t(item->bookIndex())] >= 0)
            continue;
        const EVContribution d = item->defaultContribution();
        // A default student who is not involved changes nothing in the item, so neither the tally
        // nor the one-by-one list needs it.
        if (!d.involved)
            continue;
        // The tally carries nothing but head counts, so an item qualifies only if its default
        // student has no weight and cannot change its evaluation key.
        if (item->defaultIsCountOnly() && !d.weighted && !item->changesKey(d))
            m_byTally[std::size_t(item->bookIndex())] = 1;
        else
            m_oneByOne.push_back(item->bookIndex());
    }
    // This must follow the setting of m_byTally, because it connects the flagged items to the
    // tally.
    restartTally();
    m_dirty.assign(m_items.size(), 0);
    m_dirtyList.clear();
    m_allDirty = true;
    m_profilesValid = true;
}

namespace {

// Item evaluations enter the book's sum in units of 2⁻⁴⁰: the sum is then exact, the same
// in whatever order it is formed or updated, and equal to the sum in book order. An item
// scoring below −10²⁰ (far beyond any real division) counts as −10²⁰.
constexpr double kEvaluationUnits = 1099511627776.0;  // 2^40

EVWide evaluationUnits(double evaluation)
{
    const double units = std::max(evaluation, -1e20) * kEvaluationUnits;
    // Within this range, evaluations up to about 8.19 million either way, the units are rounded to
    // a whole number. Beyond it a double has no fractional part left, so the plain conversion
    // loses nothing.
    if (units > -9e18 && units < 9e18)
        return EVWide(roundToEVUnits(units));
    return EVWide(units);
}

} // namespace

void TEVBook::CalcEvaluation()
{
    // m_counted holds each item's evaluation in units, 0 while it has no settled student.
    if (m_fullRecompute || m_allDirty || int(m_dirty.size()) != Count()) {
        // Every item recounts its figures (also those not yet counting, so that their
        // running sums are right when they start to), and the sum is formed afresh.
        m_counted.assign(m_items.size(), 0);
        m_countedSum = 0;
        for (const auto &item : m_items) {
            item->refreshFigures();
            if (item->Settled涉评人数() > 0) {
                item->evaluateFromSums();
                m_counted[std::size_t(item->bookIndex())] = evaluationUnits(item->Evaluation());
                m_countedSum += m_counted[std::size_t(item->bookIndex())];
            }
        }
        m_allDirty = false;
    } else {
        // Only the changed items; the exact sum takes their differences.
        for (int i : m_dirtyList) {
            TEVItem &item = *m_items[std::size_t(i)];
            if (item.Settled涉评人数() > 0) {
                item.evaluateFromSums();
                const EVWide units = evaluationUnits(item.Evaluation());
                // Only the difference enters the sum: an item going from 300 to 280 units lowers
                // it by 20. The old value must be read before it is overwritten on the next line.
                m_countedSum += units - m_counted[std::size_t(i)];
                m_counted[std::size_t(i)] = units;
            }
        }
    }
    // Both branches end here, so marks made before a full recount are cleared too and do not
    // linger.
    for (int i : m_dirtyList)
        m_dirty[std::size_t(i)] = 0;
    m_dirtyList.clear();
    m_evaluation = double(m_countedSum) / kEvaluationUnits;
}

// ---- notifications ------------------------------------------------------------------

template <class F>
void TEVBook::forEachApplied(const TStudent &student, F &&f)
{
    const std::size_t s = std::size_t(student.Index());
    const std::size_t denseCount = m_denseItems.size();
    const EVContribution *dense = m_dense.data() + s * denseCount;
    // The callback receives the item, the contribution, whether the item follows the tally, and
    // whether the contribution is the student's own entry rather than a default. Tally items in
    // which the student is a default one are not visited at all; the tally speaks for them.
    for (std::size_t d = 0; d < denseCount; ++d)
        f(*m_items[std::size_t(m_denseItems[d])], dense[d], false, true);
    const ProfileEntry *begin = m_profile.data() + m_profileStart[s];
    const ProfileEntry *end = m_profile.data() + m_profileStart[s + 1];
    for (const ProfileEntry *p = begin; p != end; ++p)
        f(*m_items[std::size_t(p->item)], p->c, m_byTally[std::size_t(p->item)] != 0, true);
    for (int index : m_oneByOne) {
        // An item with an entry in the student's profile was already handled above; without this
        // test it would be applied twice.
        if (std::none_of(begin, end, [&](const ProfileEntry &p) { return p.item == index; })) {
            TEVItem &item = *m_items[std::size_t(index)];
            f(item, item.defaultContribution(), false, false);
        }
    }
}

void TEVBook::DoOnSettleStudentToBan(const TStudent &student, int banIndex)
{
    ensureProfiles();
    const auto settle = [&](TEVItem &item, const EVContribution &c) {
        if (!c.involved)
            return;
        item.applySettle(banIndex, c);
        // The first settled student also brings the item into the sum.
        if (item.changesKey(c) || item.Settled涉评人数() == 1)
            markDirty(item.bookIndex());
    };
    if (m_fullRecompute) {
        for (const auto &item : m_items)
            settle(*item, item->contributionOf(student));
        return;
    }
    // The list has to be taken before the tally rises. Afterwards an item whose first student is
    // this one would already show a count of 1 and never be marked.
    if (!m_uncountedValid) {
        m_uncounted.clear();
        for (const auto &item : m_items) {
            if (m_byTally[std::size_t(item->bookIndex())] && item->Settled涉评人数() == 0)
                m_uncounted.push_back(item->bookIndex());
        }
        m_uncountedValid = true;
    }
    ++m_tally.perClass[std::size_t(banIndex)];
    ++m_tally.settled;
    forEachApplied(student, [&](TEVItem &item, const EVContribution &c, bool byTally, bool) {
        // The tally has just counted this student as a default one for every following item. That
        // is taken back here, and the student's own contribution is applied instead.
        if (byTally)
            item.unsettleDefault(banIndex);
        settle(item, c);
    });
    // Runs last, when both the tally and the corrections to it are in, so each item's count is
    // final.
    markNewlyCounted();
}

void TEVBook::moveOne(const TStudent &student, int banIndex, bool in)
{
    ensureProfiles();
    const auto apply = [&](TEVItem &item, const EVContribution &c) {
        if (!c.involved)
            return;
        if (in)
            item.applyIn(banIndex, c);
        else
            item.applyOut(banIndex, c);
        if (item.changesKey(c))
            markDirty(item.bookIndex());
    };
    if (m_fullRecompute) {
        for (const auto &item : m_items)
            apply(*item, item->contributionOf(student));
        return;
    }
    // The settled total is left alone: a move takes a student out of one class and into another,
    // and the student stays settled.
    m_tally.perClass[std::size_t(banIndex)] += in ? 1 : -1;
    forEachApplied(student, [&](TEVItem &item, const EVContribution &c, bool byTally, bool) {
        // The correction runs against the direction of the move, since the tally line above has
        // already moved a default student for this item.
        if (byTally) {
            if (in)
                item.applyOut(banIndex, item.defaultContribution());
            else
                item.applyIn(banIndex, item.defaultContribution());
        }
        apply(item, c);
    });
}

void TEVBook::DoOnMoveStudentInToBan(const TStudent &student, int banIndex)
{
    moveOne(student, banIndex, true);
}

void TEVBook::DoOnMoveStudentOutFromBan(const TStudent &student, int banIndex)
{
    moveOne(student, banIndex, false);
}

// Between trials only the items with the student's own figures are moved. The tally and the
// one-by-one defaults stay at the class the student was settled in until DoOnTrialSettled, which
// keeps each trial cheap.
void TEVBook::DoOnTrialMove(const TStudent &student, int from, int to)
{
    if (m_fullRecompute) {
        moveOne(student, from, false);
        moveOne(student, to, true);
        return;
    }
    ensureProfiles();
    const auto follow = [&](int index, const EVContribution &c) {
        if (!c.involved)
            return;
        TEVItem &item = *m_items[std::size_t(index)];
        item.applyOut(from, c);
        item.applyIn(to, c);
        if (item.changesKey(c))
            markDirty(index);
    };
    const std::size_t s = std::size_t(student.Index());
    const std::size_t denseCount = m_denseItems.size();
    const EVContribution *dense = m_dense.data() + s * denseCount;
    for (std::size_t d = 0; d < denseCount; ++d)
        follow(m_denseItems[d], dense[d]);
    for (int k = m_profileStart[s]; k < m_profileStart[s + 1]; ++k)
        follow(m_profile[std::size_t(k)].item, m_profile[std::size_t(k)].c);
}

void TEVBook::DoOnTrialSettled(const TStudent &student, int settledIn, int chosen)
{
    // In full recompute mode every trial already moved all items, and a student who ends in the
    // starting class leaves nothing to catch up.
    if (m_fullRecompute || settledIn == chosen)
        return;
    ensureProfiles();
    // One step covers all trials: settled in class 2, tried in 0 and then 1 and left in 1, the
    // tally goes straight from 2 to 1.
    --m_tally.perClass[std::size_t(settledIn)];
    ++m_tally.perClass[std::size_t(chosen)];
    // The student's own figures followed every trial: where the tally moved it as a default
    // student, that is taken back.
    forEachApplied(student, [&](TEVItem &item, const EVContribution &c, bool byTally, bool own) {
        if (byTally) {
            // Puts the default student back into the old class and out of the new one, cancelling
            // the tally's step for an item that has already followed the student's own figures.
            item.applyIn(settledIn, item.defaultContribution());
            item.applyOut(chosen, item.defaultContribution());
        } else if (!own && c.involved) {
            item.applyOut(settledIn, c);
            item.applyIn(chosen, c);
            if (item.changesKey(c))
                markDirty(item.bookIndex());
        }
    });
}

void TEVBook::exchangeItem(TEVItem &item, const EVContribution &ca, int banA, const EVContribution &cb, int banB)
{
    item.applyExchange(ca, banA, cb, banB);
    markDirty(item.bookIndex());
}

// The tally needs no change, because each class gives one student and receives one. Only items in
// which the two contributions differ are touched.
void TEVBook::DoOnExchangeStudents(const TStudent &a, int banA, const TStudent &b, int banB)
{
    ensureProfiles();
    // Items in which the two students contribute alike see no change: skipped.
    if (m_fullRecompute) {
        for (const auto &item : m_items) {
            const EVContribution ca = item->contributionOf(a);
            const EVContribution cb = item->contributionOf(b);
            if (!(ca == cb))
                exchangeItem(*item, ca, banA, cb, banB);
        }
        return;
    }
    const std::size_t denseCount = m_denseItems.size();
    const EVContribution *da = m_dense.data() + std::size_t(a.Index()) * denseCount;
    const EVContribution *db = m_dense.data() + std::size_t(b.Index()) * denseCount;
    for (std::size_t d = 0; d < denseCount; ++d) {
        if (!(da[d] == db[d]))
            exchangeItem(*m_items[std::size_t(m_denseItems[d])], da[d], banA, db[d], banB);
    }
    const ProfileEntry *pa = m_profile.data() + m_profileStart[std::size_t(a.Index())];
    const ProfileEntry *paEnd = m_profile.data() + m_profileStart[std::size_t(a.Index()) + 1];
    const ProfileEntry *pb = m_profile.data() + m_profileStart[std::size_t(b.Index())];
    const ProfileEntry *pbEnd = m_profile.data() + m_profileStart[std::size_t(b.Index()) + 1];
    // Merges the two sorted profiles, taking the default for whichever student lacks an entry.
    // With items 1, 4 for a and 4, 6 for b it visits 1, 4 and 6, using both entries at 4. Items in
    // neither profile have two equal defaults and need no visit.
    while (pa != paEnd || pb != pbEnd) {
        int index;
        EVContribution ca, cb;
        if (pb == pbEnd || (pa != paEnd && pa->item < pb->item)) {
            index = pa->item;
            ca = pa->c;
            cb = m_items[std::size_t(index)]->defaultContribution();
            ++pa;
        } else if (pa == paEnd || pb->item < pa->item) {
            index = pb->item;
            ca = m_items[std::size_t(index)]->defaultContribution();
            cb = pb->c;
            ++pb;
        } else {
            index = pa->item;
            ca = pa->c;
            cb = pb->c;
            ++pa;
            ++pb;
        }
        if (!(ca == cb))
            exchangeItem(*m_items[std::size_t(index)], ca, banA, cb, banB);
    }
}

} // namespace fb
