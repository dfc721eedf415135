#pragma once
// What the windows remember between runs: the folder and type of the last export and the
// main window's size and place. Kept in a plain INI file beside the local settings file
// ("QuenorFB.rero" → "QuenorFB.windows.ini"), so that each settings file, a test's
// included, has its own.

#include <QSettings>
#include <QString>

#include <memory>

namespace fb::app {

class AppContext;

inline const QString kExportFolderKey = QStringLiteral("export/folder");
inline const QString kExportFilterKey = QStringLiteral("export/filter");
inline const QString kMainWindowGeometryKey = QStringLiteral("mainWindow/geometry");

// The file for `context`'s settings file; values are written when the object goes.
std::unique_ptr<QSettings> OpenWindowMemory(const AppContext &context);

} // namespace fb::app
