/*
 * Rebuilds the figures of the given items by resetting each one and replaying the present
 * placement into it, then has the whole book evaluated.
 */
#include "engine/PlacementRecount.h"

#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

namespace fb {

void recountFromPlacement(TInst &inst, const std::vector<TEVItem *> &items)
{
    // Collected once, because the same students are replayed for each item.
    std::vector<const TStudent *> settled;
    for (const auto &s : *inst.Students()) {
        if (s->SettledBan())
            settled.push_back(s.get());
    }
    if (settled.empty())
        return;
    for (TEVItem *item : items) {
        // Without the reset, the replayed contributions would be added to the old ones.
        item->Reset();
        for (const TStudent *s : settled) {
            const EVContribution c = item->contributionOf(*s);
            if (c.involved)
                item->applySettle(s->SettledBan()->Index(), c);
        }
    }
    // The figures changed behind the book's back: every item is refreshed.
    inst.EVBook()->MarkAllDirty();
    inst.EVBook()->CalcEvaluation();
}

} // namespace fb
