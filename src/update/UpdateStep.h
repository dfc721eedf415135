#pragma once
// The self-update step of start-up: compare this program's version with the published one
// and, when they differ, download the new program, check it and hand over to the
// replacement script. No windows: the messages to show come back in the result.

#include "common/Progress.h"
#include "update/UpdateSettings.h"

#include <QString>
#include <QStringList>

namespace fb::update {

enum class UpdateOutcome {
    Skipped,     // no version address configured: start-up goes on
    UpToDate,    // the published version equals ours: start-up goes on
    Restarting,  // the replacement script runs: end the program now, the new one follows
    Failed,      // the step failed: end the program after showing the messages
};

// True for Skipped and UpToDate: start-up continues.
bool continuesStartup(UpdateOutcome outcome);

struct UpdateStepResult {
    UpdateOutcome outcome = UpdateOutcome::Failed;
    // The system's texts to show, in order, each titled kErrorTitle with an error icon.
    QStringList messages;
    // Why it failed, for a log (never contains a password); empty on success.
    QString detail;
};

// Runs the whole step, blocking (run it off the UI thread).
//   1. no settings.versionPageAddress or no settings.releasePublicKey -> Skipped (a program
//      that cannot check what it downloads downloads nothing); a key that is not one ->
//      kDownloadFailed before anything is contacted;
//   2. fetch the published version V; failure -> kVersionFetchFailed;
//   3. V == program.version (exactly, case and blanks included) -> UpToDate;
//   4. connect to the file server; failure -> kFileServerFailed, kConnectFailed;
//   5. delete ExeDir/FBExeShouldBe, report progress.begin(kBusyTitle, 0), download
//      "FBExe" + V and its detached signature "FBExe" + V + ".sig", check the file on disk
//      against the signature and the configured key; any failure or mismatch ->
//      kDownloadFailed, the download is deleted, nothing replaced; progress.finish() in
//      every case once begun;
//   6. StartReplacementScript -> Restarting; when it fails -> Failed without a message
//      (the downloaded file stays for the next start).
// Cancelling stops at the next network step with Failed and no message.
UpdateStepResult runUpdateStep(const UpdateSettings &settings, const RunningProgram &program,
                               ProgressSink &progress, const CancelToken &cancel);

} // namespace fb::update
