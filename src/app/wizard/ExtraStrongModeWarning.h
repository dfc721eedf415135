#pragma once
// The warning shown before a new task takes the extra-strong (point-by-point) mode of
// extreme-mark balancing: a red explanation and two buttons. The new-task wizard sets the
// task's mode to 拟值 only when the answer is kConfirmed.

#include <QDialog>

class QPushButton;

namespace fb::app {

class ExtraStrongModeWarning : public QDialog {
    Q_OBJECT
public:
    // exec() results: "我确定要设置…" gives kConfirmed, "放弃" kGivenUp, closing the window
    // otherwise (close box, Escape) kClosed.
    static constexpr int kConfirmed = 6;
    static constexpr int kGivenUp = 2;
    static constexpr int kClosed = 7;

    explicit ExtraStrongModeWarning(QWidget *parent = nullptr);

    QPushButton *ConfirmButton() const { return m_confirm; }
    QPushButton *GiveUpButton() const { return m_giveUp; }

public Q_SLOTS:
    void reject() override;

private:
    QPushButton *m_confirm;
    QPushButton *m_giveUp;
};

// Shows the warning modally; true only when the user confirmed the extra-strong mode.
bool ConfirmExtraStrongMode(QWidget *parent);

// The window's own name; moc reads only ASCII class names, so the class itself is spelt above.
using TFM超强逐点均衡启用警示 = ExtraStrongModeWarning;

} // namespace fb::app
