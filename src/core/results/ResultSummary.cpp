/*
 * Turns a task and its evaluation book into a table of numbers with titles and footers, without
 * any view code. buildResultSummary lays out the columns first and then fills each class's row by
 * walking those same columns, so a row always has one number per column in matching order.
 * Division values and segments are remembered in two side lists, because a SummaryColumn records
 * only its subject and not the object it stands for. Before a division the columns are complete
 * and the rows stay empty.
 */
#include "results/ResultSummary.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "results/Rounding.h"

#include <QLocale>

#include <cmath>

namespace fb::results {
namespace {

// The C locale gives a decimal point whatever the user's settings are. Halves go to even first, so
// 0.125 becomes "0.12".
QString twoDecimals(double value)
{
    return QLocale::c().toString(roundHalfEven(value, 2), 'f', 2);
}

// For a subject with IsZK() the direction stands alone; for others the subject's name goes in
// front to tell their columns apart.
QString sideTitle(const TMSubject &subject, TMextremeKind side)
{
    const QString direction = QString(MextremeKindToCHChar(side)) + QStringLiteral("分方向");
    return subject.IsZK() ? direction : subject.Name() + direction;
}

// Must be applied before roundHalfEven, which passes NaN and infinity through.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

ResultSummary buildResultSummary(const TInst &inst)
{
    ResultSummary summary;
    summary.executed = inst.Executed();
    TEVBook &book = *inst.EVBook();

    SummaryColumn ban{SummaryColumnKind::BanSN1, QStringLiteral("班级"), QStringLiteral("SN1"), 80};
    // These labels name the two footer lines that the mark subject columns fill, so the order must
    // be the same there.
    ban.footers = {QStringLiteral("各班均差"), QStringLiteral("最大相差")};
    summary.columns.push_back(ban);

    for (const auto &subject : *inst.MSubjects()) {
        SummaryColumn c{SummaryColumnKind::Maverage, subject->Name(),
                        subject->Name() + QStringLiteral("|Maverage"), 80, subject->Index()};
        // The deviations are read from the settled class means, which are only asked for once the
        // task is divided; until then a placeholder is shown.
        if (summary.executed) {
            TEVMaverage *ev = book.MSubject(subject->Index())->Maverage;
            c.footers = {twoDecimals(ev->GetADOfSettled各班均值Array()),
                         twoDecimals(ev->GetMaxDValueOfSettled各班均值Array())};
        } else {
            c.footers = {QStringLiteral("--"), QStringLiteral("--")};
        }
        summary.columns.push_back(c);
    }

    // The n-th division column belongs to the n-th entry here, so an item must be pushed together
    // with its column.
    std::vector<TDivisionItem *> divisionItems;  // parallel to the division columns
    for (const auto &dSubject : *inst.DSubjects()) {
        std::vector<TDivisionItem *> items;
        dSubject->GetEVDivisionItems(items);
        for (TDivisionItem *item : items) {
            summary.columns.push_back({SummaryColumnKind::DivisionItem,
                                       dSubject->Name() + QLatin1Char('|') + item->Division(),
                                       dSubject->Name() + QLatin1Char('|') + item->Division(), 20,
                                       dSubject->Index()});
            divisionItems.push_back(item);
        }
    }

    summary.columns.push_back({SummaryColumnKind::NOS, QStringLiteral("人数"), QStringLiteral("NOS"), 40});

    std::vector<TMexpara *> mexparas;  // parallel to the segment columns
    // Covers the segments of each mark subject, whereas the statistics sheet of the export shows
    // only those of the total.
    if (inst.PVStyle() == pvs计数) {
        for (const auto &subject : *inst.MSubjects()) {
            for (TMextremeKind side : kMextremeSides) {
                TMextremeSide *s = subject->MextremeSide(side);
                for (const auto &m : *s->Mexparas()) {
                    // Built from the segment's index and not its title, so the field name stays
                    // the same when the title changes.
                    const QString field = subject->Name() + QStringLiteral("|ME")
                                          + MextremeKindToENChar(side) + QStringLiteral("|Mexpara")
                                          + QString::number(m->Index());
                    summary.columns.push_back({SummaryColumnKind::Mexpara,
                                               sideTitle(*subject, side) + QLatin1Char('|') + m->Title(),
                                               field, 25, subject->Index()});
                    mexparas.push_back(m.get());
                }
            }
        }
    }

    // The columns and their footers are finished at this point, so a view can already show its
    // headings.
    if (!summary.executed)
        return summary;

    for (const auto &b : *inst.Bans()) {
        const std::size_t k = std::size_t(b->Index());
        std::vector<double> row;
        row.reserve(summary.columns.size());
        // Both counters restart for each class, since each row walks the columns from the
        // beginning.
        std::size_t nextDivision = 0;
        std::size_t nextMexpara = 0;
        // Each case must push exactly one value; otherwise the rest of the row would slide under
        // the wrong columns.
        for (const SummaryColumn &c : summary.columns) {
            switch (c.kind) {
            case SummaryColumnKind::BanSN1:
                row.push_back(b->SN1());
                break;
            case SummaryColumnKind::Maverage: {
                const auto &means = book.MSubject(c.subjectIndex)->Maverage->Settled各班均值Array();
                // A class beyond the end of the means array, or one with a non-finite mean, shows
                // 0.
                row.push_back(roundHalfEven(finiteOrZero(k < means.size() ? means[k] : 0.0), 3));
                break;
            }
            case SummaryColumnKind::DivisionItem: {
                // Advances once per division column, in the order the items were collected.
                TDivisionItem *item = divisionItems[nextDivision++];
                const TEVDivisionItem *ev = item->EVIfAny();
                // An item may have no evaluation object; its count is then 0, as it is when the
                // array is too short for this class.
                const double v = ev && k < ev->Settled各班积数Array().size() ? ev->Settled各班积数Array()[k] : 0.0;
                row.push_back(roundHalfEven(finiteOrZero(v), 0));
                break;
            }
            case SummaryColumnKind::NOS:
                row.push_back(b->NOS());
                break;
            case SummaryColumnKind::Mexpara: {
                TMexpara *m = mexparas[nextMexpara++];
                const TEVMexpara *ev = m->EV();
                double v = 0.0;  // a segment without students takes no part in the evaluation
                if (ev && k < ev->Settled各班积数Array().size()) {
                    v = finiteOrZero(ev->Settled各班积数Array()[k]);
                    // The side's own style decides: a counting side holds head counts and is
                    // rounded to whole numbers, while other sides keep four decimals.
                    v = m->MextremeSide()->PVStyle() == pvs计数 ? roundHalfEven(v, 0) : roundHalfEven(v, 4);
                }
                row.push_back(v);
                break;
            }
            }
        }
        summary.rows.push_back(std::move(row));
    }
    return summary;
}

} // namespace fb::results
