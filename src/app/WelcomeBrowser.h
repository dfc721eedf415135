#pragma once
// The welcome page's browser: a local HTML page (or the account's welcome address) shown
// read-only. The link "http://NewTask/" (any letter case) does not navigate but asks for a
// new task; other links open in the desktop's browser. The context menu appears only while
// Ctrl is held.

#include <QTextBrowser>

class QNetworkAccessManager;

namespace fb::app {

class WelcomeBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit WelcomeBrowser(QWidget *parent = nullptr);

    // True for "http://NewTask/" in any letter case.
    static bool isNewTaskLink(const QUrl &url);

    // Shows a local file, or fetches an http(s) address and shows its page. Emits
    // pageLoaded once something is shown; an unreachable address shows nothing.
    void navigate(const QString &target);
    bool pageShown() const { return m_pageShown; }
    // Follows a link as a click would.
    void followLink(const QUrl &url);

Q_SIGNALS:
    void newTaskRequested();
    void pageLoaded();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showLoaded();

    QNetworkAccessManager *m_network = nullptr;
    bool m_pageShown = false;
};

} // namespace fb::app
