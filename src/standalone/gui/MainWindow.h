#pragma once
// The program's one window, the form fbqs: the menu of data tools and help, the picture
// buttons, the working area where the task panels open, the lock password and the about panel.

#include "gui/Dialogs.h"
#include "logic/DataDir.h"
#include "logic/Division.h"

#include <QPointer>
#include <memory>
#include <QWidget>

class QFrame;
class QLabel;
class QSettings;
class QTableView;
class QTimer;

namespace fbqs {
class RecordModel;
class StudentDb;
}

namespace fbqs::gui {

class MenuCloser;
class Panel;
class PictureButton;

// What the commands of the panels share (the window's data).
struct AppContext {
    DataDir dir;
    QSettings &settings;
    Dialogs &dialogs;
    DivisionSession session;
    // The option last taken on the scheme panel (its object name), which the statistics use
    // to count the classes.
    QString scheme;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `settings` and `dialogs` are not owned and must outlive the window.
    MainWindow(DataDir dir, QSettings &settings, Dialogs &dialogs, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppContext &context() noexcept { return m_context; }
    QWidget *workArea() const noexcept { return m_work; }

    // Makes `panel` visible on top of the others.
    void showPanel(Panel *panel);
    Panel *panel(const QString &name) const;

    // Every panel lets go of its database connection (before the file is replaced).
    void releaseConnections();

    // Runs the statistics for `classes` classes and shows them in the statistics grid over the
    // lower part of the working area; `covered` (not owned) gets back `height` pixels when the
    // grid closes. Shows the failure message otherwise.
    void showStatistics(int classes, QWidget *covered, int height);
    void hideStatistics();

    // The lock password prompt; true when the create-database panel may open.
    bool unlock();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places what depends on the window's size: the working area and its panels, the captions
    // at the bottom, the close button.
    void layoutWindow();
    void placeStatistics();
    void buildMenu();
    void buildPictures();
    void buildCaptions();
    void buildAbout();
    void showMenu(QFrame *menu);
    void closeMenus();
    void growAbout();
    void exportAll();
    void backup();
    void restore();
    void showHelp();

    AppContext m_context;
    QWidget *m_work = nullptr;
    QWidget *m_home = nullptr;      // the pictures, centred in the working area
    QList<QWidget *> m_bottomCaptions;  // programName, programNameSpaced, versionCaption
    PictureButton *m_close = nullptr;
    QFrame *m_dataMenu = nullptr;   // dataMenu
    QFrame *m_helpMenu = nullptr;   // helpMenu
    QFrame *m_dataHighlight = nullptr;
    QFrame *m_helpHighlight = nullptr;
    QList<QLabel *> m_dataEntries;
    std::unique_ptr<MenuCloser> m_menuCloser;  // while a menu is open
    QFrame *m_about = nullptr;      // aboutBox
    QTimer *m_aboutTimer = nullptr;
    int m_aboutStep = 0;
    double m_aboutFloatStep = 0;
    double m_aboutHeight = 10;      // twips
    QTableView *m_statistics = nullptr;  // statisticsGrid
    fbqs::RecordModel *m_statisticsModel = nullptr;
    std::unique_ptr<fbqs::StudentDb> m_statisticsDb;
    QPointer<QWidget> m_covered;
    int m_coveredHeight = 0;
    QList<Panel *> m_panels;
};

} // namespace fbqs::gui
