#pragma once
// Where a task's students come from: a list of records, each offering the texts one row of
// the imported student list holds. The import table implements this for workbooks;
// MemoryStudentRecords below holds records built in code (tests, generated intakes).
//
// Indexes of the per-column accessors are positions in the task's own lists: mark subject i
// is the task's MSubjects()->at(i) (asked only for entered subjects), division subject i is
// DSubjects()->at(i), note i is Notes()->at(i).

#include <QString>
#include <QStringList>

#include <vector>

namespace fb {

class StudentRecordSource {
public:
    virtual ~StudentRecordSource() = default;

    virtual int recordCount() const = 0;
    // Makes record `index` (0-based, < recordCount()) the current one.
    virtual void goToRecord(int index) = 0;

    // Texts of the current record; empty text means an empty cell.
    virtual QString BWKAsString() const = 0;
    virtual QString WantBanAsString() const = 0;
    virtual QString XingmingAsString() const = 0;
    virtual QString XingmingYinAsString() const = 0;
    virtual QString MSubjectDKMarkAsString(int mSubjectIndex) const = 0;
    virtual QString DivisionItemAsString(int dSubjectIndex) const = 0;
    virtual QString NoteAsString(int noteIndex) const = 0;
};

// One student as plain texts. Missing trailing list entries read as empty texts.
struct StudentRecord {
    QString bwk;
    QString wantBan;
    QString xingming;
    QString xingmingYin;
    QStringList marks;      // by mark subject index; entries of computed subjects are ignored
    QStringList divisions;  // by division subject index
    QStringList notes;      // by note index
};

// Records held in memory, in order.
class MemoryStudentRecords final : public StudentRecordSource {
public:
    MemoryStudentRecords() = default;
    explicit MemoryStudentRecords(std::vector<StudentRecord> records) : m_records(std::move(records)) {}

    void append(StudentRecord record) { m_records.push_back(std::move(record)); }
    const std::vector<StudentRecord> &records() const { return m_records; }

    int recordCount() const override { return int(m_records.size()); }
    void goToRecord(int index) override { m_current = index; }
    QString BWKAsString() const override { return current().bwk; }
    QString WantBanAsString() const override { return current().wantBan; }
    QString XingmingAsString() const override { return current().xingming; }
    QString XingmingYinAsString() const override { return current().xingmingYin; }
    QString MSubjectDKMarkAsString(int i) const override { return current().marks.value(i); }
    QString DivisionItemAsString(int i) const override { return current().divisions.value(i); }
    QString NoteAsString(int i) const override { return current().notes.value(i); }

private:
    const StudentRecord &current() const;

    std::vector<StudentRecord> m_records;
    int m_current = 0;
};

} // namespace fb
