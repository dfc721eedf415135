#pragma once
// Whether the running program was installed by the system's package manager. Such a program
// is updated by the package manager alone: its own self-update step stays off (it could not
// replace a file under /usr anyway, and must not try behind the package manager's back). A
// copy installed into a folder of its own (`cmake --install --prefix ~/QuenorFB`) keeps it.
//
// The Debian package carries the file kPackageManagedMarker among the program's data files
// (<prefix>/share/quenorfb/); `cmake --install` never installs it.

#include <QString>

namespace fb::update {

inline const QString kPackageManagedMarker = QStringLiteral("package-managed");

// True when dataDir (the program's data folder, ending in "/") holds the marker.
bool IsPackageManaged(const QString &dataDir);

} // namespace fb::update
