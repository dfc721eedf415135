#pragma once
// Keep-together groups (同班组) as hard rules of a division run. Before the run, groups that
// cannot be kept together are refused by name. The first placement settles each group as
// one block (into the class of its preset members, or the best of the smallest classes);
// the exchange search never sees the members, and a group moves only as a block: exchanged
// with as many free students of another class when that raises the evaluation.

#include "common/Progress.h"
#include "common/Result.h"
#include "model/Forward.h"

#include <QStringList>

#include <vector>

namespace fb {

class KeepApart;
class RandomSource;

class KeepTogether {
public:
    // Groups of fewer than two members bind no one.
    explicit KeepTogether(TInst &inst);

    // The first group that cannot be kept together, named: a student in two groups, more
    // members than a class holds (⌈students ÷ classes⌉), members preset (限定) to different
    // classes, or two members that are also in one keep-apart group.
    static Status Check(const TInst &inst);
    // The same checks for planned member lists (numbered from 1 in this order), before they
    // become the task's groups.
    static Status Check(const TInst &inst, const std::vector<const TSanInfo *> &groups);

    bool empty() const noexcept { return m_groups.empty(); }
    // Whether the student belongs to a group of two or more; such a student never moves alone.
    bool isBound(const TStudent &student) const;

    // Settles the unsettled members of every group as blocks: groups with a preset member
    // into that member's class, then the others in the order their first member appears in
    // `order`, each into the best of the smallest classes (avoiding classes that hold a
    // fellow keep-apart member while another can take the block). Forced students must be
    // settled already.
    void placeBlocks(const TStudentList &order, const KeepApart &keepApart, RandomSource &random);

    // Exchanges whole groups without presets with as many free unbound students of another
    // class, while that raises the evaluation and brings no keep-apart members together; at
    // most a few sweeps over the groups. Returns the number of block exchanges kept.
    long long exchangeBlocks(const KeepApart &keepApart, RandomSource &random, const CancelToken &cancel);

    // Indices (into TInst::Jus) of the groups whose settled members are in more than one class.
    std::vector<int> brokenGroups() const;
    // One line per broken group.
    QStringList describeBroken() const;

private:
    struct Group {
        int ju = -1;                     // index in the task's list
        std::vector<TStudent *> members;
        TBan *anchor = nullptr;          // the class of its preset members, if any
    };

    // The evaluation change of exchanging `group` with the best free students of `target`,
    // chosen member by member; the book is left as it was. Empty partners: none found.
    double tryBlock(const Group &group, TBan *target, const KeepApart &keepApart,
                    std::vector<TStudent *> &partners) const;

    TInst &m_inst;
    std::vector<Group> m_groups;
    std::vector<int> m_groupOf;  // by student index: position in m_groups, or −1
};

} // namespace fb
