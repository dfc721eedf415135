#pragma once
// The standard save-file and open-file dialogs, answerable by tests: with a hook installed
// nothing is shown and the hook returns the name a user would have chosen (empty = Cancel).

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace fb::app {

class FileDialog {
public:
    struct SaveRequest {
        QString caption;
        QString suggestedPath;   // folder and proposed file name
        QStringList filters;     // "Microsoft Excel Workbook (*.xls)", …
    };
    // Returns the chosen path (empty on Cancel); `selectedFilter` (may be null) receives the
    // filter the user had chosen.
    using SaveHook = std::function<QString(const SaveRequest &, QString *selectedFilter)>;

    // Does not ask about overwriting: callers ask with their own words.
    static QString getSaveFileName(QWidget *parent, const SaveRequest &request,
                                   QString *selectedFilter = nullptr);

    static void setSaveHook(SaveHook hook);

    struct OpenRequest {
        QString caption;
        QString folder;          // where the dialog starts
        QStringList filters;     // "Excel工作簿 (*.xls *.xlsx)", …
    };
    using OpenHook = std::function<QString(const OpenRequest &)>;

    // Returns the chosen existing file (empty on Cancel).
    static QString getOpenFileName(QWidget *parent, const OpenRequest &request);
    static void setOpenHook(OpenHook hook);
};

// Opening an address or a file with the desktop's default program ("open" verb).
// Tests install a hook that records the address instead.
class Desktop {
public:
    using OpenHook = std::function<void(const QString &target)>;

    // An empty target does nothing. A local path or file: URL opens the file; anything
    // else is treated as a web address. Returns false when the desktop refused.
    static bool open(const QString &target);
    static void setOpenHook(OpenHook hook);
};

} // namespace fb::app
