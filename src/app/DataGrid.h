#pragma once
// DataGrid: the read-only result grid over a MemTable. Titles split by "|" are drawn on two
// levels, neighbouring columns sharing their first level under one merged title; footer
// lines are drawn under the columns; clicking a title sorts by its field (ascending, then
// descending on the next click); cells can be selected, copied (Ctrl+C, context menu
// "复制") and all selected ("全选").

#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QWidget>

namespace fb::app {

class MemTable;
class GridFooter;

class MultiTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit MultiTitleHeader(QWidget *parent = nullptr);
    // The two levels of a title: {top, bottom}; a title without "|" has an empty top.
    static std::pair<QString, QString> splitTitle(const QString &title);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool anyTwoLevel() const;
    QString titleOf(int logicalIndex) const;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(MemTable *table, QWidget *parent = nullptr);

    MemTable *table() const { return m_table; }
    QTableView *view() const { return m_view; }
    MultiTitleHeader *header() const { return m_header; }

    // Applies widths and visibility of the table's columns.
    void applyColumns();
    // What a click on the title of column `column` does (also reachable from the mouse).
    void clickTitle(int column);
    // The selected cells as tab-separated lines (titles not included).
    QString selectedText() const;
    void copySelection() const;

    // Footer line `line` of column `column` as shown.
    QString footerText(int column, int line) const;

Q_SIGNALS:
    // A cell was clicked (after the selection moved to it).
    void cellClicked(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MemTable *m_table;
    QTableView *m_view;
    MultiTitleHeader *m_header;
    GridFooter *m_footer;
    QTimer m_fitTimer;
};

} // namespace fb::app
