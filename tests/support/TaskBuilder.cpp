/*
 * Turns collected texts into a TInst task, and settles, runs or reads such a task for tests. The
 * setters only store what they are given; build() replays it on a fresh task, with subjects,
 * division subjects and notes created before the students are loaded. The free functions work on
 * the finished task by reference, so each sees what the previous one left there. Failures end in
 * FbError, except in tryRun, which hands the Result back.
 */
#include "support/TaskBuilder.h"

#include "common/Result.h"
#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/RandomSource.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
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
            // Names are resolved while the subjects are being created, so a total has to be added
            // after the subjects it sums; a gene that is only defined later ends in the throw
            // below.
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
    // The loop takes its length from classOf, so a shorter list would leave students unsettled and
    // a longer one would run past the last student.
    if (int(classOf.size()) != inst.Students()->Count())
        throw FbError(QStringLiteral("settleAll: one class per student expected"));
    for (int i = 0; i < int(classOf.size()); ++i)
        inst.Students()->at(i)->SettleTo(inst.Bans()->at(classOf[std::size_t(i)]), false);
    // The settling above skipped evaluation, so the book matches the new classes only after this
    // call.
    inst.EVBook()->CalcEvaluation();
}

Result<DivisionRunReport> tryRun(TInst &inst, int tripLimit, std::uint32_t seed)
{
    // The source is made anew in each call, so calls with the same seed draw the same sequence.
    auto random = RandomSource::seeded(seed);
    CancelToken never;
    return inst.Execute(tripLimit, random, NullProgress::instance(), never);
}

DivisionRunReport run(TInst &inst, int tripLimit, std::uint32_t seed)
{
    Result<DivisionRunReport> r = tryRun(inst, tripLimit, seed);
    if (!r)
        throw FbError(r.message());
    return *r;
}

std::vector<int> classesOf(const TInst &inst)
{
    std::vector<int> out;
    for (const auto &s : *inst.Students())
        out.push_back(s->SettledBan() ? s->SettledBan()->Index() : -1);
    return out;
}

std::unique_ptr<TInst> variedTask(std::uint32_t seed, int students, int tracks, TPVStyle style, EngineSettings settings)
{
    // Everything random comes from this one source in sequence: a draw added, removed or moved
    // changes the data after it for the same seed.
    auto random = RandomSource::seeded(seed);
    TaskBuilder b(settings);
    b.tracks(tracks).pvStyle(style).subject("语文").subject("数学").subject("英语")
        .total("总分", {"语文", "数学", "英语"}).division("性别").division("住宿");
    for (int i = 0; i < students; ++i) {
        QStringList marks;
        for (int s = 0; s < 3; ++s) {
            const int r = random.RandomBelow(1000);
            // r runs from 0 to 999. Below 15 (1.5 %) the mark is missing; otherwise 15 gives 40.9
            // and 999 gives 100.4.
            marks << (r < 15 ? QString() : QString::number(40 + r * 0.0605, 'f', 1));
        }
        // One flag fills both the note text and the wanted class, a number from 1 to tracks, so a
        // student has both or neither.
        const bool wish = random.RandomBelow(10) == 0;
        b.student(QStringLiteral("s%1").arg(i), marks,
                  {random.RandomBelow(2) ? "男" : "女", random.RandomBelow(3) ? "走读" : "住校"},
                  wish ? "优先" : "", wish ? QString::number(1 + random.RandomBelow(tracks)) : QString());
    }
    auto inst = b.build();
    // Index 3 is the total, which therefore gets segments as well.
    for (int subject = 0; subject < 4; ++subject) {
        TMSubject *s = inst->MSubjects()->at(subject);
        for (TMextremeKind side : kMextremeSides) {
            for (int top : {5, 12})
                s->MextremeSide(side)->Mexparas()->Add(
                    TMexparaInfo{false, "seg", TMPInterval::ByOrder(1, true, top, true)});
        }
    }
    // Groups alternate between two and three draws: 25 students give one of each, fewer than ten
    // give none. Members are drawn independently, so the same student can come up again.
    for (int g = 0; g < students / 10; ++g) {
        TSanInfo info;
        for (int m = 0; m < 2 + g % 2; ++m)
            info.Add(inst->Students()->at(random.RandomBelow(students)));
        inst->Sans()->Add(info);
    }
    return inst;
}

std::unique_ptr<TInst> unevenMarklessTask()
{
    TaskBuilder b;
    b.tracks(4).division(QStringLiteral("性别")).division(QStringLiteral("住宿"));
    // Students 0 to 6 are 男 and the even numbers are 是, which crosses the two: 4 男 and 3 女 are 是,
    // 3 of each are 否.
    for (int i = 0; i < 13; ++i)
        b.student(QStringLiteral("生%1").arg(i), {}, {i < 7 ? QStringLiteral("男") : QStringLiteral("女"),
                                                     i % 2 == 0 ? QStringLiteral("是") : QStringLiteral("否")});
    return b.build();
}

QStringList settledClasses(const TInst &inst)
{
    QStringList out;
    for (const auto &s : *inst.Students())
        out << (s->SettledBan() ? QString::number(s->SettledBan()->SN1()) : QStringLiteral("-"));
    return out;
}

} // namespace fb::test
