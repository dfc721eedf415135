/*
 * Places newcomers into an existing division with a seed that can be worked out again, and writes
 * and checks the record of it. The earlier task, its result, the newcomers and the options are
 * hashed into one fingerprint; that and the drawn numbers give a digest, the digest seeds the
 * placement, and the outcome is fingerprinted in turn. A check goes back over the same path: read
 * the options from the record, fingerprint the inputs, compare them, place again and compare the
 * result. The hashed texts must stay the same byte for byte, or records already written no longer
 * agree.
 */
#include "arrivals/PublicArrivals.h"

#include "common/Progress.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/PublicDraw.h"
#include "publicdivision/TaskFingerprint.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QLocale>

namespace fb::publicdivision {

namespace {

// "85.0" and "85" are the same mark whichever program saved the list.
QString mark(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest) : canonicalField(text);
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString hex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QByteArray optionsText(const LateArrivalOptions &o)
{
    // Columns are joined in the order given, so the same columns in another order give another
    // fingerprint.
    return QStringLiteral("max_gap=%1\ntogether=%2\napart=%3\nhomonyms=%4")
        .arg(o.maxSizeGap)
        .arg(o.togetherColumns.join(QLatin1Char(',')), o.apartColumns.join(QLatin1Char(',')))
        .arg(o.homonyms ? 1 : 0)
        .toUtf8();
}

QString recorded(const QJsonObject &record, const char *key)
{
    // A missing group or key gives an empty string, which cannot equal the hex of a SHA-256
    // digest, so an incomplete record shows up as a difference.
    return record.value(QStringLiteral("fingerprints")).toObject().value(QString::fromLatin1(key)).toString();
}

} // namespace

QByteArray canonicalNewcomers(const std::vector<StudentRecord> &newcomers)
{
    // List order counts: the same newcomers in another order hash differently. With no newcomers
    // the text is just these two lines, the count being 0.
    QStringList lines{QStringLiteral("QuenorFB-newcomers-v1"), QStringLiteral("students\t%1").arg(newcomers.size())};
    for (const StudentRecord &r : newcomers) {
        QStringList cells{canonicalField(r.bwk), canonicalField(r.wantBan), canonicalField(r.xingming), canonicalField(r.xingmingYin)};
        for (const QString &m : r.marks)
            cells << mark(m);
        for (const QString &d : r.divisions)
            cells << canonicalField(d);
        for (const QString &n : r.notes)
            cells << canonicalField(n);
        lines << cells.join(QLatin1Char('\t'));
    }
    // join puts line breaks only between lines; the one added here ends the last line too.
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

ArrivalFingerprint fingerprintArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                       const LateArrivalOptions &options, const QString &programVersion)
{
    // The order matters: the earlier result is fingerprinted under the earlier task's fingerprint,
    // and the task fingerprint comes last because it covers all the other fields.
    ArrivalFingerprint f;
    f.earlierTask = fingerprintTask(task, programVersion).task;
    f.earlierResult = resultFingerprint(task, f.earlierTask);
    f.newcomers = sha256(canonicalNewcomers(newcomers));
    f.options = optionsText(options);
    // Digests go in as hex and are parted by line breaks. The options, which take four lines
    // themselves, stand at the end.
    f.task = sha256(QByteArrayLiteral("QuenorFB-arrivals-v1\n") + programVersion.toUtf8() + '\n'
                    + f.earlierTask.toHex() + '\n' + f.earlierResult.toHex() + '\n' + f.newcomers.toHex() + '\n'
                    + f.options);
    return f;
}

Result<PublicArrivalOutcome> placePublicArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                                 const LateArrivalOptions &options, const DrawNumbers &draw,
                                                 const QString &programVersion, ProgressSink &progress,
                                                 const CancelToken &cancel)
{
    PublicArrival a;
    // Everything that decides the seed is fixed before the search starts: fingerprint, then
    // digest, then seed. The same inputs, numbers and program version therefore start the search
    // from the same seed.
    a.fingerprint = fingerprintArrivals(task, newcomers, options, programVersion);
    a.draw = draw;
    a.drawDigest = drawDigest(a.fingerprint.task, draw);
    RandomSource random = RandomSource::seeded(engineSeed(a.drawDigest));
    auto placed = placeLateArrivals(task, newcomers, options, random, progress, cancel);
    if (!placed)
        return placed.status();
    // A cancelled search can come back as a success with this flag set, so testing the status
    // alone would let it through.
    if (placed->report.cancelled)
        return Result<PublicArrivalOutcome>::error(QStringLiteral("补录已中止：中止的补录不能作为公开补录的结果"));
    // Bound to this arrival's task fingerprint, not the earlier task's. It must be computed before
    // placed is moved from on the next line.
    a.result = resultFingerprint(*placed->task, a.fingerprint.task);
    return PublicArrivalOutcome{std::move(a), std::move(*placed)};
}

QJsonObject buildArrivalRecord(const QString &taskId, const QString &sheet, const TInst &earlier,
                               const PublicArrival &a, const LateArrivalOutcome &placed,
                               const LateArrivalOptions &options, const QString &programVersion,
                               const QDateTime &when)
{
    const TInst &done = *placed.task;
    // Must be the count without the newcomers, so earlier has to be the task as it was before the
    // placement.
    const int before = earlier.Students()->Count();
    QJsonArray placement;
    // Newcomers are looked up behind the earlier students, in list order. With 400 students
    // before, the first newcomer (i = 0) is student 400 and is written as row 1.
    for (std::size_t i = 0; i < placed.newcomerClasses.size(); ++i)
        placement.append(QJsonObject{{QStringLiteral("row"), int(i) + 1},
                                     {QStringLiteral("name"), done.Students()->at(before + int(i))->Xingming()},
                                     {QStringLiteral("class"), placed.newcomerClasses[i]}});
    QJsonArray numbers;
    // A double holds each 32-bit unsigned number exactly, while an int would turn those above
    // 2147483647 negative. The engine seed below is stored the same way.
    for (quint32 n : a.draw.numbers)
        numbers.append(double(n));
    QJsonArray sizesBefore, sizesAfter;
    for (int v : placed.sizesBefore)
        sizesBefore.append(v);
    for (int v : placed.sizesAfter)
        sizesAfter.append(v);
    // The difference functions below compare the program version, the full fingerprints and the
    // placed classes. The short fingerprints, sizes and evaluations are not compared there. The
    // sheet name is stored but is no part of the options' fingerprint.
    return {
        {QStringLiteral("format"), QString::fromUtf8(kRecordFormat)},
        {QStringLiteral("format_version"), kRecordFormatVersion},
        {QStringLiteral("kind"), QString::fromUtf8(kArrivalRecordKind)},
        {QStringLiteral("created"), when.toString(Qt::ISODate)},
        {QStringLiteral("brief"), earlier.TaskBrief()},
        {QStringLiteral("task_id"), taskId},
        {QStringLiteral("program_version"), programVersion},
        {QStringLiteral("students_before"), before},
        {QStringLiteral("newcomers"), int(placed.newcomerClasses.size())},
        {QStringLiteral("options"),
         QJsonObject{{QStringLiteral("sheet"), sheet},
                     {QStringLiteral("max_gap"), options.maxSizeGap},
                     {QStringLiteral("together_columns"), QJsonArray::fromStringList(options.togetherColumns)},
                     {QStringLiteral("apart_columns"), QJsonArray::fromStringList(options.apartColumns)},
                     {QStringLiteral("homonyms"), options.homonyms}}},
        {QStringLiteral("fingerprints"),
         QJsonObject{{QStringLiteral("earlier_task"), hex(a.fingerprint.earlierTask)},
                     {QStringLiteral("earlier_result"), hex(a.fingerprint.earlierResult)},
                     {QStringLiteral("newcomers"), hex(a.fingerprint.newcomers)},
                     {QStringLiteral("task"), hex(a.fingerprint.task)},
                     {QStringLiteral("task_short"), shortFingerprint(a.fingerprint.task)},
                     {QStringLiteral("result"), hex(a.result)},
                     {QStringLiteral("result_short"), shortFingerprint(a.result)}}},
        {QStringLiteral("draw"),
         QJsonObject{{QStringLiteral("numbers"), numbers},
                     {QStringLiteral("source"),
                      a.draw.bySystem ? QStringLiteral("系统随机") : QStringLiteral("现场抽取")},
                     {QStringLiteral("rule"), QString::fromUtf8(kDrawRule)},
                     {QStringLiteral("digest"), hex(a.drawDigest)},
                     {QStringLiteral("engine_seed"), double(engineSeed(a.drawDigest))}}},
        {QStringLiteral("placement"), placement},
        {QStringLiteral("sizes_before"), sizesBefore},
        {QStringLiteral("sizes_after"), sizesAfter},
        {QStringLiteral("evaluation_before"), placed.evaluationBefore},
        {QStringLiteral("evaluation_after"), placed.evaluationAfter}};
}

bool isArrivalRecord(const QJsonObject &record)
{
    return record.value(QStringLiteral("kind")).toString() == QString::fromUtf8(kArrivalRecordKind);
}

LateArrivalOptions recordArrivalOptions(const QJsonObject &record)
{
    const QJsonObject o = record.value(QStringLiteral("options")).toObject();
    LateArrivalOptions options;
    // A missing value, or one of the wrong type, leaves the default of LateArrivalOptions in
    // place. If that is not what the record was made with, the task fingerprint computed from
    // these options differs.
    options.maxSizeGap = o.value(QStringLiteral("max_gap")).toInt(options.maxSizeGap);
    for (const QJsonValue &c : o.value(QStringLiteral("together_columns")).toArray())
        options.togetherColumns << c.toString();
    for (const QJsonValue &c : o.value(QStringLiteral("apart_columns")).toArray())
        options.apartColumns << c.toString();
    options.homonyms = o.value(QStringLiteral("homonyms")).toBool(options.homonyms);
    return options;
}

QString arrivalInputDifference(const QJsonObject &record, const QString &programVersion,
                               const ArrivalFingerprint &f)
{
    const QString version = record.value(QStringLiteral("program_version")).toString();
    // Tested first because the version is hashed into the task fingerprint: a new version would
    // otherwise be reported as changed settings.
    if (version != programVersion)
        return QStringLiteral("程序版本不同：记录由版本 %1 写出，本程序为 %2").arg(version, programVersion);
    if (recorded(record, "earlier_task") != hex(f.earlierTask) || recorded(record, "earlier_result") != hex(f.earlierResult))
        return QStringLiteral("原任务已改变：原任务结果指纹记录为 %1，现为 %2")
            .arg(recorded(record, "earlier_result"), hex(f.earlierResult));
    if (recorded(record, "newcomers") != hex(f.newcomers))
        return QStringLiteral("新生名单已改变：新生名单指纹记录为 %1，现为 %2")
            .arg(recorded(record, "newcomers"), hex(f.newcomers));
    // By now the version, the earlier task and result, and the newcomers agree, so the options are
    // the only hashed part left that can differ.
    if (recorded(record, "task") != hex(f.task))
        return QStringLiteral("设置已改变：补录指纹记录为 %1，现为 %2").arg(recorded(record, "task"), hex(f.task));
    return {};
}

QString arrivalResultDifference(const QJsonObject &record, const PublicArrivalOutcome &again)
{
    const QJsonArray placement = record.value(QStringLiteral("placement")).toArray();
    const std::vector<int> &classes = again.placed.newcomerClasses;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // Past the end of a short placement list, at() gives an undefined value, which reads here
        // as class 0 and an empty name.
        const QJsonObject p = placement.at(qsizetype(i)).toObject();
        if (p.value(QStringLiteral("class")).toInt() != classes[i])
            return QStringLiteral("结果不同：第 %1 名新生 %2 记录为 %3班，重新补录得 %4班")
                .arg(i + 1)
                .arg(p.value(QStringLiteral("name")).toString())
                .arg(p.value(QStringLiteral("class")).toInt())
                .arg(classes[i]);
    }
    // Catches what the loop cannot see: a record listing more newcomers than were placed, or a
    // result fingerprint that differs although each newcomer's class agrees.
    if (placement.size() != qsizetype(classes.size()) || recorded(record, "result") != hex(again.arrival.result))
        return QStringLiteral("结果不同：结果指纹记录为 %1，重新补录得 %2")
            .arg(recorded(record, "result"), hex(again.arrival.result));
    return {};
}

} // namespace fb::publicdivision
