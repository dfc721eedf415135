#pragma once
// The portable task file (导出任务 / 导入任务): one file holding one whole task, to move it
// between machines or send it to a colleague. A magic line, the file format's version, the
// task's snapshot (TaskSnapshot.h) and a SHA-256 of all that. A file that is not a task file,
// is damaged, or comes from a newer program is refused with a message and nothing changes.

#include "common/Result.h"
#include "model/Forward.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace fb {

// The usual suffix of task files, without the dot.
inline constexpr char kTaskFileSuffix[] = "fbtask";
inline constexpr int kTaskFileVersion = 1;

// The file's bytes for `inst`.
QByteArray taskFileBytes(const TInst &inst);
// The task in a file's bytes, or why they are refused.
Result<std::unique_ptr<TInst>> taskFromFileBytes(const QByteArray &bytes);

// Writes the file in full or not at all (a failed write leaves any previous file as it was).
Status writeTaskFile(const QString &path, const TInst &inst);
// Reads a task file; the message names the file.
Result<std::unique_ptr<TInst>> readTaskFile(const QString &path);

} // namespace fb
