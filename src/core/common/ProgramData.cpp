/*
 * Locates the shipped data folder by climbing from the program's folder, remembers it for the
 * process, and builds file paths by plain concatenation.
 */
#include "common/ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace fb {

namespace {

const QString kDataSubdir = QStringLiteral("share/quenorfb");

QString dataDirUnder(const QDir &prefix)
{
    // cleanPath drops any trailing slash, so exactly one is added.
    return QDir::cleanPath(prefix.absoluteFilePath(kDataSubdir)) + QLatin1Char('/');
}

} // namespace

QString findProgramDataDir(const QString &programDir)
{
    QDir ancestor(QDir::cleanPath(QDir(programDir).absolutePath()));
    QString installed;
    // From /b/src/cli the candidates lie under /b/src, /b, then /.
    for (int level = 1; level <= kProgramDataSearchDepth && ancestor.cdUp(); ++level) {
        const QString candidate = dataDirUnder(ancestor);
        if (installed.isEmpty())
            installed = candidate;
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    // Empty only if the first cdUp failed, as at the root.
    return installed.isEmpty() ? dataDirUnder(QDir(programDir)) : installed;
}

const QString &programDataDir()
{
    static const QString dir = findProgramDataDir(QCoreApplication::applicationDirPath());
    return dir;
}

QString programDataFile(const QString &name)
{
    return programDataDir() + name;
}

} // namespace fb
