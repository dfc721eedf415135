/*
 * Lets a window test play the user's part without real dialogs. Each recorder's constructor puts a
 * lambda that captures `this` into one of the program's static hooks, and its destructor puts an
 * empty function back. A recorder must therefore live as long as the calls it answers, and two of
 * one kind should not overlap, since the first destroyed clears the hook. Clicks and key events go
 * straight to the widgets.
 */
#include "AppTestSupport.h"

#include "app/TFormMain.h"

#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace fb::app::test {

void clickTool(TFormMain &main, const char *control)
{
    auto *button = qobject_cast<QToolButton *>(main.Control(QString::fromUtf8(control)));
    // A failed check returns from this helper only; the calling test carries on.
    QVERIFY2(button, control);
    QTest::mouseClick(button, Qt::LeftButton);
}

MessageRecorder::MessageRecorder()
{
    MessageBox::setHook([this](const MessageBox::Shown &box) {
        m_shown.append(box);
        for (qsizetype i = 0; i < m_actions.size(); ++i) {
            if (m_actions[i].first == box.text) {
                // Taken off the list before it runs, so it runs once even if it opens another box
                // and re-enters this lambda.
                auto action = m_actions.takeAt(i).second;
                action();
                break;
            }
        }
        // Read after the action, so boxes the action opens use up queued answers first.
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        return box.defaultButton != MessageBox::NoButton ? box.defaultButton : MessageBox::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    MessageBox::setHook({});
}

void MessageRecorder::onText(const QString &text, std::function<void()> action)
{
    m_actions.append({text, std::move(action)});
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const MessageBox::Shown &s : m_shown)
        out << s.text;
    return out;
}

SaveDialogAnswerer::SaveDialogAnswerer()
{
    FileDialog::setSaveHook([this](const FileDialog::SaveRequest &request, QString *selected) {
        m_requests.append(request);
        if (selected && !request.filters.isEmpty())
            *selected = request.filters.first();
        return m_answers.isEmpty() ? QString() : m_answers.dequeue();
    });
}

SaveDialogAnswerer::~SaveDialogAnswerer()
{
    FileDialog::setSaveHook({});
}

OpenRecorder::OpenRecorder()
{
    Desktop::setOpenHook([this](const QString &target) { m_opened << target; });
}

OpenRecorder::~OpenRecorder()
{
    Desktop::setOpenHook({});
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // The text carries the character, as no key code fits it; one outside the BMP arrives as
        // two surrogate presses.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace fb::app::test

namespace fb::app::test {

OpenDialogAnswerer::OpenDialogAnswerer()
{
    FileDialog::setOpenHook([this](const FileDialog::OpenRequest &request) {
        m_requests.append(request);
        return m_answers.isEmpty() ? QString() : m_answers.dequeue();
    });
}

OpenDialogAnswerer::~OpenDialogAnswerer()
{
    FileDialog::setOpenHook({});
}

} // namespace fb::app::test
