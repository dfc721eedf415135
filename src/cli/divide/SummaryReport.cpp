/*
 * Turns a divided task into the summary printed after a run, either as tab-separated text or as
 * one JSON object. Both forms build the same ResultSummary and DivisionReport from the task and
 * add the run's own facts, so their figures come from one source. Cells belong to columns by
 * position: row[i] is the value for columns[i], and a column that is left out still uses up its
 * index.
 */
#include "divide/SummaryReport.h"

#include "divide/AimReportOutput.h"

#include "engine/TEVBook.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "results/DivisionReport.h"
#include "results/ResultSummary.h"

#include <QJsonArray>
#include <QLocale>
#include <QTextStream>

namespace fb::cli {
namespace {

using results::ResultSummary;
using results::SummaryColumnKind;

// The C locale keeps the decimal sign a dot on every system: 3.14159 with 3 decimals gives 3.142.
QString number(double v, int decimals)
{
    return QLocale::c().toString(v, 'f', decimals);
}

// The summary's columns without the segment columns, which the text table leaves out.
bool shownInText(const results::SummaryColumn &c)
{
    return c.kind != SummaryColumnKind::Mexpara;
}

} // namespace

QString summaryText(const TInst &inst, const RunFacts &facts)
{
    const ResultSummary s = results::buildResultSummary(inst);
    const results::DivisionReport report = results::buildDivisionReport(inst);
    QString out;
    QTextStream ts(&out);
    // Each arg() fills the lowest marker still open, so the calls must stay in the order of the
    // numbers.
    ts << QStringLiteral("学生 %1 人，分 %2 个班；评价 %3（%4）；用时 %5 秒")
              .arg(inst.Students()->Count())
              .arg(inst.TrackCount())
              .arg(number(report.evaluation, 4))
              .arg(results::aimsMetText(report))
              .arg(number(facts.seconds, 2));
    // Tests whether a seed is present, not its value, so seed 0 is printed too.
    if (facts.seed)
        ts << QStringLiteral("；种子 %1").arg(*facts.seed);
    if (facts.cancelled)
        ts << QStringLiteral("；已取消，保留目前最好的分班");
    ts << '\n';
    if (!facts.best.isEmpty())
        ts << facts.best << '\n';

    // Two-level titles print as "性别:男".
    QStringList header;
    for (const auto &c : s.columns)
        if (shownInText(c))
            header << QString(c.title).replace(QLatin1Char('|'), QLatin1Char(':'));
    ts << header.join(QLatin1Char('\t')) << '\n';
    for (const auto &row : s.rows) {
        QStringList cells;
        // Goes by index rather than over the shown columns alone, because row also holds the
        // values of the hidden ones.
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const auto &c = s.columns[i];
            if (!shownInText(c))
                continue;
            // Averages get three fixed decimals; the other values go through 'g', which prints a
            // whole number such as 12.0 as 12.
            cells << (c.kind == SummaryColumnKind::Maverage ? number(row[i], 3) : QString::number(row[i], 'g', 10));
        }
        ts << cells.join(QLatin1Char('\t')) << '\n';
    }
    // Two closing lines, the mean deviation and then the largest difference. A column without such
    // a footer yields an empty cell, which keeps the tabs in step with the header.
    for (int line = 0; line < 2; ++line) {
        QStringList cells;
        for (const auto &c : s.columns)
            if (shownInText(c))
                cells << c.footers.value(line);
        ts << cells.join(QLatin1Char('\t')) << '\n';
    }
    if (!facts.output.isEmpty())
        ts << QStringLiteral("结果已写入 %1").arg(facts.output) << '\n';
    // A failed save still names the ID, in the other sentence. The first sentence holds %1 twice,
    // and the one arg() fills both.
    if (!facts.taskId.isEmpty())
        ts << (facts.saved ? QStringLiteral("任务 ID %1 已保存（quenorfb tasks 列出，quenorfb export %1 再次导出）")
                           : QStringLiteral("任务 ID %1 未能保存"))
                  .arg(facts.taskId)
           << '\n';
    ts << aimReportText(report);
    return out;
}

QJsonObject summaryJson(const TInst &inst, const RunFacts &facts)
{
    const ResultSummary s = results::buildResultSummary(inst);
    const results::DivisionReport report = results::buildDivisionReport(inst);
    QJsonObject o;
    o[QStringLiteral("students")] = inst.Students()->Count();
    o[QStringLiteral("classes")] = inst.TrackCount();
    // Without a seed the key stays, with null as its value. The cast is needed because QJsonValue
    // has no constructor for quint32, and qint64 holds its whole range.
    o[QStringLiteral("seed")] = facts.seed ? QJsonValue(qint64(*facts.seed)) : QJsonValue();
    o[QStringLiteral("seconds")] = facts.seconds;
    o[QStringLiteral("evaluation")] = report.evaluation;
    o[QStringLiteral("items")] = inst.EVBook()->Count();
    o[QStringLiteral("output")] = facts.output.isEmpty() ? QJsonValue() : QJsonValue(facts.output);
    o[QStringLiteral("task_id")] = facts.taskId;
    o[QStringLiteral("saved")] = facts.saved;
    o[QStringLiteral("cancelled")] = facts.cancelled;
    o[QStringLiteral("trips")] = facts.trips;
    // As a double the count is exact up to 2^53.
    o[QStringLiteral("exchanges")] = double(facts.exchanges);
    o[QStringLiteral("best")] = facts.best.isEmpty() ? QJsonValue() : QJsonValue(facts.best);

    QJsonArray subjects;
    for (const auto &c : s.columns) {
        // One entry per average column; subjectIndex leads from the column back to the subject in
        // the task.
        if (c.kind != SummaryColumnKind::Maverage)
            continue;
        const TMSubject *subject = inst.MSubjects()->at(c.subjectIndex);
        QJsonObject j;
        j[QStringLiteral("name")] = subject->Name();
        j[QStringLiteral("average")] = subject->Maverage();
        // Read back from the footer's text, so the number has the precision printed there; a text
        // that is no number gives 0.
        j[QStringLiteral("mean_deviation")] = QLocale::c().toDouble(c.footers.value(0));
        j[QStringLiteral("largest_difference")] = QLocale::c().toDouble(c.footers.value(1));
        subjects.append(j);
    }
    o[QStringLiteral("subjects")] = subjects;

    QJsonArray classes;
    for (const auto &row : s.rows) {
        QJsonObject k, averages, categories;
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const auto &c = s.columns[i];
            // Names each kind and has no default, so compilers that check enum switches can point
            // here when a kind is added.
            switch (c.kind) {
            case SummaryColumnKind::BanSN1:
                k[QStringLiteral("class")] = int(row[i]);
                break;
            case SummaryColumnKind::NOS:
                k[QStringLiteral("size")] = int(row[i]);
                break;
            case SummaryColumnKind::Maverage:
                averages[c.title] = row[i];
                break;
            case SummaryColumnKind::DivisionItem:
                categories[c.title] = int(row[i]);
                break;
            case SummaryColumnKind::Mexpara:
                break;
            }
        }
        // Stored only after the loop, since the assignment copies the object: entries added to
        // averages or categories later would not reach k.
        k[QStringLiteral("averages")] = averages;
        k[QStringLiteral("categories")] = categories;
        classes.append(k);
    }
    o[QStringLiteral("class_list")] = classes;
    addAimReportJson(report, o);
    return o;
}

} // namespace fb::cli
