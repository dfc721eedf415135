#pragma once
// The replacement script: a POSIX shell script in the program's folder that waits until the
// running program has ended, puts the downloaded program in its place (keeping it
// executable), starts it and deletes itself. Every path in it is absolute and quoted, so it
// works from any working directory and with any folder name.

#include "common/Result.h"
#include "update/UpdateSettings.h"

#include <QString>

namespace fb::update {

// File names in the program's folder.
inline const QString kDownloadedProgramName = QStringLiteral("FBExeShouldBe");
inline const QString kReplacementScriptName = QStringLiteral("FBECRRHelper.sh");

// How long the script waits for the program to end before it gives up (leaving the
// downloaded file for the next start), in tenths of a second.
inline constexpr int kScriptWaitTenths = 600;

// The script's text for replacing `programPath` by `downloadPath` once process `processId`
// has ended. Both paths must be absolute.
QString replacementScriptText(const QString &programPath, const QString &downloadPath,
                              qint64 processId);

// Gives the downloaded program ExeDir/FBExeShouldBe the program file's permissions (and
// at least owner read/execute), writes ExeDir/FBECRRHelper.sh (replacing an earlier one) and
// starts it with /bin/sh as a detached process that outlives this one. The caller must end
// the program soon after; the script starts the new one. Fails when a file cannot be written
// or the shell cannot be started; the downloaded file then stays.
Status StartReplacementScript(const RunningProgram &program);

} // namespace fb::update
