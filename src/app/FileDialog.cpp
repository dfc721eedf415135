/*
 * Asks for file names and opens targets on the desktop, with a replaceable hook in front of each
 * of the three operations. The hooks live in function-local statics that the setters assign and
 * each call looks up anew. While a hook is empty the call goes to Qt, so setting an empty one
 * brings back the real behaviour.
 */
#include "app/FileDialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace fb::app {

namespace {

FileDialog::SaveHook &saveHook()
{
    static FileDialog::SaveHook hook;
    return hook;
}

FileDialog::OpenHook &openFileHook()
{
    static FileDialog::OpenHook hook;
    return hook;
}

Desktop::OpenHook &openHook()
{
    static Desktop::OpenHook hook;
    return hook;
}

} // namespace

QString FileDialog::getSaveFileName(QWidget *parent, const SaveRequest &request,
                                    QString *selectedFilter)
{
    if (const SaveHook &hook = saveHook())
        return hook(request, selectedFilter);
    return QFileDialog::getSaveFileName(parent, request.caption, request.suggestedPath,
                                        request.filters.join(QStringLiteral(";;")), selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

void FileDialog::setSaveHook(SaveHook hook)
{
    saveHook() = std::move(hook);
}

QString FileDialog::getOpenFileName(QWidget *parent, const OpenRequest &request)
{
    if (const OpenHook &hook = openFileHook())
        return hook(request);
    return QFileDialog::getOpenFileName(parent, request.caption, request.folder,
                                        request.filters.join(QStringLiteral(";;")));
}

void FileDialog::setOpenHook(OpenHook hook)
{
    openFileHook() = std::move(hook);
}

bool Desktop::open(const QString &target)
{
    // This test comes before the hook, so a blank target counts as success and is not recorded.
    if (target.trimmed().isEmpty())
        return true;
    if (const OpenHook &hook = openHook()) {
        hook(target);
        return true;
    }
    // An absolute path replaces the guess made from the text, so a # in a file name stays part of
    // the path instead of starting a fragment.
    QUrl url = QUrl::fromUserInput(target);
    if (QFileInfo(target).isAbsolute())
        url = QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

void Desktop::setOpenHook(OpenHook hook)
{
    openHook() = std::move(hook);
}

} // namespace fb::app
