/*
 * Opens an INI file in the settings file's folder; just the last suffix is replaced, so "a.b.rero"
 * gives "a.b.windows.ini".
 */
#include "app/WindowMemory.h"

#include "app/AppContext.h"

#include <QDir>
#include <QFileInfo>

namespace fb::app {

std::unique_ptr<QSettings> OpenWindowMemory(const AppContext &context)
{
    const QFileInfo settings(context.Settings().path());
    const QString path = settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".windows.ini"));
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace fb::app
