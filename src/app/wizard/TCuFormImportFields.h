#pragma once
// TCuFormImportFields: the user corrects the proposed typing of a worksheet's columns — for
// each column its kind (from a pick list) and the name it gets in the task. It works on a
// copy: "确定" closes only when the typing validates (its message shown otherwise) and the
// caller then takes Typing(); "取消" leaves the caller's typing as it was.

#include "import/FieldTyping.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace fb::app {

class TCuFormImportFields : public QDialog {
    Q_OBJECT
public:
    enum Column { colTitle, colKind, colName };

    explicit TCuFormImportFields(const FieldTyping &typing, QWidget *parent = nullptr);

    const FieldTyping &Typing() const { return m_typing; }

    QTableWidget *Grid() const { return m_grid; }
    // The pick list of row `row`'s kind.
    QComboBox *KindBox(int row) const;
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

private:
    void kindChosen(int row, int pickIndex);
    void nameEdited(QTableWidgetItem *item);
    void showRow(int row);
    void tryAccept();

    FieldTyping m_typing;
    QLabel *m_hint;
    QTableWidget *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_filling = false;
};

} // namespace fb::app
