/*
 * Runs the commands that work on tasks already in the store: listing them, writing a divided
 * task's result workbook again, and deleting one. Each command parses its arguments, opens the
 * profile chosen by --db and --user, and lets the profile's server do the work under that user's
 * code. The first failure ends the command with a message on err and an exit code that tells its
 * kind. Wrong arguments are found before the profile is opened, so a mistyped command never
 * reaches the store.
 */
#include "divide/TaskCommands.h"

#include "common/ProgramData.h"
#include "common/Progress.h"
#include "divide/DivideCommand.h"
#include "divide/Profile.h"
#include "divide/TerminalProgress.h"
#include "model/TInst.h"
#include "results/ResultExport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace fb::cli {
namespace {

// The options every task command takes besides its own.
struct CommonOptions {
    // The value name in third place makes an option take a value; help has none and is a plain
    // flag. The descriptions stay empty because the help shown to users comes from the usage
    // functions below.
    QCommandLineOption db{QStringLiteral("db"), QString(), QStringLiteral("STORE")};
    QCommandLineOption user{QStringLiteral("user"), QString(), QStringLiteral("CODE")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
};

// Parses; on failure says why with the usage and returns false with `exitCode` set.
bool parse(QCommandLineParser &parser, const QString &command, const QStringList &arguments, const QString &usage,
           QTextStream &err, int &exitCode)
{
    // Reads -json as --json; by default Qt would take it as the short flags j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser skips the first entry as the program's name, so the command goes in front;
    // without it the first real argument would be lost.
    if (!parser.parse(QStringList{command} + arguments)) {
        // An unknown option is named in the program's own words, only the first if there are
        // several; other errors keep Qt's text.
        const QString text = parser.unknownOptionNames().isEmpty()
            ? parser.errorText()
            : QStringLiteral("未知选项 %1").arg(parser.unknownOptionNames().constFirst());
        err << text << '\n' << usage;
        exitCode = kExitUsage;
        return false;
    }
    return true;
}

// Parses a command that takes one task ID. The exit code when the command ends here (its
// help shown, or wrong arguments said with the usage); nothing when `id` is set.
std::optional<int> parseWithTaskId(QCommandLineParser &parser, const CommonOptions &common, const QString &command,
                                   const QStringList &arguments, const QString &usage, QTextStream &out,
                                   QTextStream &err, QString &id)
{
    int exitCode = kExitOk;
    if (!parse(parser, command, arguments, usage, err, exitCode))
        return exitCode;
    // Comes before the ID is checked, so --help works without one. It comes after parsing, so an
    // unknown option beside --help is still an error.
    if (parser.isSet(common.help)) {
        out << usage;
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    // Not one and not empty means at least two, so at(1) exists: for "A1 B2" the message names B2.
    if (positional.size() != 1) {
        err << (positional.isEmpty() ? QStringLiteral("缺少任务ID")
                                     : QStringLiteral("多余的参数 %1").arg(positional.at(1)))
            << '\n'
            << usage;
        return kExitUsage;
    }
    id = positional.constFirst();
    return std::nullopt;
}

// Minutes in the machine's own time zone, for reading; a dash stands for a time that is not set.
QString localTime(const QDateTime &t)
{
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("—");
}

// UTC for scripts, whatever the machine's zone: 08:30 at UTC+8 becomes 00:30 with a Z. A time that
// is not set becomes null.
QJsonValue isoTime(const QDateTime &t)
{
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODate)) : QJsonValue();
}

} // namespace

QString tasksUsage()
{
    return QStringLiteral(
        "用法: quenorfb tasks [--json] [--db STORE] [--user CODE]\n"
        "  列出账号保存的任务：任务ID、简述、学生数、班数、是否已分班、创建时间、最后修改时间\n"
        "  --json             以 JSON 数组输出\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

QString exportUsage()
{
    return QStringLiteral(
        "用法: quenorfb export ID [--out FILE] [--db STORE] [--user CODE]\n"
        "  把已保存并已分班的任务 ID 的结果工作簿再写一次（任务ID见 quenorfb tasks）\n"
        "  --out FILE         结果工作簿 (.xls 或 .xlsx；无扩展名时加 .xls)，默认 <简述>_分班结果.xls\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

QString deleteUsage()
{
    return QStringLiteral(
        "用法: quenorfb delete ID [--db STORE] [--user CODE]\n"
        "  删除任务 ID：登记、学生名单和保存的分班一并删除，无法恢复（任务ID见 quenorfb tasks）\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

// Lists the user's tasks as a table or, with --json, as one compact array. It takes no positional
// argument, so it checks for them itself instead of using parseWithTaskId.
int runTasksCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({common.db, common.user, common.help, json});
    int exitCode = kExitOk;
    if (!parse(parser, QStringLiteral("quenorfb tasks"), arguments, tasksUsage(), err, exitCode))
        return exitCode;
    if (parser.isSet(common.help)) {
        out << tasksUsage();
        return kExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << QStringLiteral("多余的参数 %1").arg(parser.positionalArguments().constFirst()) << '\n' << tasksUsage();
        return kExitUsage;
    }
    auto profile = openProfile({parser.value(common.db), parser.value(common.user)});
    if (!profile) {
        err << profile.message() << '\n';
        return kExitStore;
    }
    auto tasks = profile->server.listSavedTasks(profile->user.UserCode);
    if (!tasks) {
        err << tasks.message() << '\n';
        return kExitStore;
    }
    // Handled before the empty case below, so that a script gets [] and not a sentence when there
    // are no tasks.
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const storage::SavedTaskInfo &t : *tasks) {
            QJsonObject o;
            o[QStringLiteral("id")] = t.InstID;
            o[QStringLiteral("brief")] = t.TaskBrief;
            o[QStringLiteral("students")] = t.StudentCount;
            o[QStringLiteral("classes")] = t.TrackCount;
            o[QStringLiteral("divided")] = t.Executed;
            o[QStringLiteral("saved")] = t.Saved;
            o[QStringLiteral("created")] = isoTime(t.CreatedAt);
            o[QStringLiteral("changed")] = isoTime(t.ChangedAt);
            list.append(o);
        }
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) << '\n';
        return kExitOk;
    }
    if (tasks->isEmpty()) {
        out << QStringLiteral("没有保存的任务") << '\n';
        return kExitOk;
    }
    out << QStringLiteral("任务ID\t简述\t学生\t班数\t状态\t创建时间\t最后修改") << '\n';
    for (const storage::SavedTaskInfo &t : *tasks) {
        // Saved is tested first: a task that is not saved shows as 未保存 even if it is marked as
        // divided. The JSON gives both flags separately.
        const QString state = !t.Saved ? QStringLiteral("未保存") : t.Executed ? QStringLiteral("已分班")
                                                                                  : QStringLiteral("未分班");
        out << QStringList{t.InstID, t.TaskBrief, QString::number(t.StudentCount), QString::number(t.TrackCount),
                           state, localTime(t.CreatedAt), localTime(t.ChangedAt)}
                   .join(QLatin1Char('\t'))
            << '\n';
    }
    return kExitOk;
}

// Loads the stored task and writes its workbook from the division saved with it; nothing is
// divided again.
int runExportCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption output(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption templ(QStringLiteral("template"), QString(), QStringLiteral("FILE"));
    parser.addOptions({common.db, common.user, common.help, output, templ});
    QString id;
    // Tests for presence, not for the code's value: after --help the optional holds kExitOk and
    // must still end the command.
    if (auto ended = parseWithTaskId(parser, common, QStringLiteral("quenorfb export"), arguments, exportUsage(), out,
                                     err, id))
        return *ended;
    // Stays empty without --out. A given path is resolved before the store is opened, so a bad one
    // ends as a usage error.
    QString outPath;
    if (parser.isSet(output)) {
        auto resolved = resolveOutputPath(parser.value(output), QString());
        if (!resolved) {
            err << resolved.message() << '\n';
            return kExitUsage;
        }
        outPath = *resolved;
    }
    auto profile = openProfile({parser.value(common.db), parser.value(common.user)});
    if (!profile) {
        err << profile.message() << '\n';
        return kExitStore;
    }
    auto inst = profile->server.openTask(profile->user.UserCode, id);
    if (!inst) {
        err << inst.message() << '\n';
        return kExitStore;
    }
    // A task can be stored before it is divided; it would have no result to write.
    if (!(*inst)->Executed()) {
        err << QStringLiteral("任务 %1 尚未分班，没有结果可导出").arg(id) << '\n';
        return kExitBadInput;
    }
    // The default name needs the task's brief and so waits until the task is loaded. A brief of 初一
    // gives 初一_分班结果.xls in the current folder.
    if (outPath.isEmpty())
        outPath = QFileInfo((*inst)->TaskBrief() + QStringLiteral("_分班结果.xls")).absoluteFilePath();
    // Progress goes to stderr and does not mix with the result line on out.
    TerminalProgress progress(stderr);
    // The export takes a cancel token, but nothing here ever triggers this one.
    CancelToken never;
    // --template replaces the template from the program's data for this run.
    const QString templatePath =
        parser.isSet(templ) ? parser.value(templ) : programDataFile(QStringLiteral("RETTMP"));
    const Status exported = results::exportResult(**inst, templatePath, outPath, progress, never);
    // Ends the progress display on success and failure alike, before either message is written.
    progress.finish();
    if (!exported) {
        err << exported.message() << '\n';
        return kExitExport;
    }
    out << QStringLiteral("结果已写入 %1").arg(outPath) << '\n';
    return kExitOk;
}

// Deletes at once, without asking back; the ID must be given in full as the one positional
// argument.
int runDeleteCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    CommonOptions common;
    parser.addOptions({common.db, common.user, common.help});
    QString id;
    if (auto ended = parseWithTaskId(parser, common, QStringLiteral("quenorfb delete"), arguments, deleteUsage(), out,
                                     err, id))
        return *ended;
    auto profile = openProfile({parser.value(common.db), parser.value(common.user)});
    if (!profile) {
        err << profile.message() << '\n';
        return kExitStore;
    }
    // The user's code goes along with the ID, as it does when a task is opened. The success line
    // is printed only once the server has reported no error.
    if (const Status deleted = profile->server.deleteTask(profile->user.UserCode, id); !deleted) {
        err << deleted.message() << '\n';
        return kExitStore;
    }
    out << QStringLiteral("任务 %1 已删除").arg(id) << '\n';
    return kExitOk;
}

} // namespace fb::cli
