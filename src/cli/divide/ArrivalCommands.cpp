#include "divide/ArrivalCommands.h"

#include "arrivals/LateArrivals.h"
#include "arrivals/PublicArrivals.h"
#include "common/ProgramData.h"
#include "common/Progress.h"
#include "divide/DivideCommand.h"
#include "divide/Profile.h"
#include "divide/PublicCommands.h"
#include "divide/SummaryReport.h"
#include "divide/TerminalProgress.h"
#include "engine/TEVBook.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "names/ZiYinManager.h"
#include "print/RecordFiles.h"
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/PublicDraw.h"
#include "results/ResultExport.h"
#include "storage/CoreAdapters.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>

namespace fb::cli {
namespace {

struct AddOptions {
    QString taskId;
    QString workbook;
    QString sheet;
    int maxGap = 2;
    QStringList together;
    QStringList apart;
    bool homonyms = true;
    std::optional<quint32> seed;
    // A public late arrival: the numbers drawn (none: drawn by the system) and the record.
    std::optional<publicdivision::DrawNumbers> draw;
    QString record;
    QString out;
    QString db;
    QString user;
};

// An error said, with the exit code it ends in.
struct Failure {
    QString message;
    int exitCode;
};

std::variant<AddOptions, Failure, int> parse(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("N"));
    const QCommandLineOption maxGap(QStringLiteral("max-gap"), QString(), QStringLiteral("N"));
    const QCommandLineOption together(QStringLiteral("together-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption apart(QStringLiteral("apart-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption noHomonyms(QStringLiteral("no-homonyms"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("N"));
    const QCommandLineOption draw(QStringLiteral("draw"), QString(), QStringLiteral("N,N"));
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption outFile(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("STORE"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("CODE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({sheet, maxGap, together, apart, noHomonyms, seed, draw, record, outFile, db, user, help});
    if (!parser.parse(QStringList{QStringLiteral("add")} + arguments))
        return Failure{parser.unknownOptionNames().isEmpty()
                           ? parser.errorText()
                           : QStringLiteral("未知选项 %1").arg(parser.unknownOptionNames().constFirst()),
                       kExitUsage};
    if (parser.isSet(help)) {
        out << addUsage();
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return Failure{positional.size() < 2 ? QStringLiteral("需要任务ID和新生名单")
                                             : QStringLiteral("多余的参数 %1").arg(positional.at(2)),
                       kExitUsage};
    AddOptions o;
    o.taskId = positional[0];
    o.workbook = positional[1];
    o.sheet = parser.value(sheet);
    if (parser.isSet(maxGap)) {
        bool ok = false;
        o.maxGap = parser.value(maxGap).toInt(&ok);
        if (!ok || o.maxGap < 0)
            return Failure{QStringLiteral("--max-gap 须是 0 或正整数：%1").arg(parser.value(maxGap)), kExitUsage};
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        o.seed = parser.value(seed).toUInt(&ok);
        if (!ok)
            return Failure{QStringLiteral("--seed 须是非负整数：%1").arg(parser.value(seed)), kExitUsage};
    }
    if (parser.isSet(draw) && !parser.isSet(record))
        return Failure{QStringLiteral("--draw 须与 --record 同用：公开补录的结果写入补录记录"), kExitUsage};
    if (parser.isSet(record)) {
        if (o.seed)
            return Failure{QStringLiteral("公开补录的种子由指纹与抽取的号码得出，不能用 --seed"), kExitUsage};
        auto resolved = resolveRecordPath(parser.value(record));
        if (!resolved)
            return Failure{resolved.message(), kExitUsage};
        o.record = *resolved;
        if (parser.isSet(draw)) {
            auto typed = publicdivision::parseDrawNumbers(parser.value(draw));
            if (!typed)
                return Failure{typed.message(), kExitUsage};
            o.draw = *typed;
        } else {
            o.draw = publicdivision::systemDrawNumbers();
        }
    }
    o.together = parser.values(together);
    o.apart = parser.values(apart);
    o.homonyms = !parser.isSet(noHomonyms);
    o.out = parser.value(outFile);
    o.db = parser.value(db);
    o.user = parser.value(user);
    return o;
}

// The newcomers' list, read with the account's rule book, readings and mark checks.
std::variant<std::vector<StudentRecord>, Failure> readNewcomers(const AddOptions &o, const TInst &task,
                                                               const Profile &profile, ProgressSink &progress,
                                                               const CancelToken &cancel, QTextStream &err)
{
    TFNMRuleBook ruleBook;
    T字音Manager ziYin;
    auto markWarning = storage::loadMarkWarning(profile.server, profile.user.UserCode);
    for (const Status &s : {storage::loadRuleBook(profile.server, ruleBook),
                            storage::loadUsualReadings(profile.server, ziYin), markWarning.status()})
        if (!s)
            return Failure{s.message(), kExitStore};
    auto list = readNewcomerList(task, o.workbook, o.sheet, {ruleBook, *markWarning, ziYin}, progress, cancel);
    progress.finish();
    if (!list)
        return Failure{list.message(), kExitBadInput};
    for (const QString &notice : list->notices)
        err << QStringLiteral("注意：") << notice << '\n';
    return std::move(list->records);
}

// The account, the divided task and its newcomers, as `add` and its check read them.
struct Inputs {
    Profile profile;
    std::unique_ptr<TInst> task;
    std::vector<StudentRecord> newcomers;
};

std::variant<Inputs, Failure> readInputs(const AddOptions &o, ProgressSink &progress, const CancelToken &cancel,
                                         QTextStream &err)
{
    auto profile = openProfile({o.db, o.user});
    if (!profile)
        return Failure{profile.message(), kExitStore};
    auto task = profile->server.openTask(profile->user.UserCode, o.taskId);
    if (!task)
        return Failure{task.message(), kExitStore};
    auto read = readNewcomers(o, **task, *profile, progress, cancel, err);
    if (auto *f = std::get_if<Failure>(&read))
        return *f;
    return Inputs{std::move(*profile), std::move(*task), std::get<std::vector<StudentRecord>>(std::move(read))};
}

const QString kVersion = QStringLiteral(FB_VERSION);

QString number(double value)
{
    return QLocale::c().toString(value, 'f', 4);
}

QString sizes(const std::vector<int> &values)
{
    QStringList list;
    for (int v : values)
        list << QString::number(v);
    return list.join(QLatin1Char('/'));
}

// Per subject: the largest difference of the class averages, before → after.
QStringList subjectChanges(const TInst &before, const TInst &after)
{
    const QJsonArray a = summaryJson(before, {}).value(QStringLiteral("subjects")).toArray();
    const QJsonArray b = summaryJson(after, {}).value(QStringLiteral("subjects")).toArray();
    QStringList lines;
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const QJsonObject x = a[i].toObject();
        const QJsonObject y = b[i].toObject();
        lines << QStringLiteral("  %1：班级平均分最大差 %2 → %3")
                     .arg(x.value(QStringLiteral("name")).toString(),
                          QLocale::c().toString(x.value(QStringLiteral("largest_difference")).toDouble(), 'f', 2),
                          QLocale::c().toString(y.value(QStringLiteral("largest_difference")).toDouble(), 'f', 2));
    }
    return lines;
}

int run(const AddOptions &o, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    QString outPath;
    if (!o.out.isEmpty()) {
        auto resolved = resolveOutputPath(o.out, o.workbook);
        if (!resolved) {
            err << resolved.message() << '\n';
            return kExitUsage;
        }
        outPath = *resolved;
    }
    TerminalProgress progress(stderr);
    auto read = readInputs(o, progress, cancel, err);
    if (auto *f = std::get_if<Failure>(&read)) {
        err << f->message << '\n';
        return f->exitCode;
    }
    Inputs &inputs = std::get<Inputs>(read);
    Profile &profile = inputs.profile;
    const TInst &task = *inputs.task;
    const QString userCode = profile.user.UserCode;
    const auto &newcomers = inputs.newcomers;

    LateArrivalOptions options;
    options.maxSizeGap = o.maxGap;
    options.togetherColumns = o.together;
    options.apartColumns = o.apart;
    options.homonyms = o.homonyms;
    QElapsedTimer timer;
    timer.start();
    quint32 seed = 0;
    std::optional<publicdivision::PublicArrival> arrival;
    auto placed = [&]() -> Result<LateArrivalOutcome> {
        if (!o.draw) {
            seed = o.seed.value_or(QRandomGenerator::system()->generate());
            RandomSource random = RandomSource::seeded(seed);
            return placeLateArrivals(task, newcomers, options, random, progress, cancel);
        }
        auto p = publicdivision::placePublicArrivals(task, newcomers, options, *o.draw, kVersion, progress, cancel);
        if (!p)
            return p.status();
        seed = publicdivision::engineSeed(p->arrival.drawDigest);
        arrival = p->arrival;
        return std::move(p->placed);
    }();
    progress.finish();
    if (!placed) {
        err << placed.message() << '\n';
        return kExitBadInput;
    }
    for (const QString &notice : placed->notices)
        err << QStringLiteral("注意：") << notice << '\n';
    for (const QString &warning : placed->report.warnings)
        err << warning << '\n';

    // A new task: the division the families were told of stays as it was.
    TInst &done = *placed->task;
    done.SetTaskBrief(QStringLiteral("%1（补录%2人）").arg(task.TaskBrief()).arg(newcomers.size()));
    // The record and its papers are painted before anything is saved, and written last: a
    // run that fails on the way leaves neither a task nor a record.
    std::vector<print::PaperFile> recordFiles;
    if (arrival)
        recordFiles = print::arrivalRecordFiles(
            o.record,
            publicdivision::buildArrivalRecord(o.taskId, o.sheet, task, *arrival, *placed, options, kVersion,
                                               QDateTime::currentDateTime()),
            done);
    auto registered = profile.server.registerImportedTask(userCode, done);
    if (!registered) {
        err << registered.message() << '\n';
        return kExitStore;
    }
    const auto abandon = [&](const QString &why) {
        (void)profile.server.deleteTask(userCode, *registered);
        err << why << '\n';
        return kExitExport;
    };
    if (outPath.isEmpty())
        outPath = QFileInfo(done.TaskBrief() + QStringLiteral("_分班结果.xls")).absoluteFilePath();
    CancelToken exportCancel;
    if (Status s = results::exportResult(done, programDataFile(QStringLiteral("RETTMP")), outPath, progress,
                                         exportCancel);
        !s)
        return abandon(s.message());

    if (arrival) {
        if (Status s = print::writeFiles(recordFiles); !s) {
            QFile::remove(outPath);
            return abandon(s.message());
        }
        out << QStringLiteral("补录指纹：%1（%2）\n")
                   .arg(publicdivision::shortFingerprint(arrival->fingerprint.task),
                        QString::fromLatin1(arrival->fingerprint.task.toHex()));
        out << QStringLiteral("抽取的号码：%1（%2）\n")
                   .arg(arrival->draw.joined(),
                        arrival->draw.bySystem ? QStringLiteral("系统随机抽取") : QStringLiteral("现场抽取"));
        out << QStringLiteral("种子：%1（由指纹与号码得出）\n").arg(seed);
        out << QStringLiteral("结果指纹：%1（%2）\n")
                   .arg(publicdivision::shortFingerprint(arrival->result), QString::fromLatin1(arrival->result.toHex()));
        out << QStringLiteral("已写出补录记录：%1、%2；班级名单：%3\n")
                   .arg(QDir::toNativeSeparators(recordFiles[0].path), QDir::toNativeSeparators(recordFiles[1].path),
                        QDir::toNativeSeparators(recordFiles[2].path));
    }
    out << QStringLiteral("已将 %1 名新生编入任务 %2 的班级，原有学生均未调动；结果保存为新任务 %3\n")
               .arg(newcomers.size())
               .arg(o.taskId, *registered);
    const int earlier = task.Students()->Count();
    for (std::size_t i = 0; i < newcomers.size(); ++i)
        out << QStringLiteral("  %1 → %2班\n").arg(done.Students()->at(earlier + int(i))->Xingming())
                   .arg(placed->newcomerClasses[i]);
    out << QStringLiteral("班级人数：%1 → %2\n").arg(sizes(placed->sizesBefore), sizes(placed->sizesAfter));
    out << QStringLiteral("评价：%1 → %2\n").arg(number(placed->evaluationBefore), number(placed->evaluationAfter));
    for (const QString &line : subjectChanges(task, done))
        out << line << '\n';
    RunFacts facts;
    facts.seed = seed;
    facts.seconds = double(timer.nsecsElapsed()) / 1e9;
    facts.taskId = *registered;
    facts.saved = true;
    facts.cancelled = placed->report.cancelled;
    facts.output = outPath;
    out << summaryText(done, facts);
    out.flush();
    return facts.cancelled ? kExitCancelled : kExitOk;
}

} // namespace

QString addUsage()
{
    return QStringLiteral(
        "用法: quenorfb add ID NEWCOMERS [选项]\n"
        "  把后来报到的新生（补报、复学、转入）编入已分班任务 ID 的班级：原有学生一个不动，\n"
        "  新生补入人数少的班，兼顾各类别、成绩、同班组、互斥组和同名同音。\n"
        "  结果保存为一个新任务（原任务不变），并导出结果工作簿。\n"
        "  NEWCOMERS          新生名单工作簿，列与原名单相同\n"
        "  --sheet N          工作表（序号或名称），默认第一个可见工作表\n"
        "  --max-gap N        各班人数最多相差 N 人，默认 2\n"
        "  --together-column T  T 列值相同的学生同班（默认：任务的同班组所依据的列）\n"
        "  --apart-column T   T 列值相同的学生分开（默认：任务的互斥组所依据的列）\n"
        "  --no-homonyms      不把与已有学生同名同音的新生分开\n"
        "  --seed N           随机种子，同一种子得同一结果\n"
        "  --record FILE      公开补录：种子由原任务、新生名单与选项的指纹和抽取的号码得出，\n"
        "                     补录记录 (JSON) 写入 FILE，记录的 PDF 与补录后的班级名单 PDF 写在其旁；\n"
        "                     quenorfb verify FILE NEWCOMERS 核对\n"
        "  --draw N,N,…       现场抽取的号码；不给出时由系统随机抽取并打印\n"
        "  --out FILE         结果工作簿，默认“<任务简述>（补录N人）_分班结果.xls”\n"
        "  --db STORE / --user CODE  同 quenorfb divide\n");
}

int runVerifyArrivals(const QJsonObject &record, const QString &newcomers, const QString &db, const QString &user,
                      const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    AddOptions o;
    o.taskId = record.value(QStringLiteral("task_id")).toString();
    o.workbook = newcomers;
    o.sheet = record.value(QStringLiteral("options")).toObject().value(QStringLiteral("sheet")).toString();
    o.db = db;
    o.user = user;
    TerminalProgress progress(stderr);
    auto read = readInputs(o, progress, cancel, err);
    if (auto *f = std::get_if<Failure>(&read)) {
        err << f->message << '\n';
        return f->exitCode;
    }
    const Inputs &inputs = std::get<Inputs>(read);
    const LateArrivalOptions options = publicdivision::recordArrivalOptions(record);
    const auto fingerprint = publicdivision::fingerprintArrivals(*inputs.task, inputs.newcomers, options, kVersion);
    QString difference = publicdivision::arrivalInputDifference(record, kVersion, fingerprint);
    if (difference.isEmpty()) {
        auto again = publicdivision::placePublicArrivals(*inputs.task, inputs.newcomers, options,
                                                         publicdivision::recordDraw(record), kVersion, progress, cancel);
        progress.finish();
        if (!again) {
            err << again.message() << '\n';
            return kExitBadInput;
        }
        difference = publicdivision::arrivalResultDifference(record, *again);
    }
    if (!difference.isEmpty()) {
        err << difference << '\n';
        return kExitBadInput;
    }
    out << QStringLiteral("结果一致\n");
    out << QStringLiteral("结果指纹：%1\n").arg(record.value(QStringLiteral("fingerprints")).toObject()
                                                  .value(QStringLiteral("result")).toString());
    return kExitOk;
}

int runAddCommand(const QStringList &arguments, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    auto parsed = parse(arguments, out);
    if (const int *code = std::get_if<int>(&parsed))
        return *code;
    if (const auto *f = std::get_if<Failure>(&parsed)) {
        err << f->message << '\n' << addUsage();
        return f->exitCode;
    }
    return run(std::get<AddOptions>(parsed), cancel, out, err);
}

} // namespace fb::cli
