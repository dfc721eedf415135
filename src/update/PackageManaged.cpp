/*
 * Tests for the marker as a file, so a missing path or a folder gives false.
 */
#include "update/PackageManaged.h"

#include <QFileInfo>

namespace fb::update {

bool IsPackageManaged(const QString &dataDir)
{
    return QFileInfo(dataDir + kPackageManagedMarker).isFile();
}

} // namespace fb::update
