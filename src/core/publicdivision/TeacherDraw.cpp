/*
 * Derives the teacher assignment, the parent representatives and the drawing order from one digest
 * of the result fingerprint and the drawn numbers, so equal input gives an equal draw. The input
 * is checked in full before anything is drawn.
 */
#include "publicdivision/TeacherDraw.h"

#include "publicdivision/HashStream.h"

#include <QCryptographicHash>

#include <utility>

namespace fb::publicdivision {

Result<TeacherDrawResult> drawTeachers(const TeacherDrawInput &input)
{
    const int classes = int(input.classMembers.size());
    if (input.teachers.size() != classes)
        return Result<TeacherDrawResult>::error(
            QStringLiteral("班主任名单有 %1 项，而班级有 %2 个：每班须恰好一项").arg(input.teachers.size()).arg(classes));
    if (input.representativesPerClass < 0)
        return Result<TeacherDrawResult>::error(QStringLiteral("每班家长代表人数不能为负"));
    // This keeps the bound passed to below() at 1 or more and the final resize from padding the
    // pool with made-up rows.
    for (int k = 0; k < classes; ++k) {
        if (int(input.classMembers[std::size_t(k)].size()) < input.representativesPerClass)
            return Result<TeacherDrawResult>::error(QStringLiteral("%1班只有 %2 名学生，抽不出 %3 名家长代表")
                                                        .arg(k + 1)
                                                        .arg(input.classMembers[std::size_t(k)].size())
                                                        .arg(input.representativesPerClass));
    }
    TeacherDrawResult r;
    const QByteArray text = QByteArrayLiteral("QuenorFB-teachers-v1\n") + input.resultFingerprint.toHex() + '\n'
                            + input.draw.joined().toLatin1();
    r.digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    // Each label opens its own stream from the digest, so asking for more representatives changes
    // neither the teachers nor the drawing order.
    r.teacherOfClass = HashStream(r.digest, QByteArrayLiteral("teachers")).permutation(classes);
    // One stream runs on through all classes, so a class's draw depends on the sizes of the
    // classes before it.
    HashStream reps(r.digest, QByteArrayLiteral("representatives"));
    for (const std::vector<int> &members : input.classMembers) {
        std::vector<int> pool = members;
        const int size = int(pool.size());
        for (int i = 0; i < input.representativesPerClass; ++i)
            std::swap(pool[std::size_t(i)], pool[std::size_t(i + reps.below(size - i))]);
        pool.resize(std::size_t(input.representativesPerClass));
        r.representatives.push_back(std::move(pool));
    }
    r.drawingOrder = HashStream(r.digest, QByteArrayLiteral("drawing-order")).permutation(classes);
    return r;
}

} // namespace fb::publicdivision
