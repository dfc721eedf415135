#pragma once
// The windows' road to the saved tasks: the logged-in user's tasks in the store and the
// portable task file. Each call is one store operation (one transaction where it writes);
// failures return the message to show, nothing is changed then.

#include "app/TFormSavedInsts.h"
#include "common/Result.h"
#include "model/Forward.h"

#include <QList>
#include <QString>

namespace fb::app {

class AppContext;

// The user's saved tasks, most recently changed first.
Result<QList<SavedInstRow>> ListSavedInsts(const AppContext &context);

// Writes the whole task (settings, segments, groups, weights, every student's class) over its
// saved state. A task without an identifier is registered first and receives one.
Status SaveInstToStore(const AppContext &context, TInst &inst);

// Builds the saved task `instId` in the context's task manager, exactly as it was saved.
Result<TInst *> LoadSavedInst(AppContext &context, const QString &instId);

Status DeleteInstFromStore(const AppContext &context, const QString &instId);

// The portable task file of `inst`, written whole or not at all.
Status WriteInstFile(const TInst &inst, const QString &fileName);

// Reads a portable task file and saves it as a new task of the user; returns its identifier.
// A damaged or foreign file is refused before anything is stored.
Result<QString> ImportInstFromFile(const AppContext &context, const QString &fileName);

} // namespace fb::app
