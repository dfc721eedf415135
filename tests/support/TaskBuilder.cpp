#include "support/TaskBuilder.h"

#include "common/Result.h"
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"

namespace fb::test {

TaskBuilder &TaskBuilder::tracks(int trackCount)
{
    m_tracks = trackCount;
    return *this;
}

TaskBuilder &TaskBuilder::subject(const QString &name)
{
    m_subjects.push_back({name, {}});
    return *this;
}

TaskBuilder &TaskBuilder::total(const QString &name, const QStringList &genes)
{
    m_subjects.push_back({name, genes});
    return *this;
}

TaskBuilder &TaskBuilder::division(const QString &name)
{
    m_divisions << name;
    return *this;
}

TaskBuilder &TaskBuilder::note(const QString &name)
{
    m_notes << name;
    return *this;
}

TaskBuilder &TaskBuilder::pvStyle(TPVStyle style)
{
    m_pvStyle = style;
    return *this;
}

TaskBuilder &TaskBuilder::student(const QString &name, const QStringList &marks, const QStringList &divisions,
                                  const QString &bwk, const QString &wantBan)
{
    StudentRecord r;
    r.xingming = name;
    r.marks = marks;
    r.divisions = divisions;
    r.bwk = bwk;
    r.wantBan = wantBan;
    m_records.push_back(r);
    return *this;
}

TaskBuilder &TaskBuilder::record(const StudentRecord &record)
{
    m_records.push_back(record);
    return *this;
}

std::unique_ptr<TInst> TaskBuilder::build() const
{
    auto inst = std::make_unique<TInst>(m_settings);
    inst->SetTrackCount(m_tracks);
    inst->SetPVS(m_pvStyle);
    for (const SubjectDef &def : m_subjects) {
        TXKMSubjectCalcTerms terms;
        for (const QString &gene : def.genes) {
            TMSubject *g = inst->MSubjects()->FindByName(gene);
            if (!g)
                throw FbError(QStringLiteral("TaskBuilder: no subject ") + gene);
            terms.push_back({g, 1.0});
        }
        inst->MSubjects()->NewItem(def.name, terms);
    }
    for (const QString &d : m_divisions)
        inst->DSubjects()->NewItem(d);
    for (const QString &n : m_notes)
        inst->Notes()->NewItem(n);
    MemoryStudentRecords records(m_records);
    const Status loaded = inst->NewStudents(records);
    if (!loaded)
        throw FbError(loaded.message());
    return inst;
}

void settleAll(TInst &inst, const std::vector<int> &classOf)
{
    if (int(classOf.size()) != inst.Students()->Count())
        throw FbError(QStringLiteral("settleAll: one class per student expected"));
    for (int i = 0; i < int(classOf.size()); ++i)
        inst.Students()->at(i)->SettleTo(inst.Bans()->at(classOf[std::size_t(i)]), false);
    inst.EVBook()->CalcEvaluation();
}

} // namespace fb::test
