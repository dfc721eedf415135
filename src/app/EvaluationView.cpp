/*
 * Builds the evaluation page of a division task: summary labels on top, a table of aims, and three
 * charts under it. Everything shown comes from two snapshots, the report and the chart data, which
 * refresh() rebuilds together from the task; the table and the charts then draw from these
 * snapshots. The division, exchange and show handlers end in refresh(), while choosing another
 * entry in a box redraws just the chart it belongs to. The charts are emptied and filled again on
 * every draw, so no series or axis carries over from one draw to the next.
 */
#include "app/EvaluationView.h"

#include "model/TInst.h"
#include "model/TMSubject.h"
#include "results/BalancedAims.h"
#include "results/NiceTicks.h"
#include "results/ReportSheet.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QSplitter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fb::app {
namespace {

// Formats with the C locale, so the decimal mark is a point and digits are not grouped, whatever
// the system's settings: 1234.5 with 2 decimals gives "1234.50".
QString number(double v, int decimals)
{
    return QLocale::c().toString(v, 'f', decimals);
}

// The class numbers: "10班" in a pane a twelfth as wide read "1…"; the axis title says 班.
QStringList classLabels(int tracks)
{
    QStringList out;
    for (int k = 1; k <= tracks; ++k)
        out << QString::number(k);
    return out;
}

// Puts the axis on round ticks covering [lo, hi].
void setNiceRange(QValueAxis *axis, double lo, double hi, bool wholeOnly)
{
    // The tick count includes both ends, so the step follows from it: a range of 70 to 80 with 6
    // ticks has 5 intervals and a tick every 2. Range and count must therefore come from the same
    // result, or the labels would fall on odd values.
    const results::NiceTicks t = results::niceTicks(lo, hi, 6, wholeOnly);
    axis->setRange(t.min, t.max);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setTickCount(t.tickCount);
    axis->setMinorTickCount(0);
    // Makes a printf-style format from the decimals the ticks need, "%.1f" for one decimal.
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(t.decimals) + QStringLiteral("f"));
}

QChartView *newChartView(const QString &name, QWidget *parent)
{
    // The view takes ownership of the chart, and the parent given here owns the view until a
    // layout moves it into its pane.
    auto *view = new QChartView(new QChart(), parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 240);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    view->chart()->setMargins(QMargins(4, 4, 4, 4));
    return view;
}

// Empties the chart: its series and axes.
void clearChart(QChart *chart, const QString &title)
{
    // Series go first, and removeAllSeries() deletes them. Axes are different: removeAxis() hands
    // the axis back to the caller, so without the delete each redraw would leak them. The loop
    // runs over a list returned by value, so removing axes inside it is harmless.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
}

// A value axis from `lo` to `hi` with a little room around, ticked on round values.
QValueAxis *valueAxis(double lo, double hi, const QString &title)
{
    auto *axis = new QValueAxis;
    // Room of 15 % of the range on each side, but at least 0.5, so that equal bounds still give an
    // axis with some height. From 70 to 80 the pad is 1.5 and the ticks must cover 68.5 to 81.5;
    // from 0 to 0 they cover -0.5 to 0.5.
    const double pad = std::max((hi - lo) * 0.15, 0.5);
    setNiceRange(axis, lo - pad, hi + pad, false);
    axis->setTitleText(title);
    return axis;
}

// Puts `series` over the classes along the bottom and `values` up the left.
void attachClassAxes(QChart *chart, QAbstractSeries *series, int tracks, QValueAxis *values)
{
    // The series must already be in the chart, since Qt refuses to attach an axis to a series that
    // is not; callers add it first. Both axes belong to the chart once added, and clearChart()
    // frees them on the next draw.
    auto *classes = new QBarCategoryAxis;
    classes->append(classLabels(tracks));
    classes->setTitleText(QStringLiteral("班"));
    classes->setTruncateLabels(false);
    chart->addAxis(classes, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(classes);
    series->attachAxis(values);
}

QGroupBox *chartBox(const QString &title, QComboBox *choice, QChartView *view, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    // The spread chart has no box to choose from and passes null here.
    if (choice)
        layout->addWidget(choice);
    layout->addWidget(view, 1);
    return box;
}

} // namespace

TFormInstEval::TFormInstEval(TInst *inst, TFormInst *instForm, QWidget *parent)
    : TFormInstAspect(inst, instForm, parent),
      m_evaluation(new QLabel(this)),
      m_meaning(new QLabel(this)),
      m_notice(new QLabel(this)),
      m_serpentine(new QLabel(this)),
      m_table(new QTableWidget(this)),
      m_subjectChoice(new QComboBox(this)),
      m_categoryChoice(new QComboBox(this)),
      m_means(newChartView(QStringLiteral("chMeans"), this)),
      m_categories(newChartView(QStringLiteral("chCategories"), this)),
      m_spread(newChartView(QStringLiteral("chSpread"), this))
{
    setObjectName(QStringLiteral("TFormInstEval"));
    m_evaluation->setObjectName(QStringLiteral("lbEvaluation"));
    QFont bold = m_evaluation->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_evaluation->setFont(bold);
    m_meaning->setObjectName(QStringLiteral("lbEvaluationMeaning"));
    m_meaning->setWordWrap(true);
    m_notice->setObjectName(QStringLiteral("lbNotice"));
    m_notice->setWordWrap(true);
    m_serpentine->setObjectName(QStringLiteral("lbSerpentine"));
    m_serpentine->setWordWrap(true);
    m_subjectChoice->setObjectName(QStringLiteral("cbSubject"));
    m_categoryChoice->setObjectName(QStringLiteral("cbCategory"));

    m_table->setObjectName(QStringLiteral("tbAims"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    const QStringList header = results::reportTableHeader();
    // The columns must exist before the resize modes of single sections are set below. The
    // header's order has to agree with the cells that fillTable() writes.
    m_table->setColumnCount(int(header.size()));
    m_table->setHorizontalHeaderLabels(header);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last two columns, reasons and advice, hold long text and share the width left over; the
    // others fit their contents.
    m_table->horizontalHeader()->setSectionResizeMode(int(header.size()) - 2, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(int(header.size()) - 1, QHeaderView::Stretch);

    auto *charts = new QWidget(this);
    auto *chartRow = new QHBoxLayout(charts);
    chartRow->setContentsMargins(0, 0, 0, 0);
    m_meansBox = chartBox(QStringLiteral("各班均分"), m_subjectChoice, m_means, charts);
    m_categoriesBox = chartBox(QStringLiteral("各类人数"), m_categoryChoice, m_categories, charts);
    m_spreadBox = chartBox(QStringLiteral("各班分布"), nullptr, m_spread, charts);
    for (QGroupBox *box : {m_meansBox, m_categoriesBox, m_spreadBox})
        chartRow->addWidget(box, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(charts);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_evaluation);
    layout->addWidget(m_meaning);
    layout->addWidget(m_notice);
    layout->addWidget(m_serpentine);
    layout->addWidget(splitter, 1);

    // These fire when the user picks another entry. While refresh() refills the boxes their
    // signals are blocked, and it calls the draw methods itself.
    connect(m_subjectChoice, &QComboBox::currentIndexChanged, this, [this] { drawMeans(); });
    connect(m_categoryChoice, &QComboBox::currentIndexChanged, this, [this] { drawCategories(); });
    // Must come last: refresh() shows and hides the three panes, which are null until created
    // above.
    refresh();
}

void TFormInstEval::DoOfExecuted()
{
    refresh();
}

void TFormInstEval::DoOfUnExecuted()
{
    refresh();
}

// The two students are not needed, because the whole report is computed again instead of being
// adjusted for the exchange.
void TFormInstEval::DoAfter已决学生调班(TStudent *, TStudent *)
{
    refresh();
}

void TFormInstEval::showEvent(QShowEvent *event)
{
    TFormInstAspect::showEvent(event);
    refresh();
}

void TFormInstEval::refresh()
{
    // Both snapshots are taken before anything is drawn, so labels, table and charts describe the
    // same state of the task.
    m_report = results::buildDivisionReport(*Inst());
    m_charts = results::buildReportChartData(*Inst());
    if (!m_report.executed) {
        m_evaluation->setText(QStringLiteral("尚未分班：请先执行自动分班！"));
        m_meaning->clear();
        m_serpentine->clear();
    } else {
        m_meaning->setText(results::evaluationMeaningText(m_report));
        m_evaluation->setText(results::evaluationText(m_report)
                              + (m_report.metCount() == m_report.aimCount() ? QStringLiteral("　") + results::allAimsMetText()
                                                                            : QString()));
        QStringList lines;
        for (const results::SubjectComparison &c : m_report.serpentine)
            lines << results::comparisonText(c);
        m_serpentine->setText(lines.isEmpty() ? QString()
                                              : QStringLiteral("与按总分S形分班相比：") + lines.join(QStringLiteral("；")));
    }
    // Stands outside the branch above, so the notice appears before a division as well as after
    // it. The label is hidden when empty and then takes no room in the layout.
    const QString notice = results::withoutMarksNotice(*Inst());
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    fillTable();

    // Keeps the user's choice by its text, as its position may have changed. A name that is gone
    // gives index -1, which max() turns into the first entry; an empty list leaves the box at -1,
    // which the draw methods check for. The blocker holds back the change signals that clearing
    // and filling would send.
    const auto refill = [](QComboBox *choice, const QStringList &names) {
        const QString current = choice->currentText();
        const QSignalBlocker blocker(choice);
        choice->clear();
        choice->addItems(names);
        choice->setCurrentIndex(std::max(0, int(names.indexOf(current))));
    };
    // Entries are added in the order of the snapshot's lists, because drawMeans() and
    // drawCategories() use the box's index directly as an index into those lists.
    QStringList subjects, categories;
    for (const results::SubjectMeans &m : m_charts.means)
        subjects << m.subject;
    for (const results::CategoryCounts &c : m_charts.categories)
        categories << c.subject;
    refill(m_subjectChoice, subjects);
    refill(m_categoryChoice, categories);
    // Before a division the panes follow what the task has: marks, categories to balance.
    const bool marks = Inst()->MSubjects()->Count() > 0;
    m_meansBox->setVisible(m_report.executed ? !subjects.isEmpty() : marks);
    m_categoriesBox->setVisible(m_report.executed ? !categories.isEmpty() : !results::balancedCategories(*Inst()).isEmpty());
    m_spreadBox->setVisible(m_report.executed ? !m_charts.spreads.empty() : marks);
    drawMeans();
    drawCategories();
    drawSpread();
}

void TFormInstEval::fillTable()
{
    // Going through zero rows discards the old items, so no text or background of an earlier
    // report remains.
    m_table->setRowCount(0);
    m_table->setRowCount(m_report.aimCount());
    const QColor unmet(255, 228, 225);
    int row = 0;
    for (const results::AimRow &aim : m_report.aims) {
        QStringList reasons, advice;
        for (const results::AimReason &r : aim.reasons) {
            reasons << r.text;
            advice << r.advice;
        }
        // Segment and category aims show their worst value and spread without decimals, the other
        // kinds with two: 12 against 71.35.
        const bool places3 = aim.kind != results::AimKind::Segment && aim.kind != results::AimKind::Category;
        // Twelve cells in column order. A worst class of 0 or less means there is none to name and
        // leaves its cell empty. Reasons and advice each get one line per entry, in the same
        // order.
        const QStringList cells{aim.name,
                                aim.figures.measure,
                                number(aim.tolerance, 3),
                                number(aim.keyValue, 3),
                                results::metText(aim),
                                number(aim.weight, 2),
                                aim.figures.worstClass > 0 ? QStringLiteral("%1班").arg(aim.figures.worstClass) : QString(),
                                number(aim.figures.worstValue, places3 ? 2 : 0),
                                number(aim.figures.spread, places3 ? 2 : 0),
                                number(aim.figures.sd, 3),
                                reasons.join(QLatin1Char('\n')),
                                advice.join(QLatin1Char('\n'))};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (!aim.met)
                item->setBackground(unmet);
            // Columns 2 to 9 run from the tolerance to the standard deviation, with the met text
            // among them; names, reasons and advice stay left-aligned.
            if (c >= 2 && c <= 9)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
        ++row;
    }
    // Done after filling, since the row height depends on how many lines the reasons and advice
    // take.
    m_table->resizeRowsToContents();
}

void TFormInstEval::drawMeans()
{
    QChart *chart = m_means->chart();
    const int index = m_subjectChoice->currentIndex();
    // Covers the empty box, whose index is -1: the chart is left blank.
    if (index < 0 || index >= int(m_charts.means.size())) {
        clearChart(chart, QString());
        return;
    }
    const results::SubjectMeans &m = m_charts.means[std::size_t(index)];
    clearChart(chart, m.subject + QStringLiteral(" 各班均分"));
    const int tracks = int(m.means.size());
    auto *bars = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("班均分"));
    for (double v : m.means)
        set->append(v);
    bars->append(set);
    // The band and the overall mean reach across the whole width of the bars.
    auto *upper = new QLineSeries;
    auto *lower = new QLineSeries;
    auto *overall = new QLineSeries;
    overall->setName(QStringLiteral("总均分 %1").arg(number(m.overall, 2)));
    // Bar categories are centred on 0, 1, 2 and so on, each one unit wide. With 12 classes the
    // lines run from -0.5 to 11.5, the outer edges of the first and last class.
    for (double x : {-0.5, tracks - 0.5}) {
        upper->append(x, m.overall + m.tolerance);
        lower->append(x, m.overall - m.tolerance);
        overall->append(x, m.overall);
    }
    auto *band = new QAreaSeries(upper, lower);
    band->setName(QStringLiteral("容差 ±%1").arg(number(m.tolerance, 2)));
    band->setColor(QColor(120, 200, 120, 90));
    band->setBorderColor(QColor(60, 150, 60));
    QPen overallPen(QColor(200, 40, 40));
    overallPen.setWidth(2);
    overall->setPen(overallPen);
    // Later series are drawn over earlier ones: the half-transparent band lets the bars show
    // through, and the line of the overall mean lies on top.
    chart->addSeries(bars);
    chart->addSeries(band);
    chart->addSeries(overall);

    // Starts from the band and widens to the class means, so both fit. With an overall mean of 75,
    // a tolerance of 1 and class means from 73.5 to 75.5, the range is 73.5 to 76, padded to 73
    // and 76.5.
    double lo = m.overall - m.tolerance, hi = m.overall + m.tolerance;
    for (double v : m.means) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    auto *y = valueAxis(lo, hi, QStringLiteral("均分"));
    attachClassAxes(chart, bars, tracks, y);
    // A second, hidden numeric x axis carries the lines, lined up with the bars' categories.
    auto *x = new QValueAxis;
    x->setRange(-0.5, tracks - 0.5);
    x->setVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    // Sharing the bars' value axis keeps band, line and bars on one scale. The axis is already in
    // the chart, added by attachClassAxes().
    for (QAbstractSeries *s : std::initializer_list<QAbstractSeries *>{band, overall}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void TFormInstEval::drawCategories()
{
    QChart *chart = m_categories->chart();
    const int index = m_categoryChoice->currentIndex();
    if (index < 0 || index >= int(m_charts.categories.size())) {
        clearChart(chart, QString());
        return;
    }
    const results::CategoryCounts &c = m_charts.categories[std::size_t(index)];
    clearChart(chart, c.subject + QStringLiteral(" 各班人数"));
    auto *bars = new QBarSeries;
    int most = 0;
    // One bar set per value of the category, so each class shows a group of bars side by side; the
    // counts are indexed in parallel with the values.
    for (int v = 0; v < c.values.size(); ++v) {
        auto *set = new QBarSet(c.values[v]);
        for (int n : c.counts[std::size_t(v)]) {
            set->append(n);
            most = std::max(most, n);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    auto *y = new QValueAxis;
    // Counts start at 0 and tick on whole numbers. The extra one leaves room above the tallest bar
    // and keeps the range from being empty when all counts are 0.
    setNiceRange(y, 0, most + 1, true);
    y->setTitleText(QStringLiteral("人数"));
    attachClassAxes(chart, bars, Inst()->TrackCount(), y);
}

void TFormInstEval::drawSpread()
{
    QChart *chart = m_spread->chart();
    if (m_charts.spreads.empty()) {
        clearChart(chart, QString());
        return;
    }
    clearChart(chart, m_charts.spreadSubject + QStringLiteral(" 各班分布"));
    auto *boxes = new QBoxPlotSeries;
    boxes->setName(m_charts.spreadSubject);
    double lo = 0.0, hi = 0.0;
    bool any = false;
    int k = 1;
    for (const results::MarkSpread &s : m_charts.spreads) {
        auto *box = new QBoxSet(s.min, s.lowerQuartile, s.median, s.upperQuartile, s.max,
                                QStringLiteral("%1班").arg(k++));
        boxes->append(box);
        // A class without marks still gets its box, so the others keep their places, but it does
        // not affect the range. The flag makes the first class with marks set both bounds;
        // starting from 0 would stretch totals of 420 to 690 down to 0. If no class has marks, the
        // bounds stay 0 and valueAxis() still gives them some height.
        if (s.count > 0) {
            lo = any ? std::min(lo, s.min) : s.min;
            hi = any ? std::max(hi, s.max) : s.max;
            any = true;
        }
    }
    chart->addSeries(boxes);
    attachClassAxes(chart, boxes, int(m_charts.spreads.size()), valueAxis(lo, hi, m_charts.spreadSubject));
    // The single series is already named by the chart's title and the value axis.
    chart->legend()->hide();
}

} // namespace fb::app
