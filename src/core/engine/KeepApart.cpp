/*
 * Answers whether a placement or an exchange would bring two members of a group into one class,
 * and reports the groups where that has happened. The constructor builds a table from student
 * index to group indices, while class membership is read live from SettledBan() at each query. The
 * answers therefore follow students as they move, but groups added after construction are not
 * seen. Both permission checks rest on membersIn, and the reports build on isCrowded.
 */
#include "engine/KeepApart.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <map>

namespace fb {

KeepApart::KeepApart(const TInst &inst) : m_inst(inst), m_groupCount(inst.Sans()->Count())
{
    if (m_groupCount == 0)
        return;
    // Stays unallocated when there are no groups, so groupsOf has to test m_groupCount before
    // indexing it.
    m_groupsOfStudent.resize(std::size_t(inst.Students()->Count()));
    for (int g = 0; g < m_groupCount; ++g) {
        for (const TStudent *s : inst.Sans()->at(g)->Members())
            m_groupsOfStudent[std::size_t(s->Index())].push_back(g);
    }
}

const std::vector<int> &KeepApart::groupsOf(const TStudent &student) const
{
    static const std::vector<int> none;
    if (m_groupCount == 0)
        return none;
    return m_groupsOfStudent[std::size_t(student.Index())];
}

int KeepApart::membersIn(int group, const TBan *ban, const TStudent *except1, const TStudent *except2) const
{
    // Classes are compared by pointer, and a null exception matches no member, so allowsPlacement
    // can pass just one.
    int n = 0;
    for (const TStudent *m : m_inst.Sans()->at(group)->Members())
        n += m != except1 && m != except2 && m->SettledBan() == ban ? 1 : 0;
    return n;
}

bool KeepApart::allowsPlacement(const TStudent &student, const TBan &ban) const
{
    for (int g : groupsOf(student)) {
        if (membersIn(g, &ban, &student, nullptr) > 0)
            return false;
    }
    return true;
}

bool KeepApart::allowsExchange(const TStudent &a, const TStudent &b) const
{
    // a enters b's class and b enters a's; the other one leaves, so it is not counted.
    for (int g : groupsOf(a)) {
        // With a in class 1, b in class 2 and both in group g, neither is counted: they merely
        // swap places and g stays as separated as it was.
        if (membersIn(g, b.SettledBan(), &a, &b) > 0)
            return false;
    }
    for (int g : groupsOf(b)) {
        if (membersIn(g, a.SettledBan(), &a, &b) > 0)
            return false;
    }
    return true;
}

bool KeepApart::isCrowded(const TStudent &student) const
{
    // An unsettled student is never crowded; the null test must come before the dereference.
    return student.SettledBan() && !allowsPlacement(student, *student.SettledBan());
}

std::vector<int> KeepApart::brokenGroups() const
{
    std::vector<int> broken;
    for (int g = 0; g < m_groupCount; ++g) {
        const TStudentList &members = m_inst.Sans()->at(g)->Members();
        if (std::any_of(members.begin(), members.end(), [&](const TStudent *m) { return isCrowded(*m); }))
            broken.push_back(g);
    }
    return broken;
}

QStringList KeepApart::describeBroken() const
{
    QStringList lines;
    for (int g : brokenGroups()) {
        const TSan &san = *m_inst.Sans()->at(g);
        // Keyed by class index in an ordered map, so the report lists classes in ascending order.
        std::map<int, QStringList> byClass;  // class index → members there
        std::map<int, int> forcedByClass;
        for (const TStudent *m : san.Members()) {
            if (!m->SettledBan())
                continue;
            byClass[m->SettledBan()->Index()] << m->Xingming();
            forcedByClass[m->SettledBan()->Index()] += m->BWK() == bwkForced ? 1 : 0;
        }
        QStringList together;
        bool presets = false;
        for (const auto &[ban, names] : byClass) {
            if (names.size() < 2)
                continue;
            together << QStringLiteral("%1班: %2").arg(ban + 1).arg(names.join(QStringLiteral("、")));
            // A single preset student does not explain a shared class, since the other could have
            // moved; two presets in that class do.
            presets = presets || forcedByClass[ban] >= 2;
        }
        QString why;
        // Size is tested first because it settles the matter: 5 members over 4 classes must put
        // two together, whatever the presets.
        if (san.NOA() > m_inst.TrackCount())
            why = QStringLiteral("成员%1人多于班级数%2").arg(san.NOA()).arg(m_inst.TrackCount());
        else if (presets)
            why = QStringLiteral("限定学生预设在同一班");
        else
            why = QStringLiteral("找不到可交换的学生");
        lines << QStringLiteral("互斥分散组%1未能分开(%2): %3")
                     .arg(g + 1)
                     .arg(why)
                     .arg(together.join(QStringLiteral("; ")));
    }
    return lines;
}

} // namespace fb
