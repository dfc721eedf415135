#pragma once
// The new-task wizard in the main window: 新建任务 → 分n个班 opens TFormCuNewInst on a new
// task of n classes made with the account's engine settings.

namespace fb {
class TInst;
}

namespace fb::app {

class TFormMain;

// Runs the wizard for `trackCount` classes. Returns the created and registered task (held by
// the task manager), or null when the user cancelled or creating it failed; a task that was
// not created is removed from the task manager again. A per-user object or the engine
// settings that cannot be loaded is reported and nothing opens.
TInst *RunNewTaskWizard(TFormMain &mainForm, int trackCount);

// Makes RunNewTaskWizard the main window's new-task wizard.
void installNewTaskWizard(TFormMain &mainForm);

} // namespace fb::app
