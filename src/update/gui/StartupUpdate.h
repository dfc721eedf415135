#pragma once
// The start-up entry point of the self-update for the windowed program.
//
//   fb::update::UpdateSettings settings = ...;   // from the local settings file
//   if (!fb::update::continuesStartup(fb::update::runStartupUpdateStep(settings)))
//       return 0;                                 // end the program (at once when Restarting)

#include "update/UpdateSettings.h"
#include "update/UpdateStep.h"

#include <QString>

#include <functional>

class QWidget;

namespace fb::update {

// Shows one of the step's messages modally. The default is an error box titled kErrorTitle.
using ErrorPresenter = std::function<void(QWidget *parent, const QString &text)>;

// Runs runUpdateStep on a worker thread while the UI thread keeps handling events, shows the
// busy window TFMDoing while the new program downloads, then shows the step's messages in
// order on the UI thread and returns the outcome. A failure's detail goes to the log
// (qWarning). Call from the UI thread; `parent` may be null (no main window yet).
UpdateOutcome runStartupUpdateStep(const UpdateSettings &settings, QWidget *parent = nullptr);

// The same for a given program, with the messages shown through `showError` (tests answer
// them instead of a user).
UpdateOutcome runStartupUpdateStep(const UpdateSettings &settings, const RunningProgram &program,
                                   QWidget *parent, const ErrorPresenter &showError);

} // namespace fb::update
