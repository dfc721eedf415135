#pragma once
// Acting as a user in the window tests: answering message boxes and file dialogs through
// the program's hooks, and clicking through modal dialogs when they appear.

#include "app/FileDialog.h"
#include "app/MessageBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace fb::app {
class TFormMain;
}

namespace fb::app::test {

// Clicks the main window's tool button of that object name, as a user would; fails the test
// when the window has none.
void clickTool(TFormMain &main, const char *control);

// Records every message box and answers it: with the next queued answer when there is one,
// else with the box's default button.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void answerNext(MessageBox::Button button) { m_answers.enqueue(button); }
    // Runs `action` while the box with this text is up (it may open further dialogs).
    void onText(const QString &text, std::function<void()> action);

    const QList<MessageBox::Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    bool sawText(const QString &text) const { return texts().contains(text); }
    void clear() { m_shown.clear(); }

private:
    QList<MessageBox::Shown> m_shown;
    QQueue<MessageBox::Button> m_answers;
    QList<std::pair<QString, std::function<void()>>> m_actions;
};

// Answers save dialogs with the queued names (empty = Cancel) and records the requests.
class SaveDialogAnswerer {
public:
    SaveDialogAnswerer();
    ~SaveDialogAnswerer();
    void answerNext(const QString &path) { m_answers.enqueue(path); }
    const QList<FileDialog::SaveRequest> &requests() const { return m_requests; }

private:
    QQueue<QString> m_answers;
    QList<FileDialog::SaveRequest> m_requests;
};

// Records what the program asks the desktop to open.
class OpenRecorder {
public:
    OpenRecorder();
    ~OpenRecorder();
    const QStringList &opened() const { return m_opened; }

private:
    QStringList m_opened;
};

// Calls `action` with the first visible top-level widget of type T (modal dialogs included)
// once it appears, polling the event loop; gives up after `timeoutMs`. Returns at once.
template <class T>
void whenShown(std::function<void(T *)> action, int timeoutMs = 10000)
{
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    auto timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(t);
                return;
            }
        }
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Calls `action` with every widget of type T at the moment it is shown (before the event
// loop may close it again); installed for the watcher's lifetime.
template <class T>
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void(T *)> action) : m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *t = qobject_cast<T *>(watched))
                m_action(t);
        return false;
    }

private:
    std::function<void(T *)> m_action;
};

// The text of a PDF as pdftotext (poppler-utils) reads it; empty when it cannot.
QString pdfText(const QString &pdf);

// Types `text` into `widget` key by key, Chinese included (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text);

// The first visible top-level widget of type T, or null.
template <class T>
T *visibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

} // namespace fb::app::test

namespace fb::app::test {

// Answers open-file dialogs with the queued names (empty = Cancel) and records the requests.
class OpenDialogAnswerer {
public:
    OpenDialogAnswerer();
    ~OpenDialogAnswerer();
    void answerNext(const QString &path) { m_answers.enqueue(path); }
    const QList<FileDialog::OpenRequest> &requests() const { return m_requests; }

private:
    QQueue<QString> m_answers;
    QList<FileDialog::OpenRequest> m_requests;
};

} // namespace fb::app::test
