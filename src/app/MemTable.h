#pragma once
// MemTable: an in-memory table with run-time field definitions behind a result grid, and
// the grid's columns over it. A field has a name, a type and a size; a column shows one
// field under a title that "|" may split into two levels ("语文|Maverage" style titles
// belong to fields; column titles such as "性别|男" share their first level with their
// neighbours).
//
// The table is either open (rows can be added) or closed (no rows, nothing shown).
// Rows hold copies of the task's figures, so the grid never reads the task while long work
// changes it.

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fb::app {

struct FieldDef {
    QString name;
    QMetaType::Type type = QMetaType::QString;  // Int, Short, Double or QString
    int size = 0;                               // strings: length in characters
};

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString caption, int pixels)
        : fieldName(std::move(field)), title(std::move(caption)), width(pixels) {}

    QString fieldName;      // empty: a column without a field (not sortable)
    QString title;          // one or two levels split by "|"
    int width = 64;         // in pixels
    bool visible = true;
    QStringList footers;    // static text of each footer line
    bool boldFirstFooter = false;
};

class MemTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr);

    // --- Fields and columns ---------------------------------------------------------
    void setFields(const QList<FieldDef> &fields);
    void addField(const FieldDef &field);
    // Throws fb::FbError naming the field when there is none of that name.
    void removeField(const QString &name);
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;  // -1 when absent

    void setColumns(const QList<GridColumn> &columns);
    void addColumn(const GridColumn &column);
    void removeColumnsOfFields(const QStringList &fieldNames);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int index) const { return m_columns.at(index); }
    int columnIndexOfTitle(const QString &fullTitle) const;  // -1 when absent
    int columnIndexOfField(const QString &fieldName) const;  // -1 when absent
    // Sets footer line `footerIndex` of the column titled `fullTitle` (lines are added as
    // needed); a column of that title must exist.
    void ResetFooterOfColumn(const QString &fullTitle, int footerIndex, const QString &text);
    int footerLineCount() const;

    // --- Open, close, rows --------------------------------------------------------------
    bool isOpen() const { return m_open; }
    void open();
    // Drops every row.
    void close();
    void clearRows();
    // Appends a row of nulls and returns its index. The table must be open.
    int appendRow();
    // Throws fb::FbError when the field does not exist or the row is out of range.
    void setValue(int row, const QString &fieldName, const QVariant &value);
    QVariant value(int row, const QString &fieldName) const;
    int rowCount() const { return int(m_rows.size()); }
    // The first row whose field equals `value`, or -1.
    int findRow(const QString &fieldName, const QVariant &value) const;

    // Stable sort of the rows by a field; nulls first when ascending.
    void sortBy(const QString &fieldName, Qt::SortOrder order);

    // --- QAbstractTableModel ------------------------------------------------------------
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a cell shows.
    static QString displayText(const QVariant &value);

Q_SIGNALS:
    void footersChanged();

private:
    int requireField(const QString &name, const char *operation) const;

    QList<FieldDef> m_fields;
    QList<GridColumn> m_columns;
    QList<QVariantList> m_rows;
    bool m_open = false;
};

} // namespace fb::app
