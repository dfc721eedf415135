#pragma once
// A division task: one imported student list to be divided into TrackCount classes, with
// its subjects, division subjects, notes, exclusion groups, classes, evaluation weights
// and evaluation book, all owned by the task.
//
// Life: created empty (with the account's settings), given its track count, subjects,
// division subjects, notes and fields, then its students (NewStudents); divided (Execute),
// adjusted, turned back to unexecuted (TurnToUnexecuted); destroyed with its tab.

#include "common/Progress.h"
#include "common/Result.h"
#include "engine/DivisionRunReport.h"
#include "engine/TCKBook.h"
#include "model/EngineSettings.h"
#include "model/Enums.h"
#include "model/Forward.h"

#include <QString>

#include <memory>
#include <vector>

namespace fb {

class TInst {
public:
    // A new empty task. Throws fb::FbError when `settings` do not validate.
    explicit TInst(const EngineSettings &settings);
    ~TInst();
    TInst(const TInst &) = delete;
    TInst &operator=(const TInst &) = delete;

    const QString &ID() const noexcept { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    const QString &TaskBrief() const noexcept { return m_taskBrief; }
    void SetTaskBrief(const QString &taskBrief) { m_taskBrief = taskBrief; }
    int TrackCount() const noexcept { return m_trackCount; }
    TPBStyle PBStyle() const noexcept { return m_pbStyle; }
    TPVStyle PVStyle() const noexcept { return m_pvStyle; }
    bool XingmingYinEnabled() const noexcept { return m_xingmingYinEnabled; }
    void SetXingmingYinEnabled(bool enabled) { m_xingmingYinEnabled = enabled; }

    TBans *Bans() const noexcept { return m_bans.get(); }
    TMSubjects *MSubjects() const noexcept { return m_mSubjects.get(); }
    TDSubjects *DSubjects() const noexcept { return m_dSubjects.get(); }
    TSans *Sans() const noexcept { return m_sans.get(); }
    // Keep-together groups (同班组), kept apart from the exclusion groups: they have no
    // evaluation item, the run obeys them as hard rules.
    TJus *Jus() const noexcept { return m_jus.get(); }
    TNotes *Notes() const noexcept { return m_notes.get(); }
    TStudentFieldInfos *StudentFieldInfos() const noexcept { return m_fieldInfos.get(); }
    TStudents *Students() const noexcept { return m_students.get(); }
    TPC0EBook *PC0EBook() const noexcept { return m_pc0eBook.get(); }
    TEVBook *EVBook() const noexcept { return m_evBook.get(); }

    // Students per class; 0 before students are loaded.
    double IdealBNOS() const noexcept { return m_idealBNOS; }
    int NOSForced() const noexcept { return m_nosForced; }
    int NOSWish() const noexcept { return m_nosWish; }
    bool Executed() const noexcept { return m_executed; }
    // Marks a rebuilt task divided, as it was saved (TaskSnapshot.h); its students are
    // already in their classes.
    void RestoreExecuted() noexcept { m_executed = true; }

    TStudentFieldInfo *_总分FieldInfo() const noexcept { return m_zkFieldInfo; }
    void Set_总分FieldInfo(TStudentFieldInfo *info) { m_zkFieldInfo = info; }
    TMSubject *_总分MSubject() const noexcept { return m_zkMSubject; }
    void Set_总分MSubject(TMSubject *subject) { m_zkMSubject = subject; }

    // The account values this task was created with (the spread aim's as SetSpreadAim left them).
    const EngineSettings &Settings() const noexcept { return m_settings; }
    const TCKBook &CKBook() const noexcept { return m_ckBook; }

    // A different count replaces all classes by `trackCount` new empty ones and resizes
    // the book's per-class figures; a divided task is first turned back to unexecuted, so
    // no student keeps a class that no longer exists. An equal count changes nothing.
    // Throws fb::FbError for a count below 1.
    void SetTrackCount(int trackCount);
    // Changes how extreme-mark balancing counts; the book re-reads every contribution.
    void SetPVS(TPVStyle pvs);
    // The spread aims' tolerance and weight (both finite and > 0, else nothing changes); the
    // evaluation is recomputed. A task made with weight 0 has no spread aims to weigh.
    Status SetSpreadAim(double tolerance, double weight);

    // Builds the students and every per-subject figure from `source`; run once, after the
    // track count, subjects, division subjects and notes exist. Fails with the message of
    // the first record that cannot be read (no student is kept then).
    Status NewStudents(StudentRecordSource &source);

    // Resets the book, clears the result, marks the task unexecuted.
    void TurnToUnexecuted();
    // Every student out of its class, SettledBan none.
    void 清除录取结果();

    // ---- Division run (engine/DivisionRun.cpp) ----------------------------------------
    // Whether the task has enough students for a run (it always has: the lowest number is 0).
    bool CheckBeforeExecuteFenban() const;
    int CalcNOSAtLowestToExecuteFenban() const { return 0; }
    // Divides the task: forced students into their preset classes, keep-together groups as
    // blocks and then the free students one by one into the best of the smallest classes,
    // then the exchange search, at most `轮回上限` trips (any value below 1: until a trip
    // keeps nothing); a negative one (−1, the ExecuteBest setting) then runs the best mode
    // (engine/BestMode.h). Every random choice draws from `random`. Progress goes to
    // `progress`; `cancel` stops the run at the next try, keeping a complete division (the
    // best met). The report's warnings name the keep-apart groups that could not be kept
    // apart, the keep-together groups split, and the balanced values and segments left more
    // than one student per class apart.
    // The task must be unexecuted with no student in a class (fb::FbError otherwise). Fails
    // without changing anything when a forced student's preset class does not exist, or
    // when a keep-together group cannot be kept together (KeepTogether::Check names it).
    // Afterwards the task is executed, also when cancelled.
    Result<DivisionRunReport> Execute(int 轮回上限, RandomSource &random, ProgressSink &progress,
                                      const CancelToken &cancel);
    // Settles every forced student in its preset class, without evaluating.
    void DoForcedStudents();
    // Sorts the free students by restlessness (largest first, equal values in list order),
    // places the keep-together groups as blocks, then each other free student in turn into
    // the best of the currently smallest classes: one without a fellow keep-apart member
    // where there is one, and (but for wish students) among those holding the fewest of its
    // balanced division values; once `cancel` is set, the rest into a smallest class
    // without weighing.
    void DoNotForcedStudents初排(TStudentList &notForcedStudents, RandomSource &random, ProgressSink &progress,
                                 DivisionRunReport &report, const CancelToken &cancel);
    // Keep-together blocks exchanged whole, then the exchange search over the other free
    // students (engine/ExchangeSearch.h): members of keep-apart groups left together are
    // separated; categories and segments evened out and wish students brought to their
    // class; the perturbation phase (annealing; OTCK sets its length, 0: no search); then
    // trips of sweeps, at most `轮回上限` trips in all; then the blocks once more.
    void DoOptimalizeSwitch2Unlimitedly(const TStudentList &notForcedStudents, int 轮回上限, RandomSource &random,
                                        ProgressSink &progress, const CancelToken &cancel, DivisionRunReport &report);

    // Manual moves of a settled student into another class: the students of that class
    // without a preset to send back in exchange, best resulting evaluation first. Empty when
    // the student is unsettled or already in the class. The division is left as it was.
    std::vector<TStudent *> Get已决学生调班回调建议名单(TStudent *待调学生, TBan *目标班级);
    // The evaluation after the exchange of the mover with each candidate, in the list's
    // order; every exchange is undone, the class lists keep their order.
    void 已决学生调班Test(const SettledMoveSuggestions &suggestions, std::vector<double> &evaluations);
    void 已决学生调班Execute(TStudent *待调学生, TStudent *回调学生);

private:
    friend class TEVBook;

    EngineSettings m_settings;
    TCKBook m_ckBook;
    QString m_id;
    QString m_taskBrief;
    int m_trackCount = 0;
    TPBStyle m_pbStyle;
    TPVStyle m_pvStyle = pvs计数;
    bool m_xingmingYinEnabled;
    double m_idealBNOS = 0.0;
    int m_nosForced = 0;
    int m_nosWish = 0;
    bool m_executed = false;
    TStudentFieldInfo *m_zkFieldInfo = nullptr;
    TMSubject *m_zkMSubject = nullptr;

    std::unique_ptr<TPC0EBook> m_pc0eBook;
    std::unique_ptr<TEVBook> m_evBook;
    std::unique_ptr<TMSubjects> m_mSubjects;
    std::unique_ptr<TDSubjects> m_dSubjects;
    std::unique_ptr<TSans> m_sans;
    std::unique_ptr<TJus> m_jus;
    std::unique_ptr<TNotes> m_notes;
    std::unique_ptr<TStudents> m_students;
    std::unique_ptr<TBans> m_bans;
    std::unique_ptr<TStudentFieldInfos> m_fieldInfos;
};

// The open tasks of one program session; owns them.
class TInstManager {
public:
    TInstManager();
    ~TInstManager();
    TInstManager(const TInstManager &) = delete;
    TInstManager &operator=(const TInstManager &) = delete;

    // A new empty task with the account's settings, appended; throws like TInst's constructor.
    TInst *NewInst(const EngineSettings &settings);
    // Takes a task built elsewhere (a saved task rebuilt), appended.
    TInst *AddInst(std::unique_ptr<TInst> inst);
    // Removes and frees the task; throws fb::FbError when it is not one of these.
    void RemoveInst(TInst *inst);
    int Count() const noexcept { return int(m_insts.size()); }
    TInst *Inst(int index) const;

private:
    std::vector<std::unique_ptr<TInst>> m_insts;
};

} // namespace fb
