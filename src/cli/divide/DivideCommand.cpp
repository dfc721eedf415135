#include "divide/DivideCommand.h"

#include "common/ProgramData.h"
#include "common/Progress.h"
#include "engine/HomonymSans.h"
#include "engine/TentativeSchemes.h"
#include "import/NewTaskBuilder.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "names/ZiYinManager.h"
#include "divide/Profile.h"
#include "divide/SummaryReport.h"
#include "divide/TerminalProgress.h"
#include "results/ResultExport.h"
#include "storage/CoreAdapters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace fb::cli {
namespace {

QString optionValue(const QStringList &args, int &i, QString &error)
{
    if (i + 1 >= args.size()) {
        error = QStringLiteral("%1 需要一个值").arg(args.at(i));
        return {};
    }
    return args.at(++i);
}

void printList(QTextStream &err, const QString &heading, const QStringList &lines)
{
    err << heading << '\n';
    for (const QString &l : lines)
        err << "  " << l << '\n';
    err.flush();
}

QString defaultTemplatePath()
{
    return programDataFile(QStringLiteral("RETTMP"));
}

} // namespace

QString divideUsage()
{
    return QStringLiteral(
        "用法: quenorfb divide WORKBOOK --classes K [选项]\n"
        "  WORKBOOK           学生名单工作簿 (.xlsx, .xls 或 .csv)，第一行为列标题\n"
        "  --classes K        分班数\n"
        "  --sheet N|NAME     工作表序号(从1起)或名称，默认第一个\n"
        "  --brief TEXT       任务简述，默认为 文件名.工作表名\n"
        "  --seed S           随机种子 (0..4294967295)：同一种子得到同一结果\n"
        "  --best             极限模式：优化直到不再改进 (不限轮次)\n"
        "  --homonyms         把同名同音易混的学生设为互斥分散组\n"
        "  --out FILE         结果工作簿 (.xls 或 .xlsx)，默认 <简述>_分班结果.xls\n"
        "  --json             以一个 JSON 对象输出汇总\n"
        "  --db STORE         sqlite:文件 或 postgresql://用户@主机:端口/数据库\n"
        "  --user CODE        账号 (密码取自 QUENORFB_PASSWORD 或在终端输入)\n"
        "Ctrl-C 取消优化并保留目前最好的分班。\n");
}

std::optional<DivideOptions> parseDivideArguments(const QStringList &args, QString &error)
{
    DivideOptions o;
    for (int i = 0; i < args.size() && error.isEmpty(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--classes")) {
            bool ok = false;
            o.classes = optionValue(args, i, error).toInt(&ok);
            if (error.isEmpty() && (!ok || o.classes < 1))
                error = QStringLiteral("--classes 须为正整数");
        } else if (a == QLatin1String("--sheet")) {
            o.sheet = optionValue(args, i, error);
        } else if (a == QLatin1String("--brief")) {
            o.brief = optionValue(args, i, error);
        } else if (a == QLatin1String("--seed")) {
            bool ok = false;
            const qulonglong s = optionValue(args, i, error).toULongLong(&ok);
            if (error.isEmpty() && (!ok || s > 0xFFFFFFFFull))
                error = QStringLiteral("--seed 须为 0 到 4294967295 之间的整数");
            o.seed = quint32(s);
        } else if (a == QLatin1String("--best")) {
            o.best = true;
        } else if (a == QLatin1String("--homonyms")) {
            o.homonyms = true;
        } else if (a == QLatin1String("--out")) {
            o.out = optionValue(args, i, error);
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--db")) {
            o.db = optionValue(args, i, error);
        } else if (a == QLatin1String("--user")) {
            o.user = optionValue(args, i, error);
        } else if (a == QLatin1String("--template")) {
            o.templatePath = optionValue(args, i, error);
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("未知选项 %1").arg(a);
        } else if (o.workbook.isEmpty()) {
            o.workbook = a;
        } else {
            error = QStringLiteral("多余的参数 %1").arg(a);
        }
    }
    if (error.isEmpty() && o.workbook.isEmpty())
        error = QStringLiteral("缺少工作簿文件");
    if (error.isEmpty() && o.classes == 0)
        error = QStringLiteral("缺少 --classes");
    if (!error.isEmpty())
        return std::nullopt;
    return o;
}

int runDivide(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    TerminalProgress progress(stderr);

    auto profile = openProfile({options.db, options.user});
    if (!profile) {
        err << profile.message() << '\n';
        return kExitStore;
    }
    const storage::Server &server = profile->server;
    const QString userCode = profile->user.UserCode;

    auto settings = storage::loadEngineSettings(server, profile->user);
    if (!settings) {
        err << settings.message() << '\n';
        return kExitStore;
    }
    if (options.best)
        settings->ExecuteBest = true;
    TFNMRuleBook ruleBook;
    T字音Manager ziYin;
    auto markWarning = storage::loadMarkWarning(server, userCode);
    for (const Status &s : {storage::loadRuleBook(server, ruleBook), storage::loadUsualReadings(server, ziYin),
                            markWarning.status()}) {
        if (!s) {
            err << s.message() << '\n';
            return kExitStore;
        }
    }

    TInstManager manager;
    TInst *inst = manager.NewInst(*settings);
    inst->SetTrackCount(options.classes);
    NewTaskBuilder builder(inst, ruleBook, *markWarning, ziYin);

    if (Status s = builder.selectFile(options.workbook); !s) {
        err << s.message() << '\n';
        return kExitBadInput;
    }
    if (!options.sheet.isEmpty()) {
        bool numeric = false;
        int index = options.sheet.toInt(&numeric);
        if (!numeric)
            index = int(builder.sheetNames().indexOf(options.sheet)) + 1;
        if (index < 1 || index > builder.sheetNames().size()) {
            err << QStringLiteral("工作簿 %1 中没有工作表 %2（有：%3）")
                       .arg(options.workbook, options.sheet, builder.sheetNames().join(QStringLiteral("、")))
                << '\n';
            return kExitBadInput;
        }
        if (Status s = builder.selectSheet(index); !s) {
            err << s.message() << '\n';
            return kExitBadInput;
        }
    }
    builder.setTaskBrief(options.brief.isEmpty() ? builder.autoTaskBrief() : options.brief);

    auto imported = builder.importData(progress, cancel);
    progress.finish();
    if (!imported) {
        QStringList columns;
        for (const auto &c : builder.typing().columns())
            columns << QStringLiteral("%1 → %2 %3")
                           .arg(c.XLSColumnName,
                                c.Kind ? c.StudentFieldKindAsString() : QStringLiteral("（未定）"),
                                c.StudentFieldName);
        err << imported.message() << '\n';
        printList(err, QStringLiteral("列的识别结果："), columns);
        return kExitBadInput;
    }
    // Without --seed a seed is drawn and echoed, so any run can be repeated. It drives the
    // automatic segments and the division alike.
    const quint32 seed = options.seed.value_or(QRandomGenerator::system()->generate());
    RandomSource random = RandomSource::seeded(seed);
    builder.setMexparaGenerator(autoMexparaGenerator(random));
    if (Status s = builder.createTask({profile->user.AutoZK}); !s) {
        if (!builder.checkErrorText().isEmpty())
            printList(err, QStringLiteral("请检查以下信息："), builder.checkErrorText());
        else
            err << s.message() << '\n';
        return kExitBadInput;
    }
    for (const QString &notice : builder.notices())
        err << QStringLiteral("注意：") << notice << '\n';

    if (options.homonyms) {
        auto groups = applyHomonymSans(*inst);
        if (!groups) {
            err << groups.message() << '\n';
            return kExitBadInput;
        }
        err << QStringLiteral("同名同音易混读音组：%1 组").arg(groups->added.size()) << '\n';
        for (const HWCheckRejection &r : groups->leftOut)
            err << QStringLiteral("  未参与检查：第%1名 %2").arg(r.studentIndex + 1).arg(r.name) << '\n';
    }

    storage::RegistrationOutcome registered = storage::registerNewInst(server, userCode, *inst, progress, &cancel);
    progress.finish();
    if (!registered.status) {
        server.WriteUserLog(userCode, {}, {}, QStringLiteral("创建任务失败"),
                            QStringLiteral("InstID:") + registered.InstID);
        err << registered.status.message() << '\n';
        return kExitStore;
    }

    QElapsedTimer timer;
    timer.start();
    auto report = inst->Execute(settings->轮回上限(), random, progress, cancel);
    progress.finish();
    RunFacts facts;
    facts.seed = seed;
    facts.seconds = double(timer.nsecsElapsed()) / 1e9;
    facts.taskId = inst->ID();
    if (!report) {
        server.WriteUserLog(userCode, {}, {}, QStringLiteral("分班失败"), report.message());
        err << report.message() << '\n';
        return kExitBadInput;
    }
    facts.cancelled = report->cancelled;
    facts.trips = report->trips;
    facts.exchanges = report->exchanges;

    QString outPath = options.out;
    if (outPath.isEmpty())
        outPath = inst->TaskBrief() + QStringLiteral("_分班结果.xls");
    outPath = QFileInfo(outPath).absoluteFilePath();
    // The export itself is short; a Ctrl-C during it stops it without a half file.
    CancelToken exportCancel;
    const Status exported = results::exportResult(
        *inst, options.templatePath.isEmpty() ? defaultTemplatePath() : options.templatePath, outPath, progress,
        exportCancel);
    if (!exported) {
        err << exported.message() << '\n';
        return kExitExport;
    }
    facts.output = outPath;

    if (options.json)
        out << QString::fromUtf8(QJsonDocument(summaryJson(*inst, facts)).toJson(QJsonDocument::Compact)) << '\n';
    else
        out << summaryText(*inst, facts);
    out.flush();
    return facts.cancelled ? kExitCancelled : kExitOk;
}

} // namespace fb::cli
