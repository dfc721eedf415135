/*
 * Opens the new-task dialog on a fresh task and returns the task only when the dialog was
 * accepted. The settings and per-user objects are loaded first, so a failure there is reported
 * before a task exists and nothing has to be undone. From then on the task stays in the manager
 * while the dialog runs and is taken out again if it was not created.
 */
#include "app/wizard/NewTaskWizard.h"

#include "app/MessageBox.h"
#include "app/TFormMain.h"
#include "model/TInst.h"
#include "app/wizard/TFormCuNewInst.h"

namespace fb::app {

TInst *RunNewTaskWizard(TFormMain &mainForm, int trackCount)
{
    AppContext &context = mainForm.Context();
    const Result<EngineSettings> settings = context.EngineSettingsOfUser();
    if (!settings) {
        MessageBox::warning(&mainForm, settings.message());
        return nullptr;
    }
    const Result<TFNMRuleBook *> ruleBook = context.TheFNMRuleBook();
    const Result<TMarkWarningSetting *> markWarning = context.TheMarkWarningSetting();
    const Result<T字音Manager *> ziYin = context.The字音Manager();
    for (const QString &failure : {ruleBook.message(), markWarning.message(), ziYin.message()}) {
        if (!failure.isEmpty()) {
            MessageBox::warning(&mainForm, failure);
            return nullptr;
        }
    }

    TInstManager &manager = context.TheInstManager();
    TInst *inst = manager.NewInst(settings.value());
    inst->SetTrackCount(trackCount);
    bool created = false;
    {
        // The inner block destroys the wizard before RemoveInst(), because the wizard and its
        // builder hold the task's pointer.
        TFormCuNewInst wizard(context, inst, *ruleBook.value(), *markWarning.value(), *ziYin.value(), &mainForm);
        created = wizard.exec() == QDialog::Accepted;
    }
    if (!created) {
        manager.RemoveInst(inst);
        return nullptr;
    }
    return inst;
}

void installNewTaskWizard(TFormMain &mainForm)
{
    mainForm.setNewTaskWizard([](TFormMain &main, int trackCount) { return RunNewTaskWizard(main, trackCount); });
}

} // namespace fb::app
