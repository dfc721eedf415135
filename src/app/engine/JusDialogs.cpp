/*
 * Edits a task's keep-together groups on copies and replaces the task's groups only on apply. The
 * constructor copies the groups into m_items and adds one list row for each, and row i must go on
 * showing m_items[i], since the handlers use the row number as index. New and changed groups come
 * from the member dialog and pass checkWith before they enter the plan; applyPlan checks the whole
 * plan again and then writes it to the task.
 */
#include "app/engine/JusDialogs.h"

#include "app/DialogParts.h"
#include "app/MessageBox.h"
#include "app/engine/SansDialogs.h"
#include "engine/KeepTogether.h"
#include "model/TInst.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace fb::app {

TFMJus::TFMJus(TInst *inst, QWidget *parent) : QDialog(parent), m_inst(inst), m_lv(new QListWidget(this))
{
    setObjectName(QStringLiteral("TFMJus"));
    setWindowTitle(QStringLiteral("同班组"));
    QLabel *note = noteLabel(this, "lbNote",
                             QStringLiteral("同班组中的学生一定分在同一个班,例如双胞胎、兄弟姐妹或需要同伴照顾的学生。"
                                            "一组至少两名学生,人数不得多于每班人数;分班时整组一起安排和调整。"));
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton *btnNew = namedButton(this, "btnNew", QStringLiteral("新建组"));
    QPushButton *btnChange = namedButton(this, "btnChange", QStringLiteral("修改"));
    QPushButton *btnDelete = namedButton(this, "btnDelete", QStringLiteral("删除"));
    QPushButton *btnClear = namedButton(this, "btnClear", QStringLiteral("清空"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(listWithButtons(m_lv, {btnNew, btnChange, btnDelete, btnClear}), 1);
    layout->addLayout(applyOkCancelRow(this, [this] { return applyPlan(); }));
    connect(btnNew, &QPushButton::clicked, this, &TFMJus::newGroup);
    connect(btnChange, &QPushButton::clicked, this, &TFMJus::changeGroup);
    connect(m_lv, &QListWidget::itemDoubleClicked, this, &TFMJus::changeGroup);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRows(false); });
    connect(btnClear, &QPushButton::clicked, this, [this] { deleteRows(true); });

    for (const auto &ju : *m_inst->Jus()) {
        m_items.push_back(TJuInfo::CreateCopyOf(ju->JuInfo()));
        m_lv->addItem(ju->JuInfo().GetAsString(true));
    }
    resize(600, 440);
}

QPushButton *TFMJus::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

bool TFMJus::checkWith(const TJuInfo &info, int row)
{
    // Borrowed pointers, valid for this one call; m_items and the caller keep the ownership.
    std::vector<const TSanInfo *> planned;
    for (const auto &item : m_items)
        planned.push_back(item.get());
    // A changed group takes the place of its old self, or its own students would count as being in
    // two groups. With three groups and row 1 edited, the check sees group 0, info, group 2.
    if (row < 0)
        planned.push_back(&info);
    else
        planned[std::size_t(row)] = &info;
    const Status checked = KeepTogether::Check(*m_inst, planned);
    if (!checked)
        MessageBox::critical(this, checked.message());
    return checked.isOk();
}

void TFMJus::newGroup()
{
    TJuInfo members;
    TFMSan dialog(m_inst, members, this, QStringLiteral("同班组成员"));
    // The check runs only after the member dialog is accepted, so a cancel brings no error
    // message.
    if (dialog.exec() != QDialog::Accepted || !checkWith(members, -1))
        return;
    m_items.push_back(TJuInfo::CreateCopyOf(members));
    m_lv->addItem(members.GetAsString(true));
}

void TFMJus::changeGroup()
{
    // The list allows several selected rows, but a change needs exactly one; otherwise nothing
    // happens.
    const QList<QListWidgetItem *> selected = m_lv->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = m_lv->row(selected.first());
    // The member dialog works on a copy, so a cancel or a refused check leaves the planned group
    // as it was.
    std::unique_ptr<TJuInfo> copy = TJuInfo::CreateCopyOf(*m_items[std::size_t(row)]);
    TFMSan dialog(m_inst, *copy, this, QStringLiteral("同班组成员"));
    if (dialog.exec() != QDialog::Accepted || !checkWith(*copy, row))
        return;
    m_items[std::size_t(row)] = std::move(copy);
    // Read from m_items, because copy is null after the move.
    m_lv->item(row)->setText(m_items[std::size_t(row)]->GetAsString(true));
}

void TFMJus::deleteRows(bool all)
{
    // Runs from the last row up, so a removal doesn't shift the rows still to be visited. With
    // rows 1 and 3 selected, 3 goes first and 1 keeps its index.
    for (int row = m_lv->count() - 1; row >= 0; --row) {
        if (!all && !m_lv->item(row)->isSelected())
            continue;
        m_items.erase(m_items.begin() + row);
        delete m_lv->takeItem(row);
    }
}

bool TFMJus::applyPlan()
{
    // Keep-apart groups may have changed since a group was checked.
    std::vector<const TSanInfo *> planned;
    for (const auto &item : m_items)
        planned.push_back(item.get());
    if (const Status checked = KeepTogether::Check(*m_inst, planned); !checked) {
        MessageBox::critical(this, checked.message());
        return false;
    }
    // Clearing comes after the check, so a refused plan leaves the task's groups untouched.
    m_inst->Jus()->ClearItems();
    for (const auto &item : m_items)
        m_inst->Jus()->Add(*item);
    // Not reset again, so a later cancel still tells the caller to save.
    m_applied = true;
    return true;
}

} // namespace fb::app
