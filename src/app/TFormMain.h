#pragma once
// TFormMain: the main window after login. A header with the toolbar (新建任务, 打开任务 with
// 删除任务 / 导出任务 / 导入任务 on its arrow, 高分均衡, 低分均衡, 互斥分散, 同班组, 优化调节,
// 自动分班, 导出结果, the account's 排课 button) and the menu buttons (系统, 留言, 帮助, 官方网站);
// a body showing the welcome page while no task is open, else one tab per open task; a footer.
//
// The window holds no task itself: the context's task manager owns them, the tabs show
// them, closing a tab frees its task. Long commands run behind the progress window
// (BackgroundWork.h), which blocks every other command until they end.

#include "app/AppContext.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace fb::app {

class TFormInst;
class TInstTab;
class WelcomeBrowser;

// The export's two types, as the save dialog offers them.
inline const QString kExportFilterXls = QStringLiteral("Excel 97-2003 工作簿 (*.xls)");
inline const QString kExportFilterXlsx = QStringLiteral("Excel 工作簿 (*.xlsx)");

// The export's file name for what the user chose: a name ending in .xlsx or in xls (any case)
// is kept; any other name gets the extension of the chosen type (".xls" unless it is
// kExportFilterXlsx).
QString ExportFileName(const QString &chosen, const QString &selectedFilter = QString());

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // `context` must outlive the window.
    explicit TFormMain(AppContext *context, QWidget *parent = nullptr);
    ~TFormMain() override;

    AppContext &Context() const { return *m_context; }

    TInstTab *ActiveInstTab() const;
    TFormInst *ActiveInstForm() const;
    TInst *ActiveInst() const;
    int InstTabCount() const;
    TInstTab *InstTab(int index) const;

    // --- Operations ------------------------------------------------------------------
    void DoAfterUserLogin();
    void DoBeforeUserLogout();
    // Runs the new-task wizard (installed with setNewTaskWizard) for `trackCount` classes;
    // on success opens the task's tab and follows the account's 自动分班时机.
    void CreateNewTask(int trackCount);
    // Opens a tab for a task of the task manager and makes it active.
    TInstTab *OpenInstTab(TInst *inst);
    // Closes the tab; its task is removed from the manager and freed.
    void CloseInstTab(TInstTab *tab);
    void RunDivision();
    // The progress window's title while 自动分班 runs.
    static QString DividingTitle() { return QStringLiteral("正在自动分班,请稍候..."); }
    void ExportResult();
    // 帮助: the basic workflow in a dialog, with the account's help page as a link.
    void ShowHelp();

    // --- Saved tasks ------------------------------------------------------------------
    // Saves the task of a tab after a change the user would not want to lose (see
    // TInstTab::saveToStore); false when it failed (the user has been told).
    bool SaveInst(TInst *inst);
    // 打开任务: the list of the user's saved tasks; the chosen one opens in a tab.
    void OpenSavedInst();
    // Opens the saved task `instId` in a new tab, or brings its tab to the front when it is
    // open already; null when it could not be read (the user has been told).
    TInstTab *OpenSavedInst(const QString &instId);
    // 删除任务: the list again; the chosen task, after a question, is closed if open and
    // deleted from the store.
    void DeleteSavedInst();
    // 导出任务: the active task to a portable task file.
    void ExportInstFile();
    // 导入任务: a portable task file saved as a new task and opened in a tab.
    void ImportInstFile();
    // The tab showing the task with this identifier, or null.
    TInstTab *InstTabOf(const QString &instId) const;
    // 打开任务, 删除任务, 导出任务, 导入任务: the drop-down of the 打开任务 button.
    QMenu *TasksMenu() const { return m_pmTasks; }

    // The wizard: returns the new task (held by the task manager), or null when the user
    // cancelled or creating it failed (the wizard has told the user why).
    using NewTaskWizard = std::function<TInst *(TFormMain &, int trackCount)>;
    void setNewTaskWizard(NewTaskWizard wizard) { m_newTaskWizard = std::move(wizard); }

    // Track counts offered by 新建任务, in order.
    void RebuildNewMenu(const QList<int> &tracks);
    QMenu *NewMenu() const { return m_pmNew; }
    QMenu *SystemMenu() const { return m_popupMenu2; }
    WelcomeBrowser *Browser() const { return m_wb; }
    QTabWidget *Pages() const { return m_pg; }
    // The widget a control of the header is known by (its object name: "btnNew",
    // "BtnExecute", "lbCHTopic", …), for tests and screenshots.
    QWidget *Control(const QString &objectName) const;
    // An item of the system menu or of the task commands' menu by its object name.
    QAction *MenuAction(const QString &objectName) const;

Q_SIGNALS:
    // The settings dialogs of the active task; emitted only when a task is open.
    void segmentDialogRequested(fb::TInst *inst, bool highSide);
    void sansDialogRequested(fb::TInst *inst);
    void jusDialogRequested(fb::TInst *inst);
    void weightsDialogRequested(fb::TInst *inst);
    // A task tab was opened (its task form and all-students form exist already).
    void instTabOpened(fb::app::TInstTab *tab);

protected:
    // During a long run: asks at once whether to stop it (a division keeps its best so far)
    // and quit, or to go on.
    void closeEvent(QCloseEvent *event) override;
    // The window's size and place from the last run, kept when the program ends.
    void restoreWindowSize();
    void saveWindowSize() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    QToolButton *toolButton(const QString &name, const QString &caption, const QIcon &icon);
    QToolButton *menuButton(const QString &name, const QString &caption);
    void buildSystemMenu();
    void applyUserToHeader();
    void showBody();
    void navigateWelcome();
    void popUpNewMenu();
    void popUpQQMenu();
    void onExtremeMarks(bool highSide);
    bool requireActiveInst();
    bool commandsBlocked() const;
    void askQuitDuringRun();
    void buildTasksMenu();
    // Before a tab closes: a task whose last change could not be saved is saved once more;
    // when that fails too the user decides whether to close it anyway.
    bool mayCloseInstTab(TInstTab *tab);
    void closeInstTabAsked(TInstTab *tab);

    AppContext *m_context;
    NewTaskWizard m_newTaskWizard;
    bool m_quitConfirmed = false;
    // Quitting was asked for during a long run: the window closes once the run has ended.
    bool m_quitAfterRun = false;

    QWidget *m_plHead = nullptr;
    QStackedWidget *m_body = nullptr;
    WelcomeBrowser *m_wb = nullptr;
    QTabWidget *m_pg = nullptr;
    QWidget *m_blank = nullptr;
    QMenu *m_pmNew = nullptr;
    QMenu *m_popupMenu2 = nullptr;
    QMenu *m_pmQQ = nullptr;
    QMenu *m_pmTasks = nullptr;
    QString m_lastTaskFileFolder;
    QLabel *m_lbCHTopic = nullptr;
    QLabel *m_lbENTopic = nullptr;
    QLabel *m_lbServiceCall = nullptr;
    QLabel *m_lbServiceQQ = nullptr;
    QToolButton *m_btnPaike = nullptr;
};

} // namespace fb::app
