/*
 * Reads the command line of one class division, runs it from workbook to result file, and prints a
 * summary. parseDivideArguments turns the words into DivideOptions, refusing what can be judged
 * without opening a file; runDivide then hands those options to a DivideRun and calls its steps in
 * a fixed order until one returns false. The steps pass their work on through members: the opened
 * profile, the settings, the builder, the task m_inst and the facts for the summary. Order matters
 * because later steps dereference what earlier ones filled. Progress, notices and errors go to the
 * error side, the summary to `out`.
 */
#include "divide/DivideCommand.h"

#include "common/ProgramData.h"
#include "common/Progress.h"
#include "engine/BestMode.h"
#include "engine/EVAttainable.h"
#include "engine/HomonymSans.h"
#include "engine/KeepTogether.h"
#include "engine/TEVBook.h"
#include "engine/TentativeSchemes.h"
#include "import/NewTaskBuilder.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/Enums.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "names/ZiYinManager.h"
#include "divide/DivideHook.h"
#include "divide/Profile.h"
#include "divide/SummaryReport.h"
#include "divide/TerminalProgress.h"
#include "results/ResultExport.h"
#include "storage/CoreAdapters.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace fb::cli {
namespace {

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

// QCommandLineParser words its errors in English; the two a user meets are said here.
QString parserError(const QCommandLineParser &parser)
{
    // Unknown names are looked at first and only the first is reported. A one-letter name gets a
    // single dash and a longer one two, so `x` is shown as `-x` and `sead` as `--sead`.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        return QStringLiteral("未知选项 %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    // Qt words this error as "Missing value after '--sheet'.", so the quoted part is the option to
    // name. Text that does not fit both the prefix and the pattern falls through to the last
    // return in Qt's own words.
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    const QRegularExpressionMatch m = quoted.match(parser.errorText());
    if (parser.errorText().startsWith(QLatin1String("Missing value")) && m.hasMatch())
        return QStringLiteral("%1 需要一个值").arg(m.captured(1));
    return parser.errorText();
}

// The column titled 序号 of a school list is the list's own numbering; the task numbers its
// students itself, so by default that column comes along as a note the division ignores.
const QString kSerialTitle = QStringLiteral("序号");
const QString kSerialNoteName = QStringLiteral("原编号");

struct ColumnSpec {
    QString title;
    TStudentFieldKind kind = sfkNote;
    QString name;  // empty: as the typing names it
};

// Splits at the first `=` and then at the first `:` after it. `班主任=分类:老师` gives title 班主任, kind 分类
// and name 老师. A title may therefore hold a colon, and a name may hold further colons or equals
// signs. On failure `error` is filled and nothing is returned.
std::optional<ColumnSpec> parseColumnSpec(const QString &spec, QString &error)
{
    const qsizetype eq = spec.indexOf(QLatin1Char('='));
    // Covers both a missing `=` (-1) and an empty title (0).
    if (eq <= 0) {
        error = QStringLiteral("--column %1：须写成 标题=类型[:名称]").arg(spec);
        return std::nullopt;
    }
    ColumnSpec c;
    c.title = spec.left(eq);
    QString rest = spec.mid(eq + 1);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // `T=备注:` leaves the name empty, which applyColumnOptions treats the same as `T=备注`: the
        // kind is set and no name is forced.
        c.name = rest.mid(colon + 1);
        rest = rest.left(colon);
    }
    // The accepted words are the typing's own pick list without its blank entry, plus the word for
    // sfkBWK. The same list is printed in the error, so what is offered and what is accepted
    // cannot drift apart.
    QStringList words = FieldTyping::pickListWords();
    words.removeAll(QString());
    words.insert(1, StudentFieldKindToString(sfkBWK));
    // A word has to be in the list and also convert; the conversion writes the kind straight into
    // `c`.
    if (!words.contains(rest) || !TryStringToStudentFieldKind(rest, c.kind)) {
        error = QStringLiteral("--column %1：类型须为 %2 之一").arg(spec, words.join(QStringLiteral("、")));
        return std::nullopt;
    }
    return c;
}

} // namespace

// Applies the --column options to the proposed typing, after typing a 序号 column as a note
// unless an option names it. Notices say what was done without being asked.
Status applyColumnOptions(FieldTyping &typing, const QStringList &specs, QStringList &notices)
{
    // All specs are parsed before the typing is touched, so a malformed one changes nothing. Later
    // errors, such as an absent title, can leave earlier changes in place, so a caller should not
    // go on with the typing after an error.
    std::vector<ColumnSpec> parsed;
    for (const QString &spec : specs) {
        QString error;
        auto c = parseColumnSpec(spec, error);
        if (!c)
            return Status::error(error);
        parsed.push_back(*c);
    }
    // Finds the first column whose title matches exactly or after trimming both sides, so `序号`
    // also finds a heading with stray spaces around it. When two columns share a title, only the
    // first can be reached by an option. Returns -1 when there is none.
    auto indexOf = [&typing](const QString &title) {
        for (int i = 0; i < typing.count(); ++i) {
            if (typing.at(i).XLSColumnName == title || typing.at(i).XLSColumnName.trimmed() == title.trimmed())
                return i;
        }
        return -1;
    };
    for (int i = 0; i < typing.count(); ++i) {
        const QString title = typing.at(i).XLSColumnName;
        // Compares column positions rather than titles, so an option spelled with different outer
        // spaces still counts as naming this column. With two 序号 columns, an option names the
        // first and the second still becomes a note.
        const bool named = std::any_of(parsed.begin(), parsed.end(),
                                       [&](const ColumnSpec &c) { return indexOf(c.title) == i; });
        if (title.trimmed() != kSerialTitle || named)
            continue;
        typing.setKind(i, sfkNote);
        if (Status s = typing.setName(i, kSerialNoteName); !s)
            return s;
        notices << QStringLiteral("列“%1”作为备注“%2”导入，不参与分班；系统按行号另行编号"
                                  "（可用 --column %1=类型:名称 另定）")
                       .arg(title, kSerialNoteName);
    }
    // Specs are applied in the order given, so when two name the same column the later kind wins.
    // The name set by an earlier one is replaced only if the later one brings a name too.
    for (const ColumnSpec &c : parsed) {
        const int i = indexOf(c.title);
        if (i < 0) {
            // The titles that do exist are listed so that a mistyped one can be corrected without
            // opening the sheet.
            QStringList titles;
            for (const TypingColumn &t : typing.columns())
                titles << t.XLSColumnName;
            return Status::error(QStringLiteral("--column：没有标题为“%1”的列（第1行有：%2）")
                                     .arg(c.title, titles.join(QStringLiteral("、"))));
        }
        typing.setKind(i, c.kind);
        if (!c.name.isEmpty()) {
            if (Status s = typing.setName(i, c.name); !s)
                return Status::error(QStringLiteral("--column %1=…:%2：%3").arg(c.title, c.name, s.message()));
        }
    }
    return Status::ok();
}


namespace {

// Why the columns could not be typed, with what the teacher needs to mend the sheet: which
// sheet was read and what its row 1 holds.
QString sheetExplanation(const NewTaskBuilder &builder)
{
    // A hidden first sheet is read first though the teacher never sees it.
    QStringList sheets;
    // The builder counts sheets from 1 while the name list counts from 0, hence the `- 1` here and
    // again where the selected sheet is looked up. That lookup uses value(), which yields an empty
    // string instead of failing if the index is out of range.
    for (int i = 1; i <= builder.sheetNames().size(); ++i)
        sheets << QStringLiteral("“%1”").arg(builder.sheetNames()[i - 1])
                      + (builder.isSheetHidden(i) ? QStringLiteral("（隐藏）") : QString());
    QString text = QStringLiteral("读取的是工作簿 %1 的工作表%2（共 %3 个工作表：%4）。第1行须为列标题，")
                       .arg(QFileInfo(builder.SelectedXLSFileName()).fileName(),
                            sheets.value(builder.SelectedXLSWorkSheetIndex() - 1))
                       .arg(sheets.size())
                       .arg(sheets.join(QStringLiteral("、")));
    if (builder.columnTitles().isEmpty())
        text += QStringLiteral("而第1行的第一格是空的");
    else
        text += QStringLiteral("第1行现为：") + builder.columnTitles().join(QStringLiteral("、"));
    return text + QStringLiteral("。");
}

} // namespace

// The text is fixed and not built from the parser's options, so a changed option, default or limit
// has to be edited here as well as in parseDivideArguments.
QString divideUsage()
{
    return QStringLiteral(
        "用法: quenorfb divide WORKBOOK --classes K [选项]\n"
        "      quenorfb tasks [--json]            列出保存的任务 (quenorfb tasks --help)\n"
        "      quenorfb export ID [--out FILE]    再次导出已保存任务的结果 (quenorfb export --help)\n"
        "      quenorfb delete ID                 删除保存的任务 (quenorfb delete --help)\n"
        "      quenorfb divide LIST --by T --classes-from COUNTS [--out FOLDER]  一个区县的各校分别分班\n"
        "      quenorfb add ID NEWCOMERS          把后来报到的新生编入已分班的任务 (quenorfb add --help)\n"
        "      quenorfb lookup-page ID --out FILE 写家长查询页 (quenorfb lookup-page --help)\n"
        "      quenorfb messages ID --phone-column T --out FILE.csv  写给家长的短信清单\n"
        "      quenorfb fingerprint | verify | draw-teachers …  公开分班 (quenorfb fingerprint --help)\n"
        "      quenorfb --help | --version\n"
        "  WORKBOOK           学生名单工作簿 (.xlsx, .xls 或 .csv)，第一行为列标题\n"
        "  --classes K        分班数\n"
        "  --sheet N|NAME     工作表序号(从1起)或名称，默认第一个未隐藏的工作表\n"
        "  --brief TEXT       任务简述，默认为 文件名.工作表名\n"
        "  --column T=KIND[:NAME]  把标题为 T 的列定为 KIND (姓名、预设标识、预设班级、分值、分类、备注、\n"
        "                     同班组、互斥组)，可同时改名为 NAME；可多次使用。标题为“序号”的列默认作为备注，\n"
        "                     不参与分班。同班组/互斥组列中值相同(非空)的学生成为一组：同班或分开\n"
        "  --together-column T  即 --column T=同班组：T 列值相同的学生分在同一班\n"
        "  --apart-column T   即 --column T=互斥组：T 列值相同的学生分在不同班\n"
        "  --seed S           随机种子 (0..4294967295)：同一种子得到同一结果\n"
        "  --best [SECONDS]   极限模式：默认分班之后再用约 SECONDS 秒 (默认 10) 在各核上并行寻找更好的分班，\n"
        "                     保留最好的；同一种子在任意线程数下结果相同\n"
        "  --threads N        极限模式所用的线程数 (默认每核一个)；与 --by 同用时为同时分班的学校数\n"
        "  --homonyms         把同名同音易混的学生设为互斥分散组\n"
        "  --out FILE         结果工作簿 (.xls 或 .xlsx；无扩展名时加 .xls)，默认 <简述>_分班结果.xls\n"
        "  --json             以一个 JSON 对象输出汇总\n"
        "  --by T             一个区县的名单：T 列为学校，各校分别分班（各校同时进行），结果放在 --out 文件夹\n"
        "                     (默认 <名单文件名>_分班结果)：每校一个结果工作簿和一份“区县汇总.xlsx”\n"
        "  --classes-from FILE  各校班数：工作簿，列“学校”和“班数”（不给时各校都分 --classes 个班）\n"
        "                     与 --draw/--record 同用时为公开分班：一次抽号，各校种子由其指纹与号码得出，\n"
        "                     一份区县记录及其 PDF (quenorfb verify 记录 名单 核对)，各校班级名单 PDF 在结果文件夹\n"
        "  --db STORE         sqlite:文件 或 postgresql://用户@主机:端口/数据库\n"
        "  --user CODE        账号 (密码取自 QUENORFB_PASSWORD 或在终端输入)\n"
        "  --help             显示本说明\n"
        "  --version          显示版本\n"
        "Ctrl-C 取消优化并保留目前最好的分班。\n");
}

// Returns nothing and fills `error` when the arguments are refused. With --help it returns at once
// with only `help` set, so a caller has to test that flag before using any other field.
std::optional<DivideOptions> parseDivideArguments(const QStringList &args, QString &error)
{
    QCommandLineParser parser;
    // Makes `-best` mean the same as `--best` instead of a bundle of one-letter options. The loop
    // below accepts both spellings for that reason.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption classes(QStringLiteral("classes"), QString(), QStringLiteral("K"));
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("N|NAME"));
    const QCommandLineOption brief(QStringLiteral("brief"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("S"));
    const QCommandLineOption best(QStringLiteral("best"));
    const QCommandLineOption homonyms(QStringLiteral("homonyms"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("STORE"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("CODE"));
    const QCommandLineOption templ(QStringLiteral("template"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption column(QStringLiteral("column"), QString(), QStringLiteral("T=KIND[:NAME]"));
    const QCommandLineOption together(QStringLiteral("together-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption apart(QStringLiteral("apart-column"), QString(), QStringLiteral("T"));
    const QCommandLineOption by(QStringLiteral("by"), QString(), QStringLiteral("T"));
    const QCommandLineOption classesFrom(QStringLiteral("classes-from"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption threads(QStringLiteral("threads"), QString(), QStringLiteral("N"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({classes, sheet, brief, seed, best, homonyms, out, json, db, user, templ, column, together, apart,
                       by, classesFrom, threads, help});
    // --best takes an optional budget: a number right after it (or --best=SECONDS).
    QStringList rest;
    // Kept apart from the parser, which knows --best only as a switch without a value. The loop
    // strips the number and passes on a plain `--best`. If the option is repeated, the last number
    // given stands.
    std::optional<double> bestSeconds;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool bare = a == QLatin1String("--best") || a == QLatin1String("-best");
        const bool joined = a.startsWith(QLatin1String("--best=")) || a.startsWith(QLatin1String("-best="));
        if (!bare && !joined) {
            rest << a;
            continue;
        }
        rest << QStringLiteral("--best");
        bool ok = false;
        // `--best 20 list.xlsx` takes 20 as the budget and leaves the workbook in place. `--best
        // list.xlsx` finds no number, so the next word stays an ordinary argument. A workbook
        // whose whole name is a number would be read as the budget if it came straight after
        // `--best`.
        const QString value = joined ? a.section(QLatin1Char('='), 1) : i + 1 < args.size() ? args[i + 1] : QString();
        const double seconds = value.toDouble(&ok);
        // A value joined with `=` can only be meant as the budget, so it must be a number;
        // `--best=` with nothing after it is refused too.
        if (joined && !ok) {
            error = QStringLiteral("--best 的秒数“%1”不是数").arg(value);
            return std::nullopt;
        }
        if (!ok)
            continue;
        // Skips the following word, which has just been used as the budget; otherwise it would
        // reach the parser as a positional argument.
        if (!joined)
            ++i;
        if (!(seconds >= EngineSettings::kLeastBestSeconds && seconds <= EngineSettings::kMostBestSeconds)) {
            error = QStringLiteral("--best 的秒数须在 %1 到 %2 之间")
                        .arg(EngineSettings::kLeastBestSeconds)
                        .arg(EngineSettings::kMostBestSeconds);
            return std::nullopt;
        }
        bestSeconds = seconds;
    }
    // parse() takes the first entry for the program name and skips it, so a stand-alone name is
    // put in front; without it the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("quenorfb divide")} + rest)) {
        error = parserError(parser);
        return std::nullopt;
    }
    DivideOptions o;
    // Tested before the required arguments, so `--help` works without a workbook or --classes.
    // Unknown options and a bad --best budget are still reported first.
    if (parser.isSet(help)) {
        o.help = true;
        return o;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        error = QStringLiteral("缺少工作簿文件");
        return std::nullopt;
    }
    if (positional.size() > 1) {
        error = QStringLiteral("多余的参数 %1").arg(positional.at(1));
        return std::nullopt;
    }
    o.workbook = positional.constFirst();
    o.by = parser.value(by);
    o.classesFrom = parser.value(classesFrom);
    // An option given with an empty value counts here as not given, since only the text is looked
    // at.
    if (!o.classesFrom.isEmpty() && o.by.isEmpty()) {
        error = QStringLiteral("--classes-from 须与 --by 同用");
        return std::nullopt;
    }
    bool ok = false;
    if (parser.isSet(threads)) {
        o.threads = parser.value(threads).toInt(&ok);
        if (!ok || o.threads < 1 || o.threads > 256) {
            error = QStringLiteral("--threads 须为 1 到 256 之间的整数");
            return std::nullopt;
        }
    }
    // A district can take its class counts from a workbook instead, so --classes is required only
    // when --classes-from is absent.
    if (!parser.isSet(classes) && o.classesFrom.isEmpty()) {
        error = QStringLiteral("缺少 --classes");
        return std::nullopt;
    }
    if (parser.isSet(classes)) {
        o.classes = parser.value(classes).toInt(&ok);
        if (!ok || o.classes < 1) {
            error = QStringLiteral("--classes 须为正整数");
            return std::nullopt;
        }
    }
    if (parser.isSet(seed)) {
        // Read as 64 bits so that a seed just past the limit is seen and refused: 4294967296 would
        // become 0 if it were cut to 32 bits.
        const qulonglong s = parser.value(seed).toULongLong(&ok);
        if (!ok || s > 0xFFFFFFFFull) {
            error = QStringLiteral("--seed 须为 0 到 4294967295 之间的整数");
            return std::nullopt;
        }
        // The seed is optional in the options, so an explicit 0 is a real seed and differs from no
        // seed, for which createTask draws one.
        o.seed = quint32(s);
    }
    o.sheet = parser.value(sheet);
    o.brief = parser.value(brief);
    o.best = parser.isSet(best);
    o.bestSeconds = bestSeconds;
    o.homonyms = parser.isSet(homonyms);
    o.out = parser.value(out);
    o.json = parser.isSet(json);
    o.db = parser.value(db);
    o.user = parser.value(user);
    o.templatePath = parser.value(templ);
    o.columns = parser.values(column);
    // The group columns are --column specs of their kind; a title holding "=" could not be
    // told from the kind, so it is refused rather than cut.
    for (const auto &[option, kind] : {std::pair{&together, sfk同班组}, {&apart, sfk互斥组}}) {
        for (const QString &title : parser.values(*option)) {
            if (title.contains(QLatin1Char('='))) {
                error = QStringLiteral("--%1 %2：标题不能含“=”").arg(option->names().constFirst(), title);
                return std::nullopt;
            }
            // `--together-column 家庭` becomes the spec `家庭=同班组`. These are appended after the
            // --column specs, so for the same column the kind given here wins.
            o.columns << title + QLatin1Char('=') + StudentFieldKindToString(kind);
        }
    }
    // Only the form is checked here and the parsed result is dropped. Whether the column exists is
    // known once the sheet is open, where applyColumnOptions parses the specs again.
    for (const QString &spec : o.columns) {
        if (!parseColumnSpec(spec, error))
            return std::nullopt;
    }
    return o;
}

// Turns the --out text into an absolute path with a result extension, or says why it cannot be
// used. It creates nothing; the target file may already exist, as long as it is not the student
// list.
Result<QString> resolveOutputPath(const QString &out, const QString &workbook)
{
    QString path = out;
    QFileInfo info(path);
    // Has to come before the extension is added: a folder named `out` would otherwise turn into
    // the file name `out.xls` and pass.
    if (info.isDir())
        return Result<QString>::error(QStringLiteral("--out %1 是文件夹，请给出结果文件名").arg(out));
    // The suffix is what follows the last dot, so `结果` becomes `结果.xls`, but `结果.2024` has the
    // suffix `2024` and is refused rather than extended. Lower-casing serves the comparison only;
    // `A.XLSX` keeps its spelling.
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty())
        path += QStringLiteral(".xls");
    else if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx"))
        return Result<QString>::error(
            QStringLiteral("--out %1：结果文件的扩展名须为 .xls 或 .xlsx").arg(out));
    info = QFileInfo(QFileInfo(path).absoluteFilePath());
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return Result<QString>::error(
            QStringLiteral("--out %1：文件夹 %2 不存在").arg(out, QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isWritable())
        return Result<QString>::error(
            QStringLiteral("--out %1：文件夹 %2 不能写入").arg(out, QDir::toNativeSeparators(folder.filePath())));
    const QFileInfo input(workbook);
    // Canonical paths see through symbolic links and `..`, so another spelling of the same file is
    // caught. Both files must exist first, because the canonical path of a missing file is empty
    // and two empty paths would compare equal.
    if (info.exists() && input.exists() && info.canonicalFilePath() == input.canonicalFilePath())
        return Result<QString>::error(
            QStringLiteral("--out %1 就是学生名单文件本身，结果不能覆盖名单").arg(out));
    return info.filePath();
}

namespace {

// One run of the command, step by step. A step returns false when the run ends there; it
// has then said why (`fail`) and `exitCode` is the code to return. The steps share what
// the earlier ones made: the store, the user's books, the task and its report.
class DivideRun {
public:
    // The options, the cancel token and both streams are held by reference and must outlive the
    // run.
    DivideRun(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err)
        : m_options(options), m_cancel(cancel), m_out(out), m_err(err), m_progress(stderr)
    {
    }

    int exitCode() const { return m_exitCode; }

    // A wrong result path is said before minutes of work, not after.
    bool resolveOutput()
    {
        // The default name is built from the task brief, which is not known until the workbook is
        // open, so exportResult fills it in.
        if (m_options.out.isEmpty())
            return true;
        Result<QString> resolved = resolveOutputPath(m_options.out, m_options.workbook);
        if (!resolved)
            return fail(kExitUsage, resolved.message());
        m_outPath = *resolved;
        return true;
    }

    bool openStore()
    {
        auto profile = openProfile({m_options.db, m_options.user});
        if (!profile)
            return fail(kExitStore, profile.message());
        m_profile.emplace(std::move(*profile));
        return true;
    }

    // The account's engine settings and the shared books the import reads.
    bool loadUserBooks()
    {
        // This is the run's own copy. The options below change that copy, which later goes to
        // NewInst, so they have to be applied before openWorkbook.
        auto settings = storage::loadEngineSettings(server(), m_profile->user);
        if (!settings)
            return fail(kExitStore, settings.message());
        m_settings = *settings;
        // The option can only switch best mode on; an account that already has it on keeps it
        // without --best.
        if (m_options.best)
            m_settings.ExecuteBest = true;
        if (m_options.bestSeconds) {
            // A public division is checked by dividing its recorded task again, which knows
            // only whether best mode was on: its budget is the default one.
            if (m_options.hook)
                return fail(kExitUsage, QStringLiteral("公开分班的极限模式用默认时长，--best 不能指定秒数"));
            m_settings.BestSeconds = *m_options.bestSeconds;
        }
        // 0 stands for "not given", since the parser refuses anything below 1, and leaves the
        // account's own setting in force.
        if (m_options.threads > 0)
            m_settings.BestThreads = m_options.threads;
        auto markWarning = storage::loadMarkWarning(server(), userCode());
        // Both loads in the list run before the first status is tested, and the first failure in
        // list order is the one reported. m_markWarning is taken from its result only after this
        // loop has shown that it holds a value.
        for (const Status &s : {storage::loadRuleBook(server(), m_ruleBook), storage::loadUsualReadings(server(), m_ziYin),
                                markWarning.status()}) {
            if (!s)
                return fail(kExitStore, s.message());
        }
        m_markWarning = *markWarning;
        return true;
    }

    bool openWorkbook()
    {
        m_inst = m_manager.NewInst(m_settings);
        m_inst->SetTrackCount(m_options.classes);
        m_builder.emplace(m_inst, m_ruleBook, m_markWarning, m_ziYin);
        if (Status s = m_builder->selectFile(m_options.workbook); !s)
            return fail(kExitBadInput, s.message());
        if (!m_options.sheet.isEmpty()) {
            // Sheet numbers count from 1, so anything lower means that neither a number nor a name
            // matched.
            const int index = sheetIndexOf(m_options.sheet, m_builder->sheetNames());
            if (index < 1)
                return fail(kExitBadInput, QStringLiteral("工作簿 %1 中没有工作表 %2（有：%3）")
                                               .arg(m_options.workbook, m_options.sheet,
                                                    m_builder->sheetNames().join(QStringLiteral("、"))));
            if (Status s = m_builder->selectSheet(index); !s)
                return fail(kExitBadInput, s.message());
        }
        // Comes after the sheet is chosen because the automatic brief carries the sheet's name.
        m_builder->setTaskBrief(m_options.brief.isEmpty() ? m_builder->autoTaskBrief() : m_options.brief);
        return true;
    }

    // Runs even without any column option, because applyColumnOptions also turns an unnamed 序号
    // column into a note. Failures end in kExitUsage since they come from what was typed on the
    // command line.
    bool typeColumns()
    {
        QStringList notices;
        if (Status s = applyColumnOptions(m_builder->typing(), m_options.columns, notices); !s)
            return fail(kExitUsage, s.message());
        printNotices(notices);
        return true;
    }

    // Columns the typing could not settle are explained with what row 1 holds.
    bool importStudents()
    {
        // Remembers whether the columns were settled before the import. If they were, a failed
        // import has another cause and its message stands alone; if not, the sheet and the
        // recognised columns are printed as well.
        const bool typed = m_builder->typing().validate().isOk();
        auto imported = m_builder->importData(m_progress, m_cancel);
        m_progress.finish();
        if (imported) {
            printNotices(m_builder->importNotices());
            // Can be tested only now that the students are counted. With 30 students, 30 classes
            // pass and 31 are refused; both `%1` in the message are filled with the 30.
            if (const int n = m_builder->table().recordCount(); m_options.classes > n)
                return fail(kExitBadInput, QStringLiteral("名单共有 %1 名学生，不能分成 %2 个班：班数不能多于学生人数（最多 %1 个班）。")
                                               .arg(n)
                                               .arg(m_options.classes));
            return true;
        }
        if (typed)
            return fail(kExitBadInput, imported.message());
        QStringList columns;
        for (const auto &c : m_builder->typing().columns())
            columns << QStringLiteral("%1 → %2 %3")
                           .arg(c.XLSColumnName, c.Kind ? c.StudentFieldKindAsString() : QStringLiteral("（未定）"),
                                c.StudentFieldName);
        m_err << imported.message() << '\n' << sheetExplanation(*m_builder) << '\n';
        printList(m_err, QStringLiteral("列的识别结果："), columns);
        return fail(kExitBadInput,
                    QStringLiteral("可用 --column 标题=类型[:名称] 指定列的类型，用 --sheet 选择工作表。"));
    }

    // Without --seed a seed is drawn and echoed, so any run can be repeated. It drives the
    // automatic segments and the division alike.
    bool createTask()
    {
        m_facts.seed = m_options.seed.value_or(QRandomGenerator::system()->generate());
        // Seeded once, before the generator is handed over. Reseeding between createTask and
        // divide, or drawing extra numbers in between, would change the division that a given seed
        // leads to.
        m_random = RandomSource::seeded(*m_facts.seed);
        m_builder->setMexparaGenerator(autoMexparaGenerator(m_random));
        // Can fail in two ways: with a list of items to correct, printed line by line, or with a
        // single message. After the list, fail() gets an empty message so that nothing is said
        // twice.
        if (Status s = m_builder->createTask({m_profile->user.AutoZK}); !s) {
            if (m_builder->checkErrorText().isEmpty())
                return fail(kExitBadInput, s.message());
            printList(m_err, QStringLiteral("请检查以下信息："), m_builder->checkErrorText());
            return fail(kExitBadInput, {});
        }
        printNotices(m_builder->notices());
        if (m_builder->columnJuCount() > 0 || m_builder->columnSanCount() > 0)
            m_err << QStringLiteral("按列分组：同班组 %1 组，互斥分散组 %2 组")
                         .arg(m_builder->columnJuCount())
                         .arg(m_builder->columnSanCount())
                  << '\n';
        return true;
    }

    bool addHomonymGroups()
    {
        if (!m_options.homonyms)
            return true;
        auto groups = applyHomonymSans(*m_inst);
        if (!groups)
            return fail(kExitBadInput, groups.message());
        m_err << QStringLiteral("同名同音易混读音组：%1 组").arg(groups->added.size()) << '\n';
        // The index counts from 0 and people count from 1, so index 0 is shown as 第1名. Students
        // left out are only reported; the run goes on.
        for (const HWCheckRejection &r : groups->leftOut)
            m_err << QStringLiteral("  未参与检查：第%1名 %2").arg(r.studentIndex + 1).arg(r.name) << '\n';
        return true;
    }

    // A keep-together group no division can honour is named before the task is registered.
    bool checkKeepTogether()
    {
        if (Status s = KeepTogether::Check(*m_inst); !s)
            return fail(kExitBadInput, s.message());
        return true;
    }
    // A public division takes the built task here, before it is registered (DivideHook.h); it
    // may end the command with its own exit code.
    bool handOver()
    {
        if (!m_options.hook)
            return true;
        // Any returned value ends the run, a success code of 0 included, because the test is
        // whether a value is present. An empty optional lets the run continue to registration.
        if (const std::optional<int> done = m_options.hook->built(*m_inst, m_out, m_err)) {
            m_exitCode = *done;
            return false;
        }
        return true;
    }

    // Saved as created, so a division stopped by a crash still finds its set-up.
    bool registerTask()
    {
        storage::RegistrationOutcome registered =
            storage::registerNewInst(server(), userCode(), *m_inst, m_progress, &m_cancel);
        m_progress.finish();
        if (!registered.status) {
            server().WriteUserLog(userCode(), {}, {}, QStringLiteral("创建任务失败"),
                                  QStringLiteral("InstID:") + registered.InstID);
            return fail(kExitStore, registered.status.message());
        }
        // The registration saved the task as created: a division stopped by a crash still
        // finds its set-up.
        m_facts.taskId = m_inst->ID();
        return true;
    }

    // Saved again as divided; a failed save is said and ends in kExitStore, after the
    // result is written.
    bool divide()
    {
        QElapsedTimer timer;
        timer.start();
        // The evaluation is computed each time the detail is asked for, so it follows the division
        // as it improves. The C locale keeps the decimal point the same on every machine.
        m_progress.setDetail([book = m_inst->EVBook()] {
            // As the summary will give it (DivisionReport.h).
            return QStringLiteral("评价 %1").arg(QLocale::c().toString(attainableEvaluation(*book), 'f', 4));
        });
        auto report = m_options.hook ? m_options.hook->divide(*m_inst, m_progress, m_cancel)
                                     : m_inst->Execute(m_settings.轮回上限(), m_random, m_progress, m_cancel);
        // A public division prints its own seed, the one its draw gives.
        if (m_options.hook)
            m_facts.seed.reset();
        m_progress.finish();
        // Removed as soon as the division ends, so the evaluation is not shown beside the progress
        // of the export, which uses the same m_progress.
        m_progress.setDetail({});
        // Covers the division alone, without saving or export: 2500000000 nanoseconds become 2.5
        // seconds.
        m_facts.seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!report) {
            server().WriteUserLog(userCode(), {}, {}, QStringLiteral("分班失败"), report.message());
            return fail(kExitBadInput, report.message());
        }
        const Status saved = server().saveTask(userCode(), m_inst->ID(), *m_inst);
        if (!saved)
            m_err << saved.message() << '\n';
        m_facts.saved = saved.isOk();
        // A cancelled run still has a report, so it is saved, exported and summarised like a
        // finished one; only the exit code differs.
        m_facts.cancelled = report->cancelled;
        m_facts.trips = report->trips;
        m_facts.exchanges = report->exchanges;
        m_facts.best = bestModeSummary(*report);
        // Aims the run could not keep (a keep-apart group left together) are said, not hidden.
        for (const QString &warning : report->warnings)
            m_err << warning << '\n';
        m_err.flush();
        return true;
    }

    // The export itself is short; a Ctrl-C during it stops it without a half file.
    bool exportResult()
    {
        if (m_outPath.isEmpty())
            m_outPath = QFileInfo(m_inst->TaskBrief() + QStringLiteral("_分班结果.xls")).absoluteFilePath();
        CancelToken exportCancel;
        const QString templatePath =
            m_options.templatePath.isEmpty() ? defaultTemplatePath() : m_options.templatePath;
        if (Status s = results::exportResult(*m_inst, templatePath, m_outPath, m_progress, exportCancel); !s)
            return fail(kExitExport, s.message());
        // Recorded only after the export has succeeded, so the summary never names a file that was
        // not written.
        m_facts.output = m_outPath;
        return true;
    }

    bool printSummary()
    {
        if (m_options.json)
            m_out << QString::fromUtf8(QJsonDocument(summaryJson(*m_inst, m_facts)).toJson(QJsonDocument::Compact))
                  << '\n';
        else
            m_out << summaryText(*m_inst, m_facts);
        m_out.flush();
        // A failed save outranks a cancellation: a run that was both cancelled and not saved
        // returns kExitStore.
        m_exitCode = !m_facts.saved ? kExitStore : m_facts.cancelled ? kExitCancelled : kExitOk;
        return true;
    }

private:
    // Says `message` (when there is one) and ends the run with `code`.
    bool fail(int code, const QString &message)
    {
        // createTask passes an empty message when the reasons are already printed; the flush and
        // the exit code still apply.
        if (!message.isEmpty())
            m_err << message << '\n';
        m_err.flush();
        m_exitCode = code;
        return false;
    }

    void printNotices(const QStringList &notices)
    {
        for (const QString &notice : notices)
            m_err << QStringLiteral("注意：") << notice << '\n';
    }

    // Both accessors dereference m_profile, so they may be used only in steps that come after
    // openStore.
    const storage::Server &server() const { return m_profile->server; }
    const QString &userCode() const { return m_profile->user.UserCode; }

    const DivideOptions &m_options;
    const CancelToken &m_cancel;
    QTextStream &m_out;
    QTextStream &m_err;
    TerminalProgress m_progress;
    int m_exitCode = kExitOk;
    QString m_outPath;
    std::optional<Profile> m_profile;
    EngineSettings m_settings;
    TFNMRuleBook m_ruleBook;
    T字音Manager m_ziYin;
    TMarkWarningSetting m_markWarning;
    TInstManager m_manager;
    TInst *m_inst = nullptr;
    // Declared after the books and the manager, and therefore destroyed before them, since its
    // constructor is given those books and the task that the manager made. Keep this order when
    // adding members.
    std::optional<NewTaskBuilder> m_builder;
    RandomSource m_random;
    // Filled in piece by piece: the seed in createTask, the id in registerTask, the figures in
    // divide and the path in exportResult. printSummary reads it last.
    RunFacts m_facts;
};

} // namespace

// A new step must stand after the steps whose members it uses, and should return through fail()
// when it ends the run, so that the message and the exit code are set together.
int runDivide(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err)
{
    using Step = bool (DivideRun::*)();
    // The command's road in order; a new step is one line here.
    static constexpr Step kSteps[] = {
        &DivideRun::resolveOutput,    &DivideRun::openStore,         &DivideRun::loadUserBooks,
        &DivideRun::openWorkbook,     &DivideRun::typeColumns,       &DivideRun::importStudents,
        &DivideRun::createTask,       &DivideRun::addHomonymGroups,  &DivideRun::checkKeepTogether,
        &DivideRun::handOver,         &DivideRun::registerTask,      &DivideRun::divide,
        &DivideRun::exportResult,     &DivideRun::printSummary,
    };
    DivideRun run(options, cancel, out, err);
    for (Step step : kSteps) {
        if (!(run.*step)())
            break;
    }
    return run.exitCode();
}

} // namespace fb::cli
