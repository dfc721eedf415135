/*
 * Lets the user set the kind and name of each worksheet column in a grid. A pick or a typed name
 * goes to the dialog's own copy of the typing first, and showRow() then reads the row back, so the
 * grid shows what the typing made of it. Filling cells raises the same item signal as typing does,
 * so a flag keeps a refresh from being taken for an edit.
 */
#include "app/wizard/TCuFormImportFields.h"

#include "app/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fb::app {

namespace {

std::optional<TStudentFieldKind> kindOfWord(const QString &word)
{
    TStudentFieldKind kind;
    // An empty word and a word that names no kind both mean an undecided column.
    if (word.isEmpty() || !TryStringToStudentFieldKind(word, kind))
        return std::nullopt;
    return kind;
}

} // namespace

TCuFormImportFields::TCuFormImportFields(const FieldTyping &typing, QWidget *parent)
    : QDialog(parent),
      m_typing(typing),
      m_hint(new QLabel(this)),
      m_grid(new QTableWidget(typing.count(), 3, this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TCuFormImportFields"));
    setWindowTitle(QStringLiteral("确定导入字段类型及命名"));

    m_hint->setObjectName(QStringLiteral("lbHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    m_hint->setText(QStringLiteral(
        "凡需按分值进行均分高低分均衡的字段，请设置为‘分值’类型，其中，只允许有一个分值字段被命名为'总分'，"
        "如未指明‘总分’，则系统将自动计算总分；凡需按分类进行人数均衡的字段，请设置为‘分类’类型；"
        "不必导入序号列，系统会按行自动生成序号；备注字段仅用于附加注释。"));

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Excel工作表中的列"), QStringLiteral("字段类型"), QStringLiteral("导入时重命名")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(colTitle, 180);
    m_grid->setColumnWidth(colKind, 120);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    const QStringList words = FieldTyping::pickListWords();
    for (int row = 0; row < m_typing.count(); ++row) {
        auto *title = new QTableWidgetItem(m_typing.at(row).XLSColumnName);
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, colTitle, title);
        m_grid->setItem(row, colName, new QTableWidgetItem);
        // A fixed pick list: nothing can be typed into it.
        auto *box = new QComboBox(m_grid);
        box->setObjectName(QStringLiteral("cbKind%1").arg(row));
        box->addItems(words);
        // The grid takes ownership of the box, and KindBox() finds it again by row. Box and name
        // item must both be in place before showRow() fills them.
        m_grid->setCellWidget(row, colKind, box);
        showRow(row);
        // activated is emitted for the user's choice and not for setCurrentIndex(), so showRow()
        // cannot start this handler again.
        connect(box, &QComboBox::activated, this, [this, row](int index) { kindChosen(row, index); });
    }
    // Connected after the rows are filled, so building the grid does not arrive as name edits.
    connect(m_grid, &QTableWidget::itemChanged, this, &TCuFormImportFields::nameEdited);

    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &TCuFormImportFields::tryAccept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Five columns give a height of 350; from 15 columns on it stays at 640 and the grid scrolls.
    resize(560, std::min(640, 200 + 30 * m_typing.count()));
}

QComboBox *TCuFormImportFields::KindBox(int row) const
{
    return qobject_cast<QComboBox *>(m_grid->cellWidget(row, colKind));
}

void TCuFormImportFields::showRow(int row)
{
    const TypingColumn &column = m_typing.at(row);
    m_filling = true;
    m_grid->item(row, colName)->setText(column.StudentFieldName);
    if (QComboBox *box = KindBox(row)) {
        const QSignalBlocker quiet(box);
        // A kind outside the pick list (预设标识) is shown as it is.
        const QString word = column.StudentFieldKindAsString();
        // The added word goes before the last entry, which keeps its place at the end, and stays
        // in the list as long as the dialog is open.
        if (box->findText(word) < 0)
            box->insertItem(box->count() - 1, word);
        box->setCurrentIndex(box->findText(word));
    }
    m_filling = false;
}

void TCuFormImportFields::kindChosen(int row, int pickIndex)
{
    // The kind is taken from the entry's text and not its position, since a word added by
    // showRow() shifts the positions behind it.
    m_typing.setKind(row, kindOfWord(KindBox(row)->itemText(pickIndex)));
    showRow(row);
}

void TCuFormImportFields::nameEdited(QTableWidgetItem *item)
{
    if (m_filling || item->column() != colName)
        return;
    const int row = item->row();
    if (item->text() == m_typing.at(row).StudentFieldName)
        return;
    if (const Status set = m_typing.setName(row, item->text()); !set)
        MessageBox::information(this, set.message());
    // After a refusal this puts the previous name back into the cell; after a success it shows the
    // name as the typing holds it.
    showRow(row);
}

void TCuFormImportFields::tryAccept()
{
    if (const Status valid = m_typing.validate(); !valid) {
        MessageBox::information(this, valid.message());
        return;
    }
    accept();
}

} // namespace fb::app
