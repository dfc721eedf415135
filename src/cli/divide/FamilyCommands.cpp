/*
 * Turns a task that is already divided into a file for families, either a look-up page or a
 * message list. Both commands take the same road: parseCommand settles the arguments and the
 * output path, openTask logs in and loads the task with its optional teacher list, the family
 * functions build the bytes in memory, and publish writes them. Each stage says its own error on
 * `err` and yields an exit code, so the commands just return it. Arguments are settled before the
 * store is touched, and the file is written last, so a failure on the way leaves no output behind.
 */
#include "divide/FamilyCommands.h"

#include "divide/DivideCommand.h"
#include "divide/Profile.h"
#include "divide/TerminalProgress.h"
#include "family/TaskNotices.h"
#include "model/TInst.h"
#include "model/TBan.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace fb::cli {
namespace {

// Options shared by both commands.
struct CommonOptions {
    // The third argument is the value name; giving one is what makes the option expect a value.
    // The help option below has none and is a plain flag.
    QCommandLineOption db{QStringLiteral("db"), QString(), QStringLiteral("STORE")};
    QCommandLineOption user{QStringLiteral("user"), QString(), QStringLiteral("CODE")};
    QCommandLineOption out{QStringLiteral("out"), QString(), QStringLiteral("FILE")};
    QCommandLineOption teachers{QStringLiteral("teachers"), QString(), QStringLiteral("FILE")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
};

// A parsed command: the task it names and where its output goes; exitCode set when it
// should stop (help shown, or a usage error said).
struct Parsed {
    QString taskId;
    QString outPath;
    // -1 means go on. kExitOk is 0, so callers test for >= 0, and help that was shown stops them
    // as well as an error does.
    int exitCode = -1;
};

// The caller must have added all its options to the parser first, because parsing happens here.
// Afterwards the caller reads its own options from the same parser. Checks run in the order
// syntax, help, task ID, --out, and the first failure ends them.
Parsed parseCommand(QCommandLineParser &parser, const CommonOptions &common, const QString &command,
                    const QStringList &arguments, const QString &usage, QTextStream &out, QTextStream &err)
{
    Parsed p;
    // Without this mode `-out` would be read as the short options o, u and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // parse() takes the first element for the program name and skips it, so the command name is
    // put in front. Unlike process(), it returns on an error instead of ending the process, which
    // lets the message go to `err` with the usage.
    if (!parser.parse(QStringList{command} + arguments)) {
        err << (parser.unknownOptionNames().isEmpty()
                    ? parser.errorText()
                    : QStringLiteral("未知选项 %1").arg(parser.unknownOptionNames().constFirst()))
            << '\n'
            << usage;
        p.exitCode = kExitUsage;
        return p;
    }
    // Asked before the task ID and --out are required, so `--help` alone works. An unknown option
    // beside it is still an error, since parsing has already failed above.
    if (parser.isSet(common.help)) {
        out << usage;
        p.exitCode = kExitOk;
        return p;
    }
    const QStringList positional = parser.positionalArguments();
    // Exactly one task ID. With two or more words the message names the second, the first one too
    // many.
    if (positional.size() != 1) {
        err << (positional.isEmpty() ? QStringLiteral("缺少任务ID") : QStringLiteral("多余的参数 %1").arg(positional.at(1)))
            << '\n'
            << usage;
        p.exitCode = kExitUsage;
        return p;
    }
    if (!parser.isSet(common.out) || parser.value(common.out).isEmpty()) {
        err << QStringLiteral("缺少 --out FILE") << '\n' << usage;
        p.exitCode = kExitUsage;
        return p;
    }
    p.taskId = positional.constFirst();
    // Made absolute so that the check, the write and the closing message all name the same full
    // path.
    p.outPath = QFileInfo(parser.value(common.out)).absoluteFilePath();
    // A path that cannot be written is said before the task is opened and the file made.
    if (const Status writable = family::checkPublishedPath(p.outPath); !writable) {
        err << writable.message() << '\n';
        // No return is needed here: the code set on `p` stops the caller.
        p.exitCode = kExitUsage;
    }
    return p;
}

// The task, opened from the user's store, with its teachers when a list is given.
struct OpenedTask {
    std::unique_ptr<TInst> inst;
    QStringList teachers;
};

// `exitCode` is set before every return, so it always matches the status: kExitStore for the login
// and the loading, kExitBadInput for an undivided task or a bad teacher list.
Result<OpenedTask> openTaskOrFail(const QCommandLineParser &parser, const CommonOptions &common,
                                  const QString &taskId, int &exitCode)
{
    auto profile = openProfile({parser.value(common.db), parser.value(common.user)});
    if (!profile) {
        exitCode = kExitStore;
        return profile.status();
    }
    auto inst = profile->server.openTask(profile->user.UserCode, taskId);
    if (!inst) {
        exitCode = kExitStore;
        return inst.status();
    }
    OpenedTask task{std::move(*inst), {}};
    // Set ahead for both error returns below, and put back to kExitOk once they are passed.
    exitCode = kExitBadInput;
    if (!task.inst->Executed())
        return Status::error(QStringLiteral("任务 %1 尚未分班，没有班级可告知").arg(taskId));
    if (parser.isSet(common.teachers)) {
        // The reader is given the task's number of classes along with the file. Without --teachers
        // the list stays empty.
        auto teachers = family::readTeacherList(parser.value(common.teachers), task.inst->Bans()->Count());
        if (!teachers)
            return teachers.status();
        task.teachers = *teachers;
    }
    exitCode = kExitOk;
    return task;
}

// The task, or nothing when it cannot be had: then the reason is said and `exitCode` set.
std::optional<OpenedTask> openTask(const QCommandLineParser &parser, const CommonOptions &common,
                                   const QString &taskId, QTextStream &err, int &exitCode)
{
    auto task = openTaskOrFail(parser, common, taskId, exitCode);
    if (!task) {
        err << task.message() << '\n';
        return std::nullopt;
    }
    // The task is held by a unique_ptr, so the result can only be moved out, not copied.
    return std::move(*task);
}

// Writes the file and says what it holds; the command's exit code.
int publish(const QString &path, const QByteArray &bytes, const QStringList &lines, QTextStream &out,
            QTextStream &err)
{
    // The summary lines are printed only after the write succeeded, so `out` never announces a
    // file that is not there.
    if (const Status written = family::writePublishedFile(path, bytes); !written) {
        err << written.message() << '\n';
        return kExitExport;
    }
    for (const QString &line : lines)
        out << line << '\n';
    return kExitOk;
}

} // namespace

QString lookupPageUsage()
{
    return QStringLiteral(
        "用法: quenorfb lookup-page ID --out FILE.html [--number-column T] [--digits N] [--title TEXT]\n"
        "                           [--teachers FILE] [--db STORE] [--user CODE]\n"
        "  为已分班的任务 ID 写一个家长查询页：一个独立的 HTML 文件，不需服务器和网络；\n"
        "  家长输入学生姓名和号码，只看到这名学生的班级（和班主任）。页中不含名单。\n"
        "  --number-column T  识别号码所在的列（默认依次找 考号、准考证号、学号、学籍号、原编号）\n"
        "  --digits N         只比对号码的后 N 位（如身份证号后 6 位）\n"
        "  --title TEXT       页面标题，默认“新生分班查询”\n"
        "  --teachers FILE    班主任名单（工作簿，列“班级”“班主任”）\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

QString messagesUsage()
{
    return QStringLiteral(
        "用法: quenorfb messages ID --phone-column T --out FILE.csv [--template TEXT] [--teachers FILE]\n"
        "                        [--db STORE] [--user CODE]\n"
        "  为已分班的任务 ID 写给家长的短信清单（CSV，UTF-8）：每个手机号码一行，学生、电话和短信内容。\n"
        "  --phone-column T   电话所在的列：只取手机号码（+86、空格、横线不计；一格两个号码各写一行）\n"
        "  --template TEXT    短信模板，可用 {姓名} {班级} {班主任} 和任务中任一备注列 {列名}\n"
        "                     默认“{姓名}同学已编入{班级}。请按学校通知的时间到校报到。”\n"
        "                     （有班主任名单时含“班主任{班主任}”）\n"
        "  --teachers FILE    班主任名单（工作簿，列“班级”“班主任”）\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

// The number rule is filled in two steps: the digits from the arguments before the store is
// opened, the column only once the task is loaded, because it must be looked up in that task.
int runLookupPageCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption numberColumn(QStringLiteral("number-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption digits(QStringLiteral("digits"), QString(), QStringLiteral("N"));
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("TEXT"));
    parser.addOptions({common.db, common.user, common.out, common.teachers, common.help, numberColumn, digits, title});
    const Parsed p = parseCommand(parser, common, QStringLiteral("quenorfb lookup-page"), arguments,
                                  lookupPageUsage(), out, err);
    if (p.exitCode >= 0)
        return p.exitCode;
    family::NumberRule rule;
    if (parser.isSet(digits)) {
        bool ok = false;
        // toInt gives 0 for text that is no number; `ok` keeps that apart from a typed 0, though
        // both are refused. Without --digits the rule keeps its default.
        rule.lastDigits = parser.value(digits).toInt(&ok);
        if (!ok || rule.lastDigits < 1 || rule.lastDigits > 64) {
            err << QStringLiteral("--digits 须是 1 到 64 之间的整数") << '\n';
            return kExitUsage;
        }
    }
    int exitCode = kExitOk;
    auto task = openTask(parser, common, p.taskId, err, exitCode);
    if (!task)
        return exitCode;
    // The value is empty when --number-column was not given, and the column is then chosen by
    // numberColumnOf.
    auto column = family::numberColumnOf(*task->inst, parser.value(numberColumn));
    if (!column) {
        err << column.message() << '\n';
        return kExitBadInput;
    }
    rule.column = *column;
    TerminalProgress progress(stderr);
    auto page = family::lookupPageOf(*task->inst, rule, task->teachers, parser.value(title), progress);
    if (!page) {
        err << page.message() << '\n';
        return kExitBadInput;
    }
    const QStringList lines = QStringList{QStringLiteral("查询页已写入 %1（%2 名学生可查）").arg(p.outPath).arg(page->entries)}
                              + family::leftOutLines(*page, rule);
    return publish(p.outPath, page->html, lines, out, err);
}

int runMessagesCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption phoneColumn(QStringLiteral("phone-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption templ(QStringLiteral("template"), QString(), QStringLiteral("TEXT"));
    parser.addOptions({common.db, common.user, common.out, common.teachers, common.help, phoneColumn, templ});
    const Parsed p = parseCommand(parser, common, QStringLiteral("quenorfb messages"), arguments, messagesUsage(),
                                  out, err);
    if (p.exitCode >= 0)
        return p.exitCode;
    // Unlike the number column of the look-up page this one has no default, so its absence is a
    // usage error, said before any login.
    if (parser.value(phoneColumn).isEmpty()) {
        err << QStringLiteral("缺少 --phone-column T") << '\n' << messagesUsage();
        return kExitUsage;
    }
    int exitCode = kExitOk;
    auto task = openTask(parser, common, p.taskId, err, exitCode);
    if (!task)
        return exitCode;
    // Keeps "no --template" (nullopt) apart from a template given as empty text, which a plain
    // QString could not do.
    const std::optional<QString> messageTemplate =
        parser.isSet(templ) ? std::optional<QString>(parser.value(templ)) : std::nullopt;
    auto list = family::messageListOf(*task->inst, parser.value(phoneColumn), messageTemplate, task->teachers);
    if (!list) {
        err << list.message() << '\n';
        return kExitBadInput;
    }
    const QStringList lines = QStringList{QStringLiteral("短信清单已写入 %1（%2 条）").arg(p.outPath).arg(list->rows)}
                              + family::leftOutLines(*list, parser.value(phoneColumn));
    return publish(p.outPath, list->csv, lines, out, err);
}

} // namespace fb::cli
