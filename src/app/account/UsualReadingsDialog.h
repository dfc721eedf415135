#pragma once
// TFM多音字常用音: the usual readings of the polyphonic characters, one row per character in
// dictionary order with its reading as a surname (作姓读音) and in a given name (作名读音).
// A reading cell offers the character's syllables and an empty entry (not set). A search
// field holding exactly one character shows only that character's row. "应用" saves the
// table to the store and, once stored, makes the manager's readings the table's; "确定"
// does the same and closes; "取消" closes without saving. A failed save changes neither the
// store nor the manager.

#include <QDialog>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace fb {
class T字音Manager;
}
namespace fb::storage {
class Server;
}

namespace fb::app {

class UsualReadingsDialog : public QDialog {
    Q_OBJECT
public:
    // Columns of the table.
    enum Column { colHC, col作姓常用音, col作名常用音 };

    // `manager` and `server` are not owned and must outlive the dialog.
    UsualReadingsDialog(T字音Manager *manager, const storage::Server *server, QWidget *parent = nullptr);

    QLineEdit *SearchField() const { return m_edSearch; }
    QTableView *Grid() const { return m_grid; }
    // The rows as shown (after the filter); the table itself holds every character.
    QSortFilterProxyModel *ShownRows() const { return m_filter; }
    QStandardItemModel *Table() const { return m_table; }

    // The pick list of a reading cell of the character: its syllables, then "".
    QStringList PickList(const QString &HC) const;

    bool Apply();   // "应用": true when saved
    void OkAndClose();  // "确定"

private:
    void fill();
    void applyFilter();

    T字音Manager *m_manager;            // non-owning
    const storage::Server *m_server;    // non-owning
    QLineEdit *m_edSearch;
    QStandardItemModel *m_table;
    QSortFilterProxyModel *m_filter;
    QTableView *m_grid;
};

// The dialog under its domain name (moc reads ASCII class names only).
using TFM多音字常用音 = UsualReadingsDialog;

} // namespace fb::app
