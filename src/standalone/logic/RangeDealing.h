#pragma once
// The two schemes that deal two blocks of students into two ranges of classes, straight on
// the table: fast/slow classes (by a minimum total) and boarders apart.

#include "logic/StudentDb.h"
#include "logic/Students.h"

#include <QString>

namespace fbqs {

// The range of classes one step dealt, for its message.
struct ClassRange {
    int first = 1;
    int last = 1;
};

// Which students a step deals, always in descending total order.
enum class Block {
    AboveMinimum,    // 总分 > minimum
    UpToMinimum,     // 总分 <= minimum
    Boarders,        // trimmed 是否住宿 = 是
    DayStudents,     // trimmed 是否住宿 not 是 (an empty 是否住宿 is in neither block)
};

// Deals the block's students into classes first..last in serpentine order (first, …, last,
// last, …, first, …) and stores them, in one transaction. `minimum` is used by the two
// fast/slow blocks only. Returns the number of students dealt.
Result<int> dealBlock(StudentDb &db, Block block, double minimum, ClassRange range,
                      const ProgressFn &progress = {});

// The steps of the two panels with their checks and messages, from the texts typed.
// Fast classes: minimum (Text3), fast count k (Text6) → classes 1..k.
Result<ClassRange> dealFastClasses(const DataDir &dir, const QString &minimum, const QString &fastCount,
                                   const ProgressFn &progress = {});
// Slow classes: minimum (Text3), fast count (Text6), slow count m (Text8) → classes k+1..k+m.
Result<ClassRange> dealSlowClasses(const DataDir &dir, const QString &minimum, const QString &fastCount,
                                   const QString &slowCount, const ProgressFn &progress = {});
// Boarders: count k (Text10) → classes 1..k.
Result<ClassRange> dealBoarderClasses(const DataDir &dir, const QString &boarderCount,
                                      const ProgressFn &progress = {});
// Day students: boarders' count (Text10), day count m (Text9) → classes k+1..k+m.
Result<ClassRange> dealDayClasses(const DataDir &dir, const QString &boarderCount, const QString &dayCount,
                                  const ProgressFn &progress = {});

// "1 至3班为快班。", "4 至6班为慢班。", "1 至3班为住宿生。", "4 至6班为非住宿生。"
QString fastMessage(const ClassRange &range);
QString slowMessage(const ClassRange &range);
QString boarderMessage(const ClassRange &range);
QString dayMessage(const ClassRange &range);

} // namespace fbqs
