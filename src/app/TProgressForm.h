#pragma once
// TProgressForm: the one progress window of the program. Long work (division, export,
// opening a task, pair lists) reports to it; it shows a blinking title over a bar and a
// "取消" button that asks the work to stop. It is application-modal while shown (unless the
// run says otherwise, BackgroundWork.h), so no other command can start meanwhile.
//
// The window lives on the UI thread. Work running elsewhere reports through a
// ProgressFormSink (below), which hands every figure over to the UI thread.

#include "common/Progress.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace fb::app {

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *owner = nullptr);
    ~TProgressForm() override;

    // The window that exists now, or null: only one exists at a time.
    static TProgressForm *TheProgressForm();

    QString Title() const;
    void SetTitle(const QString &title);

    // 100 parts by default; 0 shows a busy bar that moves without figures.
    int ProTotalParts() const { return m_totalParts; }
    void SetProTotalParts(int total);
    int ProPartsComplete() const { return m_partsComplete; }
    // Clamped to 0 … ProTotalParts.
    void SetProPartsComplete(int completed);
    // The bar as a percentage of ProTotalParts (0 when the total is 0).
    double ProPercent() const;
    void SetProPercent(double percent);
    void IncreasePartsCompleted(int num);

    // Timer1: when enabled, one part per 100 ms, wrapping to 0 after the total; for work
    // that cannot count its parts.
    void SetTimerEnabled(bool enabled);
    bool TimerEnabled() const { return m_timer1.isActive(); }

    // Whether "取消" can be clicked (it can by default).
    void SetCancelEnabled(bool enabled);
    bool CancelRequested() const { return m_cancelRequested; }
    // As a click on "取消" (when it can be clicked).
    void RequestCancel() { requestCancel(); }
    QPushButton *CancelButton() const { return m_btnCancel; }
    // The button reads "停止" instead of "取消": the work then ends early and keeps what it
    // has found so far, rather than giving up.
    void SetStopKeepsWork(bool keeps);
    bool StopKeepsWork() const { return m_stopKeepsWork; }

Q_SIGNALS:
    // "取消" was clicked (or Escape pressed); emitted once.
    void cancelRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestCancel();
    void updateBar();
    void blink();

    QLabel *m_lbTitle;
    QProgressBar *m_progressBar1;
    QPushButton *m_btnCancel;
    QTimer m_timer1;
    QTimer m_blinkTimer;
    int m_totalParts = 100;
    int m_partsComplete = 0;
    bool m_cancelRequested = false;
    bool m_stopKeepsWork = false;
    bool m_titleShown = true;
};

// Reports work running on any thread to a TProgressForm. Figures are handed to the UI
// thread; when the work reports faster than the window repaints, only the latest figure is
// shown. Calls after the window is gone are dropped.
class ProgressFormSink final : public ProgressSink {
public:
    explicit ProgressFormSink(TProgressForm *form);

    void begin(const QString &title, int total) override;
    void advance(int completed) override;
    void retitle(const QString &title) override;
    void finish() override {}

private:
    // Shared with the queued calls, which may run after this sink is gone.
    struct State {
        std::atomic<int> latest{0};
        std::atomic<bool> posted{false};
    };
    QPointer<TProgressForm> m_form;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace fb::app
