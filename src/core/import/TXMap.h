#pragma once
// The column map of an import: for every imported sheet column (in sheet order) its title and
// the task field it fills, with the titles of the columns of each kind kept apart.

#include "model/Forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fb {

class TXMap {
public:
    // Titles of the imported sheet columns; index 0 is sheet column 1.
    const QStringList &Columns() const noexcept { return m_columns; }
    // The field each column fills, at the same index (non-owning).
    const std::vector<TStudentFieldInfo *> &Fields() const noexcept { return m_fields; }
    // Titles of the columns typed 预设标识, 预设班级, 姓名; empty when there is none.
    const QString &BWKColumn() const noexcept { return m_bwkColumn; }
    const QString &WantBanColumn() const noexcept { return m_wantBanColumn; }
    const QString &XingmingColumn() const noexcept { return m_xingmingColumn; }
    // Titles of the columns typed 分值, 分类, 备注, in sheet order.
    const QStringList &MSubjectDKColumns() const noexcept { return m_mSubjectDKColumns; }
    const QStringList &DSubjectColumns() const noexcept { return m_dSubjectColumns; }
    const QStringList &NoteColumns() const noexcept { return m_noteColumns; }

    // Appends the column and files its title by the field's kind.
    void AddItem(const QString &column, TStudentFieldInfo *field);
    void ClearItems();
    // 1-based sheet column of the name column; 0 when there is none.
    int Xingming_XLSCol() const;

private:
    QStringList m_columns;
    std::vector<TStudentFieldInfo *> m_fields;
    QString m_bwkColumn;
    QString m_wantBanColumn;
    QString m_xingmingColumn;
    QStringList m_mSubjectDKColumns;
    QStringList m_dSubjectColumns;
    QStringList m_noteColumns;
};

} // namespace fb
