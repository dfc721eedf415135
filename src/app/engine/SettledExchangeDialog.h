#pragma once
// Tfm已决学生调班 "调班": moves a settled student into another class in exchange for one of
// that class's students. The list "建议对调学生" proposes the students of the target class
// without a preset class, best resulting evaluation first; "执行" (or a double-click on a
// proposal) performs the exchange and closes with OK. Nothing changes before that: choosing
// a proposal only previews, below the list, how the exchange would move the evaluation and
// every aim whose figure it changes.
// The task is not owned and must outlive the dialog.

#include "model/Forward.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fb::app {

class TFormInst;

// No Q_OBJECT: moc cannot read a class name with Chinese characters; find it by its
// object name ("Tfm已决学生调班").
class Tfm已决学生调班 : public QDialog {
public:
    // `student1` (the student to move) and `ban2` (the target class) may be null.
    Tfm已决学生调班(TInst *inst, TStudent *student1, TBan *ban2, QWidget *parent = nullptr);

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
};

// What exchanging `student1` with `student2` would do to the aims, in lines: the evaluation
// first ("评价 29.94 → 28.10（变差）"), then each aim whose figure changes ("数学 班均分
// 0.28 → 0.92（变差）"), worsened aims first. The task is left as it was.
QStringList PreviewExchange(TInst &inst, TStudent *student1, TStudent *student2);

// The whole command from the all-students view: the dialog for `student` and `target`; on OK
// the task form's views hear of the exchange and the task is saved. Returns whether an
// exchange was made.
bool Run已决学生调班(TFormInst *instForm, TStudent *student, TBan *target, QWidget *parent);

} // namespace fb::app
