/*
 * Divides one list holding the students of several schools, each school as a task of its own.
 * runDistrict reads the list, the class counts and the stored settings, builds one SchoolJob per
 * school and hands the jobs to divideAll, whose workers run divideSchool. Workers share
 * SharedSetup read-only and write only to their own job, so the setup must be complete before they
 * start. Back on the calling thread, the finished jobs are either compared with a stored record or
 * saved, exported and summarised. A school that fails keeps its reason in its job and does not
 * stop the others.
 */
#include "divide/DistrictCommand.h"

#include "common/ProgramData.h"
#include "common/Progress.h"
#include "district/District.h"
#include "divide/DivideCommand.h"
#include "divide/Profile.h"
#include "divide/TerminalProgress.h"
#include "engine/EVAttainable.h"
#include "engine/HomonymSans.h"
#include "engine/KeepTogether.h"
#include "engine/TEVBook.h"
#include "engine/TentativeSchemes.h"
#include "import/NewTaskBuilder.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "names/ZiYinManager.h"
#include "print/PublicPapers.h"
#include "print/RecordFiles.h"
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/PublicRun.h"
#include "publicdivision/RecordCheck.h"
#include "results/DivisionReport.h"
#include "results/ResultExport.h"
#include "storage/CoreAdapters.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace fb::cli {
namespace {

// What every school's import reads and nobody writes: shared by the worker threads.
struct SharedSetup {
    // BestThreads inside is filled in last, once the number of schools running at once is known;
    // nothing here may change after divideAll starts.
    EngineSettings settings;
    TFNMRuleBook ruleBook;
    T字音Manager ziYin;
    TMarkWarningSetting markWarning;
    bool autoZK = true;
};

// One school's division, run on a worker thread; the store and the files are written
// afterwards, on the main thread.
struct SchoolJob {
    // listRows has one entry per student: entry k-1 is the list row of the school's record k. Its
    // size serves as the school's student count.
    district::SchoolRows rows;
    int classes = 0;
    // Derived from the run's seed and the school's name, so neither the school's place in the list
    // nor the worker that takes it matters.
    quint32 seed = 0;
    TInstManager manager;
    // Comes from the manager kept beside it. It stays null for a school refused before the run, so
    // check error before using it.
    TInst *inst = nullptr;
    QString error;       // empty when divided
    QStringList notices;
    DivisionRunReport report;
    double seconds = 0.0;
    // Empty until the public division succeeds. In a public run a job without an error therefore
    // has a value here, which districtRecord and verifyDistrict rely on when they dereference it
    // after checking only error.
    std::optional<publicdivision::PublicDivision> division;  // a public run's
};

// The checks number a school's records from 1; the teacher looks for the row in the list.
QString listRowsNamed(QString text, const std::vector<int> &listRows)
{
    // Workers may arrive here together; C++ initialises a function-local static once, with the
    // other threads waiting for it.
    static const QRegularExpression record(QStringLiteral("第(\\d+)条"));
    QString named;
    qsizetype last = 0;
    for (auto it = record.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int k = m.captured(1).toInt();
        named += text.mid(last, m.capturedStart() - last);
        // With listRows {5, 9}, 第2条 becomes 名单第9行, while 第3条 is out of range and stays as written.
        // A number too large for int converts to 0 and also stays.
        named += k >= 1 && k <= int(listRows.size()) ? QStringLiteral("名单第%1行").arg(listRows[std::size_t(k - 1)])
                                                     : m.captured();
        last = m.capturedEnd();
    }
    // Adds the text after the last match; without a match last is still 0 and the whole text comes
    // back unchanged.
    return named + text.mid(last);
}

// Takes one school from its rows to a finished division. The first failing step stores its message
// in job.error and ends the work, so report, division and seconds are filled only after the
// earlier steps have succeeded.
void divideSchool(SchoolJob &job, const SharedSetup &setup, const DivideOptions &options, const QString &listName,
                  const DistrictPublic *publicDraw, const CancelToken &cancel)
{
    QElapsedTimer timer;
    timer.start();
    const auto failed = [&](const QString &why) { job.error = why; };
    job.inst = job.manager.NewInst(setup.settings);
    // runDistrict lets through only jobs with at least one class and no more classes than
    // students.
    job.inst->SetTrackCount(job.classes);
    NewTaskBuilder builder(job.inst, setup.ruleBook, setup.markWarning, setup.ziYin);
    (void)builder.selectContent(listName, job.rows.sheet);
    // For the list district.xlsx and school A the brief is "district.A".
    builder.setTaskBrief(QStringLiteral("%1.%2").arg(QFileInfo(listName).completeBaseName(), job.rows.school));
    // The school column is the same for every student of the school: a note, never a
    // category to balance.
    for (int i = 0; i < builder.typing().count(); ++i) {
        // Both headings are trimmed before comparing, and the loop goes on after a match, so a
        // repeated school column becomes a note as well. The user's column options are applied
        // afterwards, on top of this.
        if (builder.typing().at(i).XLSColumnName.trimmed() == options.by.trimmed()) {
            builder.typing().setKind(i, sfkNote);
            (void)builder.typing().setName(i, options.by.trimmed());
        }
    }
    QStringList columnNotices;
    if (Status s = applyColumnOptions(builder.typing(), options.columns, columnNotices); !s)
        return failed(s.message());
    // Workers report no progress of their own; the bar is moved by the thread waiting in
    // divideAll.
    NullProgress quiet;
    auto imported = builder.importData(quiet, cancel);
    if (!imported)
        return failed(imported.message());
    job.notices << builder.importNotices();
    // One source serves the Mexpara generator and then Execute. An extra draw taken from it in
    // between would change the division a given seed produces.
    RandomSource random = RandomSource::seeded(job.seed);
    builder.setMexparaGenerator(autoMexparaGenerator(random));
    // The check's own text is preferred to the general status message, because it names records
    // that can be turned into list rows.
    if (Status s = builder.createTask({setup.autoZK}); !s)
        return failed(builder.checkErrorText().isEmpty()
                          ? s.message()
                          : QStringLiteral("请检查以下信息：")
                                + listRowsNamed(builder.checkErrorText().join(QStringLiteral("；")), job.rows.listRows));
    job.notices << builder.notices();
    // Done before the keep-together check, which then sees the task as this step leaves it.
    if (options.homonyms) {
        auto groups = applyHomonymSans(*job.inst);
        if (!groups)
            return failed(groups.message());
    }
    if (Status s = KeepTogether::Check(*job.inst); !s)
        return failed(s.message());
    // A public run is given the draw and the program version instead of the random source above;
    // it also yields the division that the record and the class lists are built from.
    if (publicDraw) {
        auto run = publicdivision::runPublicDivision(*job.inst, publicDraw->draw, QStringLiteral(FB_VERSION), quiet,
                                                     cancel);
        if (!run)
            return failed(run.message());
        job.report = run->report;
        job.division = run->division;
    } else {
        auto report = job.inst->Execute(setup.settings.轮回上限(), random, quiet, cancel);
        if (!report)
            return failed(report.message());
        job.report = *report;
    }
    // Covers import and task creation as well as the division itself.
    job.seconds = double(timer.nsecsElapsed()) / 1e9;
}

// Divides the jobs on `threads` workers, each taking the next school not yet taken; the
// bar counts finished schools.
void divideAll(std::vector<std::unique_ptr<SchoolJob>> &jobs, const SharedSetup &setup, const DivideOptions &options,
               const DistrictPublic *publicDraw, int threads, const CancelToken &cancel, ProgressSink &progress)
{
    // Index of the next school to hand out. It may run past the end, since each worker takes one
    // last index to find that nothing is left.
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    const QString listName = QFileInfo(options.workbook).fileName();
    const auto work = [&] {
        // The atomic next++ returns the old value, so no two workers get the same school. With 3
        // jobs and 2 workers, 0, 1 and 2 are handed out, then 3 and 4 end the loops.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            divideSchool(*jobs[i], setup, options, listName, publicDraw, cancel);
            // Counted for a failed school too; the waiting loop below ends only when done reaches
            // the number of jobs.
            ++done;
        }
    };
    progress.begin(QStringLiteral("分班（%1 所学校）").arg(jobs.size()), int(jobs.size()));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    // Only the calling thread touches progress, looking every 50 ms. The caller must pass at least
    // one thread, or waiting jobs would never be counted; with no jobs the loop ends at once.
    while (done.load() < int(jobs.size())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress.advance(done.load());
    }
    // The workers use this function's locals by reference, and destroying a std::thread that is
    // still joinable terminates the program, so all are joined before returning.
    for (std::thread &w : workers)
        w.join();
    progress.finish();
}

// Smallest and largest class size. lo starts at the student total, which no class exceeds: classes
// of 44, 45 and 45 give {44, 45}.
std::pair<int, int> sizeRange(const TInst &inst)
{
    int lo = inst.Students()->Count();
    int hi = 0;
    for (const auto &ban : *inst.Bans()) {
        lo = std::min(lo, ban->Students().Count());
        hi = std::max(hi, ban->Students().Count());
    }
    return {lo, hi};
}

// The district summary: one row per school, the balance of every mark subject beside the
// S-shaped deal's.
workbook::Workbook summaryBook(const std::vector<std::unique_ptr<SchoolJob>> &jobs, const QStringList &taskIds)
{
    workbook::Workbook book;
    workbook::Worksheet *sheet = book.addSheet(QStringLiteral("区县汇总"));
    const workbook::CellFormat bold = workbook::CellFormat().withBold();
    const workbook::CellFormat twoPlaces = workbook::CellFormat().withNumberFormat(QStringLiteral("0.00"));
    QStringList titles{QStringLiteral("学校"), QStringLiteral("学生数"), QStringLiteral("班数"),
                       QStringLiteral("每班人数"), QStringLiteral("评价"), QStringLiteral("目标"),
                       QStringLiteral("任务ID"), QStringLiteral("说明")};
    // Subjects in order of first appearance over the schools.
    QStringList subjects;
    // Kept parallel to jobs: a failed school gets an empty report, so reports[i] always belongs to
    // jobs[i].
    std::vector<results::DivisionReport> reports;
    for (const auto &job : jobs) {
        reports.push_back(job->error.isEmpty() ? results::buildDivisionReport(*job->inst) : results::DivisionReport{});
        for (const auto &c : reports.back().serpentine)
            if (!subjects.contains(c.subject))
                subjects << c.subject;
    }
    // Two columns per subject, following the eight fixed titles. The column arithmetic further
    // down depends on this order and on that count of eight.
    for (const QString &s : subjects)
        titles << QStringLiteral("%1 班均分最大差").arg(s) << QStringLiteral("%1 S形分班").arg(s);
    for (int c = 0; c < titles.size(); ++c) {
        sheet->setText(0, c, titles[c], bold);
        sheet->setColumnWidth(c, c == 7 ? 40 : 14);
    }
    sheet->setFrozenRows(1);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const SchoolJob &job = *jobs[i];
        // Row 0 holds the titles, so school i goes on row i + 1.
        const int row = int(i) + 1;
        sheet->setText(row, 0, job.rows.school);
        sheet->setNumber(row, 1, double(job.rows.listRows.size()));
        sheet->setNumber(row, 2, job.classes);
        // A school that was not divided shows its name, student count, class count and reason; the
        // columns between stay blank, and its null inst is not touched.
        if (!job.error.isEmpty()) {
            sheet->setText(row, 7, QStringLiteral("未分班：") + job.error);
            continue;
        }
        const auto [lo, hi] = sizeRange(*job.inst);
        sheet->setText(row, 3, lo == hi ? QString::number(lo) : QStringLiteral("%1–%2").arg(lo).arg(hi));
        sheet->setNumber(row, 4, reports[i].evaluation, twoPlaces);
        sheet->setText(row, 5, results::aimsMetText(reports[i]));
        // taskIds must have an entry for every job, a blank one for a failed school, or the IDs
        // would slide onto the wrong rows.
        sheet->setText(row, 6, taskIds.value(qsizetype(i)));
        if (job.report.cancelled)
            sheet->setText(row, 7, QStringLiteral("已取消：保留了当时最好的分班"));
        for (const auto &c : reports[i].serpentine) {
            // The third subject, index 2, fills columns 12 and 13. The index is always found, as
            // subjects was collected from these same reports; a subject the school lacks leaves
            // its cells blank.
            const int col = 8 + 2 * int(subjects.indexOf(c.subject));
            sheet->setNumber(row, col, c.spread, twoPlaces);
            sheet->setNumber(row, col + 1, c.serpentineSpread, twoPlaces);
        }
    }
    return book;
}

struct DistrictInput {
    std::vector<district::SchoolRows> schools;
    // Class counts by school name; empty when no counts workbook is given, and then the general
    // class option applies to all schools.
    std::map<QString, int> counts;
};

// Reads the list, splits it by the school column and, if asked, reads the class counts. The first
// failure is returned and nothing partial is passed on.
Result<DistrictInput> readDistrict(const DivideOptions &options)
{
    workbook::WorkbookReader reader;
    if (!reader.open(options.workbook))
        return Status::error(reader.errorString());
    // Sheet positions count from 1 here and anything below 1 means not found, while readSheet
    // counts from 0. Without a sheet option, 1 leads to readSheet(0), the first sheet.
    int sheetIndex = 1;
    if (!options.sheet.isEmpty() && (sheetIndex = sheetIndexOf(options.sheet, reader.sheetNames())) < 1)
        return Status::error(QStringLiteral("工作簿 %1 中没有工作表 %2").arg(options.workbook, options.sheet));
    auto list = reader.readSheet(sheetIndex - 1);
    if (!list)
        return Status::error(reader.errorString());
    auto schools = district::splitBySchool(*list, options.by);
    if (!schools)
        return schools.status();
    DistrictInput input{std::move(*schools), {}};
    if (!options.classesFrom.isEmpty()) {
        workbook::WorkbookReader countsReader;
        if (!countsReader.open(options.classesFrom))
            return Status::error(countsReader.errorString());
        // The counts come from the first sheet; the sheet option applies to the student list
        // alone.
        auto sheet = countsReader.readSheet(0);
        if (!sheet)
            return Status::error(countsReader.errorString());
        auto counts = district::readClassCounts(*sheet, options.by);
        if (!counts)
            return counts.status();
        input.counts = std::move(*counts);
    }
    return input;
}

// The output folder: --out, else "<list>_分班结果" beside the current folder. An existing
// folder that holds anything is refused: the results of two runs must not mix.
Result<QString> outputFolder(const DivideOptions &options)
{
    // A relative path is resolved against the current folder. Only the last suffix is dropped:
    // a.b.xlsx gives a.b_分班结果.
    const QString path = QFileInfo(options.out.isEmpty()
                                       ? QFileInfo(options.workbook).completeBaseName() + QStringLiteral("_分班结果")
                                       : options.out)
                             .absoluteFilePath();
    const QFileInfo info(path);
    // Hidden entries count as content, and a plain file of that name is refused too. An empty
    // folder passes and is removed just before the final rename.
    if (info.exists() && (!info.isDir() || !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return Status::error(QStringLiteral("--out %1 已存在且不是空文件夹：请换一个文件夹").arg(QDir::toNativeSeparators(path)));
    // The parent must exist and be writable, because the partial folder is created there and
    // renamed there.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return Status::error(QStringLiteral("--out %1：文件夹 %2 不能写入").arg(path, info.absolutePath()));
    return path;
}

// Makes a school's name usable as a file name: path separators, the other listed characters and
// control characters become underscores, so 一中/东 turns into 一中_东.
QString fileSafe(QString name)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return name;
}

// Written into the record and compared by isDistrictRecord; changing it would make records already
// written unrecognisable.
const QString kDistrictKind = QStringLiteral("区县");

// The district's record: the draw, the options and every divided school's own record.
QJsonObject districtRecord(const std::vector<std::unique_ptr<SchoolJob>> &jobs, const DistrictPublic &p)
{
    // Taken once, so the district record and every school record inside it carry the same time.
    const QDateTime when = QDateTime::currentDateTime();
    QJsonArray schools;
    QJsonArray failed;
    for (const auto &job : jobs) {
        // Failed schools go into a list of their own with the reason; verifyDistrict walks only
        // the divided ones.
        if (!job->error.isEmpty()) {
            failed.append(QJsonObject{{QStringLiteral("school"), job->rows.school}, {QStringLiteral("reason"), job->error}});
            continue;
        }
        schools.append(QJsonObject{
            {QStringLiteral("school"), job->rows.school},
            {QStringLiteral("record"),
             publicdivision::buildDivisionRecord(*job->inst, *job->division, p.options, QStringLiteral(FB_VERSION), when)}});
    }
    return {{QStringLiteral("format"), QString::fromUtf8(publicdivision::kRecordFormat)},
            {QStringLiteral("format_version"), publicdivision::kRecordFormatVersion},
            {QStringLiteral("kind"), kDistrictKind},
            {QStringLiteral("version"), QStringLiteral(FB_VERSION)},
            {QStringLiteral("when"), when.toString(Qt::ISODate)},
            {QStringLiteral("draw"), QJsonObject{{QStringLiteral("numbers"), [&] {
                                                      QJsonArray n;
                                                      // A double holds every 32-bit unsigned value
                                                      // exactly, so the numbers survive JSON unchanged.
                                                      for (quint32 v : p.draw.numbers)
                                                          n.append(double(v));
                                                      return n;
                                                  }()},
                                                 {QStringLiteral("source"), p.draw.bySystem ? QStringLiteral("系统随机")
                                                                                            : QStringLiteral("现场抽取")}}},
            {QStringLiteral("options"), p.options},
            {QStringLiteral("schools"), schools},
            {QStringLiteral("failed"), failed}};
}

// The schools divided again against the record: the first difference named, or 结果一致.
int verifyDistrict(const std::vector<std::unique_ptr<SchoolJob>> &jobs, const QJsonObject &record, QTextStream &out,
                   QTextStream &err)
{
    const QJsonArray schools = record.value(QStringLiteral("schools")).toArray();
    // Prints the difference and returns the exit code, so a caller can report and leave in one
    // statement.
    const auto differs = [&](const QString &text) {
        err << QStringLiteral("不一致：%1").arg(text) << '\n';
        return kExitBadInput;
    };
    // First pass, from record to list: each recorded school must be present, must divide again,
    // and must match in fingerprint and then in result.
    for (const QJsonValue &v : schools) {
        const QString school = v.toObject().value(QStringLiteral("school")).toString();
        const QJsonObject schoolRecord = v.toObject().value(QStringLiteral("record")).toObject();
        const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const auto &j) { return j->rows.school == school; });
        if (job == jobs.end())
            return differs(QStringLiteral("%1：%2（名单中没有这所学校）").arg(school, checkOutcomeText(publicdivision::CheckOutcome::ListChanged)));
        if (!(*job)->error.isEmpty())
            return differs(QStringLiteral("%1：未能再次分班：%2").arg(school, (*job)->error));
        using publicdivision::CheckOutcome;
        CheckOutcome outcome = publicdivision::checkBeforeDivision(schoolRecord, QStringLiteral(FB_VERSION),
                                                                    (*job)->division->fingerprint);
        // The result is compared only when the check before it found no difference, so a
        // difference found there is named rather than the differing result it may cause.
        if (outcome == CheckOutcome::Same)
            outcome = publicdivision::checkResult(schoolRecord, (*job)->division->result);
        if (outcome != CheckOutcome::Same)
            return differs(QStringLiteral("%1：%2").arg(school, checkOutcomeText(outcome)));
    }
    // Second pass, from list to record: a school divided now but not recorded as divided is a
    // difference. Schools that failed now are passed over here.
    for (const auto &job : jobs)
        if (job->error.isEmpty()
            && std::none_of(schools.begin(), schools.end(), [&](const QJsonValue &v) {
                   return v.toObject().value(QStringLiteral("school")).toString() == job->rows.school;
               }))
            return differs(QStringLiteral("%1：%2（记录中没有这所学校）")
                               .arg(job->rows.school, checkOutcomeText(publicdivision::CheckOutcome::ListChanged)));
    out << QStringLiteral("结果一致（%1 所学校）").arg(schools.size()) << '\n';
    return kExitOk;
}

} // namespace

bool isDistrictRecord(const QJsonObject &record)
{
    return record.value(QStringLiteral("kind")).toString() == kDistrictKind;
}

// Checks the folder and the inputs first, divides, then either verifies or writes everything out.
// The exit code tells the kind of failure: usage, input, store or export. With publicDraw null the
// run is driven by a seed.
int runDistrict(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err,
                const DistrictPublic *publicDraw)
{
    const bool verifying = publicDraw && publicDraw->verify;
    QElapsedTimer clock;
    clock.start();
    // Checked before any reading or dividing, so an unusable folder is reported at once. Verifying
    // writes no results and leaves the path empty.
    auto folder = verifying ? Result<QString>(QString()) : outputFolder(options);
    if (!folder) {
        err << folder.message() << '\n';
        return kExitUsage;
    }
    auto input = readDistrict(options);
    if (!input) {
        err << input.message() << '\n';
        return kExitBadInput;
    }
    auto profile = openProfile({options.db, options.user});
    if (!profile) {
        err << profile.message() << '\n';
        return kExitStore;
    }
    const storage::Server &server = profile->server;
    const QString userCode = profile->user.UserCode;
    SharedSetup setup;
    auto settings = storage::loadEngineSettings(server, profile->user);
    auto markWarning = storage::loadMarkWarning(server, userCode);
    // All four loads have run by the time the loop starts, and the first failure in this order is
    // reported. The loop must stay ahead of the dereferences of settings and markWarning below.
    for (const Status &s : {settings.status(), markWarning.status(), storage::loadRuleBook(server, setup.ruleBook),
                            storage::loadUsualReadings(server, setup.ziYin)}) {
        if (!s) {
            err << s.message() << '\n';
            return kExitStore;
        }
    }
    setup.settings = *settings;
    // The option can switch best mode on but not off; a stored setting stays in force.
    setup.settings.ExecuteBest = setup.settings.ExecuteBest || options.best;
    if (options.bestSeconds)
        setup.settings.BestSeconds = *options.bestSeconds;
    setup.markWarning = *markWarning;
    setup.autoZK = profile->user.AutoZK;

    // Without a given seed one is drawn from the system. An ordinary run prints it at the end, so
    // the run can be repeated with it.
    const quint32 seed = options.seed.value_or(QRandomGenerator::system()->generate());
    std::vector<std::unique_ptr<SchoolJob>> jobs;
    for (auto &school : input->schools) {
        auto job = std::make_unique<SchoolJob>();
        job->seed = district::schoolSeed(seed, school.school);
        const auto count = input->counts.find(school.school);
        // A count listed for the school wins over the general option. With counts {A: 6} and a
        // general value of 0, A gets 6 classes, while B gets 0 and is refused just below.
        job->classes = count != input->counts.end() ? count->second : options.classes;
        if (job->classes < 1)
            job->error = QStringLiteral("班数表中没有这所学校");
        else if (job->classes > int(school.listRows.size()))
            job->error = QStringLiteral("%1 个班多于 %2 名学生").arg(job->classes).arg(school.listRows.size());
        // Moved last, because the name and row count of school are still read above.
        job->rows = std::move(school);
        jobs.push_back(std::move(job));
    }
    // A count for a school without students is only reported; the run goes on.
    for (const auto &[name, n] : input->counts)
        if (std::none_of(jobs.begin(), jobs.end(), [&](const auto &j) { return j->rows.school == name; }))
            err << QStringLiteral("注意：班数表中的“%1”在名单中没有学生").arg(name) << '\n';

    std::vector<std::unique_ptr<SchoolJob>> toDivide;
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    const int threads = options.threads > 0 ? options.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    TerminalProgress progress(stderr);
    {
        // Schools refused before the run keep their message; the others are divided.
        std::vector<std::unique_ptr<SchoolJob>> ready;
        // where[k] is the place in jobs that ready[k] came from: if the second of three schools is
        // refused, where is {0, 2}.
        std::vector<std::size_t> where;
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i]->error.isEmpty()) {
                where.push_back(i);
                // Leaves a null pointer in jobs until the loop after divideAll moves the job back;
                // jobs must not be walked in between.
                ready.push_back(std::move(jobs[i]));
            }
        // No more workers than schools, and at least 1 even with no school ready, which also keeps
        // the division by atOnce below defined.
        const int atOnce = std::min<int>(threads, int(std::max<std::size_t>(1, ready.size())));
        // In best mode each school's chains share the cores with the schools running beside it.
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        // With 16 cores and 3 schools at once each gets 5 threads; with 8 cores and 12 at once the
        // quotient 0 is raised to 1.
        setup.settings.BestThreads = std::max(1, cores / atOnce);
        divideAll(ready, setup, options, publicDraw, atOnce, cancel, progress);
        for (std::size_t k = 0; k < ready.size(); ++k)
            jobs[where[k]] = std::move(ready[k]);
    }

    // Verification ends here, before any task is saved or result file written.
    if (verifying)
        return verifyDistrict(jobs, *publicDraw->verify, out, err);

    // Everything goes to a folder beside the target that takes its name at the end, so a
    // run stopped half-way leaves no half set of results.
    const QString partial = *folder + QStringLiteral(".partial");
    // Clears what a run stopped earlier may have left under this name.
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial)) {
        err << QStringLiteral("无法建立文件夹 %1").arg(partial) << '\n';
        return kExitExport;
    }
    // The schools' tasks saved so far go too: a failed run leaves nothing to tidy away.
    QStringList registeredIds;
    // Undoes the partial folder and the registered tasks, then prints the reason. Outcomes of the
    // deletions are ignored, so the message stays that of the original failure.
    const auto abandon = [&](const QString &why, int code) {
        QDir(partial).removeRecursively();
        for (const QString &id : registeredIds)
            (void)server.deleteTask(userCode, id);
        err << why << '\n';
        return code;
    };
    // One entry per job, blank for a failed school, unlike registeredIds, which holds only the
    // tasks to delete on failure.
    QStringList taskIds;
    int failedSchools = 0;
    const QString templatePath = options.templatePath.isEmpty() ? programDataFile(QStringLiteral("RETTMP")) : options.templatePath;
    for (const auto &job : jobs) {
        if (!job->error.isEmpty()) {
            ++failedSchools;
            taskIds << QString();
            err << QStringLiteral("%1：未分班：%2").arg(job->rows.school, job->error) << '\n';
            continue;
        }
        storage::RegistrationOutcome registered = storage::registerNewInst(server, userCode, *job->inst, progress, &cancel);
        progress.finish();
        if (!registered.status)
            return abandon(registered.status.message(), kExitStore);
        // Noted before saveTask, so that a task registered but not saved is deleted as well.
        registeredIds << job->inst->ID();
        if (Status saved = server.saveTask(userCode, job->inst->ID(), *job->inst); !saved)
            return abandon(saved.message(), kExitStore);
        taskIds << job->inst->ID();
        // A fresh token: cancelling the division keeps the best result so far, and the export of
        // that result must not stop because of the earlier cancel.
        CancelToken exportCancel;
        const QString file = QDir(partial).filePath(fileSafe(job->rows.school) + QStringLiteral("_分班结果.xlsx"));
        if (Status s = results::exportResult(*job->inst, templatePath, file, progress, exportCancel); !s)
            return abandon(s.message(), kExitExport);
    }
    workbook::Workbook summary = summaryBook(jobs, taskIds);
    if (!summary.save(QDir(partial).filePath(QStringLiteral("区县汇总.xlsx"))))
        return abandon(summary.errorString(), kExitExport);
    // Declared outside the block because a failed rename further down must still find these paths;
    // empty in an ordinary run.
    std::vector<print::PaperFile> recordFiles;
    if (publicDraw) {
        // Each school posts and signs its own class lists, so each gets its own paper, beside
        // its result workbook and under its own result fingerprint.
        for (const auto &job : jobs) {
            if (!job->division)
                continue;
            const QString file = QDir(partial).filePath(fileSafe(job->rows.school) + QStringLiteral("_班级名单.pdf"));
            if (Status s = print::writePdf(print::classListsPaper(*job->inst, job->division->result), file,
                                           QStringLiteral("%1 班级名单").arg(job->rows.school));
                !s)
                return abandon(s.message(), kExitExport);
        }
        const QJsonObject record = districtRecord(jobs, *publicDraw);
        recordFiles = print::recordFiles(publicDraw->recordPath, record, print::districtRecordPaper(record),
                                         QStringLiteral("区县分班记录"), nullptr);
        if (Status s = print::writeFiles(recordFiles); !s)
            return abandon(s.message(), kExitExport);
        out << QStringLiteral("抽取的号码：%1%2\n")
                   .arg(publicDraw->draw.joined(), publicDraw->draw.bySystem ? QStringLiteral("（系统抽取）") : QString());
        for (const auto &job : jobs)
            if (job->division)
                out << QStringLiteral("%1：指纹 %2，结果指纹 %3\n")
                           .arg(job->rows.school, publicdivision::shortFingerprint(job->division->fingerprint.task),
                                publicdivision::shortFingerprint(job->division->result));
        // Uses the first two entries, so print::recordFiles has to return at least two.
        out << QStringLiteral("已写出区县分班记录：%1、%2；各校班级名单在结果文件夹中\n")
                   .arg(QDir::toNativeSeparators(recordFiles[0].path), QDir::toNativeSeparators(recordFiles[1].path));
    }
    // The name must be free for the rename.
    QDir(*folder).removeRecursively();  // an empty folder the user made
    if (!QDir().rename(partial, *folder)) {
        // These files were written to the record's own path, which abandon does not clear.
        for (const print::PaperFile &f : recordFiles)
            QFile::remove(f.path);
        return abandon(QStringLiteral("无法把 %1 改名为 %2").arg(partial, *folder), kExitExport);
    }

    // The C locale keeps the decimal point the same whatever the machine's regional settings.
    QLocale c = QLocale::c();
    int students = 0;
    bool cancelled = false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const SchoolJob &job = *jobs[i];
        students += int(job.rows.listRows.size());
        if (!job.error.isEmpty())
            continue;
        // One cancelled school is enough to mark the whole run as cancelled.
        cancelled = cancelled || job.report.cancelled;
        const auto [lo, hi] = sizeRange(*job.inst);
        out << QStringLiteral("%1：%2 人 %3 班，每班 %4 人，评价 %5，任务 %6\n")
                   .arg(job.rows.school)
                   .arg(job.rows.listRows.size())
                   .arg(job.classes)
                   .arg(lo == hi ? QString::number(lo) : QStringLiteral("%1–%2").arg(lo).arg(hi))
                   .arg(c.toString(attainableEvaluation(*job.inst->EVBook()), 'f', 4), taskIds[qsizetype(i)]);
    }
    out << QStringLiteral("共 %1 所学校 %2 名学生，分好 %3 所%4；%5，用时 %6 秒（%7 线程）\n结果：%8\n")
               .arg(jobs.size())
               .arg(students)
               .arg(int(jobs.size()) - failedSchools)
               .arg(failedSchools ? QStringLiteral("，%1 所未分班").arg(failedSchools) : QString())
               .arg(publicDraw ? QStringLiteral("公开分班：各校种子由其指纹与号码得出") : QStringLiteral("随机种子 %1").arg(seed))
               .arg(c.toString(double(clock.nsecsElapsed()) / 1e9, 'f', 1))
               .arg(threads)
               .arg(QDir::toNativeSeparators(*folder));
    out.flush();
    // Failed schools outrank cancelling in the exit code, though the results of the divided
    // schools have been kept in both cases.
    if (failedSchools > 0)
        return kExitBadInput;
    return cancelled ? kExitCancelled : kExitOk;
}

} // namespace fb::cli
