#include "update/ReplacementScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace fb::update {

namespace {

// One shell word, whatever the text holds: '...' with each ' written as '\''.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QString replacementScriptText(const QString &programPath, const QString &downloadPath,
                              qint64 processId)
{
    // Unlike Windows, Linux lets a running program's file be replaced, so the script waits
    // for the process itself to end rather than retrying a delete. mv within one folder is a
    // rename: the program file is never missing or half written. When anything fails nothing
    // is started, so a broken update cannot loop.
    return QStringLiteral(
               "#!/bin/sh\n"
               "# Written by the self-update: replaces the program once it has ended.\n"
               "pid=%1\n"
               "program=%2\n"
               "download=%3\n"
               "tries=0\n"
               "while kill -0 \"$pid\" 2>/dev/null; do\n"
               "  tries=$((tries + 1))\n"
               "  if [ \"$tries\" -gt %4 ]; then rm -f -- \"$0\"; exit 1; fi\n"
               "  sleep 0.1\n"
               "done\n"
               "mv -f -- \"$download\" \"$program\" || { rm -f -- \"$0\"; exit 1; }\n"
               "rm -f -- \"$0\"\n"
               "exec \"$program\"\n")
        .arg(processId)
        .arg(shellQuoted(programPath), shellQuoted(downloadPath))
        .arg(kScriptWaitTenths);
}

Status StartReplacementScript(const RunningProgram &program)
{
    const QDir folder(program.folder());
    const QString downloadPath = folder.filePath(kDownloadedProgramName);
    const QString scriptPath = folder.filePath(kReplacementScriptName);

    if (program.processId <= 0)
        return Status::error(QStringLiteral("no process id to wait for"));
    const QFileInfo programInfo(program.filePath);
    QFileDevice::Permissions permissions = programInfo.exists()
        ? programInfo.permissions()
        : QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    permissions |= QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner;
    if (!QFile::setPermissions(downloadPath, permissions))
        return Status::error(QStringLiteral("cannot make %1 executable").arg(downloadPath));

    QSaveFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("cannot write %1: %2").arg(scriptPath, script.errorString()));
    script.write(replacementScriptText(programInfo.absoluteFilePath(), downloadPath,
                                       program.processId).toUtf8());
    if (!script.commit())
        return Status::error(QStringLiteral("cannot write %1: %2").arg(scriptPath, script.errorString()));

    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {scriptPath})) {
        QFile::remove(scriptPath);
        return Status::error(QStringLiteral("cannot start /bin/sh %1").arg(scriptPath));
    }
    return Status::ok();
}

} // namespace fb::update
