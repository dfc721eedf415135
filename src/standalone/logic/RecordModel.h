#pragma once
// The rows a grid of the program shows, optionally editable: an edit is checked against the
// column's layout and written to the database at once, with bound values.

#include "logic/Schema.h"
#include "logic/Statistics.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

namespace fbqs {

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordModel(QObject *parent = nullptr);

    // Shows `table`; edits stay off until enableWriteBack().
    void setTable(const Table &table);
    void clear();
    const Table &table() const noexcept { return m_table; }

    // Makes the cells editable. Each edit updates `tableName` in the row whose column
    // `keyColumn` holds the shown key; `columns` gives, per shown column, the layout the value
    // must fit. The model keeps only the connection's name: once the connection is closed an
    // edit is refused with the connection message.
    void enableWriteBack(QSqlDatabase db, const QString &tableName, const QList<ColumnSpec> &columns,
                         int keyColumn = 0);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the edit; false (and refused() with the reason) when the column does not accept
    // it or the database refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);
    // An edit was stored.
    void written(int row, int column);

private:
    Table m_table;
    bool m_editable = false;
    QString m_connection;
    QString m_tableName;
    QList<ColumnSpec> m_columns;
    int m_keyColumn = 0;
};

// The layouts of the columns of a table shown from studscore, by name.
QList<ColumnSpec> studentColumnSpecs(const Schema &schema, const QStringList &headers);
// The layouts of the columns of table `result`.
QList<ColumnSpec> resultColumnSpecs(const QStringList &headers);

} // namespace fbqs
