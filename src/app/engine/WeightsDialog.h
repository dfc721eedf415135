#pragma once
// TFMPC0EBook "优化调节": the weights of the evaluation parts of a task (class averages,
// spreads, high marks, low marks, division values, exclusion groups). Each row shows its
// value as "标准强度" (1) or "标准强度×" + value, the bare value while it is being edited;
// "提升>" doubles it, "<降低" halves it, "重置" sets 1. Beside the weights the tolerances of
// the class averages (shown) and of the spreads (edited). "应用" and "确定" write the five
// part weights (and 1 for the wish weight) into the task's weight book and the spread aim's
// weight and tolerance into the task, which recomputes the evaluation; with an account the
// spread aim is also saved with the account's settings, so new tasks start from it. A task
// made without spread aims shows their row disabled. Task and context are not owned.

#include "model/Forward.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace fb::app {

class AppContext;

// One row: a value > 0 with its edit and buttons.
class TSettingItem : public QWidget {
    Q_OBJECT
public:
    TSettingItem(const QString &caption, double value, QWidget *parent);

    double Ehance() const { return m_value; }
    void SetEhance(double value);
    QLineEdit *Edit() const { return m_edit; }
    QPushButton *RaiseButton() const { return m_raise; }
    QPushButton *LowerButton() const { return m_lower; }
    QPushButton *ResetButton() const { return m_reset; }

    // Takes a typed value; a text that is not a number > 0 is refused with a message and
    // the value stays (false).
    bool TakeTyped();

    // "标准强度" for 1, else "标准强度×" + the value.
    static QString DisplayText(double value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshText();

    double m_value;
    bool m_typed = false;  // typed into since the value was last taken
    QLineEdit *m_edit;
    QPushButton *m_raise;
    QPushButton *m_lower;
    QPushButton *m_reset;
};

class TFMPC0EBook : public QDialog {
    Q_OBJECT
public:
    explicit TFMPC0EBook(TInst *inst, QWidget *parent = nullptr);
    TFMPC0EBook(TInst *inst, AppContext &account, QWidget *parent = nullptr);

    // Rows by object name: "siMaverage", "siMspread", "siMextremeH", "siMextremeL",
    // "siDivisionItem", "siSan".
    TSettingItem *Row(const QString &objectName) const;
    // Whether an apply (应用 or 确定) changed the task while the dialog was open.
    bool Applied() const { return m_applied; }
    QLineEdit *SpreadToleranceEdit() const { return m_mspreadCK; }

private:
    bool applyValues();
    // The task's spread aim, then the account's.
    bool applySpreadAim(double tolerance);

    TInst *m_inst;
    AppContext *m_account = nullptr;
    TSettingItem *m_maverage;
    TSettingItem *m_mspread;
    QLineEdit *m_mspreadCK;
    TSettingItem *m_mextremeH;
    TSettingItem *m_mextremeL;
    TSettingItem *m_divisionItem;
    TSettingItem *m_san;
    bool m_applied = false;
};

} // namespace fb::app
