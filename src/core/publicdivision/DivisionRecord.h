#pragma once
// The record of a public division (分班记录) as JSON: when, the brief, the program version,
// the options the division was made with, the full fingerprints of list, settings, task and
// result, the draw with its rule, digest, engine seed and class order, every class's students
// and size, the balance table (the class summary, every aim and the comparison with the
// S-shaped deal, by mark subject and by category value), and, once drawn, the teacher matching
// and the representatives.
//
// The record ends with "seal": SHA-256 of the compact JSON of everything else (Qt writes an
// object's keys sorted, so the text is the same wherever it is made), so a record edited by
// hand is told from one the program wrote.

#include "common/Result.h"
#include "model/Forward.h"
#include "publicdivision/DrawNumbers.h"
#include "publicdivision/TaskFingerprint.h"
#include "publicdivision/TeacherDraw.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <vector>

namespace fb::publicdivision {

inline constexpr char kRecordFormat[] = "QuenorFB-分班记录";
inline constexpr int kRecordFormatVersion = 1;

struct PublicDivision {
    TaskFingerprint fingerprint;
    DrawNumbers draw;
    QByteArray drawDigest;
    std::vector<int> classOrder;
    QByteArray result;
};

// The record of the divided task (its classes already in their drawn order). `options` are
// the division's options as the caller will need them to divide again.
QJsonObject buildDivisionRecord(const TInst &inst, const PublicDivision &division, const QJsonObject &options,
                                const QString &programVersion, const QDateTime &when);

// Adds the teacher draw to a record; `teachers` as listed, `names` the students' names by row.
void addTeacherDraw(QJsonObject &record, const TeacherDrawInput &input, const TeacherDrawResult &result,
                    const QStringList &names);

// The input of a teacher draw on the record's classes and result fingerprint.
TeacherDrawInput teacherDrawInputOf(const QJsonObject &record, const QStringList &teachers, const DrawNumbers &draw,
                                    int representativesPerClass);
// The students' names by 0-based list row, from the record's classes.
QStringList recordNames(const QJsonObject &record);
// The teacher draw on the record's classes, added to it. Fails as drawTeachers does, or when
// the record holds a teacher draw already (a second draw could be picked from the two).
Result<TeacherDrawResult> drawTeachersIntoRecord(QJsonObject &record, const QStringList &teachers,
                                                 const DrawNumbers &draw, int representativesPerClass);

// The record's file bytes, sealed (any earlier seal replaced).
QByteArray recordBytes(QJsonObject record);

// The record in a file's bytes; fails when it is not a record or its seal does not match.
Result<QJsonObject> readRecord(const QByteArray &bytes);

// Per class (0-based), the 0-based list rows of its students, ascending, from the record.
std::vector<std::vector<int>> recordClassMembers(const QJsonObject &record);
// The record's draw numbers.
DrawNumbers recordDraw(const QJsonObject &record);

} // namespace fb::publicdivision
