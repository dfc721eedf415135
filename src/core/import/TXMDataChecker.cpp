/*
 * Judges each record of a student table and turns the failures into message lines. The table
 * checker moves the table's current record row by row and builds one record checker per row, which
 * runs its checks at once in its constructor and keeps the verdicts. The record checkers hold
 * plain pointers to the table and its column map, so both must outlive them. Failure text is put
 * together from the stored verdicts, with the reason for a bad mark read from the table again.
 */
#include "import/TXMDataChecker.h"

#include "import/ImportText.h"
#include "import/TXMTable.h"
#include "model/Enums.h"
#include "model/TStudentFieldInfo.h"

namespace fb {

// ---- TXMRecordChecker -------------------------------------------------------------------

TXMRecordChecker::TXMRecordChecker(int banCount, const TXMTable &table)
    : m_xmap(&table.XMap()), m_table(&table), m_record(table.currentRecord()), m_banCount(banCount)
{
    // By position in the map, not by title: two columns may carry the same title.
    for (TStudentFieldInfo *field : m_xmap->Fields()) {
        // Keeps this list parallel to the map's MSubjectDKColumns(), since one index is later used
        // for both.
        if (field->StudentFieldKind() == sfkMSubjectDK)
            m_markColumns.push_back(table.columnIndex(field->Name()));
    }
    // Must come after the loop: the mark checks look up their table columns in the list it fills.
    Check();
}

QString TXMRecordChecker::textOf(const QString &fieldName) const
{
    const int column = m_table->columnIndex(fieldName);
    if (column < 0)
        throw FbError(QStringLiteral("TXMRecordChecker(%1)").arg(fieldName));
    return m_table->text(m_record, column);
}

bool TXMRecordChecker::Check_Xingming() const
{
    return !textOf(StudentFieldKindToString(sfkXingming)).trimmed().isEmpty();
}

// Both checks also run when the column was not imported: the table then fills it itself
// (empty, or 限定 beside a preset class), and an edited preset class is judged all the same.
bool TXMRecordChecker::Check_BWK() const
{
    const QString bwk = textOf(StudentFieldKindToString(sfkBWK));
    return bwk.isEmpty() || bwk == BWKToString(bwkForced) || bwk == BWKToString(bwkWish);
}

bool TXMRecordChecker::Check_WantBan() const
{
    const QString wantBan = textOf(StudentFieldKindToString(sfkWantBan));
    // Filled-or-empty pairing applies only if the map has a marker column. With one, 限定 beside an
    // empty class fails, and so does class 3 beside an empty marker.
    if (!m_xmap->BWKColumn().isEmpty()) {
        const QString bwk = textOf(StudentFieldKindToString(sfkBWK));
        if (bwk.isEmpty() != wantBan.isEmpty())
            return false;
    }
    if (wantBan.isEmpty())
        return true;
    int n = 0;
    // The range is tested only once the text has parsed. With 8 classes, "8" passes while "0" and
    // "9" fail.
    return parseWantBanText(wantBan, n) && n >= 1 && n <= m_banCount;
}

bool TXMRecordChecker::Check_MSubjectDK(int index) const
{
    const QString text = m_table->text(m_record, m_markColumns.at(std::size_t(index)));
    if (text.isEmpty())
        return true;
    double v = 0.0;
    return parseMarkText(text, v);
}

bool TXMRecordChecker::Check_DSubject(int) const
{
    return true;
}

void TXMRecordChecker::Check()
{
    m_xingming = Check_Xingming();
    m_bwk = Check_BWK();
    m_wantBan = Check_WantBan();
    // Cleared first so that a repeated call replaces the verdicts instead of appending to them.
    m_mSubjectDKs.clear();
    for (int i = 0; i < int(m_xmap->MSubjectDKColumns().size()); ++i)
        m_mSubjectDKs.push_back(Check_MSubjectDK(i));
    m_dSubjects.clear();
    for (int i = 0; i < int(m_xmap->DSubjectColumns().size()); ++i)
        m_dSubjects.push_back(Check_DSubject(i));
}

bool TXMRecordChecker::OK() const
{
    if (!m_xingming || !m_bwk || !m_wantBan)
        return false;
    for (bool ok : m_mSubjectDKs) {
        if (!ok)
            return false;
    }
    for (bool ok : m_dSubjects) {
        if (!ok)
            return false;
    }
    return true;
}

QString TXMRecordChecker::ErrorString() const
{
    QString out;
    if (!m_xingming)
        out += QStringLiteral(" 姓名(不能为空)");
    if (!m_bwk)
        out += QStringLiteral(" 预设标识");
    if (!m_wantBan)
        out += QStringLiteral(" 预设班级(注意不要大于所设定的分班数)");
    for (std::size_t i = 0; i < m_mSubjectDKs.size(); ++i) {
        if (!m_mSubjectDKs[i])
            out += QLatin1Char(' ') + m_xmap->MSubjectDKColumns()[qsizetype(i)] + QLatin1Char('(')
                   + markTextProblem(m_table->text(m_record, m_markColumns[i])) + QLatin1Char(')');
    }
    for (std::size_t i = 0; i < m_dSubjects.size(); ++i) {
        if (!m_dSubjects[i])
            out += QLatin1Char(' ') + m_xmap->DSubjectColumns()[qsizetype(i)];
    }
    return out;
}

// ---- TXMDataChecker ---------------------------------------------------------------------

TXMDataChecker::TXMDataChecker(int banCount, TXMTable &table, int 执行分班至少需要的学生数) : m_banCount(banCount)
{
    m_records.reserve(std::size_t(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r) {
        // The record checker takes its row from the table's current record, so the move must come
        // before it is built.
        table.goToRecord(r);
        auto checker = std::make_unique<TXMRecordChecker>(m_banCount, table);
        if (!checker->OK()) {
            // The pointer stays valid after the move into m_records below, because only ownership
            // of the heap object changes hands.
            m_errorRecords.push_back(checker.get());
            m_errorText.append(QStringLiteral("第%1条:").arg(r + 1) + checker->ErrorString());
        }
        m_bwkAllOK = m_bwkAllOK && checker->BWK();
        m_wantBanAllOK = m_wantBanAllOK && checker->WantBan();
        m_records.push_back(std::move(checker));
    }
    // Too few students is reported only when no record has a marker or class failure; bad names or
    // marks do not suppress it.
    if (m_bwkAllOK && m_wantBanAllOK && table.recordCount() < 执行分班至少需要的学生数) {
        m_enoughStudents = false;
        m_errorText.prepend(QStringLiteral("学生人数可能过少！"));
    }
}

bool TXMDataChecker::Ok() const
{
    return m_enoughStudents && m_errorRecords.empty();
}

} // namespace fb
