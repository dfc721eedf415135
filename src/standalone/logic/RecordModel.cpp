/*
 * Backs a grid with an in-memory table and sends each accepted edit straight to the database. A
 * caller loads rows first and then turns on write-back, because loading switches editing off
 * again. An edit passes through the column's layout check, then one UPDATE found by the row's key,
 * and only then reaches the stored rows and the views. The two functions at the end build the
 * column layouts that write-back needs.
 */
#include "logic/RecordModel.h"

#include "logic/Cells.h"
#include "logic/Messages.h"

#include <QSqlQuery>

namespace fbqs {

RecordModel::RecordModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordModel::setTable(const Table &table)
{
    beginResetModel();
    m_table = table;
    // The old layouts and key belong to the previous table, so editing stays off until write-back
    // is enabled for the new one.
    m_editable = false;
    m_connection.clear();
    endResetModel();
}

void RecordModel::clear()
{
    setTable({});
}

void RecordModel::enableWriteBack(QSqlDatabase db, const QString &tableName, const QList<ColumnSpec> &columns,
                                  int keyColumn)
{
    m_connection = db.connectionName();
    m_tableName = tableName;
    m_columns = columns;
    m_keyColumn = keyColumn;
    // There must be one layout per shown column, since setData() indexes m_columns by view column.
    // With 8 headers and 7 layouts the grid stays read-only.
    m_editable = columns.size() == m_table.headers.size();
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.headers.size());
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table.rows.value(index.row()).value(index.column());
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.headers.value(section);
    return section + 1;
}

Qt::ItemFlags RecordModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid())
        return false;
    const ColumnSpec &column = m_columns[index.column()];
    const QString text = value.toString();
    const std::optional<QVariant> stored = cellValue(column, text);
    if (!stored) {
        Q_EMIT refused(refusedCellMessage(column, text));
        return false;
    }
    QVariantList &row = m_table.rows[index.row()];
    // An unchanged value counts as success, but neither an UPDATE nor a signal follows.
    if (row.value(index.column()) == *stored)
        return true;
    // Passing false keeps Qt from reopening a closed connection.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) {
        Q_EMIT refused(msg::kConnectionError);
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(quoteIdentifier(m_tableName), quoteIdentifier(column.name),
                           quoteIdentifier(m_columns[m_keyColumn].name)));
    query.addBindValue(*stored);
    // This is the key before the edit, so changing the key column itself still finds its row.
    query.addBindValue(row.value(m_keyColumn));
    // Zero affected rows means that no record has this key any more, which counts as a refusal
    // although the statement ran.
    if (!query.exec() || query.numRowsAffected() != 1) {
        Q_EMIT refused(index.column() == m_keyColumn ? msg::kRecordExists : msg::kConnectionError);
        return false;
    }
    // The shown row changes only after the database took the value, so a refused edit leaves the
    // old one in view.
    row[index.column()] = *stored;
    Q_EMIT dataChanged(index, index);
    Q_EMIT written(index.row(), index.column());
    return true;
}

QList<ColumnSpec> studentColumnSpecs(const Schema &schema, const QStringList &headers)
{
    const QList<ColumnSpec> all = schema.columns();
    QList<ColumnSpec> result;
    // A header without a matching column adds nothing, which shortens the list and makes
    // enableWriteBack() leave the grid read-only.
    for (const QString &header : headers)
        for (const ColumnSpec &column : all)
            if (column.name == header)
                result << column;
    return result;
}

QList<ColumnSpec> resultColumnSpecs(const QStringList &headers)
{
    QList<ColumnSpec> result;
    for (const QString &header : headers) {
        // The suffix is the one mystats() appends to each averaged column.
        if (header.endsWith(QStringLiteral("平均分")))
            result.append({header, ColumnType::Decimal, 0});
        else if (header == QStringLiteral("男生数") || header == QStringLiteral("女生数"))
            result.append({header, ColumnType::Integer, 0});
        else
            result.append({header, ColumnType::Text, 6});
    }
    return result;
}

} // namespace fbqs
