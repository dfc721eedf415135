/*
 * Permutes the classes of a finished division by a draw anyone can recompute. drawClassOrder works
 * out the target class of each group from the presets and the digest without touching the task;
 * applyClassOrder then moves the students accordingly.
 */
#include "publicdivision/ClassOrder.h"

#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "publicdivision/HashStream.h"

namespace fb::publicdivision {

std::vector<int> drawClassOrder(const TInst &inst, const QByteArray &drawDigest)
{
    const int classes = inst.TrackCount();
    std::vector<bool> named(std::size_t(classes), false);
    for (const auto &s : *inst.Students()) {
        if (s->BWK() != bwkUnmeaning && s->WantBanSN1() >= 1 && s->WantBanSN1() <= classes)
            named[std::size_t(s->WantBanSN1() - 1)] = true;
    }
    // With 4 classes of which a preset names the second, free is {0, 2, 3}; a shuffle of {2, 0, 1}
    // then gives the order {3, 1, 0, 2}.
    std::vector<int> free;
    for (int k = 0; k < classes; ++k) {
        if (!named[std::size_t(k)])
            free.push_back(k);
    }
    std::vector<int> order(std::size_t(classes), 0);
    for (int k = 0; k < classes; ++k)
        order[std::size_t(k)] = k;
    HashStream stream(drawDigest, QByteArrayLiteral("class-order"));
    const std::vector<int> shuffled = stream.permutation(int(free.size()));
    for (std::size_t i = 0; i < free.size(); ++i)
        order[std::size_t(free[i])] = free[std::size_t(shuffled[i])];
    return order;
}

void applyClassOrder(TInst &inst, const std::vector<int> &order)
{
    // Copied before anything moves, since settling students changes the class lists being read.
    std::vector<std::vector<TStudent *>> members;
    for (const auto &b : *inst.Bans())
        members.emplace_back(b->Students().begin(), b->Students().end());
    inst.TurnToUnexecuted();
    for (std::size_t g = 0; g < members.size(); ++g) {
        for (TStudent *s : members[g])
            s->SettleTo(inst.Bans()->at(order[g]), false);
    }
    inst.EVBook()->CalcEvaluation();
    inst.RestoreExecuted();
}

} // namespace fb::publicdivision
