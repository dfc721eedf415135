#pragma once
// The in-memory student record the dealing methods work on, and loading it from studscore.

#include "logic/StudentDb.h"
#include "logic/Status.h"

#include <QList>
#include <QString>

#include <array>

namespace fbqs {

// Score slots: 语文 数学 英语 政治 历史 地理 物理 化学 生物, slot 10 (综文 or 自然),
// slot 11 (综理 or 思品), 总分. A table with both members of a pair keeps the later column.
inline constexpr int kScoreSlots = 12;
inline constexpr int kTotalSlot = 11;

// Text fields hold the trimmed text, cut to their fixed widths (编号 13, 姓名 8, 性别 2,
// 原学校 15, 是否住宿 2); the work files pad them back to these widths.
struct StudentRec {
    QString 编号;
    QString 姓名;
    QString 性别;
    QString 原学校;
    QString 是否住宿;
    int 班级 = 0;
    std::array<float, kScoreSlots> scores{};
};

// The slot (0-based) a column name is loaded into; -1 for names without a slot.
int scoreSlot(const QString &name);
// The value of a field-list column in a record: text fields as text, slots as numbers.
QString fieldText(const StudentRec &rec, const QString &name);

// `text` trimmed and cut to `width` characters.
QString fixedText(const QString &text, int width);

// myload: every student in descending total order (rows with equal totals in the order they
// were stored), the fixed columns and each field-list column into its field or slot; an
// empty cell gives an empty text or 0. Failure: kConnectionError.
Result<QList<StudentRec>> myload(StudentDb &db);

} // namespace fbqs
