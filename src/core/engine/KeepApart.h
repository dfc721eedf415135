#pragma once
// Keep-apart groups as hard rules of a division run. The evaluation book still scores how
// evenly each group is spread, but a run never puts two members of a group into one class
// when it has a choice: the first placement avoids classes that already hold a fellow
// member, every exchange that would bring two members together is refused, and members
// left together (by presets, or by a group larger than the number of classes) are
// separated by exchanges where an exchange can do it. What cannot be kept apart is said in
// the run's report.

#include "model/Forward.h"

#include <QStringList>

#include <vector>

namespace fb {

class KeepApart {
public:
    explicit KeepApart(const TInst &inst);

    bool empty() const noexcept { return m_groupCount == 0; }
    // Whether `student` may join `ban` without meeting a fellow member there.
    bool allowsPlacement(const TStudent &student, const TBan &ban) const;
    // Whether exchanging two settled students of different classes brings no two members of
    // a group together that were not together before.
    bool allowsExchange(const TStudent &a, const TStudent &b) const;
    // Whether `student` shares its class with a fellow member of one of its groups.
    bool isCrowded(const TStudent &student) const;
    // Indices of the groups with two members in one class.
    std::vector<int> brokenGroups() const;
    // One line per broken group: which group, who shares which class, and why it could not be
    // kept apart.
    QStringList describeBroken() const;

private:
    // Members of `group` other than `except1`/`except2` in class `ban`.
    int membersIn(int group, const TBan *ban, const TStudent *except1, const TStudent *except2) const;
    const std::vector<int> &groupsOf(const TStudent &student) const;

    const TInst &m_inst;
    int m_groupCount = 0;
    std::vector<std::vector<int>> m_groupsOfStudent;  // by student index
};

} // namespace fb
