#pragma once
// The checks a student list must pass before a task is made from it: the name (姓名), the
// preset marker (预设标识), the preset class (预设班级) and every mark (分值) of every record.
// Failures are reported one line per record, e.g. "第3条: 预设标识 语文(“八十”不是数字)".

#include "model/Forward.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace fb {

class TXMTable;
class TXMap;

// The verdict on one record: the table's current record when made.
class TXMRecordChecker {
public:
    // Checks the current record of `table` at once for a task of `banCount` classes.
    TXMRecordChecker(int banCount, const TXMTable &table);

    // The name is not empty: a student without a name cannot be told apart in the lists.
    bool Check_Xingming() const;
    // Empty, 限定 or 优先, exactly (spacing and case included).
    bool Check_BWK() const;
    // When a 预设标识 column was imported: 预设标识 and 预设班级 both filled or both empty; and
    // 预设班级 empty or an integer from 1 to the class count.
    bool Check_WantBan() const;
    // Empty or a mark. `index` is the position in XMap().MSubjectDKColumns().
    bool Check_MSubjectDK(int index) const;
    // Always true: any text is a category.
    bool Check_DSubject(int index) const;
    // Runs every check and keeps the verdicts.
    void Check();

    bool Xingming() const noexcept { return m_xingming; }
    bool BWK() const noexcept { return m_bwk; }
    bool WantBan() const noexcept { return m_wantBan; }
    const std::vector<bool> &MSubjectDKs() const noexcept { return m_mSubjectDKs; }
    const std::vector<bool> &DSubjects() const noexcept { return m_dSubjects; }
    bool OK() const;
    // The failing parts, each preceded by a blank: " 姓名(不能为空)", " 预设标识",
    // " 预设班级(注意不要大于所设定的分班数)", then the sheet title of each failing mark column
    // with the reason (" 语文(“八十”不是数字)"); empty when OK.
    QString ErrorString() const;

private:
    QString textOf(const QString &fieldName) const;

    const TXMap *m_xmap;     // non-owning
    const TXMTable *m_table; // non-owning
    int m_record;
    int m_banCount;
    std::vector<int> m_markColumns;  // table column of each entered-mark column of the map
    bool m_xingming = true;
    bool m_bwk = true;
    bool m_wantBan = true;
    std::vector<bool> m_mSubjectDKs;
    std::vector<bool> m_dSubjects;
};

// The verdict on the whole table.
class TXMDataChecker {
public:
    // The least number of students a division needs; no figure is set, so the count check
    // ("学生人数可能过少！") never fires unless a caller asks for more.
    static constexpr int k执行分班至少需要的学生数 = 0;

    // Walks every record of `table` (its current record moves) and decides.
    TXMDataChecker(int banCount, TXMTable &table, int 执行分班至少需要的学生数 = k执行分班至少需要的学生数);

    // The record count is enough and no record failed.
    bool Ok() const;
    // One line per failing record ("第" + its number from 1 + "条:" + ErrorString), with
    // "学生人数可能过少！" first when there are too few records.
    const QStringList &ErrorText() const noexcept { return m_errorText; }
    const std::vector<std::unique_ptr<TXMRecordChecker>> &Records() const noexcept { return m_records; }
    // The failing records' checkers, in table order (non-owning).
    const std::vector<TXMRecordChecker *> &ErrorRecords() const noexcept { return m_errorRecords; }
    bool BWKAllOK() const noexcept { return m_bwkAllOK; }
    bool WantBanAllOK() const noexcept { return m_wantBanAllOK; }
    bool 学生人数不至于过少() const noexcept { return m_enoughStudents; }

private:
    int m_banCount;
    std::vector<std::unique_ptr<TXMRecordChecker>> m_records;
    std::vector<TXMRecordChecker *> m_errorRecords;
    QStringList m_errorText;
    bool m_bwkAllOK = true;
    bool m_wantBanAllOK = true;
    bool m_enoughStudents = true;
};

} // namespace fb
