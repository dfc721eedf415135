/*
 * Serves the import table to a view straight from the builder, keeping no copy of the cells, and
 * passes edits back through it. One attached flag gates the model: while it is off there are no
 * rows or columns, and changing it inside a model reset makes views drop what they cached. The
 * delegate draws a drop-down arrow over its cells and lets a callback supply the text, which then
 * reaches the builder by the same setData() path as typing.
 */
#include "app/wizard/ImportTableModel.h"

#include "import/NewTaskBuilder.h"
#include "model/Enums.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

namespace fb::app {

const QColor ImportTableModel::kWarningColor(255, 255, 0);
const QColor ImportTableModel::kErrorColor(255, 64, 64);

ImportTableModel::ImportTableModel(NewTaskBuilder &builder, QObject *parent)
    : QAbstractTableModel(parent), m_builder(builder)
{
}

void ImportTableModel::attach()
{
    beginResetModel();
    m_attached = true;
    endResetModel();
}

void ImportTableModel::detach()
{
    beginResetModel();
    m_attached = false;
    endResetModel();
}

int ImportTableModel::columnOf(const QString &name) const
{
    return m_attached ? m_builder.table().columnIndex(name) : -1;
}

int ImportTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of a cell; a flat table must answer zero there.
    return m_attached && !parent.isValid() ? m_builder.table().recordCount() : 0;
}

int ImportTableModel::columnCount(const QModelIndex &parent) const
{
    return m_attached && !parent.isValid() ? m_builder.table().columnCount() : 0;
}

QVariant ImportTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_attached || !index.isValid())
        return {};
    const TXMTable &table = m_builder.table();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return table.text(index.row(), index.column());
    case Qt::BackgroundRole:
        // The name column is judged by its characters alone and returns here, so its text is not
        // graded as a mark. Without a name column columnOf() gives -1, which no valid index
        // matches.
        if (index.column() == columnOf(StudentFieldKindToString(sfkXingming)))
            return m_builder.nameHasUnknownCharacters(index.row()) ? QVariant(kWarningColor) : QVariant();
        switch (table.gradeCell(index.row(), index.column())) {
        case rkWarning:
            return kWarningColor;
        case rkError:
            return kErrorColor;
        case rkOK:
            break;
        }
        return {};
    default:
        return {};
    }
}

bool ImportTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_attached || !index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text counts as success without reaching the builder, so opening and leaving an
    // editor emits no edited().
    if (text == m_builder.table().text(index.row(), index.column()))
        return true;
    if (const Status set = m_builder.setCellText(index.row(), index.column(), text); !set) {
        Q_EMIT editRefused(set.message());
        return false;
    }
    // A mark changes the column's statistics and so every grade of the column; a name changes
    // its reading; a preset class may change the record's preset marker.
    Q_EMIT dataChanged(this->index(0, index.column()), this->index(rowCount() - 1, index.column()));
    // For an edit at row 3, column 5 of a table of 40 rows and 8 columns, the signal above spans
    // rows 0 to 39 of column 5 and this one columns 0 to 7 of row 3.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT edited();
    return true;
}

QVariant ImportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_attached)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_builder.table().columnName(section);
}

Qt::ItemFlags ImportTableModel::flags(const QModelIndex &index) const
{
    if (!m_attached || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The table numbers its records itself.
    if (index.column() != columnOf(StudentFieldKindToString(sfkSN1)))
        f |= Qt::ItemIsEditable;
    return f;
}

// --- ReadingDelegate ------------------------------------------------------------------

ReadingDelegate::ReadingDelegate(PopupOpener openPopup, QObject *parent)
    : QStyledItemDelegate(parent), m_openPopup(std::move(openPopup))
{
}

void ReadingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The arrow is a square of at most 16 pixels against the right edge, centred in height: a cell
    // 30 high gives side 16 and a gap of 7 above it.
    const int side = std::min(option.rect.height(), 16);
    QStyleOption arrow;
    arrow.rect = QRect(option.rect.right() - side, option.rect.top() + (option.rect.height() - side) / 2, side, side);
    arrow.palette = option.palette;
    arrow.state = QStyle::State_Enabled;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
}

QWidget *ReadingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("edXingmingYin"));
    editor->setFrame(false);
    QStyle *style = parent->style();
    QAction *drop = editor->addAction(style->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("actDropDown"));
    drop->setToolTip(QStringLiteral("选择读音"));
    const int row = index.row();
    // The editor is the connection's context object, so the connection ends with it. The row is
    // the one the editor was opened for.
    connect(drop, &QAction::triggered, editor, [this, row, editor] { m_openPopup(row, editor); });
    return editor;
}

void ReadingDelegate::commitReading(QWidget *editor, const QString &reading)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    line->setText(reading);
    // The order matters: commitData makes the view write the editor's text into the model, so the
    // text must be set before it and the editor closed after it.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor);
}

} // namespace fb::app
