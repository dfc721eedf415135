#pragma once
// The store's records meet the core's objects here: account values become the engine's
// settings, the rule book, mark warning and usual readings load from and save to the store,
// and a new task is registered with its roster. The windows and the command line use these;
// the core itself never sees the store.

#include "common/Progress.h"
#include "common/Result.h"
#include "model/EngineSettings.h"
#include "model/Forward.h"
#include "storage/Server.h"
#include "storage/UserRecords.h"

namespace fb {
class TFNMRuleBook;
class TMarkWarningSetting;
class T字音Manager;
}

namespace fb::storage {

// The account's engine settings, read afresh from its row through the settings table, with
// the values `user` (the login record) holds a copy of taken from there. Fails
// with msg::kCKLoadFailed (no row, a PBStyle other than 分值/名次) or naming the first value
// that cannot be used (EngineSettings::validate).
Result<EngineSettings> loadEngineSettings(const Server &server, const UserInfo &user);

// The shared rule book from the store into `book` (replacing its rules); the store's message
// when loading fails, the book's when a row cannot be a rule.
Status loadRuleBook(const Server &server, TFNMRuleBook &book);
Status saveRuleBook(const Server &server, const TFNMRuleBook &book);

Result<TMarkWarningSetting> loadMarkWarning(const Server &server, const QString &userCode);
Status saveMarkWarning(const Server &server, const QString &userCode, const TMarkWarningSetting &setting);

// The usual readings from the store into `manager` (all or nothing).
Status loadUsualReadings(const Server &server, T字音Manager &manager);
Status saveUsualReadings(const Server &server, const T字音Manager &manager);

// Registers a new task, uploads its roster (names in task order and the total mark where
// the task has a total subject and the student has a mark) and saves its state, in one
// transaction. On success the task's ID is set; on failure nothing of the task stays.
RegistrationOutcome registerNewInst(const Server &server, const QString &userCode, TInst &inst,
                                    ProgressSink &progress, const CancelToken *cancel = nullptr);

} // namespace fb::storage
