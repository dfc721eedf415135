#include "ResultTaskFixture.h"

#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "support/TaskBuilder.h"

namespace fb::test {

std::unique_ptr<TInst> makeResultTask(TPVStyle pvStyle)
{
    auto inst = TaskBuilder()
                    .tracks(2)
                    .pvStyle(pvStyle)
                    .subject(QStringLiteral("语文"))
                    .subject(QStringLiteral("数学"))
                    .total(QStringLiteral("总分"), {QStringLiteral("语文"), QStringLiteral("数学")})
                    .division(QStringLiteral("性别"))
                    .note(QStringLiteral("原学校"))
                    .student(QStringLiteral("甲"), {QStringLiteral("90"), QStringLiteral("80")}, {QStringLiteral("男")})
                    .student(QStringLiteral("乙"), {QStringLiteral("85.5"), QString()}, {QStringLiteral("女")})
                    .student(QStringLiteral("丙"), {QStringLiteral("70"), QStringLiteral("95")}, {QStringLiteral("男")})
                    .student(QStringLiteral("丁"), {QStringLiteral("60"), QStringLiteral("75")}, {QStringLiteral("女")})
                    .student(QStringLiteral("戊"), {QStringLiteral("88"), QStringLiteral("66")}, {QStringLiteral("男")})
                    .student(QStringLiteral("己"), {QStringLiteral("77"), QStringLiteral("99")}, {QStringLiteral("女")})
                    .build();
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    fields.AddItem(sfkSN1);
    fields.AddItem(sfkXingming);
    fields.AddItem(sfkBWK);
    fields.AddItem(sfkWantBan);
    fields.AddItem(sfkSettledBan);
    fields.AddItem(sfkXingmingYin);
    TMSubjects &subjects = *inst->MSubjects();
    TMSubject *total = subjects.at(2);
    inst->Set_总分FieldInfo(fields.AddItem(sfkMSubjectXK, total));
    inst->Set_总分MSubject(total);
    fields.AddItem(sfkMSubjectDK, subjects.at(0));
    fields.AddItem(sfkMSubjectDK, subjects.at(1));
    fields.AddItem(sfkDSubject, inst->DSubjects()->at(0));
    fields.AddItem(sfkNote, inst->Notes()->at(0));
    return inst;
}

void divideAs(TInst &inst, const std::vector<int> &classOf)
{
    settleAll(inst, classOf);
    inst.MarkExecuted();
}

} // namespace fb::test
