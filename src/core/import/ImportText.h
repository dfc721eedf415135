#pragma once
// How the import reads the texts of its cells: trimming at the import, marks, preset classes,
// and the names a field may not take. The same readings are used by the grading, the checks
// and the students made from the table, so a text that passes the checks is read the same way
// when the task is built.

#include <QString>

namespace fb {

// The text with leading and trailing blanks (any Unicode space, the ideographic one included)
// and control characters removed: how a cell is taken at the import.
QString trimImportedText(const QString &text);

// A mark: the text, trimmed, is a finite number written with '.' as decimal point, without
// group separators ("1,234" is not a mark), and of a magnitude a mark may have (kMaxAbsMark).
// False for anything else, the empty text included.
bool parseMarkText(const QString &text, double &value);

// Why a text that is not empty is no mark, in words for the teacher ("“八十”不是数字",
// "“2024-09-01”是日期", "“84%”是百分数", "“1E+20”超出分数的范围"); empty when it is a mark.
QString markTextProblem(const QString &text);

// A preset class: the text, trimmed, is an integer without group separators. False for
// anything else.
bool parseWantBanText(const QString &text, int &value);

// The text with every blank removed (names are compared this way).
QString removeBlanks(const QString &text);

// The name of a field every task makes itself (序号, 姓名, 读音, 预设标识, 录取班级, 预设班级):
// an imported column of that name would be confused with it.
bool isReservedFieldName(const QString &name);

} // namespace fb
