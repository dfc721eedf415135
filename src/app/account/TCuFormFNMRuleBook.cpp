/*
 * Shows the rule book as a table in which row n stands for the book's rule at index n, and turns
 * buttons, menu entries, ticks and drops into changes of the book. A command changes the book
 * first, marks it changed, then refills the table and selects rules again by pointer, since rows
 * may have shifted. Ticks take another path: the table's cellChanged signal reaches onItemChanged,
 * which updates the one rule in place. A filling flag separates the dialog's own cell writes from
 * the user's. Closing goes through reject, which saves the book if it is marked changed.
 */
#include "app/account/TCuFormFNMRuleBook.h"

#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "app/account/TCuFormFNMRule.h"
#include "import/TFNMRule.h"
#include "storage/CoreAdapters.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace fb::app {

// The rule list: a line dropped onto another asks for a move; the widget itself never moves
// or removes lines (the list is refilled from the book).
class RuleListWidget : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Called with row numbers as they stood at the drop. While it is empty, a drop changes
    // nothing.
    std::function<void(int fromRow, int toRow)> onMove;

protected:
    // Only drags that began in this list get in, because a row number from another widget would
    // say nothing about a rule's place in this book.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->source() == this)
            QTableWidget::dragEnterEvent(event);
        else
            event->ignore();
    }
    // Turns the drop into a pair of row numbers. The base handler is not called, as it would write
    // the dragged cells over the target's cells.
    void dropEvent(QDropEvent *event) override
    {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // The pressed line is the current one, so a drag with several lines selected still moves a
        // single rule.
        const int from = currentRow();
        // rowAt gives -1 below the last line, and such a drop counts as one onto the last line:
        // with 5 rows, to becomes 4. In an empty list it stays -1 and the test below turns it
        // away.
        int to = rowAt(event->position().toPoint().y());
        if (to < 0)
            to = rowCount() - 1;
        // Copy, so the view removes nothing after the drag; the move waits until the drag
        // has ended, as it refills the list.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The rows are captured by value, and the list is the timer's context object, so the call
        // is dropped if the list is destroyed first.
        if (from >= 0 && to >= 0 && from != to && onMove)
            QTimer::singleShot(0, this, [this, from, to] { onMove(from, to); });
    }
};

namespace {

const QString kAskDelete = QStringLiteral("确定要删除选中的规则吗？！");

} // namespace

// Builds the widgets, connects them and fills the list last. A true `changed` is taken over as it
// is, so the book is saved on closing even if the user touches nothing here.
TCuFormFNMRuleBook::TCuFormFNMRuleBook(TFNMRuleBook *book, const storage::Server *server, bool changed,
                                       QWidget *parent)
    : QDialog(parent), m_book(book), m_server(server), m_changed(changed),
      m_list(new RuleListWidget(0, 2, this)), m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("TCuFormFNMRuleBook"));
    setWindowTitle(QStringLiteral("字段自动识别规则管理"));

    m_list->setObjectName(QStringLiteral("lvRules"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("启用"), QStringLiteral("规则描述")});
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Deleting, enabling and disabling work on the whole selection; defining and moving work on
    // the current line.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setDragDropOverwriteMode(true);
    m_list->setDropIndicatorShown(true);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_list->setColumnWidth(0, 72);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The call comes from a timer after the drop, so the source row is checked against the book
    // again before it is used as an index.
    m_list->onMove = [this](int from, int to) {
        if (from < m_book->Count())
            MoveRuleTo(m_book->at(from), to);
    };

    QLabel *heading = dialogHeading(this, QStringLiteral("字段自动识别规则管理"));

    QPushButton *btnAdd = dialogButton(this, "btnAdd", QStringLiteral("添加规则"));
    QPushButton *btnDefine = dialogButton(this, "btnDefine", QStringLiteral("规则定义"));
    QPushButton *btnDelete = dialogButton(this, "btnDelete", QStringLiteral("删除规则"));
    QPushButton *btnEnable = dialogButton(this, "btnEnable", QStringLiteral("启用选中项"));
    QPushButton *btnDisable = dialogButton(this, "btnDisable", QStringLiteral("禁用选中项"));
    QPushButton *btnUp = dialogButton(this, "btnUp", QStringLiteral("↑提升优先顺序"));
    QPushButton *btnDown = dialogButton(this, "btnDown", QStringLiteral("↓降低优先顺序"));
    m_btnSave = dialogButton(this, "btnSave", QStringLiteral("保存"));
    // The hidden button stays connected and in the layout, where a hidden widget takes no room.
    m_btnSave->hide();  // closing saves
    QPushButton *btnClose = dialogButton(this, "btnClose", QStringLiteral("&C关闭"));

    connect(btnAdd, &QPushButton::clicked, this, &TCuFormFNMRuleBook::AddRule);
    connect(btnDefine, &QPushButton::clicked, this, &TCuFormFNMRuleBook::DefineSelected);
    connect(btnDelete, &QPushButton::clicked, this, &TCuFormFNMRuleBook::DeleteSelected);
    connect(btnEnable, &QPushButton::clicked, this, [this] { SetSelectedEnabled(true); });
    connect(btnDisable, &QPushButton::clicked, this, [this] { SetSelectedEnabled(false); });
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    // SaveIfChanged also returns true when there was nothing to save, so the success message
    // appears then too.
    connect(m_btnSave, &QPushButton::clicked, this, [this] {
        if (SaveIfChanged())
            MessageBox::information(this, QStringLiteral("保存成功！"));
    });
    // Uses the same exit as Esc and the window's close box, so saving needs to be done in one
    // place.
    connect(btnClose, &QPushButton::clicked, this, &TCuFormFNMRuleBook::reject);

    m_popup->setObjectName(QStringLiteral("pmRules"));
    m_popup->addAction(QStringLiteral("添加新的规则"), this, &TCuFormFNMRuleBook::AddRule);
    m_popup->addAction(QStringLiteral("规则定义"), this, &TCuFormFNMRuleBook::DefineSelected);
    m_popup->addAction(QStringLiteral("删除选中的规则"), this, &TCuFormFNMRuleBook::DeleteSelected);
    m_popup->addSeparator();
    m_popup->addAction(QStringLiteral("启用选中的规则"), this, [this] { SetSelectedEnabled(true); });
    m_popup->addAction(QStringLiteral("禁用选中的规则"), this, [this] { SetSelectedEnabled(false); });
    // A scrolling view reports the menu position in viewport coordinates. Mapping from the list
    // itself would shift the menu by the header's height.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_list->viewport()->mapToGlobal(pos)); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DefineSelected(); });
    // cellChanged reports ticks, but also text changes and newly set items, so onItemChanged has
    // to sort them out.
    connect(m_list, &QTableWidget::cellChanged, this, &TCuFormFNMRuleBook::onItemChanged);

    // Widths follow the font and caption: a caption 90 pixels wide gives a button at least 126
    // wide.
    for (QPushButton *b : {btnAdd, btnDefine, btnDelete, btnEnable, btnDisable, btnUp, btnDown, m_btnSave, btnClose})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 36);
    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnDefine);
    side->addWidget(btnDelete);
    side->addSpacing(14);
    side->addWidget(btnEnable);
    side->addWidget(btnDisable);
    side->addSpacing(14);
    side->addWidget(btnUp);
    side->addWidget(btnDown);
    side->addStretch();
    side->addWidget(m_btnSave);
    side->addWidget(btnClose);

    auto *body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(body, 1);
    resize(640, 420);
    fill();
}

QTableWidget *TCuFormFNMRuleBook::List() const
{
    return m_list;
}

// Rebuilds the rows from the book and restores the selection. The selected rows are read against
// the book as it is now, so after a reordering they name whichever rules have come to stand there.
// If a rule went from row 2 to row 1, row 2 stays selected with its new rule; that is why the
// moving methods call SelectRules once more afterwards.
void TCuFormFNMRuleBook::fill()
{
    const QList<TFNMRule *> selected = SelectedRules();
    const int current = m_list->currentRow();
    // setItem raises cellChanged; the flag keeps onItemChanged from taking these writes for the
    // user's ticks.
    m_filling = true;
    // The table owns its items: surplus rows are deleted here, and setItem deletes the item it
    // replaces.
    m_list->setRowCount(m_book->Count());
    for (int row = 0; row < m_book->Count(); ++row) {
        const TFNMRule *rule = m_book->at(row);
        auto *enabled = new QTableWidgetItem(rule->TitleOfEnabled());
        enabled->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        enabled->setCheckState(rule->Enabled() ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(row, 0, enabled);
        auto *description = new QTableWidgetItem(rule->Description());
        description->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        m_list->setItem(row, 1, description);
    }
    m_filling = false;
    // With nothing selected, the old line becomes current again but not selected, because
    // SelectRules then clears the selection.
    if (current >= 0 && current < m_list->rowCount() && selected.isEmpty())
        m_list->setCurrentCell(current, 1);
    SelectRules(selected);
}

// Walks the rows from the top, so clicking row 3 and then row 1 still yields rule 1 before rule 3.
// Column 1 can speak for its line because selection goes by whole rows. Both bounds are needed, as
// table and book may differ in length between a change of the book and the refill.
QList<TFNMRule *> TCuFormFNMRuleBook::SelectedRules() const
{
    QList<TFNMRule *> rules;
    for (int row = 0; row < m_list->rowCount() && row < m_book->Count(); ++row)
        if (m_list->item(row, 1) && m_list->item(row, 1)->isSelected())
            rules.append(m_book->at(row));
    return rules;
}

void TCuFormFNMRuleBook::SelectRules(const QList<TFNMRule *> &rules)
{
    m_list->clearSelection();
    bool first = true;
    for (TFNMRule *rule : rules) {
        const int row = m_book->indexOf(rule);
        // A rule that is no longer in the book is passed over, and the next one found can become
        // current.
        if (row < 0)
            continue;
        if (first) {
            // The first rule found becomes the current line, which DefineSelected and MoveSelected
            // act on. The others are added through the selection model, which leaves the current
            // line where it is.
            m_list->setCurrentCell(row, 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            first = false;
        } else {
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

// Carries a tick over to the book, then refreshes the cell's caption without a refill.
void TCuFormFNMRuleBook::onItemChanged(int row, int column)
{
    if (m_filling || column != 0 || row >= m_book->Count())
        return;
    TFNMRule *rule = m_book->at(row);
    const bool on = m_list->item(row, 0)->checkState() == Qt::Checked;
    // A change that leaves the tick in line with the rule, such as a new caption, must not mark
    // the book changed.
    if (on == rule->Enabled())
        return;
    if (on)
        m_book->MakeRuleEnabled(rule);
    else
        m_book->MakeRuleDisabled(rule);
    markChanged();
    // setText raises cellChanged again, and the flag turns that inner call away.
    m_filling = true;
    m_list->item(row, 0)->setText(rule->TitleOfEnabled());
    m_filling = false;
}

// Runs the editor modally. It deletes itself on closing, so the pointer must not be used after
// exec returns.
void TCuFormFNMRuleBook::openEditor(TCuFormFNMRule *editor)
{
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->exec();
}

void TCuFormFNMRuleBook::AddRule()
{
    openEditor(TCuFormFNMRule::CreateBeginAsNew(this));
}

void TCuFormFNMRuleBook::DefineSelected()
{
    const int row = m_list->currentRow();
    // A line can be current without being selected, for example after Ctrl+click took it out of
    // the selection; nothing opens then.
    if (row < 0 || row >= m_book->Count() || !m_list->item(row, 1)->isSelected())
        return;
    openEditor(TCuFormFNMRule::CreateBeginAsBrowse(this, m_book->at(row)));
}

void TCuFormFNMRuleBook::DeleteSelected()
{
    AskAndDeleteRules(SelectedRules());
}

// An empty list returns false without a question. Rules are removed by pointer, so the shifting of
// indexes during the loop does not matter.
bool TCuFormFNMRuleBook::AskAndDeleteRules(const QList<TFNMRule *> &rules)
{
    if (rules.isEmpty())
        return false;
    if (MessageBox::question(this, kAskDelete) != MessageBox::Yes)
        return false;
    for (TFNMRule *rule : rules)
        m_book->RemoveExistRule(rule);
    markChanged();
    // This must come before fill, which would otherwise read the old rows as a selection: after
    // removing row 1, the rule that moved up into row 1 would appear selected.
    m_list->clearSelection();
    fill();
    return true;
}

// Each setCheckState runs onItemChanged at once, which changes the book and marks it. A rule
// already in the wanted state leaves both alone.
void TCuFormFNMRuleBook::SetSelectedEnabled(bool on)
{
    // Through the check boxes, as a user would tick them.
    for (TFNMRule *rule : SelectedRules())
        m_list->item(rule->Index(), 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Only the sign of `step` counts: a negative one asks the book to raise the rule, zero or a
// positive one to lower it.
void TCuFormFNMRuleBook::MoveSelected(int step)
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_book->Count())
        return;
    TFNMRule *rule = m_book->at(row);
    const int before = rule->Index();
    if (step < 0)
        m_book->MakeRule优先级提升(rule);
    else
        m_book->MakeRule优先级降低(rule);
    // An unchanged index means the book left the rule where it was, so there is nothing to save or
    // redraw.
    if (rule->Index() == before)
        return;
    markChanged();
    fill();
    SelectRules({rule});
}

// Compares the index before and after, as MoveSelected does, so a move without effect does not
// mark the book.
void TCuFormFNMRuleBook::MoveRuleTo(TFNMRule *rule, int toIndex)
{
    const int before = rule->Index();
    m_book->MoveRule(rule, toIndex);
    if (rule->Index() == before)
        return;
    markChanged();
    fill();
    SelectRules({rule});
}

// Asks for the position after the last rule, so with 3 rules the new one is inserted at 3, behind
// the existing ones in priority. The returned rule belongs to the book.
TFNMRule *TCuFormFNMRuleBook::AppendEnabledRule(const QString &flag, TFNMRuleFlagPos flagPos,
                                                TStudentFieldKind kind, bool noFlagWhenNotXBWB)
{
    TFNMRule *rule = m_book->InsertNewRule(m_book->Count(), flag, flagPos, kind, noFlagWhenNotXBWB);
    m_book->MakeRuleEnabled(rule);
    markChanged();
    fill();
    SelectRules({rule});
    // The item is looked up after fill, which has replaced the earlier items.
    m_list->scrollToItem(m_list->item(rule->Index(), 1));
    return rule;
}

// Does not compare old and new values, so confirming an unaltered rule also marks the book
// changed.
void TCuFormFNMRuleBook::UpdateRule(TFNMRule *rule, const QString &flag, TFNMRuleFlagPos flagPos,
                                    TStudentFieldKind kind, bool noFlagWhenNotXBWB)
{
    m_book->UpdateExistRule(rule, flag, flagPos, kind, noFlagWhenNotXBWB);
    markChanged();
    fill();
}

bool TCuFormFNMRuleBook::SaveIfChanged()
{
    if (!m_changed)
        return true;
    const Status saved = storage::saveRuleBook(*m_server, *m_book);
    if (!saved) {
        MessageBox::information(this, saved.message());
        return false;
    }
    // Cleared only after the store took the book, so the next call tries a failed save again.
    m_changed = false;
    return true;
}

void TCuFormFNMRuleBook::reject()
{
    // The result is not used: the dialog closes after a failed save too, with the changed mark
    // still set.
    SaveIfChanged();
    QDialog::reject();
}

} // namespace fb::app
