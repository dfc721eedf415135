#pragma once
// Adds 公开分班 ("mi公开分班") to the main window's task menu: the active task's public
// division on the projector screen (PublicDivisionScreen.h). After the division the task's
// tab shows the result and the task is saved, as after 自动分班.

namespace fb::app {

class TFormMain;

void installPublicDivision(TFormMain &mainForm);

} // namespace fb::app
