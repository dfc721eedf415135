// TFormMain's saved-task commands: 打开任务, 删除任务, 导出任务, 导入任务, and the save after
// each change.
#include "app/TFormMain.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/TFormSavedInsts.h"
#include "app/TInstTab.h"
#include "app/TaskStoreCalls.h"
#include "model/TInst.h"
#include "model/TaskFile.h"

#include <QAction>
#include <algorithm>
#include <optional>
#include <utility>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

namespace fb::app {

namespace {

// Held without its dot, so each use adds one. It has to stay above kTaskFileFilter, which is built
// from it: constants of one file are initialized from top to bottom.
const QString kSuffix = QString::fromLatin1(kTaskFileSuffix);
const QString kTaskFileFilter = QStringLiteral("分班任务文件 (*.%1)").arg(kSuffix);

} // namespace

void TFormMain::buildTasksMenu()
{
    m_pmTasks = new QMenu(this);
    m_pmTasks->setObjectName(QStringLiteral("pmTasks"));
    // The object name lets an action be found whatever its caption, and the member pointer
    // restricts commands to methods without arguments.
    auto add = [this](const char *name, const QString &caption, void (TFormMain::*command)()) {
        QAction *action = m_pmTasks->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, command);
    };
    // OpenSavedInst has two overloads; qOverload<> picks the one without arguments, which asks the
    // user for the task.
    add("miOpenInst", QStringLiteral("打开任务"), qOverload<>(&TFormMain::OpenSavedInst));
    add("miDeleteInst", QStringLiteral("删除任务"), &TFormMain::DeleteSavedInst);
    m_pmTasks->addSeparator();
    add("miExportInst", QStringLiteral("导出任务"), &TFormMain::ExportInstFile);
    add("miImportInst", QStringLiteral("导入任务"), &TFormMain::ImportInstFile);
}

// Finds a tab by the task's identifier, where SaveInst goes by the object itself. An empty
// identifier matches nothing, so two tasks without one are never taken for each other.
TInstTab *TFormMain::InstTabOf(const QString &instId) const
{
    if (instId.isEmpty())
        return nullptr;
    for (int i = 0; i < m_pg->count(); ++i)
        if (TInstTab *tab = InstTab(i); tab && tab->Inst()->ID() == instId)
            return tab;
    return nullptr;
}

// False has two meanings here: the save failed, or no tab shows this task and nothing was tried.
bool TFormMain::SaveInst(TInst *inst)
{
    for (int i = 0; i < m_pg->count(); ++i)
        if (TInstTab *tab = InstTab(i); tab && tab->Inst() == inst)
            return tab->saveToStore();
    return false;
}

// The order of the tests matters: a tab without unsaved changes may close at once, otherwise the
// save is tried once more, and the user is asked only when that fails too.
bool TFormMain::mayCloseInstTab(TInstTab *tab)
{
    if (!tab || !tab->Unsaved() || tab->saveToStore())
        return true;
    const auto answer = MessageBox::question(
        this, QStringLiteral("任务“%1”的最近修改未能保存，关闭后将丢失。\n仍要关闭吗？").arg(tab->Name()),
        MessageBox::Buttons(MessageBox::Yes | MessageBox::No), MessageBox::titleWarning(), MessageBox::Warning);
    return answer == MessageBox::Yes;
}

// The asking way to close a tab. DeleteSavedInst calls CloseInstTab directly, since a task about
// to be deleted needs no last save.
void TFormMain::closeInstTabAsked(TInstTab *tab)
{
    if (mayCloseInstTab(tab))
        CloseInstTab(tab);
}

namespace {

// The saved tasks for the list dialog, those open in a tab marked; null after telling the
// user why there is nothing to choose from.
std::optional<QList<SavedInstRow>> savedRowsToChoose(TFormMain &main)
{
    // A list that cannot be read and an empty one are told apart: the first is a warning with its
    // reason, the second plain information.
    Result<QList<SavedInstRow>> rows = ListSavedInsts(main.Context());
    if (!rows) {
        MessageBox::warning(&main, rows.message());
        return std::nullopt;
    }
    if (rows->isEmpty()) {
        MessageBox::information(&main, QStringLiteral("还没有保存的分班任务！"));
        return std::nullopt;
    }
    // The marks go on a copy of the result and come from the tabs of this window, compared by
    // identifier.
    QList<SavedInstRow> out = rows.value();
    for (SavedInstRow &row : out)
        row.OpenInTab = main.InstTabOf(row.InstID) != nullptr;
    return out;
}

// The saved tasks and the one the user picked from them for `purpose` (`preselected` marked
// first when given); null when there is nothing to pick or the user cancels.
std::optional<std::pair<QList<SavedInstRow>, QString>> chooseSavedInst(TFormMain &main,
                                                                       TFormSavedInsts::Purpose purpose,
                                                                       const QString &preselected = {})
{
    std::optional<QList<SavedInstRow>> rows = savedRowsToChoose(main);
    if (!rows)
        return std::nullopt;
    TFormSavedInsts dialog(purpose, *rows, &main);
    // The answer of Choose is not needed: when the task is not in the list, the dialog keeps its
    // first row selected.
    if (!preselected.isEmpty())
        dialog.Choose(preselected);
    // Accepting without a selected row counts as cancelling, so callers get a non-empty identifier
    // whenever they get a value.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenInstID().isEmpty())
        return std::nullopt;
    // The rows can be moved out because the dialog took its own copy, and the chosen identifier is
    // read from its list widget.
    return std::pair{std::move(*rows), dialog.ChosenInstID()};
}

} // namespace

void TFormMain::OpenSavedInst()
{
    if (commandsBlocked() || !m_context->LoggedIn())
        return;
    if (const auto chosen = chooseSavedInst(*this, TFormSavedInsts::ToOpen))
        OpenSavedInst(chosen->second);
}

// A task already open is brought to the front, not loaded again: two objects for one identifier
// would overwrite each other's saves. Returns null after telling the user why loading failed.
TInstTab *TFormMain::OpenSavedInst(const QString &instId)
{
    if (TInstTab *open = InstTabOf(instId)) {
        m_pg->setCurrentWidget(open);
        return open;
    }
    const Result<TInst *> inst = LoadSavedInst(*m_context, instId);
    if (!inst) {
        MessageBox::warning(this, QStringLiteral("打开任务失败：\n") + inst.message());
        return nullptr;
    }
    m_context->WriteUserLog(QStringLiteral("打开任务"), QStringLiteral("InstID:") + instId);
    return OpenInstTab(inst.value());
}

void TFormMain::DeleteSavedInst()
{
    if (commandsBlocked() || !m_context->LoggedIn())
        return;
    // The active task, if there is one, is preselected, as it is the likeliest to be meant.
    const auto picked = chooseSavedInst(*this, TFormSavedInsts::ToDelete, ActiveInst() ? ActiveInst()->ID() : QString());
    if (!picked)
        return;
    // The row is looked up in the very list the user chose from, so the question names the task by
    // the brief, time and class count shown there.
    const auto &[rows, chosen] = *picked;
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [&chosen](const SavedInstRow &r) { return r.InstID == chosen; });
    if (row == rows.cend())
        return;
    TInstTab *open = InstTabOf(chosen);
    QString question = QStringLiteral("确定要删除任务“%1”吗？删除后无法恢复。")
                           .arg(TaskNameText(row->TaskBrief, row->Created, row->TrackCount));
    if (open)
        question += QStringLiteral("\n该任务已打开，它的标签页将先关闭。");
    if (MessageBox::question(this, question) != MessageBox::Yes)
        return;
    // The tab goes first, so nothing saves the task again after it is deleted.
    if (open)
        CloseInstTab(open);
    if (const Status deleted = DeleteInstFromStore(*m_context, chosen); !deleted) {
        MessageBox::warning(this, QStringLiteral("删除任务失败：\n") + deleted.message());
        return;
    }
    m_context->WriteUserLog(QStringLiteral("删除任务"), QStringLiteral("InstID:") + chosen);
    MessageBox::information(this, QStringLiteral("任务已删除！"));
}

// Writes the task as it stands in memory, whether or not its last save to the store succeeded.
void TFormMain::ExportInstFile()
{
    if (!requireActiveInst())
        return;
    TInst *inst = ActiveInst();
    FileDialog::SaveRequest request;
    request.caption = QStringLiteral("导出任务");
    // Starts in the folder of the last task export or import, or in the home folder before there
    // has been one.
    request.suggestedPath = QDir(m_lastTaskFileFolder.isEmpty() ? QDir::homePath() : m_lastTaskFileFolder)
                                .filePath(inst->TaskBrief() + QLatin1Char('.') + kSuffix);
    request.filters = {kTaskFileFilter};
    QString fileName = FileDialog::getSaveFileName(this, request);
    if (fileName.isEmpty())
        return;
    // Only the part after the last dot is compared, without regard to case: "list.v2" still gets
    // the suffix appended, while a name already ending in it in capitals is left alone.
    if (QFileInfo(fileName).suffix().compare(kSuffix, Qt::CaseInsensitive) != 0)
        fileName += QLatin1Char('.') + kSuffix;
    // Asked here, after the suffix is settled, because the name to be written may differ from the
    // one chosen in the dialog.
    if (QFileInfo::exists(fileName)
        && MessageBox::question(this, QStringLiteral("已存在同名文件,继续执行将导致原文件被删除！是否继续?"))
               != MessageBox::Yes)
        return;
    // Remembered before writing, so a retry after a failure starts in the same folder.
    m_lastTaskFileFolder = QFileInfo(fileName).absolutePath();
    if (const Status written = WriteInstFile(*inst, fileName); !written) {
        MessageBox::warning(this, QStringLiteral("导出任务失败：\n") + written.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("任务已成功导出！"));
}

// The file is first taken into the store, which yields an identifier, and the task is then opened
// from there like any saved one.
void TFormMain::ImportInstFile()
{
    if (commandsBlocked() || !m_context->LoggedIn())
        return;
    FileDialog::OpenRequest request;
    request.caption = QStringLiteral("导入任务");
    request.folder = m_lastTaskFileFolder.isEmpty() ? QDir::homePath() : m_lastTaskFileFolder;
    request.filters = {kTaskFileFilter, QStringLiteral("所有文件 (*)")};
    const QString fileName = FileDialog::getOpenFileName(this, request);
    if (fileName.isEmpty())
        return;
    m_lastTaskFileFolder = QFileInfo(fileName).absolutePath();
    const Result<QString> imported = ImportInstFromFile(*m_context, fileName);
    if (!imported) {
        MessageBox::warning(this, QStringLiteral("导入任务失败：\n") + imported.message());
        return;
    }
    m_context->WriteUserLog(QStringLiteral("导入任务"), QStringLiteral("InstID:") + imported.value());
    // Success is announced only once the tab is there; when opening fails, OpenSavedInst has
    // already shown its own warning.
    if (OpenSavedInst(imported.value()))
        MessageBox::information(this, QStringLiteral("任务已成功导入！"));
}

} // namespace fb::app
