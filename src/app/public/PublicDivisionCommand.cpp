/*
 * Puts the 公开分班 command in the task menu and runs its screen modally on the active task. When the
 * screen reports a division, the tab is refreshed, the task saved, and the result's fingerprint
 * stored as a property on the tab. dividedInPublic later recomputes that fingerprint and compares,
 * so a change that alters it ends the public status without any flag to reset.
 */
#include "app/public/PublicDivisionCommand.h"

#include "app/MessageBox.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/public/PublicDivisionScreen.h"
#include "model/TInst.h"
#include "publicdivision/TaskFingerprint.h"

#include <QAction>
#include <QMenu>

namespace fb::app {

namespace {

constexpr char kPublicResult[] = "fbPublicResult";

// The result fingerprint is taken over the task's own fingerprint, so both sides of the comparison
// in dividedInPublic must come through here, with the same FB_VERSION.
QByteArray resultOf(const TInst &inst)
{
    return publicdivision::resultFingerprint(inst, publicdivision::fingerprintTask(inst, QStringLiteral(FB_VERSION)).task);
}

} // namespace

bool dividedInPublic(const TInstTab &tab)
{
    const QByteArray result = tab.property(kPublicResult).toByteArray();
    // A tab without the property yields an empty array and is rejected before any fingerprint is
    // computed.
    return !result.isEmpty() && tab.Inst()->Executed() && result == resultOf(*tab.Inst());
}

void installPublicDivision(TFormMain &mainForm)
{
    TFormMain *main = &mainForm;
    QMenu *menu = main->TasksMenu();
    menu->addSeparator();
    QAction *action = menu->addAction(QStringLiteral("公开分班"));
    action->setObjectName(QStringLiteral("mi公开分班"));
    QObject::connect(action, &QAction::triggered, main, [main] {
        TInst *inst = main->ActiveInst();
        if (!inst) {
            MessageBox::information(main, QStringLiteral("请先打开一个任务。"));
            return;
        }
        PublicDivisionScreen screen(inst, QStringLiteral(FB_VERSION), main);
        QObject::connect(&screen, &PublicDivisionScreen::undivided, main, [main] {
            if (TFormInst *form = main->ActiveInstForm())
                form->DoOfUnExecuted();
        });
        QObject::connect(&screen, &PublicDivisionScreen::divided, main, [main, inst] {
            if (TFormInst *form = main->ActiveInstForm())
                form->DoOfExecuted();
            main->SaveInst(inst);
            if (TInstTab *tab = main->ActiveInstTab())
                tab->setProperty(kPublicResult, resultOf(*inst));
        });
        screen.exec();
    });
}

} // namespace fb::app
