#pragma once
// Tfm已决学生调班 "调班": moves a settled student into another class in exchange for one of
// that class's students. The list "建议对调学生" proposes the students of the target class
// without a preset class, best resulting evaluation first, each with the change of the
// evaluation it brings (a worsening one in red, "评价 -0.52（变差）"); the first proposal is
// chosen when the list is made. Below the list the chosen proposal's effect on the
// evaluation and on every aim whose figure it changes is shown (before → after). "执行" (or
// a double-click on a proposal) performs the exchange and closes with OK; nothing changes
// before that.
// The task is not owned and must outlive the dialog.

#include "model/Forward.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fb::results {
struct DivisionReport;
}

namespace fb::app {

class ExchangeTrial;
class TFormInst;

// No Q_OBJECT: moc cannot read a class name with Chinese characters; find it by its
// object name ("Tfm已决学生调班").
class Tfm已决学生调班 : public QDialog {
public:
    // `student1` (the student to move) and `ban2` (the target class) may be null.
    Tfm已决学生调班(TInst *inst, TStudent *student1, TBan *ban2, QWidget *parent = nullptr);
    ~Tfm已决学生调班() override;

    TStudent *Student1() const { return m_student1; }
    TBan *Ban2() const { return m_ban2; }
    // The first selected proposal, or null.
    TStudent *Student2() const;

    QComboBox *BanCombo() const { return m_cbBan2; }
    QListWidget *ProposalList() const { return m_lv; }
    QPushButton *ExecuteButton() const { return m_btnExecute; }
    QLabel *PreviewLabel() const { return m_lbPreview; }

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildList();
    void showPreview();
    void execute(TStudent *student2);

    TInst *m_inst;
    TStudent *m_student1;
    TBan *m_ban2;
    QLineEdit *m_edStudent1;
    QLineEdit *m_edBan1;
    QComboBox *m_cbBan2;
    QListWidget *m_lv;
    QLabel *m_lbPreview;
    QPushButton *m_btnExecute;
    std::unique_ptr<ExchangeTrial> m_trial;  // made with the first list
};

// What one exchange would do to the evaluation and the aims.
struct ExchangePreview {
    double evaluationBefore = 0.0;
    double evaluationAfter = 0.0;
    // The evaluation first ("评价 29.94 → 28.10（变差）"), then each aim whose figure changes
    // ("数学 班均分 0.28 → 0.92（变差，不再达到）"), worsened aims first; "各项目标均不变"
    // when none changes.
    QStringList lines;
    bool worsensEvaluation() const { return evaluationAfter < evaluationBefore - 1e-9; }
};

// Tries exchanges of a task's students on a copy of the task made once, so that trying
// leaves the task itself exactly as it was (its classes' lists in their order included).
// Students are matched by their place in the task, which must not change while it is used.
class ExchangeTrial {
public:
    // Null when the copy cannot be made (the dialog then proposes without previews).
    static std::unique_ptr<ExchangeTrial> make(const TInst &inst);
    ~ExchangeTrial();
    // Both students are the task's, settled in different classes.
    ExchangePreview preview(const TStudent *student1, const TStudent *student2);

private:
    explicit ExchangeTrial(std::unique_ptr<TInst> copy);

    std::unique_ptr<TInst> m_copy;
    std::unique_ptr<results::DivisionReport> m_before;
};

// The whole command from the all-students view: the dialog for `student` and `target`; on OK
// the task form's views hear of the exchange and the task is saved. Returns whether an
// exchange was made.
bool Run已决学生调班(TFormInst *instForm, TStudent *student, TBan *target, QWidget *parent);

} // namespace fb::app
