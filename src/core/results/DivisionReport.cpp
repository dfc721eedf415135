/*
 * Turns an executed division's evaluation book into the rows, figures and sentences of the report.
 * For each item that concerns settled students, buildDivisionReport makes a figure model and a row
 * side by side, judges the row against its tolerance, then has the reason finder explain the unmet
 * ones. Only after that are the rows reordered and moved into the report. The text functions at
 * the end read the finished report and never go back to the book.
 */
#include "results/DivisionReport.h"

#include "engine/EVAttainable.h"
#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "results/AimFigureModel.h"
#include "results/AimReasons.h"
#include "results/SerpentineDeal.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace fb::results {
namespace {

// A tolerance is met with a hair to spare: the book's figures are rounded to 2⁻²⁰.
constexpr double kMetSlack = 1e-9;

double finite(double v)
{
    // NaN and infinity become 0 here, which lets the report promise finite numbers although some
    // means and ratios may be undefined.
    return std::isfinite(v) ? v : 0.0;
}

QString groupName(const TSan &san)
{
    QStringList names;
    for (const TStudent *member : san.Members()) {
        // The short form is returned only on reaching a fourth member, so a group of exactly three
        // still shows every name and no head count.
        if (names.size() == 3) {
            return QStringLiteral("互斥组 %1 等 %2 人").arg(names.join(QLatin1Char('/'))).arg(san.NOA());
        }
        names << member->Xingming();
    }
    return QStringLiteral("互斥组 ") + names.join(QLatin1Char('/'));
}

AimKind kindOf(const TEVItem &item)
{
    switch (item.kind()) {
    case TEVItem::Kind::WishMeet: return AimKind::WishMeet;
    case TEVItem::Kind::Maverage: return AimKind::ClassMean;
    case TEVItem::Kind::Mspread: return AimKind::ClassSpread;
    case TEVItem::Kind::Mexpara: return AimKind::Segment;
    case TEVItem::Kind::DivisionItem: return AimKind::Category;
    case TEVItem::Kind::San: return AimKind::Group;
    default: return AimKind::Other;
    }
}

QString nameOf(const TEVItem &item)
{
    // Each cast relies on kind() telling the item's concrete class, so a new case must cast to the
    // class that belongs to its kind. Kinds without a case get a name from their place in the
    // book, counted from 1.
    switch (item.kind()) {
    case TEVItem::Kind::WishMeet:
        return QStringLiteral("预设班级");
    case TEVItem::Kind::Maverage:
        return static_cast<const TEVMaverage &>(item).MSubject()->Name() + QStringLiteral(" 班均分");
    case TEVItem::Kind::Mspread:
        return static_cast<const TEVMspread &>(item).MSubject()->Name() + QStringLiteral(" 班内离散");
    case TEVItem::Kind::Mexpara: {
        const TMexpara &m = *static_cast<const TEVMexpara &>(item).Mexpara();
        return QStringLiteral("%1 %2分段 %3").arg(m.MSubject()->Name(), QString(MextremeKindToCHChar(m.MextremeKind())), m.Title());
    }
    case TEVItem::Kind::DivisionItem: {
        const TDivisionItem &d = *static_cast<const TEVDivisionItem &>(item).DivisionItem();
        return d.DSubject()->Name() + QLatin1Char(' ') + d.Division();
    }
    case TEVItem::Kind::San:
        return groupName(*static_cast<const TEVSan &>(item).San());
    default:
        return QStringLiteral("评价项 %1").arg(item.bookIndex() + 1);
    }
}

QString measureOf(AimKind kind)
{
    switch (kind) {
    case AimKind::WishMeet: return QStringLiteral("未如愿人数");
    case AimKind::ClassMean: return QStringLiteral("班均分");
    // Class mean of squared standardised marks: 1 is the intake's own spread.
    case AimKind::ClassSpread: return QStringLiteral("离散度");
    case AimKind::Segment:
    case AimKind::Category:
    case AimKind::Group: return QStringLiteral("人数");
    case AimKind::Other: break;
    }
    return QStringLiteral("各班数值");
}

// Per preset class, the wish students placed elsewhere.
std::vector<double> disappointedByWish(const TInst &inst)
{
    // Counts go to the class that was wished for, not the one received. With WantBanSN1 3, want is
    // 2; if that student is settled in the class with index 0, out[2] grows by one and out[0]
    // stays. A wish outside the existing classes is ignored, which also keeps the index in range.
    std::vector<double> out(std::size_t(inst.TrackCount()), 0.0);
    for (const auto &s : *inst.Students()) {
        const int want = s->WantBanSN1() - 1;
        if (s->BWK() == bwkWish && s->SettledBan() && want >= 0 && want < inst.TrackCount()
            && s->SettledBan()->Index() != want)
            out[std::size_t(want)] += 1.0;
    }
    return out;
}

AimFigures figuresOf(std::vector<double> perClass, AimKind kind)
{
    AimFigures f;
    f.measure = measureOf(kind);
    for (double &v : perClass)
        v = finite(v);
    f.perClass = std::move(perClass);
    // Without classes the means below would divide by zero; worstClass stays 0, which achievedText
    // takes as "no class to name".
    if (f.perClass.empty())
        return f;
    for (double v : f.perClass)
        f.overall += v;
    f.overall /= double(f.perClass.size());
    double sq = 0.0;
    // Starting below zero makes the first class the worst one even when all are equal. The small
    // margin lets a later class win only if it is clearly farther off, so ties go to the lowest
    // number: 20, 22, 24 have mean 22 and distances 2, 0, 2, giving class 1, spread 4 and sd about
    // 1.63.
    double worstDistance = -1.0;
    for (std::size_t c = 0; c < f.perClass.size(); ++c) {
        const double d = std::abs(f.perClass[c] - f.overall);
        sq += d * d;
        if (d > worstDistance + 1e-12) {
            worstDistance = d;
            f.worstClass = int(c) + 1;
            f.worstValue = f.perClass[c];
        }
    }
    f.sd = std::sqrt(sq / double(f.perClass.size()));
    const auto [lo, hi] = std::minmax_element(f.perClass.begin(), f.perClass.end());
    f.spread = *hi - *lo;
    return f;
}

QString decimals(double v, int n)
{
    // The C locale keeps the decimal point the same whatever the system's language settings.
    return QLocale::c().toString(finite(v), 'f', n);
}

} // namespace

QString aimKindCode(AimKind kind)
{
    switch (kind) {
    case AimKind::WishMeet: return QStringLiteral("wish");
    case AimKind::ClassMean: return QStringLiteral("class_mean");
    case AimKind::ClassSpread: return QStringLiteral("class_spread");
    case AimKind::Segment: return QStringLiteral("segment");
    case AimKind::Category: return QStringLiteral("category");
    case AimKind::Group: return QStringLiteral("group");
    case AimKind::Other: break;
    }
    return QStringLiteral("other");
}

QString aimReasonCode(AimReason::Kind kind)
{
    switch (kind) {
    case AimReason::Kind::PresetOverload: return QStringLiteral("preset_overload");
    case AimReason::Kind::AimsInConflict: return QStringLiteral("aims_in_conflict");
    case AimReason::Kind::Unexplained: break;
    }
    return QStringLiteral("unexplained");
}

int DivisionReport::metCount() const
{
    return int(std::count_if(aims.begin(), aims.end(), [](const AimRow &a) { return a.met; }));
}

DivisionReport buildDivisionReport(const TInst &inst)
{
    DivisionReport report;
    report.executed = inst.Executed();
    // Leaves before the evaluation book is touched; all other fields keep their empty defaults.
    if (!report.executed)
        return report;
    TEVBook &book = *inst.EVBook();
    report.evaluation = finite(attainableEvaluation(book));

    std::vector<AimFigureModel> models;
    std::vector<AimRow> rows;
    for (const auto &item : book.Items()) {
        // A skipped item enters neither vector, which keeps models and rows parallel as the reason
        // finder needs.
        if (item->Settled涉评人数() <= 0)
            continue;
        models.emplace_back(*item);
        // This reference holds only until the next emplace_back, which may move the vector's
        // storage, so it must not outlive the loop pass.
        const AimFigureModel &model = models.back();
        AimRow row;
        row.bookIndex = item->bookIndex();
        row.kind = kindOf(*item);
        row.name = nameOf(*item);
        row.tolerance = finite(item->GetCK());
        row.weight = finite(item->GetPC0E());
        // Measured from the best whole students allow, and scored as the book scores it
        // with what that best costs given back.
        row.keyValue = std::max(0.0, finite(model.key() - leastKey(*item)));
        row.evaluation = finite(model.evaluationOf(model.key()) + evaluationShortfall(*item));
        row.met = row.keyValue <= row.tolerance + kMetSlack;
        // For wishes the figures are counted from the students themselves, so that they are
        // numbers of disappointed students per class.
        row.figures = figuresOf(row.kind == AimKind::WishMeet ? disappointedByWish(inst) : model.entries(), row.kind);
        // The sd test separates a forced remainder from a perfect split. If 41 students fall 20
        // and 21 into two classes and that is the least possible spread, keyValue is 0 and sd 0.5,
        // so the aim is at its best; with 20 and 20 sd is 0 and it is simply met.
        row.atBest = row.keyValue <= kMetSlack && row.figures.sd > kMetSlack;
        rows.push_back(std::move(row));
    }

    // The finder keeps references to both vectors and looks rows up by index, so neither may be
    // resized or reordered until the last reason is found. Filling in a row's reasons moves no
    // row.
    AimReasonFinder finder(inst, models, rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].met)
            rows[i].reasons = finder.reasonsFor(i);

    // Must follow the reasons, since it breaks the match between rows and models. Being stable, it
    // keeps book order within the unmet and the met part.
    std::stable_partition(rows.begin(), rows.end(), [](const AimRow &a) { return !a.met; });
    report.aims = std::move(rows);
    report.serpentine = compareWithSerpentine(inst);
    return report;
}

QString aimsMetText(const DivisionReport &report)
{
    return QStringLiteral("%1 项目标中 %2 项达到").arg(report.aimCount()).arg(report.metCount());
}

QString allAimsMetText()
{
    return QStringLiteral("全部目标达到");
}

QString aimsLineText(const DivisionReport &report)
{
    // Without the first test a report with no aims would claim that all are met, because 0 equals
    // 0.
    if (report.aimCount() > 0 && report.metCount() == report.aimCount())
        return QStringLiteral("%1（%2 项）").arg(allAimsMetText()).arg(report.aimCount());
    return aimsMetText(report);
}

QString metText(const AimRow &aim)
{
    if (!aim.met)
        return QStringLiteral("否");
    // Reached only for met aims, so atBest merely refines a yes and can never hide a no.
    return aim.atBest ? QStringLiteral("已最优") : QStringLiteral("是");
}

QString evaluationMeaningText(const DivisionReport &report)
{
    return QStringLiteral("评价是各项目标得分之和，越高越好，满分 %1（每项 1 分）。一项目标做到最好得 1 分——人数只能整人分配，"
                          "分得最均匀就是最好（记作“已最优”）；偏离越多得分越低，强度越大降得越快，可以为负。"
                          "偏离不超过容差即为达到。")
        .arg(report.aimCount());
}

QString evaluationText(const DivisionReport &report)
{
    return QStringLiteral("评价 %1（%2）").arg(decimals(report.evaluation, 4), aimsMetText(report));
}

QString comparisonText(const SubjectComparison &comparison)
{
    // One arg call with all three values fills the places in a single pass; chained calls would
    // also replace a %2 that happened to stand in the subject's name.
    return QStringLiteral("%1班均分最大相差 %2，S形分班 %3")
        .arg(comparison.subject, decimals(comparison.spread, 2), decimals(comparison.serpentineSpread, 2));
}

QString achievedText(const AimRow &aim)
{
    // Whole counts read as such; means and weighted figures with two decimals.
    const auto figure = [](double v) {
        return std::abs(v - std::round(v)) < 1e-9 ? QString::number(std::llround(v)) : decimals(v, 2);
    };
    QString worst;
    if (aim.figures.worstClass > 0)
        worst = QStringLiteral("最偏 %1 班 %2；").arg(aim.figures.worstClass).arg(figure(aim.figures.worstValue));
    return worst + QStringLiteral("最大相差 %1；标准差 %2").arg(figure(aim.figures.spread), decimals(aim.figures.sd, 3));
}

} // namespace fb::results
