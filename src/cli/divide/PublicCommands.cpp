/*
 * Runs divisions whose seed comes from a task fingerprint and publicly drawn numbers, and writes
 * or checks the record that lets others repeat them. publicMain sets up Qt and libsodium, and
 * runPublic splits the words and picks the command. The fingerprint, divide and verify commands
 * hand their remaining options to the ordinary divide command and attach a DivideHook, which steps
 * in once the task is built: one hook stops there, one divides and writes the record, one divides
 * again and compares. Teacher draws work on a saved record alone. Ctrl-C reaches the running
 * division through one shared cancel token.
 */
#include "divide/PublicCommands.h"

#include "common/Progress.h"
#include "divide/ArrivalCommands.h"
#include "divide/DivideCommand.h"
#include "divide/DistrictCommand.h"
#include "divide/DivideHook.h"
#include "divide/QuietMessages.h"
#include "divide/TerminalProgress.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "print/PublicPapers.h"
#include "print/RecordFiles.h"
#include "arrivals/PublicArrivals.h"
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/PublicDraw.h"
#include "publicdivision/PublicRun.h"
#include "publicdivision/RecordCheck.h"
#include "publicdivision/TeacherList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

namespace fb::cli {

// Returns an absolute path ending in .json: `r` becomes `/current/r.json`, `r.txt` becomes
// `/current/r.txt.json`, and `r.JSON` is kept as typed because the comparison ignores case.
Result<QString> resolveRecordPath(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    if (info.isDir())
        return Result<QString>::error(QStringLiteral("--record %1 是文件夹，请给出记录文件名").arg(path));
    QString file = info.filePath();
    if (info.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".json");
    // The folder must already exist, as it is not created here. Refusing it now spares the user a
    // whole division whose record could not be saved.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return Result<QString>::error(
            QStringLiteral("--record %1：文件夹 %2 不存在或不能写入").arg(path, QDir::toNativeSeparators(folder.filePath())));
    return file;
}

namespace {

using namespace fb::publicdivision;

// Part of the fingerprint and written into the record. Verification passes it on to the check made
// before dividing, where a record from another version is told apart from a changed list.
const QString kVersion = QStringLiteral(FB_VERSION);

// At namespace scope because a signal handler receives nothing but the signal number and has no
// other way to reach the token.
CancelToken g_cancel;

// Only sets the token. Printing or allocating in a signal handler is not allowed, so the running
// work has to notice the token and stop by itself.
extern "C" void onPublicInterrupt(int)
{
    g_cancel.cancel();
}

QString publicUsage()
{
    return QStringLiteral(
        "用法: quenorfb fingerprint WORKBOOK --classes K [分班选项] [--roster 名单公示.pdf]\n"
        "      quenorfb divide WORKBOOK --classes K [分班选项] [--draw 12,7,33] --record 记录.json\n"
        "      quenorfb draw-teachers 记录.json 班主任.xlsx [--draw 5,9] [--representatives N]\n"
        "      quenorfb verify 记录.json WORKBOOK [--db STORE] [--user CODE]\n"
        "      quenorfb verify 补录记录.json NEWCOMERS [--db STORE] [--user CODE]（从库中的原任务重新补录）\n"
        "  --draw N,N,…       现场抽取的号码(摇号球、骰子)；不给出时由系统随机抽取并打印\n"
        "  --record FILE      分班记录 (JSON)；记录的 PDF 与班级名单 PDF 写在其旁\n"
        "  --roster FILE      名单公示 PDF\n"
        "  --representatives N  每班抽取 N 名家长代表 (默认 0)\n"
        "分班选项同 quenorfb divide (quenorfb divide --help)；公开分班的种子由指纹与抽取的号码得出，\n"
        "不能用 --seed。\n");
}

// The options of `divide` that take a value (a bare --name is followed by it).
const std::set<QString> kValueOptions{
    QStringLiteral("classes"), QStringLiteral("sheet"),  QStringLiteral("brief"),           QStringLiteral("seed"),
    QStringLiteral("out"),     QStringLiteral("db"),     QStringLiteral("user"),            QStringLiteral("template"),
    QStringLiteral("column"),  QStringLiteral("draw"),   QStringLiteral("together-column"), QStringLiteral("apart-column"),
    QStringLiteral("record"),  QStringLiteral("roster"), QStringLiteral("representatives"), QStringLiteral("by"),
    QStringLiteral("classes-from"), QStringLiteral("threads")};

// Arguments split into options (name, value, the words as given) and positional words.
struct Arguments {
    struct Option {
        QString name;
        QString value;
        // One or two words exactly as typed, so an option can be passed on to the divide parser or
        // stored in the record without being rebuilt.
        QStringList words;
    };
    std::vector<Option> options;
    QStringList positional;

    // The first option of that name wins. Absent and empty both give an empty string, so callers
    // that must tell them apart ask has() first.
    QString value(const QString &name) const
    {
        for (const Option &o : options)
            if (o.name == name)
                return o.value;
        return {};
    }
    bool has(const QString &name) const
    {
        return std::any_of(options.begin(), options.end(), [&](const Option &o) { return o.name == name; });
    }
    // The words of every option except those named, positional words left out.
    QStringList wordsWithout(const std::set<QString> &names) const
    {
        QStringList words;
        for (const Option &o : options)
            if (!names.count(o.name))
                words << o.words;
        return words;
    }
};

// Splits without judging: unknown names are kept and left for the divide parser to refuse. For
// example `list.xlsx --classes 6 --best 30 --json` gives one positional word and the options
// classes=6, best=30 and json with no value.
Arguments splitArguments(const QStringList &args)
{
    Arguments a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // A lone "-" counts as a positional word, not as an option without a name.
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            a.positional << word;
            continue;
        }
        // One dash or two lead to the same name, so `-classes` and `--classes` are found alike.
        QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
        Arguments::Option o;
        o.words << word;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        // In the `--name=value` form the value is part of the same word, so `words` holds one
        // entry. Only the first "=" splits: `--column=A=B` has the value `A=B`.
        if (eq >= 0) {
            o.value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (kValueOptions.count(name) && i + 1 < args.size()) {
            // The next word is taken whatever it looks like, even with a leading dash. An option
            // that takes a value must therefore be listed in kValueOptions, or its value would end
            // up among the positional words.
            o.value = args[++i];
            o.words << o.value;
        } else if (name == QLatin1String("best") && i + 1 < args.size()) {
            // --best takes a budget when a number follows it.
            bool number = false;
            // Converted only to see whether it is a number: in `--best 30` the 30 is taken, in
            // `--best list.xlsx` the workbook stays a positional word.
            args[i + 1].toDouble(&number);
            if (number) {
                o.value = args[++i];
                o.words << o.value;
            }
        }
        o.name = name;
        a.options.push_back(o);
    }
    return a;
}

// The divide options that do not decide the division, left out of the record.
const std::set<QString> kNotRecorded{QStringLiteral("out"), QStringLiteral("db"), QStringLiteral("user"),
                                     QStringLiteral("template"), QStringLiteral("json"), QStringLiteral("draw"),
                                     QStringLiteral("record"), QStringLiteral("roster"), QStringLiteral("threads")};

Result<QJsonObject> loadRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QJsonObject>::error(QStringLiteral("不能读取记录 %1：%2").arg(path, file.errorString()));
    // The error text from reading gets the path added, since the content alone does not tell which
    // file was meant.
    auto record = readRecord(file.readAll());
    if (!record)
        return Result<QJsonObject>::error(QStringLiteral("%1（%2）").arg(record.message(), path));
    return record;
}

void printFingerprint(QTextStream &out, const TaskFingerprint &f)
{
    out << QStringLiteral("指纹：%1\n").arg(shortFingerprint(f.task));
    out << QStringLiteral("  完整指纹：%1\n").arg(f.taskHex());
    out << QStringLiteral("  名单指纹：%1\n").arg(f.listHex());
    out << QStringLiteral("  设置指纹：%1\n").arg(f.settingsHex());
}

// States where the numbers came from, because numbers drawn by the system and numbers drawn in the
// room both end up as a plain list.
QString drawText(const DrawNumbers &draw)
{
    return QStringLiteral("%1（%2）").arg(draw.joined(), draw.bySystem ? QStringLiteral("系统随机抽取")
                                                                       : QStringLiteral("现场抽取"));
}

// `quenorfb fingerprint`: stops once the task is built.
class FingerprintHook final : public DivideHook {
public:
    explicit FingerprintHook(QString roster) : m_roster(std::move(roster)) {}

    // Returns a value on every path, so the command ends here: nothing is registered in the store
    // and nothing is divided.
    std::optional<int> built(TInst &inst, QTextStream &out, QTextStream &err) override
    {
        const TaskFingerprint f = fingerprintTask(inst, kVersion);
        printFingerprint(out, f);
        out << QStringLiteral("  学生 %1 人，分 %2 个班；程序版本 %3\n")
                   .arg(inst.Students()->Count())
                   .arg(inst.TrackCount())
                   .arg(kVersion);
        // An empty path means no --roster was given, and only the fingerprint is printed.
        if (!m_roster.isEmpty()) {
            if (Status s = print::writePdf(print::rosterPaper(inst, f), m_roster, QStringLiteral("名单公示")); !s) {
                err << s.message() << '\n';
                return kExitExport;
            }
            out << QStringLiteral("已写出名单公示：%1\n").arg(QDir::toNativeSeparators(m_roster));
        }
        out.flush();
        return kExitOk;
    }
    Result<DivisionRunReport> divide(TInst &, ProgressSink &, const CancelToken &) override
    {
        // Cannot be reached through the command, because built() always ends it first. The throw
        // makes a change to that order show itself at once.
        throw FbError(QStringLiteral("FingerprintHook.divide"));
    }

private:
    QString m_roster;
};

// `quenorfb divide … --record`: the division by the public draw, then the record.
class PublicDivideHook final : public DivideHook {
public:
    // The streams are kept by reference because divide() is not handed any, so they must outlive
    // the hook.
    PublicDivideHook(DrawNumbers draw, QString recordPath, QJsonObject recordOptions, QTextStream &out,
                     QTextStream &err)
        : m_draw(std::move(draw)), m_recordPath(std::move(recordPath)), m_options(std::move(recordOptions)),
          m_out(out), m_err(err)
    {
    }

    // Returning nullopt lets the command go on to register the task and then call divide().
    std::optional<int> built(TInst &inst, QTextStream &out, QTextStream &) override
    {
        printFingerprint(out, fingerprintTask(inst, kVersion));
        out << QStringLiteral("抽取的号码：%1\n").arg(drawText(m_draw));
        // Puts the fingerprint and the numbers on the screen before the division starts, so they
        // are seen ahead of the result they lead to.
        out.flush();
        return std::nullopt;
    }

    // Divides, then writes the record, its PDF and the class lists. An error in any of these is
    // returned as the status of the whole division, so a division without its record does not
    // count as done.
    Result<DivisionRunReport> divide(TInst &inst, ProgressSink &progress, const CancelToken &cancel) override
    {
        auto run = runPublicDivision(inst, m_draw, kVersion, progress, cancel);
        // Called before the status is looked at, so the progress display is closed on failure and
        // cancellation too, and messages do not run into it.
        progress.finish();
        if (!run)
            return run.status();
        const PublicDivision &d = run->division;
        const QJsonObject record =
            buildDivisionRecord(inst, d, m_options, kVersion, QDateTime::currentDateTime());
        const print::PrintDocument classLists = print::classListsPaper(inst, d.result);
        // The order of this list matters below: index 1 is the PDF of the record and index 2 the
        // class lists, which are there because a document is passed as the last argument.
        const auto files = print::recordFiles(m_recordPath, record, print::recordPaper(record),
                                              QStringLiteral("分班记录"), &classLists);
        // The paths and the result fingerprint are printed only once the files are written.
        if (Status s = print::writeFiles(files); !s)
            return s;
        const QString &pdf = files[1].path;
        const QString &lists = files[2].path;
        m_out << QStringLiteral("种子：%1（由指纹与号码得出）\n").arg(engineSeed(d.drawDigest));
        m_out << QStringLiteral("结果指纹：%1（%2）\n")
                     .arg(shortFingerprint(d.result), QString::fromLatin1(d.result.toHex()));
        m_out << QStringLiteral("已写出分班记录：%1、%2；班级名单：%3\n")
                     .arg(QDir::toNativeSeparators(m_recordPath), QDir::toNativeSeparators(pdf),
                          QDir::toNativeSeparators(lists));
        m_out.flush();
        m_err.flush();
        return run->report;
    }

private:
    DrawNumbers m_draw;
    QString m_recordPath;
    QJsonObject m_options;
    QTextStream &m_out;
    QTextStream &m_err;
};

// The teacher draw again from what the record holds.
Result<TeacherDrawResult> redrawTeachers(const QJsonObject &record, const QJsonObject &teacherDraw)
{
    DrawNumbers draw;
    // JSON numbers are doubles, which hold every 32-bit unsigned value exactly, so the drawn
    // numbers come back unchanged.
    for (const QJsonValue &n : teacherDraw.value(QStringLiteral("numbers")).toArray())
        draw.numbers.push_back(quint32(n.toDouble()));
    QStringList teachers;
    for (const QJsonValue &t : teacherDraw.value(QStringLiteral("teachers")).toArray())
        teachers << t.toString();
    // Everything comes from the record: the teachers in their recorded order, the numbers and the
    // count of representatives. The same inputs must lead to the same draw, so teachersAgree can
    // compare the outcome.
    return drawTeachers(teacherDrawInputOf(record, teachers, draw,
                                           teacherDraw.value(QStringLiteral("representatives_per_class")).toInt()));
}

// `quenorfb verify`: the recorded division made again and compared.
class VerifyHook final : public DivideHook {
public:
    // The token is passed in here because the division runs inside built(), which is given none.
    VerifyHook(QJsonObject record, const CancelToken &cancel) : m_record(std::move(record)), m_cancel(cancel) {}

    // Does the whole verification before the task is registered, so verifying leaves no task in
    // the store. It goes from the fingerprints to the result, the class lists and the teachers,
    // and the first difference ends it with kExitBadInput. It always returns a value, so the
    // command never goes on to divide().
    std::optional<int> built(TInst &inst, QTextStream &out, QTextStream &err) override
    {
        const TaskFingerprint f = fingerprintTask(inst, kVersion);
        const QJsonObject recorded = m_record.value(QStringLiteral("fingerprints")).toObject();
        // Checked first because another version or changed input explains any later difference,
        // and dividing again would only take time.
        const CheckOutcome before = checkBeforeDivision(m_record, kVersion, f);
        if (before != CheckOutcome::Same)
            return differs(err, before, beforeDetail(before, recorded, f));
        TerminalProgress progress(stderr);
        // Uses the recorded numbers, not new ones. With equal fingerprints and equal numbers the
        // seed is the same, so the division has to come out the same.
        auto run = runPublicDivision(inst, recordDraw(m_record), kVersion, progress, m_cancel);
        progress.finish();
        if (!run) {
            err << run.message() << '\n';
            return kExitBadInput;
        }
        if (checkResult(m_record, run->division.result) != CheckOutcome::Same)
            return differs(err, CheckOutcome::ResultDiffers,
                           QStringLiteral("结果指纹记录为 %1，重新分班得 %2")
                               .arg(recorded.value(QStringLiteral("result")).toString(),
                                    QString::fromLatin1(run->division.result.toHex())));
        if (const QString classes = classDifference(inst); !classes.isEmpty())
            return differs(err, CheckOutcome::ResultDiffers, classes);
        // A record without a teacher draw gives an empty object here, and the teacher check is
        // skipped.
        const QJsonObject teacherDraw = m_record.value(QStringLiteral("teacher_draw")).toObject();
        if (!teacherDraw.isEmpty() && !teachersAgree(teacherDraw))
            return differs(err, CheckOutcome::ResultDiffers, QStringLiteral("班主任抽签与记录不符"));
        out << checkOutcomeText(CheckOutcome::Same) << '\n';
        out << QStringLiteral("结果指纹：%1（%2）\n")
                   .arg(shortFingerprint(run->division.result), QString::fromLatin1(run->division.result.toHex()));
        out.flush();
        return kExitOk;
    }
    Result<DivisionRunReport> divide(TInst &, ProgressSink &, const CancelToken &) override
    {
        throw FbError(QStringLiteral("VerifyHook.divide"));
    }

private:
    static int differs(QTextStream &err, CheckOutcome outcome, const QString &detail)
    {
        err << checkOutcomeText(outcome) << QStringLiteral("：") << detail << '\n';
        err.flush();
        return kExitBadInput;
    }

    QString beforeDetail(CheckOutcome outcome, const QJsonObject &recorded, const TaskFingerprint &f) const
    {
        switch (outcome) {
        case CheckOutcome::OtherVersion:
            return QStringLiteral("记录由版本 %1 写出，本程序为 %2")
                .arg(m_record.value(QStringLiteral("program_version")).toString(), kVersion);
        case CheckOutcome::ListChanged:
            return QStringLiteral("名单指纹记录为 %1，现为 %2").arg(recorded.value(QStringLiteral("list")).toString(), f.listHex());
        // Reached for the outcomes not named above. Same never gets here, because the caller
        // returns only for differences.
        default:
            return QStringLiteral("设置指纹记录为 %1，现为 %2")
                .arg(recorded.value(QStringLiteral("settings")).toString(), f.settingsHex());
        }
    }

    // The record's class lists against the division made again (a record sealed anew after an
    // edit still has to agree with its own result).
    QString classDifference(const TInst &inst) const
    {
        const std::vector<std::vector<int>> members = recordClassMembers(m_record);
        // Must come before the loop, which uses the record's class index on the task's own
        // classes.
        if (int(members.size()) != inst.TrackCount())
            return QStringLiteral("记录有 %1 个班，重新分班有 %2 个").arg(members.size()).arg(inst.TrackCount());
        for (std::size_t k = 0; k < members.size(); ++k) {
            std::vector<int> rows;
            for (const TStudent *s : inst.Bans()->at(int(k))->Students())
                rows.push_back(s->Index());
            // The order of students inside a class carries no meaning, so it is removed: indices
            // 7, 2, 5 are compared as 2, 5, 7. The recorded rows have to be ascending for this to
            // match.
            std::sort(rows.begin(), rows.end());
            if (rows != members[k])
                return QStringLiteral("%1班的学生与记录不同").arg(k + 1);
        }
        return {};
    }

    // Repeats the teacher draw and compares class by class. A draw that cannot be repeated counts
    // as a difference, not as an error of its own.
    bool teachersAgree(const QJsonObject &teacherDraw) const
    {
        auto again = redrawTeachers(m_record, teacherDraw);
        if (!again)
            return false;
        const QJsonArray classes = teacherDraw.value(QStringLiteral("classes")).toArray();
        // Both size checks, here and for the representatives, guard the indexing that follows: a
        // record with too many entries would otherwise read past the end of the new draw.
        if (classes.size() != int(again->teacherOfClass.size()))
            return false;
        const QJsonArray teachers = teacherDraw.value(QStringLiteral("teachers")).toArray();
        for (int k = 0; k < classes.size(); ++k) {
            const QJsonObject c = classes.at(k).toObject();
            // The new draw gives positions in the teacher list, so the name is looked up there
            // before it is compared with the recorded one.
            if (c.value(QStringLiteral("teacher")) != teachers.at(again->teacherOfClass[std::size_t(k)]))
                return false;
            const QJsonArray reps = c.value(QStringLiteral("representatives")).toArray();
            if (reps.size() != int(again->representatives[std::size_t(k)].size()))
                return false;
            for (int i = 0; i < reps.size(); ++i)
                if (reps.at(i).toObject().value(QStringLiteral("row")).toInt() - 1
                    != again->representatives[std::size_t(k)][std::size_t(i)])
                    return false;
        }
        return true;
    }

    QJsonObject m_record;
    const CancelToken &m_cancel;
};

// --draw's numbers, or without it numbers from the system's random source.
std::optional<DrawNumbers> drawOf(const Arguments &a, QTextStream &err)
{
    // Asks has() and not the value, so `--draw=` with nothing after it is handed to the parser and
    // not silently replaced by system numbers.
    if (!a.has(QStringLiteral("draw")))
        return systemDrawNumbers();
    auto typed = parseDrawNumbers(a.value(QStringLiteral("draw")));
    if (!typed) {
        err << typed.message() << '\n';
        return std::nullopt;
    }
    return *typed;
}

// The divide options of a public command (its own options taken out by the caller); a
// chosen seed is refused.
std::optional<DivideOptions> divideOptionsOf(const QStringList &words, QTextStream &err)
{
    QString error;
    auto options = parseDivideArguments(words, error);
    if (!options) {
        err << error << '\n' << publicUsage();
        return std::nullopt;
    }
    // Has to stand before the assignment below, which fills the same field and would make every
    // command look as if a seed had been chosen.
    if (options->seed) {
        err << QStringLiteral("公开分班的种子由指纹与抽取的号码得出，不能用 --seed") << '\n';
        return std::nullopt;
    }
    // The automatic segments are part of what the fingerprint shows before the draw.
    options->seed = kPublicSegmentSeed;
    return options;
}

int runFingerprint(const Arguments &a, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    // --roster belongs to this command and DivideOptions has no field for it, so it is taken out
    // before the divide parser sees the words.
    auto options = divideOptionsOf(a.positional + a.wordsWithout({QStringLiteral("roster")}), err);
    if (!options)
        return kExitUsage;
    QString roster = a.value(QStringLiteral("roster"));
    if (a.has(QStringLiteral("roster")) && QFileInfo(roster).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        roster += QStringLiteral(".pdf");
    // The options hold only a plain pointer to the hook. It lives on this stack frame, which lasts
    // until runDivide has returned.
    FingerprintHook hook(roster);
    options->hook = &hook;
    return runDivide(*options, cancel, out, err);
}

// Every argument is checked before numbers are drawn, and the options typed are recorded so that
// verification can rebuild the same task. With --by the whole district is divided by runDistrict,
// without a hook.
int runPublicDivide(const Arguments &a, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    if (!a.has(QStringLiteral("record"))) {
        err << QStringLiteral("--draw 须与 --record 同用：公开分班的结果写入分班记录") << '\n';
        return kExitUsage;
    }
    auto options = divideOptionsOf(a.positional + a.wordsWithout({QStringLiteral("draw"), QStringLiteral("record")}), err);
    if (!options)
        return kExitUsage;
    auto record = resolveRecordPath(a.value(QStringLiteral("record")));
    if (!record) {
        err << record.message() << '\n';
        return kExitUsage;
    }
    // Comes after the other checks, so a mistyped option or a bad record path does not use up a
    // draw.
    const std::optional<DrawNumbers> draw = drawOf(a, err);
    if (!draw)
        return kExitUsage;
    // Positional words are left out, so the workbook's name is not recorded and must be given
    // again for verification. For example `list.xlsx --classes 6 --out r.xls --draw 12,7` records
    // only `--classes` and `6`.
    const QJsonObject recorded{
        {QStringLiteral("arguments"), QJsonArray::fromStringList(a.wordsWithout(kNotRecorded))}};
    if (!options->by.isEmpty()) {
        // The empty last field says there is no earlier record to compare with; runVerify fills
        // it.
        const DistrictPublic district{*draw, *record, recorded, std::nullopt};
        return runDistrict(*options, cancel, out, err, &district);
    }
    PublicDivideHook hook(*draw, *record, recorded, out, err);
    options->hook = &hook;
    return runDivide(*options, cancel, out, err);
}

// Rebuilds the original command from the record and runs it again on the given workbook. The
// record decides the road: late arrivals, a district, or a single task checked by VerifyHook.
int runVerify(const Arguments &a, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    if (a.positional.size() != 2) {
        err << QStringLiteral("verify 需要记录文件和名单文件") << '\n' << publicUsage();
        return kExitUsage;
    }
    auto record = loadRecord(a.positional[0]);
    if (!record) {
        err << record.message() << '\n';
        return kExitBadInput;
    }
    // Asked before any divide options are put together, because an arrival record is checked
    // against the task in the store and takes just the store and the account from the command
    // line.
    if (isArrivalRecord(*record))
        return runVerifyArrivals(*record, a.positional[1], a.value(QStringLiteral("db")), a.value(QStringLiteral("user")),
                                 cancel, out, err);
    QStringList words{a.positional[1]};
    for (const QJsonValue &w : record->value(QStringLiteral("options")).toObject().value(QStringLiteral("arguments")).toArray())
        words << w.toString();
    // Options typed now, such as --db or --user, are added after the recorded ones; the record
    // leaves those out because they do not decide the division.
    words << a.wordsWithout({});
    auto options = divideOptionsOf(words, err);
    if (!options)
        return kExitUsage;
    if (isDistrictRecord(*record)) {
        // The mirror image of runPublicDivide: no path to write to and no options to record, but
        // the record itself to compare with.
        const DistrictPublic district{recordDraw(*record), QString(), {}, *record};
        return runDistrict(*options, cancel, out, err, &district);
    }
    VerifyHook hook(*record, cancel);
    options->hook = &hook;
    return runDivide(*options, cancel, out, err);
}

// Draws teachers, and representatives if asked, for a division already recorded, then writes the
// record back to the file it came from. No workbook or store is needed, since the students' names
// are taken from the record.
int runDrawTeachers(const Arguments &a, QTextStream &out, QTextStream &err)
{
    if (a.positional.size() != 2) {
        err << QStringLiteral("draw-teachers 需要记录文件和班主任名单") << '\n' << publicUsage();
        return kExitUsage;
    }
    const QString recordPath = QFileInfo(a.positional[0]).absoluteFilePath();
    auto record = loadRecord(recordPath);
    if (!record) {
        err << record.message() << '\n';
        return kExitBadInput;
    }
    auto teachers = readTeacherList(a.positional[1]);
    if (!teachers) {
        err << teachers.message() << '\n';
        return kExitBadInput;
    }
    // Drawn only after the record and the teacher list have been read, so an unreadable file is
    // reported before any numbers exist.
    const std::optional<DrawNumbers> draw = drawOf(a, err);
    if (!draw)
        return kExitUsage;
    int representatives = 0;
    if (a.has(QStringLiteral("representatives"))) {
        bool ok = false;
        representatives = a.value(QStringLiteral("representatives")).toInt(&ok);
        if (!ok || representatives < 0) {
            err << QStringLiteral("--representatives 须为不小于 0 的整数") << '\n';
            return kExitUsage;
        }
    }
    // On an error the command returns before anything is written, so the record on disk stays as
    // it was.
    auto result = drawTeachersIntoRecord(*record, *teachers, *draw, representatives);
    if (!result) {
        err << QStringLiteral("%1：%2").arg(recordPath, result.message()) << '\n';
        return kExitBadInput;
    }
    const QStringList names = recordNames(*record);
    // No class lists are passed, so they are not written again here and only index 1, the PDF of
    // the record, may be used below.
    const auto files = print::recordFiles(recordPath, *record, print::recordPaper(*record), QStringLiteral("分班记录"), nullptr);
    if (Status s = print::writeFiles(files); !s) {
        err << s.message() << '\n';
        return kExitExport;
    }
    const QString &pdf = files[1].path;
    out << QStringLiteral("抽取的号码：%1\n").arg(drawText(*draw));
    for (std::size_t k = 0; k < result->teacherOfClass.size(); ++k) {
        QStringList reps;
        // The draw gives row indices from 0, which serve directly as positions in the list of
        // names.
        for (int row : result->representatives[k])
            reps << names.value(row);
        out << QStringLiteral("%1班：%2").arg(k + 1).arg(teachers->at(result->teacherOfClass[k]));
        if (!reps.isEmpty())
            out << QStringLiteral("；家长代表 ") << reps.join(QStringLiteral("、"));
        out << '\n';
    }
    // Without representatives there is no drawing order worth showing, so the line is left out.
    if (representatives > 0) {
        QStringList order;
        for (int k : result->drawingOrder)
            order << QStringLiteral("%1班").arg(k + 1);
        out << QStringLiteral("家长代表抽签顺序：") << order.join(QStringLiteral("、")) << '\n';
    }
    out << QStringLiteral("已写入分班记录：%1、%2\n").arg(QDir::toNativeSeparators(recordPath), QDir::toNativeSeparators(pdf));
    return kExitOk;
}

// Installs the Ctrl-C handler before any command starts, then chooses the command by the first
// word. `args` must begin with that word, without the program name.
int runPublic(const QStringList &args, QTextStream &out, QTextStream &err)
{
    struct sigaction action {};
    action.sa_handler = onPublicInterrupt;
    // The handler works once and the default action then returns: the first Ctrl-C asks for an
    // orderly stop, a second one ends a process that does not react.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    const QString command = args.value(0);
    // Passed on before the split, because this command gets its words as typed, and its options
    // need not be those in kValueOptions.
    if (command == QLatin1String("add"))
        return runAddCommand(args.mid(1), g_cancel, out, err);
    const Arguments a = splitArguments(args.mid(1));
    // Help wins over every other argument and over errors in them, since nothing has been checked
    // yet.
    if (a.has(QStringLiteral("help")) || a.has(QStringLiteral("h"))) {
        out << publicUsage();
        return kExitOk;
    }
    if (command == QLatin1String("fingerprint"))
        return runFingerprint(a, g_cancel, out, err);
    if (command == QLatin1String("verify"))
        return runVerify(a, g_cancel, out, err);
    if (command == QLatin1String("draw-teachers"))
        return runDrawTeachers(a, out, err);
    // No test for the name: isPublicCommand lets through only the commands handled above and
    // `divide`.
    return runPublicDivide(a, g_cancel, out, err);
}

} // namespace

// Decides from the raw arguments, so it needs no application object. The three commands named
// first are public by themselves; `divide` and `add` only with --draw or --record, and a plain
// `divide` gives false.
bool isPublicCommand(int argc, char **argv)
{
    if (argc < 2)
        return false;
    for (const char *command : {"fingerprint", "verify", "draw-teachers"})
        if (std::strcmp(argv[1], command) == 0)
            return true;
    // A late arrival or a division by a public draw prints its record.
    if (std::strcmp(argv[1], "divide") != 0 && std::strcmp(argv[1], "add") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        // Both spellings count, `--draw 5,9` and `--draw=5,9`. The "=" is part of the comparison,
        // so a longer option that merely begins with the same letters does not match.
        const QString word = QString::fromLocal8Bit(argv[i]);
        for (const char *option : {"--draw", "--record"})
            if (word == QLatin1String(option) || word.startsWith(QLatin1String(option) + QLatin1Char('=')))
                return true;
    }
    return false;
}

int publicMain(int argc, char **argv)
{
    // No window is ever shown: the offscreen platform paints the PDFs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    installQuietMessages();
    // A QGuiApplication and not a QCoreApplication, because painting text into a PDF needs Qt's
    // fonts. The platform is read from the environment when this object is made, so the variable
    // has to be set before.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuenorFB"));
    QCoreApplication::setApplicationVersion(kVersion);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // libsodium returns 1 when it was already started, which is fine; only a negative value is a
    // failure. This must come before the fingerprints and random numbers are used.
    if (sodium_init() < 0) {
        err << "libsodium could not start\n";
        return kExitStore;
    }
    try {
        return runPublic(QCoreApplication::arguments().mid(1), out, err);
    } catch (const std::bad_alloc &) {
        // The two streams are buffered separately, so earlier output is pushed out first and the
        // error message comes after it.
        out.flush();
        err << QStringLiteral("内存不足：工作簿过大或系统可用内存太少，未完成。") << '\n';
        return kExitBadInput;
    }
}

} // namespace fb::cli
