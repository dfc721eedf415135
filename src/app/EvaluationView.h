#pragma once
// 分班评价: the task's division report (results/DivisionReport.h) as an aspect form of the
// workspace. At the top the evaluation with how many aims are met, a sentence on what that
// number means, for a list without marks what the division balances, and the comparison with
// the S-shaped deal by total; then one row per aim (unmet first, with reasons and advice); under
// it three charts: a subject's class means with the overall mean and the tolerance band, a
// division subject's counts per class, and the spread of each class's totals (box plots).
// A chart with nothing to show (a list without marks has no means and no spread) is hidden
// with its pane. Value axes tick on round values; class labels are the class numbers, so
// that twelve and more classes still read in a narrow pane.
//
// The report is built again whenever the task is divided, two students are exchanged, or the
// form is shown (weights and tolerances may have changed meanwhile).

#include "app/TInstTab.h"
#include "results/DivisionReport.h"
#include "results/ReportChartData.h"

class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;

namespace fb::app {

class TFormInstEval : public TFormInstAspect {
    Q_OBJECT
public:
    TFormInstEval(TInst *inst, TFormInst *instForm, QWidget *parent);

    void DoOfExecuted() override;
    void DoOfUnExecuted() override;
    void DoAfter已决学生调班(TStudent *student1, TStudent *student2) override;

    // What is shown (for the tests).
    const results::DivisionReport &Report() const { return m_report; }
    QTableWidget *AimTable() const { return m_table; }
    QChartView *MeansChart() const { return m_means; }
    QChartView *CategoryChart() const { return m_categories; }
    QChartView *SpreadChart() const { return m_spread; }
    QComboBox *SubjectChoice() const { return m_subjectChoice; }
    QComboBox *CategoryChoice() const { return m_categoryChoice; }
    QLabel *EvaluationLabel() const { return m_evaluation; }
    // What the evaluation number means; for a list without marks, what is balanced.
    QLabel *MeaningLabel() const { return m_meaning; }
    QLabel *NoticeLabel() const { return m_notice; }
    // The panes around the charts (hidden while their chart has nothing to show).
    QGroupBox *MeansPane() const { return m_meansBox; }
    QGroupBox *CategoryPane() const { return m_categoriesBox; }
    QGroupBox *SpreadPane() const { return m_spreadBox; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void fillTable();
    void drawMeans();
    void drawCategories();
    void drawSpread();

    results::DivisionReport m_report;
    results::ReportChartData m_charts;
    QLabel *m_evaluation;
    QLabel *m_meaning;
    QLabel *m_notice;
    QLabel *m_serpentine;
    QTableWidget *m_table;
    QComboBox *m_subjectChoice;
    QComboBox *m_categoryChoice;
    QChartView *m_means;
    QChartView *m_categories;
    QChartView *m_spread;
    QGroupBox *m_meansBox = nullptr;
    QGroupBox *m_categoriesBox = nullptr;
    QGroupBox *m_spreadBox = nullptr;
};

} // namespace fb::app
