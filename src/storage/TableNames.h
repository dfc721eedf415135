#pragma once
// Names of the per-user and per-task tables, built from a user code and a task identifier.
// Both are checked before they become part of a name, and the name is quoted where used.

#include <QString>

namespace fb::storage {

// A code new accounts may have, and the only codes that can name task tables:
// 1 to 10 of the characters A-Z a-z 0-9 _ . -
bool isValidUserCode(const QString &code);
// A task identifier as the server hands it out: 1 to 14 digits.
bool isValidInstID(const QString &id);

// "User(<code>).Insts"; the code must be valid.
QString userInstsTable(const QString &userCode);
// "User(<code>).SavedInsts": the saved state of each task; the code must be valid.
QString userSavedInstsTable(const QString &userCode);
// "User(<code>).Inst(<id>).Students"; both must be valid.
QString instStudentsTable(const QString &userCode, const QString &instId);

} // namespace fb::storage
