/*
 * Edits the usual readings in a table model that the grid shows through a filter for one
 * character. Picks from the combo boxes go through the filter into the table and stay there until
 * Apply. Apply gathers the whole table into records, loads them into a copy of the manager, saves
 * that copy and only then puts it in the manager's place. Leaving by cancel therefore needs no
 * undo.
 */
#include "app/account/UsualReadingsDialog.h"

#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "names/ZiYinManager.h"
#include "storage/CoreAdapters.h"
#include "storage/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// A reading cell is chosen from its character's syllables; the empty entry clears it.
class ReadingDelegate : public QStyledItemDelegate {
public:
    ReadingDelegate(const UsualReadingsDialog *dialog, QObject *parent)
        : QStyledItemDelegate(parent), m_dialog(dialog) {}

    // Builds the combo box when a cell starts being edited, so the list fits the character of that
    // row.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbReading"));
        // The index belongs to the filter model, and its sibling stays in the same shown row, so
        // no mapping to the table is needed.
        const QString hc = index.siblingAtColumn(UsualReadingsDialog::colHC).data().toString();
        combo->addItems(m_dialog->PickList(hc));
        // A choice counts at once, also when "应用" is pressed while the list is still open.
        // (createEditor is const; the signal is not.)
        auto *self = const_cast<ReadingDelegate *>(this);
        // commitData makes the view call setModelData at once, without waiting for the editor to
        // close.
        connect(combo, &QComboBox::activated, self, [self, combo] { Q_EMIT self->commitData(combo); });
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // An unset reading matches the empty entry that PickList puts last. findText gives -1 for
        // a text not on the list, and entry 0 is chosen then.
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The filter model passes the write on to the table. The empty entry writes an empty text,
        // which Apply treats as not set.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const UsualReadingsDialog *m_dialog;
};

// Shows only the row of one character, or every row while no character is asked for.
class CharacterFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setCharacter(const QString &hc)
    {
        // An unchanged character returns early and spares a new pass over the rows.
        if (hc == m_hc)
            return;
        m_hc = hc;
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // Compares the whole cell text with the character; an empty character lets every row
        // through.
        return m_hc.isEmpty()
            || sourceModel()->index(row, UsualReadingsDialog::colHC, parent).data().toString() == m_hc;
    }

private:
    QString m_hc;
};

} // namespace

// Sets up the table, the filter and the grid in that order, connects the buttons and fills the
// table at the end.
UsualReadingsDialog::UsualReadingsDialog(T字音Manager *manager, const storage::Server *server, QWidget *parent)
    : QDialog(parent), m_manager(manager), m_server(server),
      m_edSearch(new QLineEdit(this)),
      m_table(new QStandardItemModel(0, 3, this)),
      m_filter(new CharacterFilter(this)),
      m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("TFM多音字常用音"));
    setWindowTitle(QStringLiteral("多音字常用音"));

    m_table->setHorizontalHeaderLabels({QStringLiteral("多音字"), QStringLiteral("作姓读音"), QStringLiteral("作名读音")});
    m_filter->setSourceModel(m_table);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_filter);
    // A view does not take ownership of its delegates, so the grid is given as their parent and
    // deletes them.
    m_grid->setItemDelegateForColumn(col作姓常用音, new ReadingDelegate(this, m_grid));
    m_grid->setItemDelegateForColumn(col作名常用音, new ReadingDelegate(this, m_grid));
    // CurrentChanged opens the combo box as soon as a reading cell becomes current, also when
    // moving by keyboard.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::DoubleClicked);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 10);
    m_grid->verticalHeader()->setMinimumWidth(36);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_edSearch->setPlaceholderText(QStringLiteral("输入一个汉字查找"));
    m_edSearch->setClearButtonEnabled(true);
    connect(m_edSearch, &QLineEdit::textChanged, this, &UsualReadingsDialog::applyFilter);

    QPushButton *btnApply = dialogButton(this, "btnApply", QStringLiteral("应用"));
    QPushButton *btnOK = dialogButton(this, "BtnOK", QStringLiteral("确定"));
    QPushButton *btnCancel = dialogButton(this, "BtnCancel", QStringLiteral("取消"));
    connect(btnApply, &QPushButton::clicked, this, &UsualReadingsDialog::Apply);
    connect(btnOK, &QPushButton::clicked, this, &UsualReadingsDialog::OkAndClose);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找"), this));
    search->addWidget(m_edSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(420, 520);
    fill();
}

// Loads the table from the manager, in the order of its character list. A character without stored
// readings still gets a row, with a default record in place of its readings.
void UsualReadingsDialog::fill()
{
    const auto &readings = m_manager->多音字_常用音();
    // Removing the rows keeps the header labels set in the constructor, which clear() would drop.
    m_table->setRowCount(0);
    for (QChar hc : m_manager->多音字List()) {
        const T多音字常用音 r = readings.value(hc);
        auto *character = new QStandardItem(QString(hc));
        // Without the editable flag, the grid's edit triggers open no editor on the character. The
        // reading items keep the default flags, which include it.
        character->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        character->setTextAlignment(Qt::AlignCenter);
        m_table->appendRow({character, new QStandardItem(r.作姓常用音), new QStandardItem(r.作名常用音)});
    }
}

// A character with two syllables gives three entries, the last one empty. The test for an empty
// text comes first because front() needs at least one character.
QStringList UsualReadingsDialog::PickList(const QString &HC) const
{
    QStringList items = HC.isEmpty() ? QStringList() : m_manager->yinsOf(HC.front());
    items.append(QString());
    return items;
}

void UsualReadingsDialog::applyFilter()
{
    const QString text = m_edSearch->text();
    // Text of another length than 1 asks for no character, so typing a second one brings all rows
    // back. The cast holds because the constructor creates m_filter as a CharacterFilter.
    static_cast<CharacterFilter *>(m_filter)->setCharacter(text.size() == 1 ? text : QString());
}

// Saves the table and returns whether that worked. It reads the table and not the filter, so rows
// hidden by a search are saved too.
bool UsualReadingsDialog::Apply()
{
    QList<UsualReadingRecord> records;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString surname = m_table->item(row, col作姓常用音)->text().trimmed();
        const QString given = m_table->item(row, col作名常用音)->text().trimmed();
        // One reading is enough for a record, the other then being empty. A row with neither
        // yields no record, which is how a cleared character drops out.
        if (!surname.isEmpty() || !given.isEmpty())
            records.append({m_table->item(row, colHC)->text(), surname, given});
    }
    // Loading and saving work on a copy, so a failure in either step leaves the manager as it was.
    // Saving is attempted only after the records have loaded.
    T字音Manager changed = *m_manager;
    Status ok = changed.loadFromRecords(records);
    if (ok)
        ok = storage::saveUsualReadings(*m_server, changed);
    if (!ok) {
        // A failed load brings its own message while a failed save may already start with the
        // general text; the test keeps that text from appearing twice.
        const QString message = ok.message().startsWith(storage::msg::kUsualReadingsSaveFailed)
                                    ? ok.message()
                                    : storage::msg::withReason(storage::msg::kUsualReadingsSaveFailed, ok.message());
        MessageBox::information(this, message);
        return false;
    }
    *m_manager = std::move(changed);
    return true;
}

// After a failed save the dialog stays open with the user's choices still in the table.
void UsualReadingsDialog::OkAndClose()
{
    if (Apply())
        accept();
}

} // namespace fb::app
