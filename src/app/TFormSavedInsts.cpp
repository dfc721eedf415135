/*
 * Shows saved tasks as rows of a list and hands back the identifier of the selected one. The
 * constructor fills the list, storing each identifier as hidden data of its row; ChosenInstID and
 * Choose work on that data, never on the visible text. The OK button follows the selection, so it
 * is enabled only while a task is chosen. The two text functions at the top are also used outside
 * the dialog, which keeps a task's name the same in lists, tabs and questions.
 */
#include "app/TFormSavedInsts.h"

#include "app/DialogParts.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// Custom data roles start at Qt::UserRole; the identifier sits under this one in column 0, where
// the view does not draw it.
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

// Converted before formatting: 09:50 UTC on 2027-01-04 reads "2027-01-04 17:50" on a computer
// eight hours ahead.
QString SavedInstTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

// Without a valid time the creation part is left out altogether, where the list column would show
// "-".
QString TaskNameText(const QString &brief, const QDateTime &created, int trackCount)
{
    if (!created.isValid())
        return QStringLiteral("%1（%2 个班）").arg(brief).arg(trackCount);
    return QStringLiteral("%1（%2 创建，%3 个班）").arg(brief, SavedInstTimeText(created)).arg(trackCount);
}

TFormSavedInsts::TFormSavedInsts(Purpose purpose, const QList<SavedInstRow> &rows, QWidget *parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TFormSavedInsts"));
    const bool toOpen = purpose == ToOpen;
    setWindowTitle(toOpen ? QStringLiteral("打开任务") : QStringLiteral("删除任务"));
    resize(760, 400);

    m_lv = new QTreeWidget(this);
    m_lv->setObjectName(QStringLiteral("lvInsts"));
    m_lv->setRootIsDecorated(false);
    m_lv->setUniformRowHeights(true);
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv->setHeaderLabels({QStringLiteral("任务"), QStringLiteral("创建时间"), QStringLiteral("最后修改"),
                           QStringLiteral("学生数"), QStringLiteral("班数"), QStringLiteral("分班")});
    for (const SavedInstRow &row : rows) {
        auto *item = new QTreeWidgetItem(m_lv);
        item->setText(0, row.OpenInTab ? row.TaskBrief + QStringLiteral("（已打开）") : row.TaskBrief);
        item->setText(1, SavedInstTimeText(row.Created));
        item->setText(2, SavedInstTimeText(row.Changed));
        item->setText(3, QString::number(row.StudentCount));
        item->setText(4, QString::number(row.TrackCount));
        // Saved is tested first, so a task with only its roster reads 仅名单 whatever its Executed
        // flag says.
        item->setText(5, !row.Saved      ? QStringLiteral("仅名单")
                         : row.Executed ? QStringLiteral("已分班")
                                        : QStringLiteral("未分班"));
        for (int column : {3, 4})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kIdRole, row.InstID);
        item->setToolTip(0, TaskNameText(row.TaskBrief, row.Created, row.TrackCount));
    }
    // The last column would otherwise stretch as well; this way the task name alone takes up the
    // spare width.
    m_lv->header()->setStretchLastSection(false);
    m_lv->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < m_lv->columnCount(); ++column)
        m_lv->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    if (m_lv->topLevelItemCount() > 0)
        m_lv->setCurrentItem(m_lv->topLevelItem(0));

    m_btnOK = namedButton(this, "btnOK", toOpen ? QStringLiteral("打开") : QStringLiteral("删除"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lv, 1);
    layout->addLayout(okCancelRow(this, m_btnOK));

    // Goes by the selection, not the current row: a Ctrl+click can clear the selection, and the
    // button must then be disabled.
    auto updateOk = [this] { m_btnOK->setEnabled(!ChosenInstID().isEmpty()); };
    connect(m_lv, &QTreeWidget::itemSelectionChanged, this, updateOk);
    // A double click opens; deleting always goes through the button and its question.
    if (toOpen)
        connect(m_lv, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // The first row was selected before the signal was connected, so the button's first state has
    // to be set by hand.
    updateOk();
}

QString TFormSavedInsts::ChosenInstID() const
{
    const QList<QTreeWidgetItem *> selected = m_lv->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kIdRole).toString();
}

// Making a row current also selects it in single-selection mode. When nothing matches, the
// selection stays as it was.
bool TFormSavedInsts::Choose(const QString &instId)
{
    for (int i = 0; i < m_lv->topLevelItemCount(); ++i) {
        if (m_lv->topLevelItem(i)->data(0, kIdRole).toString() == instId) {
            m_lv->setCurrentItem(m_lv->topLevelItem(i));
            return true;
        }
    }
    return false;
}

} // namespace fb::app
