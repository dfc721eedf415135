#pragma once
// Late arrivals in a public division: the placement's seed comes from a fingerprint of what
// decides it and numbers drawn on the spot, by the public draw's own rule (PublicDraw.h), so
// no seed can be picked once the newcomers are known.
//
//   earlier      = the stored task's fingerprint (TaskFingerprint.h) and its result fingerprint
//   newcomers    = SHA-256 of canonicalNewcomers()
//   options      = "max_gap=N\ntogether=A,B\napart=C\nhomonyms=1|0" (columns as given)
//   fingerprint  = SHA-256("QuenorFB-arrivals-v1\n" ‖ program version ‖ "\n" ‖ earlier task hex
//                  ‖ "\n" ‖ earlier result hex ‖ "\n" ‖ newcomers hex ‖ "\n" ‖ options)
//   digest, seed = drawDigest(fingerprint, numbers), engineSeed(digest)
//   result       = resultFingerprint(task with the newcomers, fingerprint)
//
// The record (recordBytes / readRecord seal it like a division's) has "kind": "补录" and
// names the stored task, so a check re-reads it from the store and places the newcomers again.

#include "arrivals/LateArrivals.h"
#include "common/Result.h"
#include "publicdivision/DrawNumbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

namespace fb::publicdivision {

inline constexpr char kArrivalRecordKind[] = "补录";

struct ArrivalFingerprint {
    QByteArray earlierTask;
    QByteArray earlierResult;
    QByteArray newcomers;
    QByteArray options;  // the options' text, not hashed
    QByteArray task;
};

// UTF-8 text: "QuenorFB-newcomers-v1", "students <TAB> count", then the records in list order,
// one line each, fields split by a tab: bwk, preset class, name, name
// reading, then marks, division values, notes; texts trimmed and escaped as canonicalList()
// does, a number written in its shortest form.
QByteArray canonicalNewcomers(const std::vector<StudentRecord> &newcomers);

ArrivalFingerprint fingerprintArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                       const LateArrivalOptions &options, const QString &programVersion);

struct PublicArrival {
    ArrivalFingerprint fingerprint;
    DrawNumbers draw;
    QByteArray drawDigest;
    QByteArray result;
};

struct PublicArrivalOutcome {
    PublicArrival arrival;
    LateArrivalOutcome placed;
};

// placeLateArrivals seeded by the draw. A stopped search is refused: no one could repeat it.
Result<PublicArrivalOutcome> placePublicArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                                 const LateArrivalOptions &options, const DrawNumbers &draw,
                                                 const QString &programVersion, ProgressSink &progress,
                                                 const CancelToken &cancel);

QJsonObject buildArrivalRecord(const QString &taskId, const QString &sheet, const TInst &earlier,
                               const PublicArrival &arrival, const LateArrivalOutcome &placed,
                               const LateArrivalOptions &options,
                               const QString &programVersion, const QDateTime &when);

bool isArrivalRecord(const QJsonObject &record);
// The options a record was made with (its draw: recordDraw, DivisionRecord.h).
LateArrivalOptions recordArrivalOptions(const QJsonObject &record);

// The first difference between a record and its inputs read again, in the order a supervisor
// looks: "程序版本不同：…", "原任务已改变：…", "新生名单已改变：…", "设置已改变：…"; empty
// when they agree.
QString arrivalInputDifference(const QJsonObject &record, const QString &programVersion,
                               const ArrivalFingerprint &fingerprint);
// After placing again: "结果不同：…" naming the first newcomer placed otherwise; empty when
// the result is the recorded one.
QString arrivalResultDifference(const QJsonObject &record, const PublicArrivalOutcome &again);

} // namespace fb::publicdivision
