/*
 * Shows a modal progress window and carries figures to it from working threads. The part setters
 * change the counters and end in updateBar, which copies them to the bar; one timer moves the bar
 * for work without figures, another fades the title. A click or Escape ends in requestCancel,
 * which marks the request and emits a signal but leaves the window open. ProgressFormSink queues
 * closures to the form's thread and shares a small state object with them.
 */
#include "app/TProgressForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace fb::app {

namespace {
TProgressForm *g_theProgressForm = nullptr;
}

// CustomizeWindowHint with the title hint gives a title bar without a close button.
TProgressForm::TProgressForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint),
      m_lbTitle(new QLabel(QStringLiteral("进行状态"), this)),
      m_progressBar1(new QProgressBar(this)),
      m_btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    g_theProgressForm = this;
    setObjectName(QStringLiteral("TProgressForm"));
    setWindowTitle(QStringLiteral("进行状态"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(416, 121);

    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont font = m_lbTitle->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    m_lbTitle->setFont(font);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setTextVisible(true);
    m_progressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #7a8fb3; border-radius: 3px; text-align: center; "
        "background: #eef2f8; height: 18px; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
        "stop:0 #3a6fc4, stop:1 #8fb8f0); }"));
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, Enter does not press this button by accident.
    m_btnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(m_lbTitle);
    layout->addWidget(m_progressBar1);
    layout->addLayout(buttons);

    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        // With a total of 100 the bar goes 99, 100, 0; with a total of 0 it stays at 0.
        const int next = m_partsComplete + 1;
        SetProPartsComplete(next > m_totalParts ? 0 : next);
    });
    m_blinkTimer.setInterval(600);
    connect(&m_blinkTimer, &QTimer::timeout, this, &TProgressForm::blink);
    connect(m_btnCancel, &QPushButton::clicked, this, &TProgressForm::requestCancel);
    updateBar();
}

TProgressForm::~TProgressForm()
{
    // If a newer form has taken over the pointer, destroying the older one must not clear it.
    if (g_theProgressForm == this)
        g_theProgressForm = nullptr;
}

TProgressForm *TProgressForm::TheProgressForm()
{
    return g_theProgressForm;
}

QString TProgressForm::Title() const
{
    return m_lbTitle->text();
}

void TProgressForm::SetTitle(const QString &title)
{
    m_lbTitle->setText(title);
}

void TProgressForm::SetProTotalParts(int total)
{
    // A negative total counts as 0. A smaller total pulls the count down with it: 80 of 100
    // becomes 50 of 50.
    m_totalParts = qMax(total, 0);
    m_partsComplete = qMin(m_partsComplete, m_totalParts);
    updateBar();
}

void TProgressForm::SetProPartsComplete(int completed)
{
    m_partsComplete = qBound(0, completed, m_totalParts);
    updateBar();
}

double TProgressForm::ProPercent() const
{
    return m_totalParts > 0 ? 100.0 * m_partsComplete / m_totalParts : 0.0;
}

void TProgressForm::SetProPercent(double percent)
{
    // NaN and infinity have no meaningful rounded value, so the bar stays as it is.
    if (!std::isfinite(percent))
        return;
    // Rounds to the nearest part: 50 percent of 3 parts is 1.5 and gives 2. Percentages outside 0
    // to 100 are clamped by the call.
    SetProPartsComplete(int(std::lround(percent * m_totalParts / 100.0)));
}

void TProgressForm::IncreasePartsCompleted(int num)
{
    SetProPartsComplete(m_partsComplete + num);
}

void TProgressForm::SetTimerEnabled(bool enabled)
{
    if (enabled)
        m_timer1.start();
    else
        m_timer1.stop();
}

void TProgressForm::SetCancelEnabled(bool enabled)
{
    // After a cancel request the button stays disabled, even when the work enables it again.
    m_btnCancel->setEnabled(enabled && !m_cancelRequested);
}

void TProgressForm::SetStopKeepsWork(bool keeps)
{
    m_stopKeepsWork = keeps;
    m_btnCancel->setText(keeps ? QStringLiteral("停止") : QStringLiteral("取消"));
}

void TProgressForm::reject()
{
    // Escape asks the work to stop; the window closes when the work has ended.
    requestCancel();
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TProgressForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_blinkTimer.start();
}

void TProgressForm::requestCancel()
{
    // A disabled button also blocks Escape and RequestCancel, and a second request ends here, so
    // the signal goes out once.
    if (m_cancelRequested || !m_btnCancel->isEnabled())
        return;
    // Set before the signal, so that slots already see the request and queued titles no longer
    // replace the notice below.
    m_cancelRequested = true;
    m_btnCancel->setEnabled(false);
    m_lbTitle->setText(m_stopKeepsWork ? QStringLiteral("正在停止,保留目前最好的结果...")
                                       : QStringLiteral("正在取消,请稍候..."));
    Q_EMIT cancelRequested();
}

void TProgressForm::updateBar()
{
    if (m_totalParts == 0) {
        m_progressBar1->setRange(0, 0);
        return;
    }
    // The range must come first, because QProgressBar ignores a value outside its current range.
    m_progressBar1->setRange(0, m_totalParts);
    m_progressBar1->setValue(m_partsComplete);
}

void TProgressForm::blink()
{
    // Fading the text keeps the layout still.
    m_titleShown = !m_titleShown;
    QPalette palette = m_lbTitle->palette();
    QColor text = palette.color(QPalette::WindowText);
    text.setAlpha(m_titleShown ? 255 : 90);
    palette.setColor(QPalette::WindowText, text);
    m_lbTitle->setPalette(palette);
}

ProgressFormSink::ProgressFormSink(TProgressForm *form) : m_form(form) {}

void ProgressFormSink::begin(const QString &title, int total)
{
    // Reset at once, so that an update still queued from the previous stage shows 0 and not its
    // old figure.
    m_state->latest.store(0);
    if (!m_form)
        return;
    QPointer<TProgressForm> form = m_form;
    QMetaObject::invokeMethod(form.data(), [form, title, total] {
        if (!form)
            return;
        // An empty title keeps the present one, and a cancel notice is not overwritten.
        if (!title.isEmpty() && !form->CancelRequested())
            form->SetTitle(title);
        form->SetProTotalParts(total);
        form->SetProPartsComplete(0);
    }, Qt::QueuedConnection);
}

void ProgressFormSink::advance(int completed)
{
    // Stored before the flag is tested: after advance(5) has queued an update, advance(6) and
    // advance(7) just store, and the update shows 7.
    m_state->latest.store(completed);
    // One pending update at a time: a fast loop cannot flood the UI thread.
    if (!m_form || m_state->posted.exchange(true))
        return;
    QPointer<TProgressForm> form = m_form;
    QMetaObject::invokeMethod(form.data(), [form, state = m_state] {
        // Cleared before the figure is read. A figure stored after the read then finds the flag
        // down and queues its own update; in the other order the last figure could be lost.
        state->posted.store(false);
        if (form)
            form->SetProPartsComplete(state->latest.load());
    }, Qt::QueuedConnection);
}

void ProgressFormSink::retitle(const QString &title)
{
    if (!m_form)
        return;
    QPointer<TProgressForm> form = m_form;
    QMetaObject::invokeMethod(form.data(), [form, title] {
        if (form && !form->CancelRequested())
            form->SetTitle(title);
    }, Qt::QueuedConnection);
}

} // namespace fb::app
