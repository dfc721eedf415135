#pragma once
// The list of 班主任 for the teacher draw: the first sheet of a workbook, row 1 the titles,
// every following row that is not blank one entry — a class's 班主任, or its whole team.
// A one-column list gives the names as they are; with several columns an entry reads
// "班主任：王芳，数学：李强" (each filled cell after its column's title).

#include "common/Result.h"

#include <QStringList>

namespace fb::publicdivision {

// Fails naming the file when it cannot be read or holds no entry.
Result<QStringList> readTeacherList(const QString &path);

} // namespace fb::publicdivision
