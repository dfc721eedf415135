/*
 * Stores each row as a list of values parallel to the field list and shows it through columns that
 * refer to their field by name. Callers define fields and columns, open the table, append a row of
 * nulls and fill it by field name; a view then reads the cells through data(), which finds the
 * field of a column anew on each call. Every row must hold exactly one value per field, because
 * cells are reached by field position. Footers have no place in Qt's model interface, so a signal
 * of their own announces their changes.
 */
#include "app/MemTable.h"

#include "common/Result.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace fb::app {

MemTable::MemTable(QObject *parent) : QAbstractTableModel(parent) {}

// Drops the rows, since their values are stored by position and would not line up with the new
// fields. The columns and the open state stay as they are.
void MemTable::setFields(const QList<FieldDef> &fields)
{
    beginResetModel();
    m_fields = fields;
    m_rows.clear();
    endResetModel();
}

void MemTable::addField(const FieldDef &field)
{
    beginResetModel();
    m_fields.append(field);
    for (QVariantList &row : m_rows)
        row.append(QVariant());
    endResetModel();
}

void MemTable::removeField(const QString &name)
{
    // The lookup comes before beginResetModel() because it may throw, and a throw in between would
    // leave the reset unfinished. Columns that name the removed field stay and show empty cells.
    const int i = requireField(name, "MemTable.removeField");
    beginResetModel();
    m_fields.removeAt(i);
    for (QVariantList &row : m_rows)
        row.removeAt(i);
    endResetModel();
}

int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return i;
    return -1;
}

int MemTable::requireField(const QString &name, const char *operation) const
{
    const int i = fieldIndex(name);
    // The message carries the calling operation and the field, for example "MemTable.value(SN1)".
    if (i < 0)
        throw FbError(QStringLiteral("%1(%2)").arg(QLatin1String(operation), name));
    return i;
}

void MemTable::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    Q_EMIT footersChanged();
}

void MemTable::addColumn(const GridColumn &column)
{
    // First and last are inclusive positions: with three columns both are 3, which announces one
    // new column at the end.
    beginInsertColumns({}, int(m_columns.size()), int(m_columns.size()));
    m_columns.append(column);
    endInsertColumns();
    Q_EMIT footersChanged();
}

void MemTable::removeColumnsOfFields(const QStringList &fieldNames)
{
    // A full reset, because the matching columns need not be adjacent and beginRemoveColumns()
    // covers only one contiguous range.
    beginResetModel();
    m_columns.removeIf([&](const GridColumn &c) { return fieldNames.contains(c.fieldName); });
    endResetModel();
    Q_EMIT footersChanged();
}

int MemTable::columnIndexOfTitle(const QString &fullTitle) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].title == fullTitle)
            return i;
    return -1;
}

int MemTable::columnIndexOfField(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName == fieldName)
            return i;
    return -1;
}

void MemTable::ResetFooterOfColumn(const QString &fullTitle, int footerIndex, const QString &text)
{
    const int c = columnIndexOfTitle(fullTitle);
    if (c < 0 || footerIndex < 0)
        throw FbError(QStringLiteral("MemTable.ResetFooterOfColumn(%1)").arg(fullTitle));
    QStringList &footers = m_columns[c].footers;
    // Pads with empty lines up to the wanted one. With one line present and index 2, two are added
    // and the last of them receives the text.
    while (footers.size() <= footerIndex)
        footers.append(QString());
    footers[footerIndex] = text;
    Q_EMIT footersChanged();
}

int MemTable::footerLineCount() const
{
    qsizetype lines = 0;
    for (const GridColumn &c : m_columns)
        lines = std::max(lines, c.footers.size());
    return int(lines);
}

void MemTable::open()
{
    m_open = true;
}

void MemTable::close()
{
    clearRows();
    m_open = false;
}

void MemTable::clearRows()
{
    // An empty table skips the reset, which would needlessly make attached views drop their
    // selection and current cell.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int MemTable::appendRow()
{
    if (!m_open)
        throw FbError(QStringLiteral("MemTable.appendRow: the table is closed"));
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // The parentheses matter: they make a list of that many null values, while braces would make a
    // list holding the count as its one value.
    m_rows.append(QVariantList(m_fields.size()));
    endInsertRows();
    return row;
}

void MemTable::setValue(int row, const QString &fieldName, const QVariant &value)
{
    const int f = requireField(fieldName, "MemTable.setValue");
    if (row < 0 || row >= m_rows.size())
        throw FbError(QStringLiteral("MemTable.setValue(%1, row %2)").arg(fieldName).arg(row));
    m_rows[row][f] = value;
    // Several columns may show the same field, so each gets its own notification. A field without
    // a column is stored silently.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].fieldName == fieldName)
            Q_EMIT dataChanged(index(row, c), index(row, c));
}

QVariant MemTable::value(int row, const QString &fieldName) const
{
    const int f = requireField(fieldName, "MemTable.value");
    if (row < 0 || row >= m_rows.size())
        throw FbError(QStringLiteral("MemTable.value(%1, row %2)").arg(fieldName).arg(row));
    return m_rows[row][f];
}

int MemTable::findRow(const QString &fieldName, const QVariant &value) const
{
    const int f = requireField(fieldName, "MemTable.findRow");
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][f] == value)
            return r;
    return -1;
}

namespace {

// Nulls first, numbers by value, texts by code point.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // Two nulls count as equal, so neither comes before the other.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    // One text is enough to compare both sides as texts, where "10" comes before "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() < b.toString();
    return a.toDouble() < b.toDouble();
}

} // namespace

void MemTable::sortBy(const QString &fieldName, Qt::SortOrder order)
{
    const int f = requireField(fieldName, "MemTable.sortBy");
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(m_rows.begin(), m_rows.end(), [f, order](const QVariantList &a, const QVariantList &b) {
        // Descending order swaps the arguments instead of negating the result. Negation would put
        // equal values before each other, which std::stable_sort() does not allow; swapping keeps
        // ties in their present order and moves nulls to the end.
        return order == Qt::AscendingOrder ? lessThan(a[f], b[f]) : lessThan(b[f], a[f]);
    });
    Q_EMIT layoutChanged();
}

int MemTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MemTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString MemTable::displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // NaN and infinities show as empty cells. Fifteen significant digits hide binary rounding,
        // so 0.1 + 0.2 shows as 0.3, and the C locale keeps the point as decimal separator on
        // every desktop.
        return std::isfinite(d) ? QLocale::c().toString(d, 'g', 15) : QString();
    }
    return value.toString();
}

QVariant MemTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    // A column without a field, or whose field was removed, ends here with an empty cell.
    const int f = fieldIndex(m_columns[index.column()].fieldName);
    if (f < 0)
        return {};
    const QVariant &v = m_rows[index.row()][f];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::TextAlignmentRole: {
        const QMetaType::Type t = m_fields[f].type;
        // Alignment follows the declared type of the field, not the type of the stored value, so
        // null cells are treated alike.
        const bool number = t == QMetaType::Int || t == QMetaType::Short || t == QMetaType::Double;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant MemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags MemTable::flags(const QModelIndex &index) const
{
    // Leaving out Qt::ItemIsEditable keeps the cells read-only.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace fb::app
