/*
 * Builds and queries two parallel lists, column titles and target fields, and files each title a
 * second time under its field's kind.
 */
#include "import/TXMap.h"

#include "model/TStudentFieldInfo.h"

namespace fb {

void TXMap::AddItem(const QString &column, TStudentFieldInfo *field)
{
    m_columns.append(column);
    m_fields.push_back(field);
    // A kind with one slot keeps the last title added; the list kinds collect theirs in call
    // order.
    switch (field->StudentFieldKind()) {
    case sfkXingming:
        m_xingmingColumn = column;
        break;
    case sfkBWK:
        m_bwkColumn = column;
        break;
    case sfkWantBan:
        m_wantBanColumn = column;
        break;
    case sfkMSubjectDK:
        m_mSubjectDKColumns.append(column);
        break;
    case sfkDSubject:
        m_dSubjectColumns.append(column);
        break;
    case sfkNote:
        m_noteColumns.append(column);
        break;
    default:
        break;
    }
}

void TXMap::ClearItems()
{
    m_columns.clear();
    m_fields.clear();
    m_bwkColumn.clear();
    m_wantBanColumn.clear();
    m_xingmingColumn.clear();
    m_mSubjectDKColumns.clear();
    m_dSubjectColumns.clear();
    m_noteColumns.clear();
}

int TXMap::Xingming_XLSCol() const
{
    // By the field, not the title: two columns may carry the same title.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The index becomes 1-based so that 0 stays free for "none": a match at index 1 returns 2.
        if (m_fields[i]->StudentFieldKind() == sfkXingming)
            return int(i) + 1;
    }
    return 0;
}

} // namespace fb
