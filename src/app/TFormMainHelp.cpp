// TFormMain's 帮助 and what the main window remembers of itself between runs.
#include "app/TFormMain.h"

#include "app/AppContext.h"
#include "app/FileDialog.h"
#include "app/WindowMemory.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace fb::app {

// Runs modally: the dialog and its children live on the stack until exec returns, so the link
// handler cannot outlive them.
void TFormMain::ShowHelp()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("HelpDialog"));
    dialog.setWindowTitle(QStringLiteral("帮助"));
    auto *text = new QTextBrowser(&dialog);
    text->setObjectName(QStringLiteral("helpText"));
    // Without this the browser would follow a clicked link inside its own pane and replace the
    // help text; clicks go to anchorClicked below instead.
    text->setOpenLinks(false);
    QString html = QStringLiteral(
        "<h3>分班的基本步骤</h3><ol>"
        "<li><b>新建任务</b>：点“新建任务”，选择分几个班（常用的班数在“系统 → 常用分班轨数设置”中修改）。</li>"
        "<li><b>导入名单</b>：在向导中选择名单文件（.xls、.xlsx 或 .csv，第一行为列标题）和工作表，点“导入数据”。"
        "在“列的类型”一行核对每一列被识别成的类型（分值、分类、备注、同班组、互斥组……），"
        "需要时点“修改列类型...”改过来，"
        "再点“创建分班任务”。</li>"
        "<li><b>设置目标</b>（可选）：高分均衡、低分均衡、互斥分散、同班组、优化调节。</li>"
        "<li><b>自动分班</b>：点“自动分班”，完成后查看各班名单、“各班录取情况统计”和分班评价。</li>"
        "<li><b>调班</b>（可选）：在“全体学生”中点学生的录取班级，选“调整到”某班，再从建议名单中选对调的学生；"
        "对话框会先显示对调后各项目标的变化。</li>"
        "<li><b>导出结果</b>：点“导出结果”，选择保存位置和文件类型（Excel 工作簿 .xlsx 或 97-2003 工作簿 .xls）。</li>"
        "<li><b>再次打开</b>：任务会自动保存，可用“打开任务”重新打开。</li></ol>"
        "<p>不开窗口也可分班：<code>quenorfb divide 名单.xlsx --classes 6</code>（详见 <code>quenorfb --help</code>）。</p>");
    // Trimmed so that a page made up of spaces counts as none and adds no link.
    const QString page = m_context->LoggedIn() ? m_context->User().HelpPage.trimmed() : QString();
    // Escaped because the address lands inside a quoted attribute: a quote in it would end the
    // href early, and "a&b" has to be written "a&amp;b".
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

// On the first run nothing is stored under the key, and the window keeps the size it already has.
void TFormMain::restoreWindowSize()
{
    const QByteArray geometry = OpenWindowMemory(*m_context)->value(kMainWindowGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

// Writes the byte array that restoreWindowSize reads back under the same key; Qt packs size,
// position and maximized state into it.
void TFormMain::saveWindowSize() const
{
    OpenWindowMemory(*m_context)->setValue(kMainWindowGeometryKey, saveGeometry());
}

} // namespace fb::app
