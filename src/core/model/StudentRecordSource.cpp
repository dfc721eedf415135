/*
 * Gives the in-memory accessors their current record; the index is checked here because goToRecord
 * stores it unchecked.
 */
#include "model/StudentRecordSource.h"

#include "common/Result.h"

namespace fb {

const StudentRecord &MemoryStudentRecords::current() const
{
    if (m_current < 0 || m_current >= int(m_records.size()))
        throw FbError(QStringLiteral("MemoryStudentRecords.current(%1)").arg(m_current));
    return m_records[std::size_t(m_current)];
}

} // namespace fb
