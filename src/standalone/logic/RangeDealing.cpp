/*
 * Deals two complementary blocks of students into two adjacent ranges of classes, one block per
 * call. Each panel step parses its typed texts, works out its range and passes both to dealOpened,
 * which opens the database and calls dealBlock. That function selects the block by total, assigns
 * classes in a back-and-forth sweep and stores them. The second step of a pair starts after the
 * first one's classes, so both steps need the same first count, and for fast and slow classes the
 * same minimum, to fit together.
 */
#include "logic/RangeDealing.h"

#include "logic/Cells.h"
#include "logic/Division.h"
#include "logic/Messages.h"


namespace fbqs {

namespace {

Result<double> parseMinimum(const QString &text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return Status::failure(msg::kDigitsOnly);
    return *value;
}

// The database object lives for this one call. On success the range is handed back in place of the
// number dealt, because the panel's message is built from the range.
Result<ClassRange> dealOpened(const DataDir &dir, Block block, double minimum, ClassRange range,
                              const ProgressFn &progress)
{
    StudentDb db(dir);
    if (Status opened = db.open(); !opened.ok())
        return opened;
    Result<int> dealt = dealBlock(db, block, minimum, range, progress);
    if (!dealt.ok())
        return dealt.status;
    return range;
}

QString rangeMessage(const ClassRange &range, const QString &what)
{
    return QString::number(range.first) + QStringLiteral(" 至") + QString::number(range.last)
        + QStringLiteral("班为") + what + QStringLiteral("。");
}

} // namespace

Result<int> dealBlock(StudentDb &db, Block block, double minimum, ClassRange range, const ProgressFn &progress)
{
    // This check also protects the modulo below: a range such as 4 to 3 would give width 0 and a
    // division by zero.
    if (range.first < 1 || range.last < range.first)
        return Status::failure(msg::kCountBelowOne);
    // Each condition has exactly one placeholder, since a single value is bound to it whichever
    // block is chosen.
    QString condition;
    switch (block) {
    case Block::AboveMinimum:
        condition = QStringLiteral("总分 > ?");
        break;
    case Block::UpToMinimum:
        condition = QStringLiteral("总分 <= ?");
        break;
    case Block::Boarders:
        condition = QStringLiteral("trim(是否住宿) = ?");
        break;
    case Block::DayStudents:
        // In SQL a null is neither equal nor unequal to a value, so a student with a null here is
        // selected by neither this condition nor the one for boarders.
        condition = QStringLiteral("trim(是否住宿) <> ?");
        break;
    }
    const bool byMinimum = block == Block::AboveMinimum || block == Block::UpToMinimum;
    const Result<QStringList> numbers =
        numbersByTotal(db, condition, byMinimum ? QVariant(minimum) : QVariant(QStringLiteral("是")));
    if (!numbers.ok())
        return numbers.status;
    QList<QPair<QString, int>> classes;
    const int width = range.last - range.first + 1;
    for (qsizetype i = 0; i < numbers.value->size(); ++i) {
        // Position within one forward-and-back sweep of 2 × width students.
        const qsizetype step = i % (2 * width);
        // For classes 4 to 6 the width is 3, and steps 0 to 5 give 4, 5, 6, 6, 5, 4. The end class
        // takes two students in a row, which evens out the advantage of being first in the
        // descending order.
        classes.append({numbers.value->at(i), step < width ? range.first + int(step) : range.last - int(step - width)});
    }
    if (Status stored = storeClasses(db, classes, progress); !stored.ok())
        return stored;
    // A block without students is no failure; the count is then 0.
    return int(classes.size());
}

Result<ClassRange> dealFastClasses(const DataDir &dir, const QString &minimum, const QString &fastCount,
                                   const ProgressFn &progress)
{
    Result<double> min = parseMinimum(minimum);
    if (!min.ok())
        return min.status;
    Result<int> k = parseCount(fastCount, msg::kAskFastCount);
    if (!k.ok())
        return k.status;
    return dealOpened(dir, Block::AboveMinimum, *min.value, {1, *k.value}, progress);
}

Result<ClassRange> dealSlowClasses(const DataDir &dir, const QString &minimum, const QString &fastCount,
                                   const QString &slowCount, const ProgressFn &progress)
{
    // The counts and the minimum are checked one after another and the first bad one decides the
    // message, so the slow count is reported before the others.
    Result<int> m = parseCount(slowCount, msg::kAskClassCount);
    if (!m.ok())
        return m.status;
    Result<double> min = parseMinimum(minimum);
    if (!min.ok())
        return min.status;
    Result<int> k = parseCount(fastCount, msg::kAskFastCount);
    if (!k.ok())
        return k.status;
    // With 3 fast and 2 slow classes, first is 4 and the range is 4 to 5.
    const int first = *k.value + 1;
    return dealOpened(dir, Block::UpToMinimum, *min.value, {first, first + *m.value - 1}, progress);
}

Result<ClassRange> dealBoarderClasses(const DataDir &dir, const QString &boarderCount, const ProgressFn &progress)
{
    Result<int> k = parseCount(boarderCount, msg::kDigitsOnly);
    if (!k.ok())
        return k.status;
    // The 0 only fills the minimum parameter; the boarding blocks bind 是 instead.
    return dealOpened(dir, Block::Boarders, 0, {1, *k.value}, progress);
}

Result<ClassRange> dealDayClasses(const DataDir &dir, const QString &boarderCount, const QString &dayCount,
                                  const ProgressFn &progress)
{
    Result<int> m = parseCount(dayCount, msg::kDigitsOnly);
    if (!m.ok())
        return m.status;
    Result<int> k = parseCount(boarderCount, msg::kDigitsOnly);
    if (!k.ok())
        return k.status;
    // With 3 boarder classes and 2 day classes the range is 4 to 5, leaving 1 to 3 to the
    // boarders.
    const int first = *k.value + 1;
    return dealOpened(dir, Block::DayStudents, 0, {first, first + *m.value - 1}, progress);
}

QString fastMessage(const ClassRange &range)
{
    return rangeMessage(range, QStringLiteral("快班"));
}

QString slowMessage(const ClassRange &range)
{
    return rangeMessage(range, QStringLiteral("慢班"));
}

QString boarderMessage(const ClassRange &range)
{
    return rangeMessage(range, QStringLiteral("住宿生"));
}

QString dayMessage(const ClassRange &range)
{
    return rangeMessage(range, QStringLiteral("非住宿生"));
}

} // namespace fbqs
