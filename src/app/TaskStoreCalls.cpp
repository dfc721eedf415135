/*
 * Carries out the window's operations on saved tasks and task files. The calls that use the store
 * first pass ready(), then give the server the logged-in user's code, and a failed status goes
 * back to the caller as it came. WriteInstFile needs neither a login nor a store.
 */
#include "app/TaskStoreCalls.h"

#include "app/AppContext.h"
#include "model/TInst.h"
#include "model/TaskFile.h"
#include "storage/Server.h"

#include <algorithm>

namespace fb::app {

namespace {

const QString kNotLoggedIn = QStringLiteral("未登录，无法使用已保存的任务。");

// The store and the user code every call needs; an error before login or without a store.
Status ready(const AppContext &context)
{
    if (!context.LoggedIn() || !context.Server())
        return Status::error(kNotLoggedIn);
    return Status::ok();
}

} // namespace

Result<QList<SavedInstRow>> ListSavedInsts(const AppContext &context)
{
    if (const Status ok = ready(context); !ok)
        return ok;
    const auto tasks = context.Server()->listSavedTasks(context.CurrentUser()->UserCode);
    if (!tasks)
        return tasks.status();
    QList<SavedInstRow> rows;
    for (const storage::SavedTaskInfo &task : tasks.value()) {
        SavedInstRow row;
        row.InstID = task.InstID;
        row.TaskBrief = task.TaskBrief;
        row.Created = task.CreatedAt;
        row.Changed = task.ChangedAt;
        row.StudentCount = task.StudentCount;
        row.TrackCount = task.TrackCount;
        row.Executed = task.Executed;
        row.Saved = task.Saved;
        rows << row;
    }
    // The task worked on last comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const SavedInstRow &a, const SavedInstRow &b) {
        // A task without a valid change time ranks by its creation time: created on 5 May and
        // never changed, it comes before one changed on 3 May. Equal times keep the store's order
        // because the sort is stable.
        const QDateTime &ta = a.Changed.isValid() ? a.Changed : a.Created;
        const QDateTime &tb = b.Changed.isValid() ? b.Changed : b.Created;
        return ta > tb;
    });
    return rows;
}

Status SaveInstToStore(const AppContext &context, TInst &inst)
{
    if (const Status ok = ready(context); !ok)
        return ok;
    const QString &userCode = context.CurrentUser()->UserCode;
    // An empty identifier means the task has no saved state to overwrite, so it is registered
    // instead; only the status of that result is passed on.
    if (inst.ID().isEmpty())
        return context.Server()->registerImportedTask(userCode, inst).status();
    return context.Server()->saveTask(userCode, inst.ID(), inst);
}

Result<TInst *> LoadSavedInst(AppContext &context, const QString &instId)
{
    if (const Status ok = ready(context); !ok)
        return ok;
    auto inst = context.Server()->openTask(context.CurrentUser()->UserCode, instId);
    if (!inst)
        return inst.status();
    // The loaded task is moved into the manager, and the caller receives the manager's pointer to
    // it.
    return context.TheInstManager().AddInst(std::move(inst.value()));
}

Status DeleteInstFromStore(const AppContext &context, const QString &instId)
{
    if (const Status ok = ready(context); !ok)
        return ok;
    return context.Server()->deleteTask(context.CurrentUser()->UserCode, instId);
}

Status WriteInstFile(const TInst &inst, const QString &fileName)
{
    return writeTaskFile(fileName, inst);
}

Result<QString> ImportInstFromFile(const AppContext &context, const QString &fileName)
{
    if (const Status ok = ready(context); !ok)
        return ok;
    auto inst = readTaskFile(fileName);
    if (!inst)
        return inst.status();
    // Reached only after the file was read. The task object read here is not added to the manager;
    // LoadSavedInst opens it by the returned identifier.
    return context.Server()->registerImportedTask(context.CurrentUser()->UserCode, *inst.value());
}

} // namespace fb::app
