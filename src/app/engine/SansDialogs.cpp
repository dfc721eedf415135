/*
 * Edits a task's groups of students to be kept apart, in three nested dialogs. TFMSans lists the
 * groups of a plan, TFMSan edits the members of one group, and TFMStudentsSector turns typed
 * numbers, ranges and names into students. Each inner dialog works on something its caller can
 * throw away, and the caller takes the result only after the dialog was accepted. The task itself
 * changes only in TFMSans::applyPlan. In both list dialogs a row's index is also the index of its
 * member or group, so list and data must change together.
 */
#include "app/engine/SansDialogs.h"

#include "app/MessageBox.h"
#include "app/TStringsForm.h"
#include "app/DialogParts.h"
#include "engine/HomonymSans.h"
#include "model/TInst.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace fb::app {

namespace {

// Number and name without a gap, such as "12张三". The search field filters on this text, so digits
// find students as well as characters of the name do.
QString memberCaption(const TStudent &student)
{
    return QString::number(student.SN1()) + student.Xingming();
}

// Everything up to U+0020 counts, tabs and line breaks included; the wide CJK space U+3000 does
// not.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// Items end at a delimiter or at a blank, so `3 5,"A B"` gives "3", "5" and "A B", while "3 - 6"
// gives three items. Two delimiters in a row give an empty item between them. Quotes matter only
// at the start of an item; there they let it hold blanks and delimiters.
QStringList SplitDelimitedText(const QString &text, QChar delimiter)
{
    const QChar quote = QLatin1Char('"');
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    // A doubled quote inside a quoted item stands for one quote character; a
                    // single one ends the item. Without a closing quote the item runs to the end
                    // of the text.
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            // Blanks were skipped before, so this item is empty only when it starts on a
            // delimiter. That delimiter is consumed below, so the loop still moves forward.
            const qsizetype start = p;
            while (p < n && !isBlank(text[p]) && text[p] != delimiter)
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter as the very last character is followed by an empty item: "3," gives "3"
            // and "". The loop would end without adding it.
            if (p + 1 == n)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

// A single number gives first equal to last, so callers can treat both forms as a range. There is
// no check against the number of students: "-3" succeeds as −3 and the caller must refuse it.
// After false the two outputs mean nothing.
bool ParseSN1Range(const QString &item, int &first, int &last)
{
    bool ok = false;
    first = last = QLocale::c().toInt(item, &ok);
    if (ok)
        return true;
    // "3-6": both ends included, the lower first; a leading "-" is no range.
    const qsizetype dash = item.indexOf(QLatin1Char('-'), 1);
    if (dash < 0)
        return false;
    bool okFirst = false;
    bool okLast = false;
    first = QLocale::c().toInt(item.left(dash).trimmed(), &okFirst);
    last = QLocale::c().toInt(item.mid(dash + 1).trimmed(), &okLast);
    // A reversed range such as "6-3" is not swapped but fails; accept() then looks it up as a name
    // and reports it if there is none.
    return okFirst && okLast && first <= last;
}

// --- Choosing students --------------------------------------------------------------------

TFMStudentsSector::TFMStudentsSector(TInst *inst, std::vector<TStudent *> existing, QWidget *parent)
    : QDialog(parent),
      m_inst(inst),
      m_existing(std::move(existing)),
      m_ed(new QLineEdit(this)),
      m_edFind(new QLineEdit(this)),
      m_lvStudents(new QListWidget(this)),
      m_ok(namedButton(this, "btnOK", QStringLiteral("确定")))
{
    setObjectName(QStringLiteral("TFMStudentsSector"));
    setWindowTitle(QStringLiteral("选择学生"));
    m_ed->setObjectName(QStringLiteral("ed"));
    // Picking by name: the list below filters as the teacher types; a double-click (or 加入)
    // adds the student's number to the line above.
    m_edFind->setObjectName(QStringLiteral("edFind"));
    m_edFind->setPlaceholderText(QStringLiteral("输入姓名中的字查找学生"));
    m_lvStudents->setObjectName(QStringLiteral("lvStudents"));
    m_lvStudents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Students already in the group are not offered here. One can still be typed above, so
    // accept() checks again.
    for (const auto &student : *m_inst->Students()) {
        if (std::find(m_existing.begin(), m_existing.end(), student.get()) != m_existing.end())
            continue;
        auto *item = new QListWidgetItem(memberCaption(*student), m_lvStudents);
        // The number is stored apart from the caption, so picking need not parse it back out of
        // the text.
        item->setData(Qt::UserRole, student->SN1());
    }
    QPushButton *btnPick = namedButton(this, "btnPick", QStringLiteral("加入"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入学生序号或姓名(多个学生以逗号隔开, 中英文逗号均可, 连续的序号可写作3-6)"), this));
    layout->addWidget(m_ed);
    auto *find = new QHBoxLayout;
    find->addWidget(m_edFind, 1);
    find->addWidget(btnPick);
    layout->addLayout(find);
    layout->addWidget(m_lvStudents, 1);
    layout->addLayout(okCancelRow(this, m_ok));
    // Rows are hidden, not removed. An empty search text is contained in every caption, so
    // clearing the field shows all rows again.
    connect(m_edFind, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (int row = 0; row < m_lvStudents->count(); ++row)
            m_lvStudents->item(row)->setHidden(!m_lvStudents->item(row)->text().contains(text.trimmed()));
    });
    connect(btnPick, &QPushButton::clicked, this, [this] {
        for (QListWidgetItem *item : m_lvStudents->selectedItems())
            pick(item->data(Qt::UserRole).toInt());
    });
    connect(m_lvStudents, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { pick(item->data(Qt::UserRole).toInt()); });
    setMinimumWidth(420);
    resize(460, 420);
}

// Only extends the typed line; whether the number is a duplicate is left to accept(), as for typed
// input.
void TFMStudentsSector::pick(int sn1)
{
    QString text = m_ed->text().trimmed();
    // Drops commas left at the end, of either kind, so "3，" and a pick of 5 give "3,5" with no
    // empty item between them.
    while (text.endsWith(QLatin1Char(',')) || text.endsWith(QChar(0xFF0C)))
        text.chop(1);
    m_ed->setText(text.isEmpty() ? QString::number(sn1) : text + QStringLiteral(",") + QString::number(sn1));
}

// Returns the fault to show after the item, or an empty string on success; `sn1` is written only
// on success. The name must match in full.
QString TFMStudentsSector::sn1OfName(const QString &name, int &sn1) const
{
    QStringList namesakes;
    // An empty name matches nobody, so the empty item left by a stray comma is reported as a
    // fault.
    for (const auto &s : *m_inst->Students())
        if (!name.isEmpty() && s->Xingming() == name)
            namesakes << QString::number(s->SN1());
    if (namesakes.isEmpty())
        return QStringLiteral(":无法转换成序号");
    // Namesakes cannot be told apart by name, so the message lists their numbers for the user to
    // choose from.
    if (namesakes.size() > 1)
        return QStringLiteral(":有%1名学生同名, 请改用序号(%2)").arg(namesakes.size()).arg(namesakes.join(QLatin1Char(',')));
    sn1 = namesakes.first().toInt();
    return {};
}

// All or nothing: every item is checked and all faults are shown together, and `m_chosen` is
// filled only when there are none. Clearing it first means a refused OK leaves no earlier choice
// behind.
void TFMStudentsSector::accept()
{
    m_chosen.clear();
    if (m_ed->text().trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("不得为空"));
        return;
    }
    const int count = m_inst->Students()->Count();
    // Teachers type the Chinese comma (and the enumeration comma) as often as the Latin one.
    QString typed = m_ed->text();
    typed.replace(QChar(0xFF0C), QLatin1Char(',')).replace(QChar(0x3001), QLatin1Char(','));
    QStringList lines;
    std::vector<TStudent *> chosen;
    for (const QString &item : SplitDelimitedText(typed)) {
        int first = 0;
        int last = 0;
        QString fault;
        // Numbers and ranges are tried first and names second. A name found becomes a range of
        // one, so both kinds pass through the same checks below.
        if (!ParseSN1Range(item, first, last)) {
            fault = sn1OfName(item, first);
            last = first;
        }
        if (!fault.isEmpty()) {
            lines << QLatin1Char('\'') + item + QLatin1Char('\'') + fault;
            continue;
        }
        // Must come before the loop, which uses the numbers as positions. With 50 students "48-52"
        // is refused as a whole; 48 to 50 are not taken.
        if (first < 1 || last > count) {
            fault = QStringLiteral(":序号范围错误");
        } else {
            // Stops at the first fault of the item. For "3,2-5" student 2 is added before 3 is
            // found to be a duplicate; this does no harm, because any fault discards the whole of
            // `chosen`.
            for (int sn1 = first; sn1 <= last && fault.isEmpty(); ++sn1) {
                // Numbers count from 1 and positions from 0, so number 1 is at position 0.
                TStudent *student = m_inst->Students()->at(sn1 - 1);
                if (std::find(chosen.begin(), chosen.end(), student) != chosen.end())
                    fault = QStringLiteral(":序号重复");
                else if (std::find(m_existing.begin(), m_existing.end(), student) != m_existing.end())
                    fault = QStringLiteral(":学生已存在");
                else
                    chosen.push_back(student);
            }
        }
        if (!fault.isEmpty())
            lines << QLatin1Char('\'') + item + QLatin1Char('\'') + fault;
    }
    if (chosen.empty() || !lines.isEmpty()) {
        MessageBox::critical(this, QStringLiteral("请检查输入是否有误:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
        return;
    }
    m_chosen = std::move(chosen);
    QDialog::accept();
}

// --- One group's members -------------------------------------------------------------------

TFMSan::TFMSan(TInst *inst, TSanInfo &members, QWidget *parent, const QString &title)
    : QDialog(parent), m_inst(inst), m_members(members), m_lv(new QListWidget(this))
{
    // Adding and removing write straight into the caller's `members`, and Cancel does not undo
    // them. Callers must therefore pass a new or copied TSanInfo, as newGroup() and changeGroup()
    // do.
    setObjectName(QStringLiteral("TFMSan"));
    setWindowTitle(title);
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton *btnAdd = namedButton(this, "btnAdd", QStringLiteral("移入组员"));
    QPushButton *btnRemove = namedButton(this, "btnRemove", QStringLiteral("移出组员"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listWithButtons(m_lv, {btnAdd, btnRemove}), 1);
    layout->addLayout(okCancelRow(this, namedButton(this, "btnOK", QStringLiteral("确定"))));
    connect(btnAdd, &QPushButton::clicked, this, &TFMSan::addMembers);
    connect(btnRemove, &QPushButton::clicked, this, &TFMSan::removeMembers);
    reloadRows();
    resize(360, 360);
}

QPushButton *TFMSan::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Rows follow the order of Members() exactly; removeMembers() uses the row number to find the
// student.
void TFMSan::reloadRows()
{
    m_lv->clear();
    for (const TStudent *s : m_members.Members())
        m_lv->addItem(memberCaption(*s));
}

void TFMSan::addMembers()
{
    // The present members go along so that the chooser can leave them out of its list and refuse
    // them when typed.
    TFMStudentsSector sector(m_inst, m_members.Members().items(), this);
    if (sector.exec() != QDialog::Accepted)
        return;
    for (TStudent *s : sector.Chosen()) {
        // Add() tells where the student was placed; inserting the row at that position keeps rows
        // and members in step.
        const int at = m_members.Add(s);
        m_lv->insertItem(at, memberCaption(*s));
    }
}

void TFMSan::removeMembers()
{
    // Collects the members whose rows are not selected and makes them the new contents in one
    // step, so no index shifts while the rows are read. With nothing selected the group stays as
    // it was.
    TSanInfo kept;
    for (int row = 0; row < m_lv->count(); ++row)
        if (!m_lv->item(row)->isSelected())
            kept.Add(m_members.Members().at(row));
    m_members.DoChange(kept);
    reloadRows();
}

void TFMSan::accept()
{
    // One student alone has nobody to be kept apart from. The check is made only on OK, so the
    // group may shrink below two while it is being edited.
    if (m_members.Count() < 2) {
        MessageBox::critical(this, QStringLiteral("组合中成员过少！"));
        return;
    }
    QDialog::accept();
}

// --- All groups ------------------------------------------------------------------------------

TFMSans::TFMSans(TInst *inst, QWidget *parent)
    : QDialog(parent),
      m_inst(inst),
      m_plan(std::make_unique<TSansPlan>(inst)),
      m_lv(new QListWidget(this)),
      m_pm(new QMenu(this))
{
    setObjectName(QStringLiteral("TFMSans"));
    setWindowTitle(QStringLiteral("互斥分散组"));
    QLabel *note = noteLabel(
        this, "lbNote",
        QStringLiteral("互斥分散组中的学生将尽量被分到不同的班级,例如姓名同音或读音易混的学生、"
                       "需要分开的双胞胎等。一组至少两名学生;分班时组员会被优先安排。"));
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lv->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pm->setObjectName(QStringLiteral("pm"));

    QPushButton *btnAuto = namedButton(this, "btnAuto", QStringLiteral("自动生成同名同音易混读音组"));
    QPushButton *btnNew = namedButton(this, "btnNew", QStringLiteral("自定义组"));
    QPushButton *btnDelete = namedButton(this, "btnDelete", QStringLiteral("删除"));
    QPushButton *btnClear = namedButton(this, "btnClear", QStringLiteral("清空"));
    auto *autoRow = new QHBoxLayout;
    autoRow->addWidget(btnAuto);
    autoRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(autoRow);
    layout->addLayout(listWithButtons(m_lv, {btnNew, btnDelete, btnClear}), 1);
    layout->addLayout(applyOkCancelRow(this, [this] { return applyPlan(); }));

    // The menu runs the same handlers as the buttons and adds "修改", which otherwise is reached
    // only by a double-click.
    m_pm->addAction(QStringLiteral("新建"), this, &TFMSans::newGroup);
    m_pm->addAction(QStringLiteral("修改"), this, &TFMSans::changeGroup);
    m_pm->addAction(QStringLiteral("删除"), this, [this] { deleteRows(false); });
    m_pm->addAction(QStringLiteral("清空"), this, [this] { deleteRows(true); });
    // The position arrives in the coordinates of the list's viewport, so it is the viewport that
    // must map it to the screen.
    connect(m_lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_pm->popup(m_lv->viewport()->mapToGlobal(at)); });
    connect(btnAuto, &QPushButton::clicked, this, &TFMSans::autoHomonyms);
    connect(btnNew, &QPushButton::clicked, this, &TFMSans::newGroup);
    connect(m_lv, &QListWidget::itemDoubleClicked, this, &TFMSans::changeGroup);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRows(false); });
    connect(btnClear, &QPushButton::clicked, this, [this] { deleteRows(true); });

    for (const auto &info : m_plan->Items())
        addRow(*info);
    resize(600, 440);
}

QPushButton *TFMSans::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// The row goes to the end of the list, so `info` must be the plan's newest item for the indexes to
// agree.
void TFMSans::addRow(const TSanInfo &info)
{
    m_lv->addItem(info.GetAsString(true));
}

// Adds the generated groups to the plan and then a row for each of them. On failure only the
// message is shown and the list stays as it is.
void TFMSans::autoHomonyms()
{
    const auto outcome = addHomonymSanInfos(*m_plan);
    if (!outcome) {
        MessageBox::information(this, outcome.message());
        return;
    }
    for (const TSanInfo *info : outcome->added)
        addRow(*info);
    // Students whose reading could not be used are listed by name, so the user knows that they
    // were not compared and can group them by hand.
    if (!outcome->leftOut.isEmpty()) {
        QStringList lines;
        for (const HWCheckRejection &r : outcome->leftOut)
            lines << QStringLiteral("%1%2 (%3)").arg(r.studentIndex + 1).arg(r.name, r.reading);
        ShowStringsList(this, QStringLiteral("以下学生的姓名读音含有无法识别的音节,未参与同音检查:"), lines);
    }
}

// `members` starts empty and reaches the plan only after OK, when TFMSan has made sure that it
// holds at least two students.
void TFMSans::newGroup()
{
    TSanInfo members;
    TFMSan dialog(m_inst, members, this);
    if (dialog.exec() == QDialog::Accepted)
        addRow(*m_plan->AddItem(members));
}

void TFMSans::changeGroup()
{
    // Only a single selected row can be edited; with none or several the command does nothing.
    const QList<QListWidgetItem *> selected = m_lv->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = m_lv->row(selected.first());
    TSanInfo *planned = m_plan->Item(row);
    // TFMSan changes the object it is given at once, so it gets a copy; on Cancel the copy is
    // dropped and the planned group is untouched.
    std::unique_ptr<TSanInfo> copy = TSanInfo::CreateCopyOf(*planned);
    TFMSan dialog(m_inst, *copy, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The planned item is changed in place, keeping its position, so only the text of its row
    // needs renewing.
    planned->DoChange(*copy);
    m_lv->item(row)->setText(planned->GetAsString(true));
}

void TFMSans::deleteRows(bool all)
{
    // Runs from the last row up, so a removal does not shift the rows still to be visited: with
    // rows 1 and 3 selected, 3 goes first and 1 keeps its index.
    for (int row = m_lv->count() - 1; row >= 0; --row) {
        if (!all && !m_lv->item(row)->isSelected())
            continue;
        m_plan->DelItem(m_plan->Item(row));
        // takeItem() gives up ownership of the row, so it must be deleted here. The plan's item
        // was removed just before under the same index.
        delete m_lv->takeItem(row);
    }
}

// Hands the plan to the task and returns whether that worked. An FbError is shown to the user and
// the rows stay, so the plan can be corrected and applied again.
bool TFMSans::applyPlan()
{
    try {
        std::vector<TSan *> added;
        m_inst->Sans()->ApplyPlan(*m_plan, added);
        m_plan->DoAfterApply(added);
        // Reached only when neither call above threw, so a failed first apply does not count as
        // applied. Once set, it stays set even if a later apply fails.
        m_applied = true;
    } catch (const FbError &e) {
        MessageBox::critical(this, e.message());
        return false;
    }
    return true;
}

} // namespace fb::app
