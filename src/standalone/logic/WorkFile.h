#pragma once
// The work files of method 2 (data.txt, data2.txt, good.txt): one student per line, 18
// comma-separated values: 编号, 姓名, 性别, 班级, 原学校, 是否住宿, 语文, 数学, 英语, slot 10,
// slot 11, 地理, 历史, 生物, 政治, 物理, 化学, 总分. Texts are in double quotes at their full
// fixed width (a quote inside is doubled); numbers in the invariant format. UTF-8.

#include "logic/StudentRec.h"
#include "logic/Status.h"

#include <QList>
#include <QString>

namespace fbqs {

// mywritefile: replaces the file with the records.
Status mywritefile(const QList<StudentRec> &a, const QString &path);
// myappendfile: appends the records, creating the file when missing.
Status myappendfile(const QList<StudentRec> &a, const QString &path);
// myreadfile: every record of the file, in file order. Fails with a message naming the file
// and line when the file is missing or a line does not have this format.
Result<QList<StudentRec>> myreadfile(const QString &path);

// One line, without the line end (exposed for tests).
QString workFileLine(const StudentRec &rec);

} // namespace fbqs
