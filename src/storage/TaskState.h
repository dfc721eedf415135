#pragma once
// Writing a task's whole state into the user's "User(<code>).SavedInsts" (library-internal):
// a task's save, and its first save inside the transaction that creates it.

#include "common/Result.h"

#include <QString>

namespace fb {
class TInst;
}

namespace fb::storage {
class DbSession;
}

namespace fb::storage::detail {

// Stores `inst` (TaskSnapshot.h) as the state of the registered task `instId` and its brief
// in the task list, inside the caller's transaction. The caller checks the names and that
// the task is registered.
Status writeTaskState(DbSession &session, const QString &userCode, const QString &instId, const TInst &inst);

} // namespace fb::storage::detail
