/*
 * Describes the columns of the student list and supplies the value of a cell. studentViewColumns
 * decides which columns a task has; studentViewValue then reads one student through such a column,
 * using the stored index to find the mark, division value or note. A column therefore only fits
 * students of the task it was built from. The group titles and number texts are separate functions
 * because the workbook export uses them too.
 */
#include "results/StudentView.h"

#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"

#include <QStringList>

namespace fb::results {

// Follows the order of the task's field list, so rearranging the fields rearranges the view; the
// two group columns are appended at the end.
std::vector<StudentViewColumn> studentViewColumns(const TInst &inst, bool withSettledBan)
{
    std::vector<StudentViewColumn> columns;
    for (const auto &field : *inst.StudentFieldInfos()) {
        switch (field->StudentFieldKind()) {
        case sfkSN1:
            columns.push_back({StudentColumnKind::SN1, field->Name(), QStringLiteral("SN1"), 20});
            break;
        case sfkXingming:
            columns.push_back({StudentColumnKind::Xingming, field->Name(), QStringLiteral("Xingming"), 40});
            break;
        case sfkWantBan:
            // The -1 fills the index position, which this column does not use, so that the flag
            // after it can be set.
            columns.push_back({StudentColumnKind::WantBan, field->Name(), QStringLiteral("WantBanSN1"), 20, -1, true});
            break;
        case sfkSettledBan:
            if (withSettledBan)
                columns.push_back({StudentColumnKind::SettledBan, field->Name(), QStringLiteral("SettledBanSN1"), 20});
            break;
        // Both kinds of mark field give the same column; the subject's index is stored for the
        // later lookup in MSubjects().
        case sfkMSubjectDK:
        case sfkMSubjectXK: {
            const TMSubject *subject = field->LinkedObjectAsMSubject();
            columns.push_back({StudentColumnKind::Mark, subject->Name(), subject->Name() + QStringLiteral("|Mark"),
                               50, subject->Index()});
            break;
        }
        case sfkDSubject: {
            const TDSubject *subject = field->LinkedObjectAsDSubject();
            columns.push_back({StudentColumnKind::Division, subject->Name(), subject->Name(), 50, subject->Index()});
            break;
        }
        case sfkNote: {
            const TNote *note = field->LinkedObjectAsNote();
            columns.push_back({StudentColumnKind::Note, note->Name(), note->Name(), 0, note->Index()});
            break;
        }
        // Listed explicitly although they add no column: with no default label, a compiler can
        // warn when a new field kind is left unhandled.
        case sfkXingmingYin:
        case sfkBWK:
        case sfk同班组:
        case sfk互斥组:
            break;
        }
    }
    if (!inst.Jus()->isEmpty())
        columns.push_back({StudentColumnKind::Jus, juColumnTitle(), QStringLiteral("JuSN1s"), 40});
    if (!inst.Sans()->isEmpty())
        columns.push_back({StudentColumnKind::Sans, sanColumnTitle(), QStringLiteral("SanSN1s"), 40});
    return columns;
}

// Returns an empty QVariant where the student has no number to show, so a missing mark differs
// from a mark of 0.
QVariant studentViewValue(const TStudent &student, const StudentViewColumn &column)
{
    switch (column.kind) {
    case StudentColumnKind::SN1:
        return student.SN1();
    case StudentColumnKind::Xingming:
        return student.Xingming();
    case StudentColumnKind::WantBan:
        // Zero or less counts as no wish and leaves the cell empty.
        return student.WantBanSN1() > 0 ? QVariant(student.WantBanSN1()) : QVariant();
    case StudentColumnKind::SettledBan:
        return student.SettledBan() ? QVariant(student.SettledBan()->SN1()) : QVariant();
    case StudentColumnKind::Mark: {
        const TStudentMSubject &m = student.MSubjects().at(std::size_t(column.index));
        return m.MarkIsNull ? QVariant() : QVariant(m.MarkValue);
    }
    case StudentColumnKind::Division:
        return student.DSubjects().at(std::size_t(column.index)).DivisionedItemAsString;
    case StudentColumnKind::Note:
        return student.Notes().at(std::size_t(column.index)).Value;
    case StudentColumnKind::Jus:
        return juNumbersOf(student);
    case StudentColumnKind::Sans:
        return sanNumbersOf(student);
    }
    // Reached only for a kind without a case above.
    return {};
}

QString juColumnTitle()
{
    return QStringLiteral("所在同班组");
}

QString sanColumnTitle()
{
    return QStringLiteral("所在互斥组");
}

// Asks the task for the groups containing this student and joins their numbers, such as "2,5"; a
// student in no group gives an empty string, which the export leaves blank.
QString juNumbersOf(const TStudent &student)
{
    QStringList numbers;
    for (const TJu *ju : student.Inst()->Jus()->GroupsOf(&student))
        numbers << QString::number(ju->SN1());
    return numbers.join(QLatin1Char(','));
}

QString sanNumbersOf(const TStudent &student)
{
    QStringList numbers;
    // The number shown is the entry's position plus one, not a stored number: with Agree set on
    // entries 0 and 2 the text is "1,3". The order of Sans() therefore matters.
    for (std::size_t i = 0; i < student.Sans().size(); ++i) {
        if (student.Sans()[i].Agree)
            numbers << QString::number(i + 1);
    }
    return numbers.join(QLatin1Char(','));
}

int studentOrderHL(const TStudent &student, int mSubjectIndex)
{
    const TStudentMSubject &m = student.MSubjects().at(std::size_t(mSubjectIndex));
    // Without a mark item there is no order to read, and 0 is returned in its place.
    return m.MarkItem ? m.MarkItem->OrderHL() : 0;
}

} // namespace fb::results
