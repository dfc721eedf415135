/*
 * Puts each question to the user through a stock Qt modal dialog parented to m_parent.
 * saveWorkbookName() belongs to the base class and is built only on the virtual saveFileName() and
 * ask(), so every implementation of the interface gets the same handling of extensions and
 * replacement. Cancelling comes back as an empty path, false or std::nullopt, depending on the
 * call.
 */
#include "gui/Dialogs.h"

#include "logic/WorkbookIo.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace fbqs::gui {

QString Dialogs::saveWorkbookName(const QString &title, const QString &suggested)
{
    const QString xls = QStringLiteral("Excel 97-2003 工作簿 (*.xls)");
    const QString xlsx = QStringLiteral("Excel 工作簿 (*.xlsx)");
    // Starts the dialog on the filter that fits the suggestion: "a.XLSX" selects xlsx, while
    // "a.xls" or a bare "a" selects xls.
    QString chosen = suggested.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? xlsx : xls;
    const QString path = saveFileName(title, suggested, xls + QStringLiteral(";;") + xlsx, chosen);
    if (path.isEmpty())
        return {};
    // By now `chosen` holds the filter the user left selected, no longer the one set above.
    const QString completed = withWorkbookExtension(path, chosen);
    // The dialog asked about replacing the name as typed, not the completed one.
    if (completed != path && QFileInfo::exists(completed)
        && !ask(title, QStringLiteral("“%1”已存在，要替换它吗？").arg(QFileInfo(completed).fileName())))
        return {};
    return completed;
}

void QtDialogs::message(Icon icon, const QString &title, const QString &text)
{
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(m_parent, title, text);
        break;
    case Icon::Question:
        // Built by hand because the static QMessageBox::question() offers Yes and No by default,
        // and this message only needs OK.
        QMessageBox(QMessageBox::Question, title, text, QMessageBox::Ok, m_parent).exec();
        break;
    case Icon::Warning:
        QMessageBox::warning(m_parent, title, text);
        break;
    case Icon::Critical:
        QMessageBox::critical(m_parent, title, text);
        break;
    }
}

bool QtDialogs::ask(const QString &title, const QString &text)
{
    return QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(const QString &title, const QString &prompt, bool hidden)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt,
                                               hidden ? QLineEdit::Password : QLineEdit::Normal, {}, &ok);
    // `ok` tells a cancelled box from an empty entry: OK on an empty field returns an empty
    // string, not std::nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, {}, filter);
}

QString QtDialogs::saveFileName(const QString &title, const QString &suggested, const QString &filters,
                                QString &chosen)
{
    return QFileDialog::getSaveFileName(m_parent, title, suggested, filters, &chosen);
}

bool QtDialogs::setUpPrinter(QPrinter &printer)
{
    // The dialog works on the caller's printer, so accepted settings are already in it on return.
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::showFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace fbqs::gui
