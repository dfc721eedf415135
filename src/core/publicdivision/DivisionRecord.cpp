/*
 * Turns a finished public division into a JSON record and reads such records back.
 * buildDivisionRecord gathers the division, addTeacherDraw may insert the teacher matching, and
 * recordBytes comes last because the seal covers whatever was inserted before it. In the other
 * direction readRecord checks the bytes, after which recordNames, recordClassMembers and
 * recordDraw recover rows, names and numbers from the JSON alone, with no TInst at hand. Student
 * rows and classes count from 1 in the JSON and from 0 in the code, so both directions must shift
 * by the same one.
 */
#include "publicdivision/DivisionRecord.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "publicdivision/PublicDraw.h"
#include "results/DivisionReport.h"
#include "results/ResultSummary.h"
#include "results/SerpentineDeal.h"
#include "model/TDSubject.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace fb::publicdivision {

namespace {

const QString kSeal = QStringLiteral("seal");

// Takes the record by value, so dropping the seal key leaves the caller's object intact. Because
// the key is dropped here, the same function serves for writing a seal and for checking one that
// is already in the record.
QByteArray sealOf(QJsonObject record)
{
    record.remove(kSeal);
    return QCryptographicHash::hash(QJsonDocument(record).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
        .toHex();
}

// JSON numbers are doubles, which hold every 32-bit value exactly, so recordDraw gets back the
// same numbers, up to 4294967295.
QJsonArray numbersJson(const DrawNumbers &draw)
{
    QJsonArray a;
    for (quint32 n : draw.numbers)
        a.append(double(n));
    return a;
}

// The offset turns 0-based indexes into the 1-based ones people read: {2, 0, 1} with offset 1
// becomes [3, 1, 2].
QJsonArray intsJson(const std::vector<int> &values, int offset = 0)
{
    QJsonArray a;
    for (int v : values)
        a.append(v + offset);
    return a;
}

// Counts of {12, 10, 11} give 2. For an empty list minmax_element returns end iterators, so
// emptiness is tested before they are dereferenced.
int spreadOf(const std::vector<int> &counts)
{
    const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
    return counts.empty() ? 0 : *hi - *lo;
}

// Per category value, the largest difference between class counts in the division and in the
// S-shaped deal: a list without marks is compared on its categories.
QJsonArray categoryComparison(const TInst &inst)
{
    const std::vector<int> serpentine = results::serpentineClasses(inst);
    const std::size_t classes = std::size_t(inst.TrackCount());
    QJsonArray out;
    for (const auto &d : *inst.DSubjects()) {
        // The three lists run in parallel: position v holds a category value, its counts per class
        // in the division, and its counts per class in the deal. Values are found while walking
        // the students, so they come out in order of first appearance in the list, which keeps the
        // output the same for the same list.
        QStringList values;
        std::vector<std::vector<int>> divided, dealt;
        for (const auto &s : *inst.Students()) {
            const QString value = s->DSubjects()[std::size_t(d->Index())].DivisionedItemAsString;
            qsizetype v = values.indexOf(value);
            // A value met for the first time gets a zero for each class, so a class that receives
            // none of its students still counts as 0 in the spread.
            if (v < 0) {
                v = values.size();
                values << value;
                divided.emplace_back(classes, 0);
                dealt.emplace_back(classes, 0);
            }
            // A student without a class adds nothing to the divided counts but may still count in
            // the deal, so the totals of the two can differ.
            if (s->SettledBan())
                ++divided[std::size_t(v)][std::size_t(s->SettledBan()->Index())];
            // Indexed by the student's list row; a negative entry means the deal has no class for
            // that student.
            const int deal = serpentine[std::size_t(s->Index())];
            if (deal >= 0)
                ++dealt[std::size_t(v)][std::size_t(deal)];
        }
        for (qsizetype v = 0; v < values.size(); ++v)
            out.append(QJsonObject{{QStringLiteral("category"), QString(d->Name() + QLatin1Char(' ') + values[v])},
                                   {QStringLiteral("largest_difference"), spreadOf(divided[std::size_t(v)])},
                                   {QStringLiteral("serpentine_largest_difference"), spreadOf(dealt[std::size_t(v)])}});
    }
    return out;
}

// Puts the class summary, the aims and the comparisons with the S-shaped deal into one object.
// Aims and subject comparisons carry their finished sentence next to the raw figures, so a reader
// of the record can show the wording without recomputing it.
QJsonObject balanceJson(const TInst &inst)
{
    const results::ResultSummary summary = results::buildResultSummary(inst);
    QJsonArray titles;
    for (const results::SummaryColumn &c : summary.columns)
        titles.append(c.title);
    QJsonArray rows;
    for (const std::vector<double> &row : summary.rows) {
        QJsonArray r;
        for (double v : row)
            r.append(v);
        rows.append(r);
    }
    const results::DivisionReport report = results::buildDivisionReport(inst);
    QJsonArray aims;
    for (const results::AimRow &aim : report.aims) {
        aims.append(QJsonObject{{QStringLiteral("name"), aim.name},
                                {QStringLiteral("kind"), results::aimKindCode(aim.kind)},
                                {QStringLiteral("tolerance"), aim.tolerance},
                                {QStringLiteral("achieved"), aim.keyValue},
                                {QStringLiteral("met"), aim.met},
                                {QStringLiteral("text"), results::achievedText(aim)}});
    }
    QJsonArray serpentine;
    for (const results::SubjectComparison &c : report.serpentine) {
        serpentine.append(QJsonObject{{QStringLiteral("subject"), c.subject},
                                      {QStringLiteral("largest_difference"), c.spread},
                                      {QStringLiteral("serpentine_largest_difference"), c.serpentineSpread},
                                      {QStringLiteral("text"), results::comparisonText(c)}});
    }
    return {{QStringLiteral("columns"), titles},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("evaluation"), report.evaluation},
            {QStringLiteral("aims_met"), results::aimsLineText(report)},
            {QStringLiteral("aims"), aims},
            {QStringLiteral("serpentine"), serpentine},
            {QStringLiteral("serpentine_categories"), categoryComparison(inst)}};
}

} // namespace

// Expects the task as applyClassOrder left it, because the class lists and the balance are read
// from the classes as they stand now, while the fingerprints and the draw are copied from
// `division`. No seal is set here; recordBytes adds it once the record is complete.
QJsonObject buildDivisionRecord(const TInst &inst, const PublicDivision &division, const QJsonObject &options,
                                const QString &programVersion, const QDateTime &when)
{
    const TaskFingerprint &f = division.fingerprint;
    // The short forms are for reading and comparing by eye; the full hex of the result is what
    // teacherDrawInputOf later decodes.
    QJsonObject fingerprints{{QStringLiteral("list"), f.listHex()},
                             {QStringLiteral("settings"), f.settingsHex()},
                             {QStringLiteral("task"), f.taskHex()},
                             {QStringLiteral("task_short"), shortFingerprint(f.task)},
                             {QStringLiteral("result"), QString::fromLatin1(division.result.toHex())},
                             {QStringLiteral("result_short"), shortFingerprint(division.result)}};
    QJsonObject draw{{QStringLiteral("numbers"), numbersJson(division.draw)},
                     {QStringLiteral("source"), division.draw.bySystem ? QStringLiteral("系统随机")
                                                                       : QStringLiteral("现场抽取")},
                     {QStringLiteral("rule"), QString::fromUtf8(kDrawRule)},
                     {QStringLiteral("digest"), QString::fromLatin1(division.drawDigest.toHex())},
                     {QStringLiteral("engine_seed"), double(engineSeed(division.drawDigest))},
                     {QStringLiteral("class_order"), intsJson(division.classOrder, 1)}};
    QJsonArray classes;
    for (const auto &b : *inst.Bans()) {
        std::vector<int> rows;
        for (const TStudent *s : b->Students())
            rows.push_back(s->Index());
        // Students stand in a class in order of arrival, so their rows are sorted to give the
        // ascending order that recordClassMembers promises. The names are then collected by the
        // sorted rows, which keeps both arrays in step: entry i of one belongs to entry i of the
        // other, and recordNames depends on that.
        std::sort(rows.begin(), rows.end());
        QJsonArray names;
        for (int row : rows)
            names.append(inst.Students()->at(row)->Xingming());
        classes.append(QJsonObject{{QStringLiteral("class"), b->Index() + 1},
                                   {QStringLiteral("size"), int(rows.size())},
                                   {QStringLiteral("rows"), intsJson(rows, 1)},
                                   {QStringLiteral("names"), names}});
    }
    return {{QStringLiteral("format"), QString::fromUtf8(kRecordFormat)},
            {QStringLiteral("format_version"), kRecordFormatVersion},
            {QStringLiteral("created"), when.toString(Qt::ISODate)},
            {QStringLiteral("brief"), inst.TaskBrief()},
            {QStringLiteral("program_version"), programVersion},
            {QStringLiteral("students"), inst.Students()->Count()},
            {QStringLiteral("options"), options},
            {QStringLiteral("fingerprints"), fingerprints},
            {QStringLiteral("draw"), draw},
            {QStringLiteral("classes"), classes},
            {QStringLiteral("balance"), balanceJson(inst)}};
}

// Stores the inputs of the teacher draw (numbers, teachers as listed, representatives per class)
// beside its outcome, so that the matching can be computed again from the record. An existing
// teacher draw would be replaced, which is why drawTeachersIntoRecord refuses before it gets here.
void addTeacherDraw(QJsonObject &record, const TeacherDrawInput &input, const TeacherDrawResult &result,
                    const QStringList &names)
{
    QJsonArray matching;
    for (std::size_t k = 0; k < result.teacherOfClass.size(); ++k) {
        QJsonArray reps;
        // A row outside `names` yields an empty name rather than an access out of range.
        for (int row : result.representatives[k])
            reps.append(QJsonObject{{QStringLiteral("row"), row + 1}, {QStringLiteral("name"), names.value(row)}});
        matching.append(QJsonObject{{QStringLiteral("class"), int(k) + 1},
                                    {QStringLiteral("teacher"), input.teachers.at(result.teacherOfClass[k])},
                                    {QStringLiteral("representatives"), reps}});
    }
    record.insert(QStringLiteral("teacher_draw"),
                  QJsonObject{{QStringLiteral("numbers"), numbersJson(input.draw)},
                              {QStringLiteral("source"), input.draw.bySystem ? QStringLiteral("系统随机")
                                                                             : QStringLiteral("现场抽取")},
                              {QStringLiteral("rule"), QString::fromUtf8(kTeacherDrawRule)},
                              {QStringLiteral("digest"), QString::fromLatin1(result.digest.toHex())},
                              {QStringLiteral("teachers"), QJsonArray::fromStringList(input.teachers)},
                              {QStringLiteral("representatives_per_class"), input.representativesPerClass},
                              {QStringLiteral("drawing_order"), intsJson(result.drawingOrder, 1)},
                              {QStringLiteral("classes"), matching}});
}

// The result fingerprint is stored as hex and decoded to raw bytes here. Taking it from the record
// ties the teacher draw to this particular division.
TeacherDrawInput teacherDrawInputOf(const QJsonObject &record, const QStringList &teachers, const DrawNumbers &draw,
                                    int representativesPerClass)
{
    TeacherDrawInput input;
    input.resultFingerprint = QByteArray::fromHex(
        record.value(QStringLiteral("fingerprints")).toObject().value(QStringLiteral("result")).toString().toLatin1());
    input.draw = draw;
    input.teachers = teachers;
    input.classMembers = recordClassMembers(record);
    input.representativesPerClass = representativesPerClass;
    return input;
}

QStringList recordNames(const QJsonObject &record)
{
    // Starts with one empty name per student, so a row that stands in no class keeps an empty
    // name. With 3 students and a class with rows [1, 3] and names [A, C], the list becomes A,
    // empty, C.
    QStringList names(record.value(QStringLiteral("students")).toInt());
    for (const QJsonValue &c : record.value(QStringLiteral("classes")).toArray()) {
        const QJsonArray rows = c.toObject().value(QStringLiteral("rows")).toArray();
        const QJsonArray classNames = c.toObject().value(QStringLiteral("names")).toArray();
        for (int i = 0; i < rows.size(); ++i) {
            const int row = rows.at(i).toInt() - 1;
            // Rows outside the list are skipped, which also covers an entry that is not a number:
            // it reads as 0 and becomes -1.
            if (row >= 0 && row < names.size())
                names[row] = classNames.at(i).toString();
        }
    }
    return names;
}

// The record changes only when the draw succeeds; on failure it stays as it was and the error of
// drawTeachers is passed on.
Result<TeacherDrawResult> drawTeachersIntoRecord(QJsonObject &record, const QStringList &teachers,
                                                 const DrawNumbers &draw, int representativesPerClass)
{
    if (record.contains(QStringLiteral("teacher_draw")))
        return Result<TeacherDrawResult>::error(QStringLiteral("记录中已有班主任抽签的结果，不能再抽"));
    const TeacherDrawInput input = teacherDrawInputOf(record, teachers, draw, representativesPerClass);
    auto result = drawTeachers(input);
    if (result)
        addTeacherDraw(record, input, *result, recordNames(record));
    return result;
}

QByteArray recordBytes(QJsonObject record)
{
    // The file is indented for reading while the seal is taken over the compact form, so line
    // breaks and spacing have no influence on it.
    record.insert(kSeal, QString::fromLatin1(sealOf(record)));
    return QJsonDocument(record).toJson(QJsonDocument::Indented);
}

// The checks go from general to specific: JSON, format name, version, then seal. A record of
// another version is thus reported as such before its seal is looked at. A missing version reads
// as 0 and is refused too.
Result<QJsonObject> readRecord(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Result<QJsonObject>::error(QStringLiteral("记录已损坏：不是有效的 JSON（%1）").arg(error.errorString()));
    const QJsonObject record = doc.object();
    if (record.value(QStringLiteral("format")).toString() != QString::fromUtf8(kRecordFormat))
        return Result<QJsonObject>::error(QStringLiteral("记录已损坏：不是分班记录"));
    if (record.value(QStringLiteral("format_version")).toInt() != kRecordFormatVersion)
        return Result<QJsonObject>::error(QStringLiteral("记录格式版本%1，本程序只能读取版本%2")
                                              .arg(record.value(QStringLiteral("format_version")).toInt())
                                              .arg(kRecordFormatVersion));
    // The hash is computed from the parsed object, not from the bytes read. A record without a
    // seal gives an empty text here, which never equals the 64 hex digits of a SHA-256.
    if (record.value(kSeal).toString().toLatin1() != sealOf(record))
        return Result<QJsonObject>::error(QStringLiteral("记录已损坏：校验值不符，记录在写出后被改动过"));
    return record;
}

// Undoes the shift of buildDivisionRecord and keeps the stored order, so the rows ascend because
// they were written that way; nothing is sorted here.
std::vector<std::vector<int>> recordClassMembers(const QJsonObject &record)
{
    std::vector<std::vector<int>> members;
    for (const QJsonValue &c : record.value(QStringLiteral("classes")).toArray()) {
        std::vector<int> rows;
        for (const QJsonValue &r : c.toObject().value(QStringLiteral("rows")).toArray())
            rows.push_back(r.toInt() - 1);
        members.push_back(std::move(rows));
    }
    return members;
}

DrawNumbers recordDraw(const QJsonObject &record)
{
    const QJsonObject draw = record.value(QStringLiteral("draw")).toObject();
    DrawNumbers d;
    // The source text is the sole mark of a system draw, so it must match the one
    // buildDivisionRecord writes; other texts, or none, read as drawn on the spot.
    d.bySystem = draw.value(QStringLiteral("source")).toString() == QLatin1String("系统随机");
    // Read through double because numbers above 2147483647 do not fit the int that toInt returns.
    for (const QJsonValue &n : draw.value(QStringLiteral("numbers")).toArray())
        d.numbers.push_back(quint32(n.toDouble()));
    return d;
}

} // namespace fb::publicdivision
