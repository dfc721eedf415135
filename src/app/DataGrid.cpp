/*
 * Shows a MemTable read-only: a table view with a one- or two-level header above it and footer
 * lines below. Titles, widths, visibility and footer texts come from the table's columns. Model
 * signals lead to applyColumns(), which sizes the sections and lays out the footer again. A title
 * click reaches clickTitle(), which has the table sort itself and sets the marker. Event filters
 * on the view and its viewport catch the copy key and the context menu, and both copy through
 * selectedText().
 */
#include "app/DataGrid.h"

#include "app/MemTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QVBoxLayout>

#include <map>

namespace fb::app {

// Draws the footer lines under the grid's columns, following their widths and scrolling.
class GridFooter : public QWidget {
public:
    GridFooter(QTableView *view, MemTable *table, QWidget *parent)
        : QWidget(parent), m_view(view), m_table(table)
    {
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
        connect(table, &MemTable::footersChanged, this, [this] { relayout(); });
        connect(table, &QAbstractItemModel::modelReset, this, [this] { relayout(); });
        relayout();
    }

    void relayout()
    {
        // The height follows the line count: two lines of 20 pixels give 2 * 20 + 2 = 42. Without
        // footer lines the widget is hidden and takes no room in the layout.
        const int lines = m_table->footerLineCount();
        setFixedHeight(lines > 0 ? lines * lineHeight() + 2 : 0);
        setVisible(lines > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button).lighter(104));
        const QHeaderView *header = m_view->horizontalHeader();
        // The footer and the view are siblings: the viewport's left edge in footer terms.
        const int x0 = m_view->x() + m_view->viewport()->x() - x();
        const int lh = lineHeight();
        // Columns scrolled partly out of view would otherwise be painted left of the viewport or
        // under the vertical scroll bar.
        p.setClipRect(QRect(x0, 0, m_view->viewport()->width(), height()));
        for (int c = 0; c < m_table->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            // This position already includes the horizontal scroll offset and is negative for a
            // column that starts left of the viewport.
            const int x = x0 + header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            const GridColumn &column = m_table->column(c);
            for (int line = 0; line < m_table->footerLineCount(); ++line) {
                const QRect cell(x, line * lh, w, lh);
                p.setPen(palette().color(QPalette::Mid));
                // drawRect() paints its right and bottom edges one pixel beyond the given size,
                // hence the -1.
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                // A column with fewer footer lines than the table's line count still gets its
                // empty frames, so the grid lines run through.
                if (line >= column.footers.size())
                    continue;
                QFont f = font();
                f.setBold(line == 0 && column.boldFirstFooter);
                p.setFont(f);
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight,
                           column.footers[line]);
            }
        }
    }

private:
    int lineHeight() const { return fontMetrics().height() + 6; }

    QTableView *m_view;
    MemTable *m_table;
};

MultiTitleHeader::MultiTitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A header made by hand is not clickable by default, and without this sectionClicked would not
    // be emitted.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

std::pair<QString, QString> MultiTitleHeader::splitTitle(const QString &title)
{
    // Only the first bar splits: "A|B|C" gives {"A", "B|C"}.
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), title};
    return {title.left(bar), title.mid(bar + 1)};
}

QString MultiTitleHeader::titleOf(int logicalIndex) const
{
    // The view attaches the model later than the header is made, so a null model yields an empty
    // title.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
}

bool MultiTitleHeader::anyTwoLevel() const
{
    for (int i = 0; model() && i < model()->columnCount(); ++i)
        if (titleOf(i).contains(QLatin1Char('|')))
            return true;
    return false;
}

QSize MultiTitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const int line = fontMetrics().height() + 8;
    // One two-level title doubles the height for every section, as they share one header row. With
    // a font height of 16 a line is 24, so the header becomes 48.
    size.setHeight(anyTwoLevel() ? 2 * line : line);
    return size;
}

void MultiTitleHeader::paintSection(QPainter *painter, const QRect &rect, int section) const
{
    const int logicalIndex = section;
    const auto [top, bottom] = splitTitle(titleOf(logicalIndex));
    // Draws one header cell through the style, so both levels look like native sections. The sort
    // marker is requested only for the cell holding the column's own title; a merged title belongs
    // to several columns and never carries it.
    auto paintCell = [&](const QRect &r, const QString &text, bool withIndicator) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.section = logicalIndex;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        if (withIndicator && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                    ? QStyleOptionHeader::SortDown
                                    : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    };
    // A one-level title takes the full height, even beside two-level neighbours.
    if (top.isEmpty()) {
        paintCell(rect, bottom, true);
        return;
    }
    // The first level spans every visible neighbour with the same first level.
    int first = visualIndex(logicalIndex);
    int last = first;
    auto logicalAt = [this](int visual) { return QHeaderView::logicalIndex(visual); };
    // Neighbours are judged by visual position, so the merge follows what is on screen. A hidden
    // column ends the run, as does a different first level.
    auto sameTop = [&](int visual) {
        const int li = logicalAt(visual);
        return li >= 0 && !isSectionHidden(li) && splitTitle(titleOf(li)).first == top;
    };
    // With "A|x", "A|y", "A|z" at visual positions 2 to 4, painting position 3 walks back to 2 and
    // on to 4, so the merged cell covers all three.
    while (first > 0 && sameTop(first - 1))
        --first;
    while (last + 1 < count() && sameTop(last + 1))
        ++last;
    const int left = sectionViewportPosition(logicalAt(first));
    const int right = sectionViewportPosition(logicalAt(last)) + sectionSize(logicalAt(last));
    // Integer division; the lower cell takes the remainder, so a height of 45 splits into 22 and
    // 23 without a gap.
    const int half = rect.height() / 2;
    painter->save();
    // The merged cell reaches beyond this section, and clipping would cut its centred text. Each
    // section of the run paints the same whole rectangle, so repainting any one of them leaves the
    // merged title complete.
    painter->setClipping(false);
    paintCell(QRect(left, rect.top(), right - left, half), top, false);
    painter->restore();
    paintCell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), bottom, true);
}

DataGrid::DataGrid(MemTable *table, QWidget *parent)
    : QWidget(parent),
      m_table(table),
      m_view(new QTableView(this)),
      m_header(new MultiTitleHeader(m_view))
{
    m_view->setObjectName(QStringLiteral("DBGridEh1"));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(table);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    // The view's built-in sorting stays off because clickTitle() sorts by field name through the
    // table.
    m_view->setSortingEnabled(false);
    m_header->setSortIndicatorShown(true);
    // Section -1 means that no column carries the marker yet.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Two filters are needed: key presses arrive at the view, context menu events at its viewport.
    m_view->viewport()->installEventFilter(this);

    // The footer must exist before applyColumns() runs, which lays it out at its end.
    m_footer = new GridFooter(m_view, table, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::clickTitle);
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellClicked(index.row(), index.column()); });
    connect(table, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    connect(table, &QAbstractItemModel::columnsInserted, this, &DataGrid::applyColumns);
    // Widths follow the contents once rows arrive (names are wider than their titles).
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &DataGrid::applyColumns);
    // Each insertion restarts the single-shot timer, whose interval is zero. A burst of inserted
    // rows therefore leads to one width pass when the event loop is next reached, not one per row.
    connect(table, &QAbstractItemModel::rowsInserted, &m_fitTimer, qOverload<>(&QTimer::start));
    applyColumns();
}

void DataGrid::applyColumns()
{
    m_header->setMinimumSectionSize(16);
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const GridColumn &column = m_table->column(c);
        m_view->setColumnHidden(c, !column.visible);
        // The given width is the least; titles and contents get the room they need.
        const int titleWidth = fontMetrics().horizontalAdvance(
                                   MultiTitleHeader::splitTitle(column.title).second) + 14;
        int contentWidth = 0;
        const QFontMetrics metrics = m_view->fontMetrics();
        // Measuring stops after 500 rows to bound the cost on long tables; a wider text further
        // down does not widen its column.
        for (int r = 0; r < std::min(m_table->rowCount(), 500); ++r)
            contentWidth = std::max(contentWidth,
                                    metrics.horizontalAdvance(m_table->index(r, c).data().toString()) + 10);
        // The largest demand wins: a given width of 60, a title needing 74 and contents needing 92
        // make the section 92 wide.
        m_header->resizeSection(c, std::max({column.width, titleWidth, contentWidth}));
    }
    m_header->viewport()->update();
    m_footer->relayout();
}

void DataGrid::clickTitle(int column)
{
    if (column < 0 || column >= m_table->columnCount())
        return;
    const QString field = m_table->column(column).fieldName;
    // A column without a field, or whose field the table does not know, ignores the click and
    // leaves both the order and the marker alone.
    if (field.isEmpty() || m_table->fieldIndex(field) < 0)
        return;
    // Unset or pointing down: ascending, and the marker now points up; up: descending.
    const bool markerUp = m_header->sortIndicatorSection() == column &&
                          m_header->sortIndicatorOrder() == Qt::AscendingOrder;
    const Qt::SortOrder order = markerUp ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_table->sortBy(field, order);
    m_header->setSortIndicator(column, order);
}

QString DataGrid::selectedText() const
{
    QModelIndexList indexes = m_view->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return QString();
    // The selection model promises no order, so nested maps sort the cells by row and then by
    // column. Unselected cells leave no empty field: row 0 with "a" and "b" selected in columns 1
    // and 3, and row 2 with "c" in column 1, become "a", tab, "b", line break, "c".
    std::map<int, std::map<int, QString>> cells;
    for (const QModelIndex &i : indexes)
        if (!m_view->isColumnHidden(i.column()))
            cells[i.row()][i.column()] = i.data().toString();
    QStringList lines;
    for (const auto &[row, columns] : cells) {
        QStringList fields;
        for (const auto &[column, text] : columns)
            fields << text;
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void DataGrid::copySelection() const
{
    QApplication::clipboard()->setText(selectedText());
}

QString DataGrid::footerText(int column, int line) const
{
    if (column < 0 || column >= m_table->columnCount())
        return QString();
    // value() returns an empty text for a line the column does not have.
    return m_table->column(column).footers.value(line);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            // Consuming the key keeps the view from handling it as well: its own copy takes just
            // the current cell and would overwrite the clipboard.
            return true;
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::ContextMenu) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        QMenu menu(this);
        menu.addAction(QStringLiteral("复制"), QKeySequence::Copy, this, &DataGrid::copySelection);
        menu.addAction(QStringLiteral("全选"), QKeySequence::SelectAll, m_view, &QTableView::selectAll);
        // exec() returns once the menu is closed, so the menu can live on the stack.
        menu.exec(e->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fb::app
