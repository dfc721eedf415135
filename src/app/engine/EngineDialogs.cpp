/*
 * Wires the main window's requests to modal engine dialogs and gives each task tab's all-students
 * view its class-change menu. installEngineDialogs makes the connections; from then on a signal
 * builds a dialog on the stack, runs it, and saves the task if the dialog reports an apply. Tabs
 * already open are hooked in a loop and later ones through instTabOpened. Menu clicks go from the
 * view through a menu refilled per click to the manual exchange.
 */
#include "app/engine/EngineDialogs.h"

#include "app/ResultViews.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/engine/MexparaDialogs.h"
#include "app/engine/JusDialogs.h"
#include "app/engine/SansDialogs.h"
#include "app/engine/SettledExchangeDialog.h"
#include "app/engine/UserSettingMEXDialog.h"
#include "app/engine/WeightsDialog.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace fb::app {

namespace {

const QString kSettledBanMenu = QStringLiteral("pm录取班级");

// Does nothing when the task has no total subject. The balancing style picks the dialog class;
// both get the task's form, which is null when no tab shows the task.
void openSegmentDialog(TFormMain &main, TInst *inst, bool highSide)
{
    TMSubject *total = inst->_总分MSubject();
    if (!total)
        return;
    const TMextremeKind kind = highSide ? meH : meL;
    TFormInst *form = InstFormOf(main, inst);
    bool applied = false;
    if (inst->PVStyle() == pvs拟值) {
        TFM拟值Mexparas dialog(inst, total, kind, form, &main);
        dialog.exec();
        applied = dialog.Applied();
    } else {
        TFM计数Mexparas dialog(inst, total, kind, form, &main);
        dialog.exec();
        applied = dialog.Applied();
    }
    // Applied is asked instead of the exec result, because an apply followed by a cancel has
    // already changed the task and still needs saving.
    if (applied)
        main.SaveInst(inst);
}

// The menu is filled when it opens, so it always offers the task's classes as they are.
void popUpSettledBanMenu(TFormInst *instForm, TFormInstStudents *studentsForm, TStudent *student)
{
    QMenu *menu = SettledBanMenuOf(*studentsForm);
    // The menu is reused from click to click; clearing it deletes the old actions and with them
    // the lambdas bound to the previous student.
    menu->clear();
    // popup returns at once and the lambda runs later, so the form is held by a QPointer that
    // turns null if the tab goes away meanwhile.
    QPointer<TFormInst> form(instForm);
    for (const auto &ban : *instForm->Inst()->Bans()) {
        TBan *target = ban.get();
        menu->addAction(QStringLiteral("调整到") + target->Name(), studentsForm, [form, student, target] {
            if (form)
                Run已决学生调班(form, student, target, form->MainForm());
        });
    }
    menu->popup(QCursor::pos());
}

void connectInstTab(TInstTab *tab)
{
    TFormInst *instForm = tab->TheInstForm();
    TFormInstStudents *students = instForm ? instForm->StudentsForm() : nullptr;
    if (!students)
        return;
    // The view is the receiver, so the connection ends with it.
    QObject::connect(students, &TFormInstStudents::settledBanCellClicked, students,
                     [instForm, students](TStudent *student) { popUpSettledBanMenu(instForm, students, student); });
}

} // namespace

TFormInst *InstFormOf(const TFormMain &mainForm, const TInst *inst)
{
    for (int i = 0; i < mainForm.InstTabCount(); ++i)
        if (TInstTab *tab = mainForm.InstTab(i); tab->Inst() == inst)
            return tab->TheInstForm();
    return nullptr;
}

QMenu *SettledBanMenuOf(TFormInstStudents &studentsForm)
{
    // Only direct children are searched, so a menu of the same name deeper in the view is not
    // picked up.
    if (auto *menu = studentsForm.findChild<QMenu *>(kSettledBanMenu, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(&studentsForm);
    // The name is what lets the next call find this menu; without it each click would create
    // another one.
    menu->setObjectName(kSettledBanMenu);
    return menu;
}

// Call once per main window: a second call would repeat the lambda connections and open each
// dialog twice.
void installEngineDialogs(TFormMain &mainForm)
{
    TFormMain *main = &mainForm;
    QObject::connect(main, &TFormMain::segmentDialogRequested, main,
                     [main](TInst *inst, bool highSide) { openSegmentDialog(*main, inst, highSide); });
    QObject::connect(main, &TFormMain::sansDialogRequested, main, [main](TInst *inst) {
        TFMSans dialog(inst, main);
        dialog.exec();
        if (dialog.Applied())
            main->SaveInst(inst);
    });
    QObject::connect(main, &TFormMain::jusDialogRequested, main, [main](TInst *inst) {
        TFMJus dialog(inst, main);
        dialog.exec();
        if (dialog.Applied())
            main->SaveInst(inst);
    });
    QObject::connect(main, &TFormMain::weightsDialogRequested, main, [main](TInst *inst) {
        TFMPC0EBook dialog(inst, main->Context(), main);
        dialog.exec();
        if (dialog.Applied())
            main->SaveInst(inst);
    });
    if (QAction *mex = main->MenuAction(QStringLiteral("miMEX"))) {
        mex->setEnabled(true);
        QObject::connect(mex, &QAction::triggered, main, [main] {
            // Without a login the menu item stays enabled but does nothing.
            if (!main->Context().LoggedIn())
                return;
            TFMUserSettingMEX dialog(main->Context(), main);
            dialog.exec();
        });
    }
    QObject::connect(main, &TFormMain::instTabOpened, main, &connectInstTab);
    for (int i = 0; i < main->InstTabCount(); ++i)
        connectInstTab(main->InstTab(i));
}

} // namespace fb::app
