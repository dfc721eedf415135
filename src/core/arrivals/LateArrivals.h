#pragma once
// Late arrivals (二次分班): students who enrol after a task was divided (补报、复学、转入) join
// its classes without moving anyone already placed. The divided task is rebuilt with the
// newcomers after its students; every earlier student is held in its class as a preset for
// the run, the newcomers go free, and the engine places them (smallest classes first, then the
// exchange search among the newcomers) so that categories, keep-apart and keep-together
// groups and the class means stay as balanced as the newcomers allow. The result carries the
// earlier students' own presets again, so it reads like any divided task.

#include "common/Result.h"
#include "engine/DivisionRunReport.h"
#include "model/Forward.h"
#include "model/StudentRecordSource.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace fb {

class CancelToken;
class ProgressSink;
class RandomSource;
class TFNMRuleBook;
class TMarkWarningSetting;
class T字音Manager;

struct LateArrivalOptions {
    // The largest class may hold at most this many more students than the smallest once the
    // newcomers are in; when the earlier classes already differ by more, the newcomers fill
    // the small ones and the outcome says so.
    int maxSizeGap = 2;
    // Note columns whose equal values keep students together (同班组) or apart (互斥组),
    // newcomers and earlier students alike. Empty: the columns the task's own groups were made
    // from (groupColumnsOf).
    QStringList togetherColumns;
    QStringList apartColumns;
    // Newcomers whose names sound like another student's (earlier or new) are kept apart
    // from that student; needs the task's name readings.
    bool homonyms = true;
};

struct LateArrivalOutcome {
    std::unique_ptr<TInst> task;      // the divided task with the newcomers after its students
    std::vector<int> newcomerClasses; // each newcomer's class (1-based), in list order
    std::vector<int> sizesBefore;     // per class, before and after
    std::vector<int> sizesAfter;
    // 评价 as the division report gives it (attainableEvaluation), before and after.
    double evaluationBefore = 0.0;
    double evaluationAfter = 0.0;
    int togetherGroups = 0;           // groups made or grown for newcomers
    int apartGroups = 0;
    QStringList notices;              // what the user should know (sizes beyond the limit, …)
    DivisionRunReport report;
};

// The note columns of `task` whose equal values are exactly the task's keep-together groups
// (first) and keep-apart groups (second): the columns a list typed 同班组 / 互斥组 became.
std::pair<QStringList, QStringList> groupColumnsOf(const TInst &task);

// The newcomers of `newcomers` (a task imported from their list, same columns) as records of
// `task`: every field matched by its name. Fails naming the columns `task` needs that the
// list lacks; columns `task` does not know are named in `ignored`.
Result<std::vector<StudentRecord>> newcomerRecords(const TInst &task, const TInst &newcomers, QStringList &ignored);

// What reading a newcomers' workbook needs of the account.
struct NewcomerImport {
    const TFNMRuleBook &ruleBook;
    const TMarkWarningSetting &markWarning;
    const T字音Manager &ziYin;
};

struct NewcomerList {
    std::vector<StudentRecord> records;  // in `task`'s columns (newcomerRecords)
    QStringList notices;                 // rows left out, columns the task does not know
};

// The newcomers' list read from a workbook and checked like a new task's list with the task's
// class count, its columns typed as the task's fields of the same name. `sheet`: empty for the
// default sheet, else a 1-based number or a name. Fails with the import's or the checks' message.
Result<NewcomerList> readNewcomerList(const TInst &task, const QString &workbook, const QString &sheet,
                                      const NewcomerImport &account, ProgressSink &progress,
                                      const CancelToken &cancel);

// Places `newcomers` into the classes of the divided `task`, which is left as it is. Fails
// when the task is not divided, when there is no newcomer, or when a keep-together group
// cannot be kept (a newcomer preset to another class than its group's earlier members).
// `cancel` stops the search keeping the best placement met.
Result<LateArrivalOutcome> placeLateArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                             const LateArrivalOptions &options, RandomSource &random,
                                             ProgressSink &progress, const CancelToken &cancel);

} // namespace fb
