/*
 * Shows the welcome page and decides what its links do. navigate() loads a file at once or fetches
 * a web page asynchronously, and both ways end in showLoaded(), which sets the flag and emits the
 * signal. A clicked link goes to followLink(), which either asks for a new task or passes the
 * address to the desktop.
 */
#include "app/WelcomeBrowser.h"

#include "app/FileDialog.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

namespace fb::app {

WelcomeBrowser::WelcomeBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("wb"));
    // With its own link handling off, the base class only emits anchorClicked and the page stays
    // in place.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &WelcomeBrowser::followLink);
}

bool WelcomeBrowser::isNewTaskLink(const QUrl &url)
{
    return url.toString().compare(QStringLiteral("http://NewTask/"), Qt::CaseInsensitive) == 0;
}

void WelcomeBrowser::followLink(const QUrl &url)
{
    if (isNewTaskLink(url)) {
        Q_EMIT newTaskRequested();
        return;
    }
    if (url.scheme().isEmpty() && !source().isEmpty()) {
        // A link within the page's own folder.
        Desktop::open(source().resolved(url).toString());
        return;
    }
    Desktop::open(url.toString());
}

void WelcomeBrowser::navigate(const QString &target)
{
    if (target.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(target);
    if (QFileInfo(target).isAbsolute() || url.isLocalFile()) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : target;
        if (!QFileInfo::exists(path))
            return;
        setSource(QUrl::fromLocalFile(path));
        showLoaded();
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    // Created for the first web address and then reused; the browser owns it as its child.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        // A failure, including the 15 second timeout, leaves the current page and the flag as they
        // were.
        if (reply->error() != QNetworkReply::NoError)
            return;
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString html = decoder(reply->readAll());
        document()->setBaseUrl(url);
        setHtml(html);
        showLoaded();
    });
}

void WelcomeBrowser::showLoaded()
{
    m_pageShown = true;
    Q_EMIT pageLoaded();
}

void WelcomeBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps it from passing on to the parent widget.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QTextBrowser::contextMenuEvent(event);
}

} // namespace fb::app
