#pragma once
// The look-up page and the message list made from a divided task, as the command line and the
// window both make them: the teacher list read from a workbook, the identifying column found,
// a fresh salt drawn for every page.

#include "common/Result.h"
#include "family/FamilyNotices.h"
#include "family/LookupPage.h"
#include "family/ParentMessages.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fb::family {

inline constexpr int kListedSerials = 30;

// The 班主任 of each class from a workbook whose first sheet has the columns 班级 and 班主任
// (a class named "3班" or 3); classes without a row have none. Fails naming the row of a
// class that is not 1班 … `classCount`班.
Result<QStringList> readTeacherList(const QString &path, int classCount);

// The task's note names, by note index.
QStringList noteNamesOf(const TInst &inst);

// `column` when given, else the first of usualNumberColumns() the task has; fails saying
// which columns there are when it has none.
Result<QString> numberColumnOf(const TInst &inst, const QString &column);

// The page for every student of the divided task; an empty title keeps the default. The
// progress of its keys goes to `progress`.
Result<LookupPage> lookupPageOf(const TInst &inst, const NumberRule &rule, const QStringList &teachers,
                                const QString &title, ProgressSink &progress = NullProgress::instance());

// The message list of the divided task; without a template it takes defaultMessageTemplate
// (a template given blank is refused).
Result<MessageList> messageListOf(const TInst &inst, const QString &phoneColumn,
                                  const std::optional<QString> &messageTemplate, const QStringList &teachers);

// Who the page leaves out and why, one line per reason (none when it leaves nobody out);
// `rule` names the number column and the digits that count. A line names the first
// kListedSerials students and says how many more there are.
QStringList leftOutLines(const LookupPage &page, const NumberRule &rule);
// Who the message list leaves out and why, one line per reason, naming the phone column.
QStringList leftOutLines(const MessageList &list, const QString &phoneColumn);

// Whether a page or a list can be written at `path` (absolute), said before the work: the
// folder exists and can be written, the path is no folder. The message names the path.
Status checkPublishedPath(const QString &path);

// Writes the whole file or nothing, readable by others: a page or a list is there to be handed
// on. The message names the file and the reason.
Status writePublishedFile(const QString &path, const QByteArray &bytes);

} // namespace fb::family
