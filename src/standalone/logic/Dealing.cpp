/*
 * Assigns class numbers to student lists in memory, following array order, so a list has to be
 * sorted before it is dealt. The two snakes share one walk and differ in starting direction. The
 * two splits share splitAndDeal, which snakes one group forward, counts its class sizes and uses
 * them to place the other group's leftovers. mydoubles instead replaces group numbers held in 班级
 * with class numbers.
 */
#include "logic/Dealing.h"

#include "logic/Schema.h"

#include <algorithm>
#include <vector>

namespace fbqs {

namespace {

void deal(QList<StudentRec> &a, int n, bool forwardFirst)
{
    if (n < 1)
        return;
    qsizetype i = 0;
    bool forward = forwardFirst;
    while (i < a.size()) {
        // Only this loop advances i, so a short last row ends both loops; with n = 3 a backward
        // row gives 3, 2, 1.
        for (int k = 1; k <= n && i < a.size(); ++k, ++i)
            a[i].班级 = forward ? k : n + 1 - k;
        forward = !forward;
    }
}

// The others are dealt backward like mysnakeback, except in their last, partial row: there
// the classes the first group's partial row left short come first, so that the classes end
// within one student of each other (two separate walks would each favour their own end).
void dealOthersBackward(QList<StudentRec> &others, int n, const std::vector<int> &sizes)
{
    mysnakeback(others, n);
    const qsizetype fullRows = others.size() / n;
    const qsizetype left = others.size() % n;
    if (left == 0)
        return;
    // The walk starts backward, so an odd number of full rows leaves the partial row running
    // forward.
    const bool forward = fullRows % 2 == 1;
    std::vector<int> order(std::size_t(n), 0);
    for (int k = 0; k < n; ++k)
        order[std::size_t(k)] = forward ? k + 1 : n - k;
    // Smallest classes come first, ties in walking order. With n = 3 and a first group dealt 1, 2,
    // 3, 3, a single other student gets class 2; the plain walk would make class 3 a third student
    // larger.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return sizes[std::size_t(x)] < sizes[std::size_t(y)]; });
    std::vector<int> chosen(order.begin(), order.begin() + left);
    // The chosen classes go back into walking order, so size decides only which classes are used.
    std::sort(chosen.begin(), chosen.end());
    if (!forward)
        std::reverse(chosen.begin(), chosen.end());
    for (qsizetype i = 0; i < left; ++i)
        others[fullRows * n + i].班级 = chosen[std::size_t(i)];
}

template <class IsFirst>
void splitAndDeal(QList<StudentRec> &a, int n, IsFirst isFirst)
{
    if (n < 1)
        return;
    QList<StudentRec> first;
    QList<StudentRec> others;
    for (const StudentRec &rec : a)
        (isFirst(rec) ? first : others) << rec;
    mysort(first, col::k总分);
    mysnake(first, n);
    std::vector<int> sizes(std::size_t(n) + 1, 0);
    for (const StudentRec &rec : first)
        ++sizes[std::size_t(rec.班级)];
    mysort(others, col::k总分);
    dealOthersBackward(others, n, sizes);
    a = first + others;
}

} // namespace

void mysnake(QList<StudentRec> &a, int n)
{
    deal(a, n, true);
}

void mysnakeback(QList<StudentRec> &a, int n)
{
    deal(a, n, false);
}

void mysort(QList<StudentRec> &a, const QString &name)
{
    if (name == col::k班级) {
        std::stable_sort(a.begin(), a.end(),
                         [](const StudentRec &x, const StudentRec &y) { return x.班级 < y.班级; });
        return;
    }
    const int slot = scoreSlot(name);
    if (slot < 0 || slot == kTotalSlot)
        return;
    std::stable_sort(a.begin(), a.end(), [slot](const StudentRec &x, const StudentRec &y) {
        return x.scores[size_t(slot)] > y.scores[size_t(slot)];
    });
}

void mysplitsex(QList<StudentRec> &a, int n)
{
    splitAndDeal(a, n, [](const StudentRec &rec) { return rec.性别.trimmed() == QStringLiteral("男"); });
}

void mysplitboard(QList<StudentRec> &a, int n)
{
    splitAndDeal(a, n, [](const StudentRec &rec) { return rec.是否住宿.trimmed() == QStringLiteral("是"); });
}

void mydoubles(QList<StudentRec> &a)
{
    // Group numbers are read from this copy, since the walk overwrites those in a.
    const QList<StudentRec> c = a;
    const qsizetype last = c.size() - 1;
    // Index 0 keeps its number: group 1 is also class 1.
    qsizetype i = 1;
    while (i <= last) {
        const int g = c[i].班级;
        // Each group's classes follow from its number, so a group of one student cannot be
        // mistaken for part of the group before it.
        const int base = 2 * g - 1;
        bool groupChanged = false;
        for (int k = base; k <= base + 1 && i <= last; ++k, ++i) {
            // A higher group number stops the walk without advancing i, so the same student opens
            // the next group; this relies on ascending groups.
            if (c[i].班级 > g) {
                groupChanged = true;
                break;
            }
            a[i].班级 = k;
        }
        if (groupChanged)
            continue;
        for (int k = base + 1; k >= base && i <= last; --k, ++i) {
            if (c[i].班级 > g)
                break;
            a[i].班级 = k;
        }
    }
}

QList<StudentRec> mycopyrange(const QList<StudentRec> &source, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    // An empty source makes this -1, so the next test returns an empty list.
    to = std::min<qsizetype>(to, source.size() - 1);
    if (to < from)
        return {};
    return source.mid(from, to - from + 1);
}

} // namespace fbqs
