#pragma once
// A task panel of the window: a framed area over the working area with a title, opened on top
// of the others and hidden by its own return button.

#include <QFrame>
#include <QRect>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace fbqs {
class StudentDb;
class RecordModel;
class DataDir;
}

namespace fbqs::gui {

class MainWindow;
struct AppContext;

class Panel : public QFrame {
    Q_OBJECT
public:
    // `geometry` in pixels within the working area; an empty rectangle fills it.
    Panel(MainWindow &main, const QString &name, const QString &title, QRect geometry = {});
    ~Panel() override;

    void setTitle(const QString &title);
    QString title() const;
    // Where the panel sits in the working area as designed; empty for a panel that fills it.
    QRect designGeometry() const noexcept { return m_design; }
    // Hides the panel and lets go of its connection (what the return buttons do).
    virtual void closePanel();
    // Lets go of the database connection the panel's grid is bound to, if any.
    virtual void releaseConnection();

protected:
    QVBoxLayout *body() const noexcept { return m_body; }
    AppContext &context() const;
    MainWindow &main() const noexcept { return m_main; }
    // Shows a failure in a message box titled 提示.
    void inform(const QString &text) const;
    void warn(const QString &text) const;

    // Opens the panel's own connection; on failure shows the connection message and returns
    // false.
    bool openDb();
    // openDb() unless the connection is open already.
    bool ensureDb();
    fbqs::StudentDb *db() const noexcept { return m_db.get(); }

    // Adds the panel's grid below what is there: a table view named `name` showing model(),
    // which releaseConnection() empties.
    QTableView *addGrid(const QString &name);
    fbqs::RecordModel *model() const noexcept { return m_model; }
    // Adds a row of buttons, pushed to the right.
    void addButtonRow(std::initializer_list<QPushButton *> buttons);

private:
    MainWindow &m_main;
    QRect m_design;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    std::unique_ptr<fbqs::StudentDb> m_db;
    fbqs::RecordModel *m_model = nullptr;
};


} // namespace fbqs::gui
