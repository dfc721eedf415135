// TFormMain's two long commands: 自动分班 and 导出结果.
#include "app/TFormMain.h"

#include "app/BackgroundWork.h"
#include "app/CoreCalls.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TFMMessage.h"
#include "app/TInstTab.h"
#include "app/WindowMemory.h"
#include "model/TInst.h"
#include "results/BalancedAims.h"
#include "storage/Messages.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fb::app {

namespace {

// Every mistake of a run is caught here, so the window can say what failed.
Status runGuarded(const std::function<Status()> &work)
{
    // FbError is caught before std::exception so that its own message() reaches the user. For
    // other exceptions what() is plain bytes, read here in the system's local encoding.
    try {
        return work();
    } catch (const FbError &e) {
        return Status::error(e.message());
    } catch (const std::exception &e) {
        return Status::error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

QString ExportFileName(const QString &chosen, const QString &selectedFilter)
{
    // An extension the teacher typed wins over the chosen type.
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    if (chosen.right(3).toUpper() == QStringLiteral("XLS"))
        return chosen;
    return chosen + (selectedFilter == kExportFilterXlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

void TFormMain::RunDivision()
{
    if (!requireActiveInst())
        return;
    TInst *inst = ActiveInst();
    TFormInst *form = ActiveInstForm();
    if (inst->Executed()) {
        const auto answer = MessageBox::question(this, QStringLiteral("重新分班将清除当前分班结果，确定继续吗?"),
                                                 MessageBox::Ok | MessageBox::Cancel);
        if (answer != MessageBox::Ok)
            return;
        inst->TurnToUnexecuted();
        form->DoOfUnExecuted();
    }

    const int limit = m_context->LoggedIn() && m_context->User().engine.ExecuteBest
                          ? -1
                          : (m_context->LoggedIn() ? m_context->User().engine.ExecuteFastTripCountUpperLimit
                                                   : inst->Settings().ExecuteFastTripCountUpperLimit);
    // A list without marks is divided by its categories alone: the teacher is told which.
    if (const QString notice = results::withoutMarksNotice(*inst); !notice.isEmpty())
        MessageBox::information(this, notice);
    // The window's body, not the window: the progress window is its child and stays usable.
    centralWidget()->setEnabled(false);
    // Filled on the worker thread, read only after the run has ended.
    QStringList warnings;
    QString bestSummary;
    // In best mode the button stops the search and keeps the best division met so far.
    const Status run = runWithProgress<Status>(this, DividingTitle(),
        [inst, limit, &warnings, &bestSummary](ProgressSink &progress, const CancelToken &cancel) {
            return runGuarded([&] { return ExecuteDivision(*inst, limit, progress, cancel, &warnings, &bestSummary); });
        }, nullptr, RunBlocking::OwnerHandles, limit < 0 ? RunStop::KeepsWork : RunStop::Cancels);
    centralWidget()->setEnabled(true);
    activateWindow();

    if (!run) {
        m_context->WriteUserLog(QStringLiteral("分班出错"), QStringLiteral("Error"));
        // A failed run leaves some students placed: the task goes back to undivided so that
        // the next run starts clean.
        if (!inst->Executed())
            inst->TurnToUnexecuted();
        MessageBox::warning(this, QStringLiteral("自动分班失败：\n") + run.message());
    } else if (!m_quitAfterRun) {
        if (!warnings.isEmpty())
            MessageBox::warning(this, warnings.join(QLatin1Char('\n')));
        if (!bestSummary.isEmpty())
            MessageBox::information(this, bestSummary);
    }
    ++m_context->LocalRunCount;
    if (const Status saved = m_context->Settings().SaveLocalRunCount(m_context->LocalRunCount); !saved) {
        MessageBox::critical(this, storage::msg::kReroRunCountFailed);
        qWarning().noquote() << saved.message();
    }
    if (inst->Executed())
        form->DoOfExecuted();
    else
        form->DoOfUnExecuted();
    SaveInst(inst);

    // Quitting was asked for meanwhile: the window closes once this returns.
    if (run && m_context->LoggedIn() && !m_quitAfterRun) {
        const storage::UserInfo &user = m_context->User();
        if (!user.ExecuteAfterMessage.isEmpty())
            ShowMessageWindow(this, user.ExecuteAfterMessage);
        Desktop::open(user.ExecuteAfterPage);
    }
}

void TFormMain::ExportResult()
{
    if (!requireActiveInst())
        return;
    TInst *inst = ActiveInst();
    if (!inst->Executed()) {
        MessageBox::information(this, QStringLiteral("请先执行自动分班！"));
        return;
    }
    const QString templatePath = m_context->Files().file(QStringLiteral("RETTMP"));
    if (!QFileInfo::exists(templatePath)) {
        MessageBox::critical(this, QStringLiteral("RETTMP丢失,无法执行导出操作！请联系软件服务商！"),
                             MessageBox::titleHint());
        return;
    }

    // The folder and the type of the last export, also from an earlier run of the program.
    const std::unique_ptr<QSettings> remembered = OpenWindowMemory(*m_context);
    const QString folder = remembered->value(kExportFolderKey).toString();
    QString filter = remembered->value(kExportFilterKey).toString();
    if (filter != kExportFilterXlsx)
        filter = kExportFilterXls;
    FileDialog::SaveRequest request;
    request.caption = QStringLiteral("导出结果");
    request.suggestedPath = QDir(folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder)
                                .filePath(inst->TaskBrief() + QStringLiteral("_分班结果"));
    request.filters = {kExportFilterXls, kExportFilterXlsx};
    const QString chosen = FileDialog::getSaveFileName(this, request, &filter);
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFileName(chosen, filter);
    if (QFileInfo::exists(fileName)) {
        const auto answer = MessageBox::question(
            this, QStringLiteral("已存在同名文件,继续执行将导致原文件被删除！是否继续?"));
        if (answer != MessageBox::Yes)
            return;
    }
    remembered->setValue(kExportFolderKey, QFileInfo(fileName).absolutePath());
    remembered->setValue(kExportFilterKey, filter);

    // The workbook writer replaces the old file only once the new one is complete (a failed
    // export loses nothing) and gives a new file the permissions the umask gives any file.
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isWritable()) {
        MessageBox::warning(this, QStringLiteral("导出失败：无法写入文件夹 ") +
                                      QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
        return;
    }

    // The window's body, not the window: the progress window is its child and stays usable.
    centralWidget()->setEnabled(false);
    const Status exported = runWithProgress<Status>(this, QStringLiteral("正在导出分班结果..."),
        [&](ProgressSink &progress, const CancelToken &cancel) {
            return runGuarded([&] {
                return ExportResultWorkbook(*inst, templatePath, fileName, progress, cancel);
            });
        });
    centralWidget()->setEnabled(true);
    activateWindow();

    if (!exported) {
        MessageBox::warning(this, QStringLiteral("导出失败：\n") + exported.message());
        return;
    }
    m_context->WriteUserLog(QStringLiteral("导出"));
    MessageBox::information(this, QStringLiteral("分班结果已成功导出!"));
    if (m_context->LoggedIn()) {
        const storage::UserInfo &user = m_context->User();
        if (!user.ExportAfterMessage.isEmpty())
            ShowMessageWindow(this, user.ExportAfterMessage);
        Desktop::open(user.ExportAfterPage);
    }
    Desktop::open(fileName);
}

} // namespace fb::app
