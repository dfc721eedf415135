#pragma once
// Everything the window asks of the user through a modal dialog, behind one interface so that
// tests can answer the way a user would click.

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace fbqs::gui {

class Dialogs {
public:
    enum class Icon { Information, Warning, Question, Critical };

    virtual ~Dialogs() = default;

    virtual void message(Icon icon, const QString &title, const QString &text) = 0;
    // Yes/No; true for Yes.
    virtual bool ask(const QString &title, const QString &text) = 0;
    // An input box; std::nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &prompt, bool hidden) = 0;
    // A file to read; empty when cancelled. `filter` in Qt's form ("名称 (*.a *.b)").
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    // A file to write, proposing `suggested`; empty when cancelled. `filters` in Qt's form,
    // separated by ";;"; `chosen` holds the filter to start with and receives the one the user
    // left selected.
    virtual QString saveFileName(const QString &title, const QString &suggested, const QString &filters,
                                 QString &chosen) = 0;
    // Lets the user set up `printer`; false when cancelled.
    virtual bool setUpPrinter(QPrinter &printer) = 0;
    // Shows a file the program wrote (a workbook) in the program that opens it.
    virtual void showFile(const QString &path) = 0;

    // A workbook to write, .xls or .xlsx as the user chooses, proposing `suggested`: a name
    // typed without either extension gets the one of the filter left selected. Empty when
    // cancelled, or when the completed name is a file the user would not replace.
    QString saveWorkbookName(const QString &title, const QString &suggested);
};

// The real dialogs, parented to `parent` (not owned).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent) : m_parent(parent) {}

    void message(Icon icon, const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override;
    std::optional<QString> askText(const QString &title, const QString &prompt, bool hidden) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &suggested, const QString &filters,
                         QString &chosen) override;
    bool setUpPrinter(QPrinter &printer) override;
    void showFile(const QString &path) override;

private:
    QWidget *m_parent;
};

} // namespace fbqs::gui
