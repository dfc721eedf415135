/*
 * Builds a six-student, two-class task in memory and runs its division for tests. makeResultTask
 * lets TaskBuilder create the subjects, category, note and students, then adds the field list
 * itself, because several fields point at objects that exist only after build(). divide executes
 * that same instance in place and turns a failed run into an exception.
 */
#include "ResultTaskFixture.h"

#include "common/Progress.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "support/TaskBuilder.h"

namespace fb::test {

std::unique_ptr<TInst> makeResultTask(const std::vector<int> &forcedInto)
{
    const auto preset = [&](int) { return forcedInto.empty() ? QString() : QStringLiteral("限定"); };
    // Classes are zero-based in forcedInto but written one-based as text, so an entry of 1 becomes
    // "2". A non-empty vector needs at least six entries, because operator[] is unchecked and the
    // students ask for indices 0 to 5.
    const auto ban = [&](int i) {
        return forcedInto.empty() ? QString() : QString::number(forcedInto[std::size_t(i)] + 1);
    };
    auto inst = TaskBuilder()
                    .tracks(2)
                    .subject(QStringLiteral("语文"))
                    .subject(QStringLiteral("数学"))
                    .total(QStringLiteral("总分"), {QStringLiteral("语文"), QStringLiteral("数学")})
                    .division(QStringLiteral("性别"))
                    .note(QStringLiteral("原学校"))
                    .student(QStringLiteral("甲"), {QStringLiteral("90"), QStringLiteral("80")}, {QStringLiteral("男")}, preset(0), ban(0))
                    .student(QStringLiteral("乙"), {QStringLiteral("85.5"), QString()}, {QStringLiteral("女")}, preset(1), ban(1))
                    .student(QStringLiteral("丙"), {QStringLiteral("70"), QStringLiteral("95")}, {QStringLiteral("男")}, preset(2), ban(2))
                    .student(QStringLiteral("丁"), {QStringLiteral("60"), QStringLiteral("75")}, {QStringLiteral("女")}, preset(3), ban(3))
                    .student(QStringLiteral("戊"), {QStringLiteral("88"), QStringLiteral("66")}, {QStringLiteral("男")}, preset(4), ban(4))
                    .student(QStringLiteral("己"), {QStringLiteral("77"), QStringLiteral("99")}, {QStringLiteral("女")}, preset(5), ban(5))
                    .build();
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    fields.AddItem(sfkSN1);
    fields.AddItem(sfkXingming);
    fields.AddItem(sfkBWK);
    fields.AddItem(sfkWantBan);
    fields.AddItem(sfkSettledBan);
    fields.AddItem(sfkXingmingYin);
    TMSubjects &subjects = *inst->MSubjects();
    // The total was added after the two entered subjects, hence index 2, yet its field goes in
    // ahead of theirs.
    TMSubject *total = subjects.at(2);
    inst->Set_总分FieldInfo(fields.AddItem(sfkMSubjectXK, total));
    inst->Set_总分MSubject(total);
    fields.AddItem(sfkMSubjectDK, subjects.at(0));
    fields.AddItem(sfkMSubjectDK, subjects.at(1));
    fields.AddItem(sfkDSubject, inst->DSubjects()->at(0));
    fields.AddItem(sfkNote, inst->Notes()->at(0));
    return inst;
}

void divide(TInst &inst)
{
    // The fixed seed gives each run the same random source, so results do not vary between test
    // runs.
    RandomSource random = RandomSource::seeded(7);
    CancelToken cancel;
    auto report = inst.Execute(0, random, NullProgress::instance(), cancel);
    // Throwing stops the calling test here instead of letting it go on with a task whose division
    // failed.
    if (!report)
        throw FbError(report.message());
}

} // namespace fb::test
