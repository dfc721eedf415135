/*
 * Restlessness is worked out in two stages: TRSBook::Build gathers the figures of the whole task
 * once, then TStudent::CalcRS adds up those that apply to one student by plain indexing. Most
 * figures share one form, the gap between a student's weight and the even share, times 2, over
 * TrackCount() and the item's PC0. The book is a snapshot, so it must be built before CalcRS and
 * built again once indexes, group members or evaluation items change.
 */
#include "engine/Restlessness.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb {

// ---- per-object figures -------------------------------------------------------------

double TMexpara::GetMarkRestlessWhenAgree(const TMarkItem &item) const
{
    // A segment without students has no item and nobody agrees with it.
    if (!m_ev)
        return 0.0;
    const double tc = m_inst->TrackCount();
    // Here a member weighs 1 whatever its mark, so its gap is 1 − m_ratio: a ratio of 0.1, 10
    // tracks and a PC0 of 2 give 0.9 · 2 / 10 / 2 = 0.09.
    if (m_side->PVStyle() == pvs计数)
        return (1.0 - m_ratio) * 2.0 / tc / m_ev->PC0();
    return std::fabs(m_ev->weightOf(item) - m_ratio) * 2.0 / tc / m_ev->PC0();
}

double TMexpara::GetMarkRestlessWhenNotAgree() const
{
    if (!m_ev)
        return 0.0;
    // A non-member weighs 0, which leaves m_ratio itself as the gap; a ratio of 0.1, 10 tracks and
    // a PC0 of 2 give 0.01.
    return m_ratio * 2.0 / m_inst->TrackCount() / m_ev->PC0();
}

std::vector<double> TMexparas::GetNotAgreeRSDict() const
{
    std::vector<double> dict;
    dict.reserve(std::size_t(Count()));
    for (const auto &m : *this)
        dict.push_back(m->GetMarkRestlessWhenNotAgree());
    return dict;
}

TMarkRSDict TMarkItems::GetMarkRSDict() const
{
    TMarkRSDict dict(static_cast<std::size_t>(Count()));
    const TMSubject &subject = *m_mSubject;
    const double ideal = subject.单班理想涉评人数();
    const double pc0 = subject.EV()->Maverage->PC0();
    // The non-member figures do not depend on the mark item, so they are computed once per side
    // rather than once per item.
    TArrayMextremeHLSides<std::vector<double>> notAgree;
    for (TMextremeKind side : kMextremeSides)
        notAgree[side] = subject.MextremeSide(side)->Mexparas()->GetNotAgreeRSDict();

    for (const auto &item : *this) {
        TFTMSubject &ft = dict[std::size_t(item->Index())];
        // A subject's items exist only with marked students, so `ideal` is above 0 here.
        ft.Maverage = std::fabs(item->Mark() - subject.Maverage()) / ideal * 2.0 / pc0;
        ft.Total = ft.Maverage;
        for (TMextremeKind side : kMextremeSides) {
            TFTMextremeSide &fs = ft.MextremeHLSides[side];
            const TMexparas &params = *subject.MextremeSide(side)->Mexparas();
            fs.Mexparas.reserve(std::size_t(params.Count()));
            for (const auto &m : params) {
                // Non-members add a figure too. The lookup relies on Index() being the parameter's
                // position in its side, the order in which GetNotAgreeRSDict filled the list.
                const double v = item->InMexpara(m.get()) ? m->GetMarkRestlessWhenAgree(*item)
                                                          : notAgree[side][std::size_t(m->Index())];
                fs.Mexparas.push_back(v);
                fs.Total += v;
            }
            ft.Total += fs.Total;
        }
    }
    return dict;
}

double TDivisionItem::CalcRestlessWhenAgree()
{
    // Tested first because EV() is dereferenced below; an item that needs no evaluation costs
    // nothing.
    if (!NeedEV())
        return 0.0;
    return (1.0 - m_noaPercapita) * 2.0 / m_inst->TrackCount() / EV()->PC0();
}

TDSubjectRSDict TDSubject::GetRSDict() const
{
    TDSubjectRSDict dict;
    const int n = m_items->Count();
    std::vector<double> agree(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        agree[std::size_t(j)] = m_items->at(j)->CalcRestlessWhenAgree();
    dict.RestlessWhenAllNotAgree.DivisionItems.assign(std::size_t(n), TDivisionItem::CalcRestlessWhenNotAgree());
    for (double v : dict.RestlessWhenAllNotAgree.DivisionItems)
        dict.RestlessWhenAllNotAgree.Total += v;
    // Row i is for a student with item i: the agree figure of i plus the not-agree figure of the n
    // − 1 others. With three items, row 1 sums not-agree, agree[1], not-agree, and CalcRS reads
    // that one Total without looping over items.
    dict.RestlessWhenAgreeOne.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        TFTDSubject &one = dict.RestlessWhenAgreeOne[std::size_t(i)];
        for (int j = 0; j < n; ++j) {
            const double v = j == i ? agree[std::size_t(j)] : TDivisionItem::CalcRestlessWhenNotAgree();
            one.DivisionItems.push_back(v);
            one.Total += v;
        }
    }
    return dict;
}

double TSan::CalcRestlessWhenAgree() const
{
    const int n = m_inst->Students()->Count();
    if (n == 0 || !m_ev)
        return 0.0;
    // The cast avoids integer division, which would make the share of a group smaller than the
    // intake 0. Small groups cost more: 3 of 60 students, 10 tracks and a PC0 of 1 give 0.95 · 2 /
    // 10 = 0.19.
    return (1.0 - double(NOA()) / n) * 2.0 / m_inst->TrackCount() / m_ev->PC0();
}

TSanRSDict TSan::GetRSDict() const
{
    return {CalcRestlessWhenAgree(), CalcRestlessWhenNotAgree()};
}

std::vector<TMarkRSDict> TMSubjects::GetMarkRSDicts() const
{
    std::vector<TMarkRSDict> dicts;
    for (const auto &s : *this)
        dicts.push_back(s->MarkItems()->GetMarkRSDict());
    return dicts;
}

std::vector<TDSubjectRSDict> TDSubjects::GetRSDicts() const
{
    std::vector<TDSubjectRSDict> dicts;
    for (const auto &d : *this)
        dicts.push_back(d->GetRSDict());
    return dicts;
}

std::vector<TSanRSDict> TSans::GetRSDicts() const
{
    std::vector<TSanRSDict> dicts;
    for (const auto &s : *this)
        dicts.push_back(s->GetRSDict());
    return dicts;
}

// ---- the book and a student's value -------------------------------------------------

TRSBook TRSBook::Build(const TInst &inst)
{
    TRSBook book;
    // Without wish students the share below would divide by zero; HasWish then stays false and
    // CalcRS skips the term.
    if (inst.NOSWish() > 0 && inst.EVBook()->WishMeet()) {
        book.HasWish = true;
        const double tc = inst.TrackCount();
        book.Wish.RSWhenWish = (1.0 - 1.0 / tc) / inst.NOSWish() / inst.EVBook()->WishMeet()->PC0();
        book.Wish.RSWhenNotWish = 0.0;
    }
    book.MarkRSDicts = inst.MSubjects()->GetMarkRSDicts();
    book.DSubjects = inst.DSubjects()->GetRSDicts();
    book.Sans = inst.Sans()->GetRSDicts();
    // −0.0 compares equal to 0.0, so the sign bit is checked as well. all_of holds for an empty
    // list, hence the separate test for groups below.
    const bool nothingForNonMembers = std::all_of(book.Sans.begin(), book.Sans.end(), [](const TSanRSDict &d) {
        return d.RestlessWhenNotAgree == 0.0 && !std::signbit(d.RestlessWhenNotAgree);
    });
    if (nothingForNonMembers && !book.Sans.empty()) {
        const std::size_t n = std::size_t(inst.Students()->Count());
        // Gathered group by group, so each student's list comes out in group order.
        const auto eachMembership = [&](const auto &f) {
            for (const auto &san : *inst.Sans()) {
                const std::size_t g = std::size_t(san->Index());
                for (const TStudent *s : san->Members()) {
                    // A student listed twice counts once, as its flag does.
                    if (s->Sans()[g].Agree)
                        f(std::size_t(s->Index()), int(g));
                }
            }
        };
        std::vector<int> perStudent(n, 0);
        std::vector<int> last(n, -1);
        eachMembership([&](std::size_t s, int g) {
            // Groups are visited one after another, so remembering the last group counted is
            // enough to drop repeats.
            if (last[s] != g) {
                last[s] = g;
                ++perStudent[s];
            }
        });
        // Running sums turn the counts into ranges: counts 2, 0, 1 give starts 0, 2, 2, 3, so the
        // second student's range is empty and the last entry is the total.
        book.SanStart.assign(n + 1, 0);
        for (std::size_t s = 0; s < n; ++s)
            book.SanStart[s + 1] = book.SanStart[s] + perStudent[s];
        book.SanOf.assign(std::size_t(book.SanStart[n]), 0);
        std::vector<int> next(book.SanStart.begin(), book.SanStart.end() - 1);
        // Cleared for the second pass; otherwise a student with a single group would still have it
        // noted from the count, and its slot would never be filled.
        last.assign(n, -1);
        eachMembership([&](std::size_t s, int g) {
            if (last[s] != g) {
                last[s] = g;
                book.SanOf[std::size_t(next[s]++)] = g;
            }
        });
    }
    return book;
}

double TStudent::CalcRS(const TRSBook &book) const
{
    double rs = 0.0;
    if (book.HasWish)
        rs += m_bwk == bwkWish ? book.Wish.RSWhenWish : book.Wish.RSWhenNotWish;
    for (std::size_t i = 0; i < m_mSubjects.size(); ++i) {
        if (const TMarkItem *item = m_mSubjects[i].MarkItem)
            rs += book.MarkRSDicts[i][std::size_t(item->Index())].Total;
    }
    for (std::size_t d = 0; d < m_dSubjects.size(); ++d) {
        const TDivisionItem *item = m_dSubjects[d].DivisionedItem;
        const TDSubjectRSDict &dict = book.DSubjects[d];
        rs += item && item->NeedEV() ? dict.RestlessWhenAgreeOne[std::size_t(item->Index())].Total
                                     : dict.RestlessWhenAllNotAgree.Total;
    }
    // The short list gives the same sum as the full loop below, down to rounding: the skipped
    // terms are +0 and the rest are added in the same group order.
    if (!book.SanStart.empty()) {
        const std::size_t s = std::size_t(Index());
        for (int k = book.SanStart[s]; k < book.SanStart[s + 1]; ++k)
            rs += book.Sans[std::size_t(book.SanOf[std::size_t(k)])].RestlessWhenAgree;
        return rs;
    }
    for (std::size_t g = 0; g < m_sans.size(); ++g)
        rs += m_sans[g].Agree ? book.Sans[g].RestlessWhenAgree : book.Sans[g].RestlessWhenNotAgree;
    return rs;
}

} // namespace fb
