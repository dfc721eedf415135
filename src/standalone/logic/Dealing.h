#pragma once
// The dealing operations of the division methods, on arrays of StudentRec.
// Each assigns 班级 in place; none touches the database.

#include "logic/StudentRec.h"

#include <QList>
#include <QString>

namespace fbqs {

// Serpentine dealing in array order: 1, 2, …, n, n, …, 1, 1, 2, … Does nothing for n < 1.
void mysnake(QList<StudentRec> &a, int n);
// The same starting backwards: n, …, 1, 1, …, n, n, …
void mysnakeback(QList<StudentRec> &a, int n);

// Stable sort: "班级" ascending; a subject name (语文 数学 英语 综文 综理 自然 思品 物理 化学
// 生物 政治 历史 地理) by that subject's slot, descending; "总分" and any other name leave the
// order unchanged (the arrays are loaded in total order already).
void mysort(QList<StudentRec> &a, const QString &name);

// Method 3: boys (trimmed 性别 "男") dealt forward, everyone else backward; the result holds
// the boys first, then the others, each group in its previous order. In the others' last,
// partial row the classes with fewer boys come first, so that class sizes differ by at most
// one (as do each group's counts).
void mysplitsex(QList<StudentRec> &a, int n);
// Method 4: the same with boarders (trimmed 是否住宿 "是") forward, the others backward.
void mysplitboard(QList<StudentRec> &a, int n);

// Second stage of double S: `a` is sorted by group number (in 班级), each group in total order.
// Group g is dealt into classes 2g − 1 and 2g: its first student of group 1 keeps class 1 and
// the walk goes on in pairs (1, 1, 2, 2, 1, 1, …), the following groups start anew
// (3, 4, 4, 3, …).
void mydoubles(QList<StudentRec> &a);

// source(from..to), both inclusive and clamped to the array; empty when to < from.
QList<StudentRec> mycopyrange(const QList<StudentRec> &source, qsizetype from, qsizetype to);

} // namespace fbqs
