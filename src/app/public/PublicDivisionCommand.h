#pragma once
// Adds 公开分班 ("mi公开分班") to the main window's task menu: the active task's public
// division on the projector screen (PublicDivisionScreen.h). After the division the task's
// tab shows the result and the task is saved, as after 自动分班, and the tab remembers the
// result fingerprint (dividedInPublic).

namespace fb::app {

class TFormMain;
class TInstTab;

void installPublicDivision(TFormMain &mainForm);

// Whether the tab's task was divided on the 公开分班 screen in this session and its classes
// are still that division's. The store keeps no mark of a public division, so a task opened
// again later is not known as one.
bool dividedInPublic(const TInstTab &tab);

} // namespace fb::app
