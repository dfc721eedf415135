/*
 * Finds test folders through paths fixed at compile time and looks at files by means other than
 * the program's own code: permissions through stat, workbooks through a Python script whose JSON
 * output is parsed here. Failures come back as values, not exceptions.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QtDebug>

#include <sys/stat.h>

namespace fb::test {

QString testDataPath(const QString &relative)
{
    return QDir(QStringLiteral(FB_TEST_DATA_DIR)).filePath(relative);
}

QString dataPath(const QString &relative)
{
    return QDir(QStringLiteral(FB_DATA_DIR)).filePath(relative);
}

int permissionsOf(const QString &path)
{
    struct stat info {};
    // Any stat failure gives −1, not just a missing file.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

ProcessOutput runSystemPython(const QStringList &arguments, int timeoutMs)
{
    QProcess p;
    p.start(QStringLiteral(FB_SYSTEM_PYTHON), arguments);
    ProcessOutput result;
    // On this path exitCode keeps its initial −1, so callers that test for 0 see a failure.
    if (!p.waitForStarted(10000)) {
        result.err = QStringLiteral("cannot start ") + QStringLiteral(FB_SYSTEM_PYTHON);
        return result;
    }
    p.waitForFinished(timeoutMs);
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

QJsonObject independentWorkbookDump(const QString &path)
{
    const ProcessOutput out = runSystemPython({QStringLiteral(FB_SOURCE_DIR "/tests/support/dump_workbook.py"), path});
    if (out.exitCode != 0) {
        qWarning().noquote() << "independent reader failed on" << path << ":" << out.err;
        return {};
    }
    // Output that is not a JSON object also gives an empty object, but without the warning.
    return QJsonDocument::fromJson(out.out.toUtf8()).object();
}

} // namespace fb::test
