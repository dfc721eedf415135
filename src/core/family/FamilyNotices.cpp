#include "family/FamilyNotices.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TStudentList.h"

namespace fb::family {
namespace {

// Blanks, controls and the invisible characters pasted along with text: nobody types them on
// purpose. The page's script drops the very same list (data/templates/lookup-page.html): an
// explicit one, as an older phone's browser knows no Unicode classes in its patterns.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0xAD || u == 0x1680 || u == 0x180E
           || (u >= 0x2000 && u <= 0x200F) || (u >= 0x2028 && u <= 0x202F) || (u >= 0x205F && u <= 0x2064)
           || u == 0x3000 || u == 0xFEFF;
}

// The dots written between the parts of a name, in their NFKC forms.
bool isNameDot(QChar c)
{
    static const QString dots = QStringLiteral(".\u00B7\u2022\u2027\u2219\u22C5\u2E31\u30FB");
    return dots.contains(c);
}

// The dashes written inside a number, in their NFKC forms.
bool isDash(QChar c)
{
    static const QString dashes = QStringLiteral("-\u2010\u2012\u2013\u2014\u2015\u2212");
    return dashes.contains(c);
}

template <class Drop>
QString folded(const QString &text, Drop drop)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.normalized(QString::NormalizationForm_KC))
        if (!isBlank(c) && !drop(c))
            out.append(c);
    return out;
}

} // namespace

QStringList usualNumberColumns()
{
    return {QStringLiteral("考号"), QStringLiteral("准考证号"), QStringLiteral("学号"), QStringLiteral("学籍号"),
            QStringLiteral("原编号")};
}

QString normalName(const QString &name)
{
    return folded(name, isNameDot).toLower();
}

QString normalNumber(const QString &number, int lastDigits)
{
    QString s = folded(number, isDash).toUpper();
    if (lastDigits > 0 && s.size() > lastDigits)
        s = s.right(lastDigits);
    return s;
}

Result<std::vector<StudentNotice>> noticesOf(const TInst &inst, const NumberRule &rule,
                                             const QStringList &teacherOfClass)
{
    if (!inst.Executed())
        return Status::error(QStringLiteral("任务尚未分班，没有班级可告知"));
    int numberNote = -1;
    QStringList noteNames;
    for (int i = 0; i < inst.Notes()->Count(); ++i) {
        noteNames << inst.Notes()->at(i)->Name();
        if (noteNames.back() == rule.column)
            numberNote = i;
    }
    if (numberNote < 0 && !rule.column.isEmpty())
        return Status::error(noteNames.isEmpty()
                                 ? QStringLiteral("任务中没有备注列，找不到识别号码列“%1”").arg(rule.column)
                                 : QStringLiteral("任务中没有列“%1”；可选的列：%2")
                                       .arg(rule.column, noteNames.join(QStringLiteral("、"))));
    std::vector<StudentNotice> notices;
    notices.reserve(std::size_t(inst.Students()->Count()));
    for (int i = 0; i < inst.Students()->Count(); ++i) {
        const TStudent &s = *inst.Students()->at(i);
        StudentNotice n;
        n.sn1 = s.SN1();
        n.name = s.Xingming();
        for (const TStudentNote &note : s.Notes())
            n.notes << note.Value;
        n.number = normalNumber(n.notes.value(numberNote), rule.lastDigits);
        if (const TBan *ban = s.SettledBan()) {
            n.className = ban->Name();
            n.teacher = teacherOfClass.value(ban->Index()).trimmed();
        }
        notices.push_back(std::move(n));
    }
    return notices;
}

} // namespace fb::family
