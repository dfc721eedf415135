#pragma once
// A whole task as bytes, and the task rebuilt from them: what the store keeps of a task and
// what a task file carries. The bytes hold the brief, class count, segment style, subjects,
// division subjects, notes, columns, every student's record (marks, values, notes, name
// reading, preset marker and class), the segments, the groups (keep-apart and keep-together,
// each a kind and its members by student), the weights, the account settings the task
// was made (and divided) with, every student's class in arrival order and whether the task
// is divided. The rebuilt task has the same classes and the same evaluation to the last bit.
//
// The format is versioned (kTaskSnapshotVersion) and ends with a SHA-256 of what precedes
// it; decoding checks the digest, every count, index and value, and refuses damaged or
// foreign bytes with a message. It never throws.

#include "common/Result.h"
#include "model/Forward.h"
#include "model/StudentRecordSource.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace fb {

// The version encodeTask writes; decodeTask reads this one and every earlier one.
inline constexpr int kTaskSnapshotVersion = 1;

// The figures a task list shows, readable from the bytes without rebuilding the task.
struct TaskSnapshotFacts {
    QString TaskBrief;
    int TrackCount = 0;
    int StudentCount = 0;
    bool Executed = false;
};

QByteArray encodeTask(const TInst &inst);

// The task the bytes describe (its ID left empty), or why they cannot be read.
Result<std::unique_ptr<TInst>> decodeTask(const QByteArray &bytes);

// Students to add to a stored task: `students` join after the stored ones, in list order;
// `adjust`, when set, may change stored student i's record (its preset, say) before the
// task reads it.
struct TaskAdditions {
    std::vector<StudentRecord> students;
    std::function<void(int index, StudentRecord &record)> adjust;
};

// The task the bytes describe with `additions` made: groups, segments and weights as stored,
// the added students in no group, and nobody in a class (the task unexecuted), so that it
// can be divided again. Damaged bytes and unreadable added records are refused as by
// decodeTask.
Result<std::unique_ptr<TInst>> decodeTaskAdding(const QByteArray &bytes, const TaskAdditions &additions);

// The list figures of encoded bytes, checked like decodeTask checks its header.
Result<TaskSnapshotFacts> readTaskSnapshotFacts(const QByteArray &bytes);

} // namespace fb
