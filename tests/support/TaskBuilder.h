#pragma once
// Builds small tasks for tests: subjects, division subjects, notes and students given as
// texts, the way an imported list would give them.
//
//     auto inst = TaskBuilder().tracks(2).subject("语文").subject("数学").total("总分", {"语文", "数学"})
//                     .division("性别")
//                     .student("甲", {"90", "80"}, {"男"})
//                     .build();

#include "model/EngineSettings.h"
#include "model/StudentRecordSource.h"
#include "model/TInst.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace fb::test {

class TaskBuilder {
public:
    explicit TaskBuilder(EngineSettings settings = {}) : m_settings(settings) {}

    TaskBuilder &tracks(int trackCount);
    TaskBuilder &subject(const QString &name);
    // A computed subject summing the named subjects with coefficient 1.
    TaskBuilder &total(const QString &name, const QStringList &genes);
    TaskBuilder &division(const QString &name);
    TaskBuilder &note(const QString &name);
    TaskBuilder &pvStyle(TPVStyle style);
    // Marks are given per subject in subject order (computed subjects may be left out at the end).
    TaskBuilder &student(const QString &name, const QStringList &marks, const QStringList &divisions = {},
                         const QString &bwk = {}, const QString &wantBan = {});
    TaskBuilder &record(const StudentRecord &record);

    // The task; throws fb::FbError with the message when the students cannot be loaded.
    std::unique_ptr<TInst> build() const;

private:
    EngineSettings m_settings;
    int m_tracks = 1;
    TPVStyle m_pvStyle = pvs计数;
    struct SubjectDef {
        QString name;
        QStringList genes;
    };
    std::vector<SubjectDef> m_subjects;
    QStringList m_divisions;
    QStringList m_notes;
    std::vector<StudentRecord> m_records;
};

// Settles student i into class classOf[i] (0-based) without evaluating, then evaluates once.
void settleAll(TInst &inst, const std::vector<int> &classOf);

// Each student's class number (1-based) in list order, "-" for a student in no class.
QStringList settledClasses(const TInst &inst);

// The 0-based class of every student in task order; −1 for a student without a class.
std::vector<int> classesOf(const TInst &inst);

// A division run with a seeded random source, no progress and no cancel.
Result<DivisionRunReport> tryRun(TInst &inst, int tripLimit, std::uint32_t seed = 1);
// The same; throws fb::FbError with the message when the run refuses the task.
DivisionRunReport run(TInst &inst, int tripLimit, std::uint32_t seed = 1);

// A varied task: fractional marks, a total, a missing mark now and then, two division
// subjects, wish students, segments on both sides of every subject and groups.
// Deterministic in `seed`.
std::unique_ptr<TInst> variedTask(std::uint32_t seed, int students, int tracks, TPVStyle style,
                                  EngineSettings settings = {});

// 13 students without marks in 4 classes, 性别 (7 男) and 住宿 (7 是): no count divides evenly,
// so the best division leaves every category one student apart somewhere.
std::unique_ptr<TInst> unevenMarklessTask();

} // namespace fb::test
