#pragma once
// The program's own toolbar and window icons, drawn at run time so that they scale and
// need no image files.

#include <QIcon>

namespace fb::app {

enum class IconKind {
    NewTask,      // a sheet with a plus
    OpenTask,     // an open folder with a sheet
    HighMarks,    // bars rising to the right
    LowMarks,     // bars falling to the right
    Exclusion,    // dots pushed apart
    Together,     // two dots held in one ring
    Weights,      // slider bars
    Execute,      // a play arrow over classes
    Export,       // a sheet with an arrow out
    Schedule,     // a calendar grid
    Program,      // the window icon
};

QIcon makeIcon(IconKind kind, int size = 32);

} // namespace fb::app
