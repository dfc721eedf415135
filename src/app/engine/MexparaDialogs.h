#pragma once
// The segment dialogs of one side (high or low) of a mark subject:
//  - TFMMexpara "段落定义": one segment definition (bounds, their inclusion, the title);
//  - TFM计数Mexparas: the side's segment list for tasks balancing by count — automatic
//    division, custom segments, edit, delete, clear, apply;
//  - TFM拟值Mexparas: the extra-strong point-by-point mode for tasks balancing by target
//    value — the segmenter switches it on, deleting every segment switches it off.
// The list dialogs edit a TMexparasPlan made when they open and apply it to the task, the
// task form (if given) hearing before and after, so its views follow the new segments.
// The task and the task form are not owned; they must outlive the dialog.

#include "engine/TMexparasPlan.h"
#include "model/Enums.h"
#include "model/Forward.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace fb::app {

class TFormInst;

class TFMMexpara : public QDialog {
    Q_OBJECT
public:
    // Edits `target` (a definition of `plan`), or a new segment when `target` is null; on
    // OK the edit is copied back into `target`, or the new segment is added to the plan.
    TFMMexpara(TMexparasPlan &plan, TMexparaInfo *target, QWidget *parent = nullptr);

    // The definition as edited so far.
    const TMexparaInfo &Info() const { return m_info; }
    // After OK on a new segment: its definition in the plan; else null.
    TMexparaInfo *AddedItem() const { return m_added; }

    QLineEdit *LeftBoundEdit() const { return m_edLeftBound; }
    QLineEdit *RightBoundEdit() const { return m_edRightBound; }
    QCheckBox *LeftCheck() const { return m_ckLeft; }
    QCheckBox *RightCheck() const { return m_ckRight; }
    QLineEdit *TitleEdit() const { return m_edTitle; }
    QCheckBox *TitleNativeCheck() const { return m_ckTitleNative; }
    QPushButton *OkButton() const { return m_ok; }

    // Whether a title may name a segment: not empty, only ( ) - 0-9 < = > A-Z [ ] a-z and
    // CJK ideographs U+4E00..U+9FA5.
    static bool IsValidTitleText(const QString &title);

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool byOrder() const;
    bool highSide() const;
    void showBound(bool left);
    void takeBound(bool left);
    void takeTitle();
    void refreshTitle();

    TMexparasPlan &m_plan;
    TMexparaInfo *m_target;
    TMexparaInfo m_info;
    TMexparaInfo *m_added = nullptr;
    bool m_typed[2] = {false, false};  // a bound edit typed into since its value was taken
    QLineEdit *m_edLeftBound;
    QLineEdit *m_edRightBound;
    QCheckBox *m_ckLeft;
    QCheckBox *m_ckRight;
    QLineEdit *m_edTitle;
    QCheckBox *m_ckTitleNative;
    QPushButton *m_ok;
};

// What both list dialogs share: the side, its plan and the apply.
class TFMMexparasBase : public QDialog {
    Q_OBJECT
public:
    // "高分方向均衡" / "低分方向均衡" for the total subject, else prefixed by the subject's name.
    static QString CaptionFor(const TMSubject &subject, TMextremeKind kind);

    TMexparasPlan &Plan() const { return *m_plan; }
    // The segment list: "段落范围" and "命名", one row per definition of the plan, in order.
    QTreeWidget *List() const { return m_lv; }
    // Whether an apply (应用, 确定 or a mode switch) changed the task while the dialog was open.
    bool Applied() const { return m_applied; }

protected:
    // `subject` is a subject of `inst`; `kind` meH or meL. `instForm` (may be null) hears of
    // every apply.
    TFMMexparasBase(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm, QWidget *parent);

    // Makes the side's segments equal to the plan, with the task form's notifications
    // around it. False (after telling the user) when the core refused.
    bool applyPlan();
    void addRow(const TMexparaInfo &info);
    void refreshRow(int row);
    void reloadRows();
    // The side's segments by the segmenter that goes with `pvStyle`, added to the plan and
    // the list; false (after telling the user) when the side cannot be segmented.
    bool addGenerated(TPVStyle pvStyle, int *added);

    TInst *m_inst;
    TMSubject *m_subject;
    TMextremeKind m_kind;
    TFormInst *m_instForm;
    bool m_applied = false;
    std::unique_ptr<TMexparasPlan> m_plan;
    QTreeWidget *m_lv;
};

// No Q_OBJECT: moc cannot read a class name with Chinese characters; find it by its
// object name ("TFM计数Mexparas").
class TFM计数Mexparas : public TFMMexparasBase {
public:
    TFM计数Mexparas(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm,
                    QWidget *parent = nullptr);

    QPushButton *Button(const QString &objectName) const;

private:
    void autoDivide();
    void newSegment();
    void editSegment();
    void deleteRows(bool all);

    QPushButton *m_btnAuto;
};

// No Q_OBJECT: moc cannot read a class name with Chinese characters; find it by its
// object name ("TFM拟值Mexparas").
class TFM拟值Mexparas : public TFMMexparasBase {
public:
    TFM拟值Mexparas(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm,
                    QWidget *parent = nullptr);

    QPushButton *EnableButton() const { return m_btnEnable; }
    QPushButton *DisableButton() const { return m_btnDisable; }

private:
    void enableMode();
    void disableMode();
    void updateButtons();

    QPushButton *m_btnEnable;
    QPushButton *m_btnDisable;
};

} // namespace fb::app
