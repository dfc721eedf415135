#pragma once
// Reading a password for the command-line programs without putting it on the command line
// (where other users could see it in the process list).

#include "common/Result.h"

#include <QString>

namespace fb::cli {

// On a terminal: asks twice without echo and fails when the two differ. Otherwise: the first
// line of standard input (an empty line is an empty password).
Result<QString> readNewPassword(const QString &prompt);

// On a terminal: asks once without echo. Otherwise: the first line of standard input.
Result<QString> readPassword(const QString &prompt);

} // namespace fb::cli
