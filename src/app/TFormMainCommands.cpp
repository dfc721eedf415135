// TFormMain's two long commands, 自动分班 and 导出结果, and 帮助.
#include "app/TFormMain.h"

#include "app/BackgroundWork.h"
#include "app/CoreCalls.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TFMMessage.h"
#include "app/TInstTab.h"
#include "model/TInst.h"
#include "storage/Messages.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// Every mistake of a run is caught here, so the window can say what failed.
Status runGuarded(const std::function<Status()> &work)
{
    try {
        return work();
    } catch (const FbError &e) {
        return Status::error(e.message());
    } catch (const std::exception &e) {
        return Status::error(QString::fromLocal8Bit(e.what()));
    }
}

const QString kExportFolderKey = QStringLiteral("export/folder");
const QString kExportFilterKey = QStringLiteral("export/filter");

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

    const int limit = m_context->LoggedIn() && m_context->User().ExecuteBest
                          ? -1
                          : (m_context->LoggedIn() ? m_context->User().ExecuteFastTripCountUpperLimit
                                                   : inst->Settings().ExecuteFastTripCountUpperLimit);
    // The window's body, not the window: the progress window is its child and stays usable.
    centralWidget()->setEnabled(false);
    // Filled on the worker thread, read only after the run has ended.
    QStringList warnings;
    const Status run = runWithProgress<Status>(this, QStringLiteral("正在自动分班,请稍候..."),
        [inst, limit, &warnings](ProgressSink &progress, const CancelToken &cancel) {
            return runGuarded([&] { return ExecuteDivision(*inst, limit, progress, cancel, &warnings); });
        });
    centralWidget()->setEnabled(true);
    activateWindow();

    if (!run) {
        m_context->WriteUserLog(QStringLiteral("分班出错"), QStringLiteral("Error"));
        // A failed run leaves some students placed: the task goes back to undivided so that
        // the next run starts clean.
        if (!inst->Executed())
            inst->TurnToUnexecuted();
        MessageBox::warning(this, QStringLiteral("自动分班失败：\n") + run.message());
    } else if (!warnings.isEmpty()) {
        MessageBox::warning(this, warnings.join(QLatin1Char('\n')));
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

    if (run && m_context->LoggedIn()) {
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
    QSettings remembered;
    const QString folder = remembered.value(kExportFolderKey).toString();
    QString filter = remembered.value(kExportFilterKey).toString();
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
    remembered.setValue(kExportFolderKey, QFileInfo(fileName).absolutePath());
    remembered.setValue(kExportFilterKey, filter);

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

void TFormMain::ShowHelp()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("HelpDialog"));
    dialog.setWindowTitle(QStringLiteral("帮助"));
    auto *text = new QTextBrowser(&dialog);
    text->setObjectName(QStringLiteral("helpText"));
    text->setOpenLinks(false);
    QString html = QStringLiteral(
        "<h3>分班的基本步骤</h3><ol>"
        "<li><b>新建任务</b>：点“新建任务”，选择分几个班（常用的班数在“系统 → 常用分班轨数设置”中修改）。</li>"
        "<li><b>导入名单</b>：在向导中选择名单文件（.xls、.xlsx 或 .csv，第一行为列标题）和工作表，点“导入数据”。"
        "核对每一列被识别成的类型（分值、分类、备注、同班组、互斥组……），需要时在“字段类型”中改过来，"
        "再点“创建分班任务”。</li>"
        "<li><b>设置目标</b>（可选）：高分均衡、低分均衡、互斥分散、同班组、优化调节。</li>"
        "<li><b>自动分班</b>：点“自动分班”，完成后查看各班名单、“各班录取情况统计”和分班评价。</li>"
        "<li><b>调班</b>（可选）：在“全体学生”中点学生的录取班级，选“调整到”某班，再从建议名单中选对调的学生；"
        "对话框会先显示对调后各项目标的变化。</li>"
        "<li><b>导出结果</b>：点“导出结果”，选择保存位置和文件类型（Excel 工作簿 .xlsx 或 97-2003 工作簿 .xls）。</li>"
        "<li><b>再次打开</b>：任务会自动保存，可用“打开任务”重新打开。</li></ol>"
        "<p>不开窗口也可分班：<code>quenorfb divide 名单.xlsx --classes 6</code>（详见 <code>quenorfb --help</code>）。</p>");
    const QString page = m_context->LoggedIn() ? m_context->User().HelpPage.trimmed() : QString();
    if (!page.isEmpty())
        html += QStringLiteral("<p>更多说明：<a href=\"%1\">在线帮助</a></p>").arg(page.toHtmlEscaped());
    text->setHtml(html);
    connect(text, &QTextBrowser::anchorClicked, &dialog, [](const QUrl &url) { Desktop::open(url.toString()); });
    auto *close = new QPushButton(QStringLiteral("关闭"), &dialog);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    dialog.resize(560, 460);
    dialog.exec();
}

namespace {

const QString kWindowGeometryKey = QStringLiteral("mainWindow/geometry");

} // namespace

void TFormMain::restoreWindowSize()
{
    const QByteArray geometry = QSettings().value(kWindowGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void TFormMain::saveWindowSize() const
{
    QSettings().setValue(kWindowGeometryKey, saveGeometry());
}

} // namespace fb::app
