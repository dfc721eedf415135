#pragma once
// The second draw, after the classes are known: which 班主任 (or whole team of teachers)
// takes which class, and, when asked, N parent representatives of each class picked from its
// students, with the order in which the classes' representatives come up to draw.
//
//   digest          = SHA-256("QuenorFB-teachers-v1\n" ‖ result fingerprint hex ‖ "\n" ‖
//                     numbers joined by ",")
//   teachers        = HashStream(digest, "teachers").permutation(classes):
//                     class k (0-based) gets teacher entry teachers[k]
//   representatives = per class in order, HashStream(digest, "representatives") draws N
//                     students by a partial Fisher–Yates over the class's students in list
//                     order (place i swapped with i + below(size − i))
//   drawing order   = HashStream(digest, "drawing-order").permutation(classes)

#include "common/Result.h"
#include "publicdivision/DrawNumbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace fb::publicdivision {

inline constexpr char kTeacherDrawRule[] =
    "digest = SHA-256(\"QuenorFB-teachers-v1\\n\" + result fingerprint hex + \"\\n\" + numbers joined by \",\"); "
    "streams SHA-256(digest + \"\\n\" + label + \"\\n\" + i), labels teachers, representatives, drawing-order";

struct TeacherDrawInput {
    QByteArray resultFingerprint;
    DrawNumbers draw;
    QStringList teachers;                       // one entry (a 班主任 or a team) per class
    std::vector<std::vector<int>> classMembers; // per class, its students' 0-based list rows, ascending
    int representativesPerClass = 0;
};

struct TeacherDrawResult {
    QByteArray digest;
    std::vector<int> teacherOfClass;                 // class k → index into teachers
    std::vector<std::vector<int>> representatives;   // per class, list rows in the order drawn
    std::vector<int> drawingOrder;                   // 0-based classes, first to draw first
};

// Fails when the teachers do not match the classes one for one, or a class has fewer
// students than representatives are asked for.
Result<TeacherDrawResult> drawTeachers(const TeacherDrawInput &input);

} // namespace fb::publicdivision
