#include "divide/AimReportOutput.h"

#include <QJsonArray>
#include <QLocale>
#include <QTextStream>

namespace fb::cli {
namespace {

// Uses the C locale so that the decimal sign is a point on every machine: 2.5 with 3 decimals
// gives "2.500".
QString number(double v, int decimals)
{
    return QLocale::c().toString(v, 'f', decimals);
}

} // namespace

QString aimReportText(const results::DivisionReport &report)
{
    QString out;
    QTextStream ts(&out);
    if (report.metCount() == report.aimCount()) {
        ts << results::allAimsMetText() << '\n';
    } else {
        ts << QStringLiteral("未达到的目标（%1）：").arg(report.aimCount() - report.metCount()) << '\n';
        for (const results::AimRow &aim : report.aims) {
            if (aim.met)
                continue;
            ts << QStringLiteral("  %1：容差 %2，实际 %3（%4）")
                      .arg(aim.name, number(aim.tolerance, 3), number(aim.keyValue, 3), results::achievedText(aim))
               << '\n';
            for (const results::AimReason &reason : aim.reasons)
                ts << QStringLiteral("    原因：") << reason.text << '\n'
                   << QStringLiteral("    可以：") << reason.advice << '\n';
        }
    }
    if (!report.serpentine.empty()) {
        ts << QStringLiteral("与按总分S形分班相比：") << '\n';
        for (const results::SubjectComparison &c : report.serpentine)
            ts << QStringLiteral("  ") << results::comparisonText(c) << '\n';
    }
    return out;
}

void addAimReportJson(const results::DivisionReport &report, QJsonObject &summary)
{
    QJsonArray aims;
    for (const results::AimRow &aim : report.aims) {
        QJsonObject achieved;
        achieved[QStringLiteral("key")] = aim.keyValue;
        QJsonArray perClass;
        // Kept in the order of the figures, so the position in the array tells the class.
        for (double v : aim.figures.perClass)
            perClass.append(v);
        achieved[QStringLiteral("per_class")] = perClass;
        achieved[QStringLiteral("worst_class")] = aim.figures.worstClass;
        achieved[QStringLiteral("worst_value")] = aim.figures.worstValue;
        achieved[QStringLiteral("max_minus_min")] = aim.figures.spread;
        achieved[QStringLiteral("sd")] = aim.figures.sd;
        QJsonArray reasons;
        for (const results::AimReason &r : aim.reasons) {
            reasons.append(QJsonObject{{QStringLiteral("kind"), results::aimReasonCode(r.kind)},
                                       {QStringLiteral("text"), r.text},
                                       {QStringLiteral("advice"), r.advice},
                                       {QStringLiteral("opposing"), QJsonArray::fromStringList(r.opposingAims)}});
        }
        // Added last, since a JSON array takes a copy: changes to achieved or reasons after this
        // point would not reach the output.
        aims.append(QJsonObject{{QStringLiteral("kind"), results::aimKindCode(aim.kind)},
                                {QStringLiteral("name"), aim.name},
                                {QStringLiteral("tolerance"), aim.tolerance},
                                {QStringLiteral("weight"), aim.weight},
                                {QStringLiteral("met"), aim.met},
                                {QStringLiteral("evaluation"), aim.evaluation},
                                {QStringLiteral("achieved"), achieved},
                                {QStringLiteral("reasons"), reasons}});
    }
    // Sets single members, so whatever else the caller has put into summary stays.
    summary[QStringLiteral("aims_total")] = report.aimCount();
    summary[QStringLiteral("aims_met")] = report.metCount();
    summary[QStringLiteral("aims")] = aims;
    QJsonArray serpentine;
    for (const results::SubjectComparison &c : report.serpentine)
        serpentine.append(QJsonObject{{QStringLiteral("subject"), c.subject},
                                      {QStringLiteral("largest_difference"), c.spread},
                                      {QStringLiteral("serpentine_largest_difference"), c.serpentineSpread}});
    // Written even when empty, unlike the text, so a reader can rely on the member being there.
    summary[QStringLiteral("serpentine")] = serpentine;
}

} // namespace fb::cli
