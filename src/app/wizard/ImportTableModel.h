#pragma once
// The new-task wizard's editable grid over the import table: one column per table column,
// one row per record. Mark cells are yellow when abnormal (rkWarning) and red when not a mark
// (rkError); a name cell is yellow when one of its characters has no reading. Every edit goes
// through the builder, so the mark statistics, the grades of the whole column and the
// readings of an edited name stay current.
//
// The model shows nothing while detached (before an import, after clearing, and while long
// work runs on the table), so the view never reads the table while it is being rebuilt.

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

namespace fb {
class NewTaskBuilder;
}

namespace fb::app {

class ImportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QColor kWarningColor;  // yellow
    static const QColor kErrorColor;    // red

    // `builder` is non-owning and must outlive the model.
    explicit ImportTableModel(NewTaskBuilder &builder, QObject *parent = nullptr);

    void attach();
    void detach();
    bool isAttached() const { return m_attached; }

    // The column of a table column name (序号, 姓名, 读音, 预设标识, 预设班级, a field's name), or −1.
    int columnOf(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // An edit the table refused, with its reason.
    void editRefused(const QString &message);
    // A cell changed: the statistics may have changed.
    void edited();

private:
    NewTaskBuilder &m_builder;
    bool m_attached = false;
};

// The 读音 column: a drop-down arrow in each cell, and an editor whose button opens the
// reading pop-up (through `openPopup`, given the row and the editor).
class ReadingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using PopupOpener = std::function<void(int row, QWidget *editor)>;
    ReadingDelegate(PopupOpener openPopup, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // Writes `reading` through `editor` into the model and closes it.
    void commitReading(QWidget *editor, const QString &reading);

private:
    PopupOpener m_openPopup;
};

} // namespace fb::app
