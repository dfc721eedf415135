#pragma once
// Connects the engine settings dialogs and the manual exchange of settled students to the
// main window:
//  - 高分均衡 / 低分均衡 (segmentDialogRequested): the segment list of the task's total
//    subject on that side — TFM计数Mexparas for tasks balancing by count, TFM拟值Mexparas
//    for tasks balancing by target value;
//  - 互斥分散 (sansDialogRequested): TFMSans; 同班组 (jusDialogRequested): TFMJus;
//    优化调节 (weightsDialogRequested): TFMPC0EBook;
//  - the system menu's 高低分均衡 ("miMEX"): TFMUserSettingMEX;
//  - in every task tab's all-students view, a click on a settled-class cell pops up the menu
//    "pm录取班级" ("调整到" + class name) whose entries open Tfm已决学生调班.

class QMenu;

namespace fb {
class TInst;
}

namespace fb::app {

class TFormInst;
class TFormMain;
class TFormInstStudents;

void installEngineDialogs(TFormMain &mainForm);

// The task form showing `inst` in one of the main window's tabs, or null.
TFormInst *InstFormOf(const TFormMain &mainForm, const TInst *inst);

// The settled-class menu of an all-students view (made on first use, a child of the view).
QMenu *SettledBanMenuOf(TFormInstStudents &studentsForm);

} // namespace fb::app
