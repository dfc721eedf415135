/*
 * Turns a task into bytes that depend only on its content and hashes them, first the inputs of a
 * division and later its outcome. The list text and the undivided snapshot are hashed separately,
 * their hex digests go with the program version into the task digest, and resultFingerprint in
 * turn hashes that task digest with the class numbers. A change to any label, separator or field
 * order here alters the digests, so records made earlier would no longer match.
 */
#include "publicdivision/TaskFingerprint.h"

#include "model/Enums.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "model/TaskSnapshot.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QStringList>

namespace fb::publicdivision {

QString canonicalField(const QString &text)
{
    QString t = text.trimmed();
    // The backslash must go first: done later, it would double the backslashes the other
    // replacements put in, and a tab would end up as two backslashes and a t.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return t;
}

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The snapshot of the task as it was before its division, without its brief.
QByteArray undividedSnapshot(const TInst &inst)
{
    // Encoding and decoding gives a separate task to reset, so the caller's task keeps its
    // division and its brief.
    auto copy = decodeTask(encodeTask(inst));
    if (!copy)
        throw FbError(QStringLiteral("fingerprintTask: ") + copy.message());
    (*copy)->TurnToUnexecuted();
    (*copy)->SetTaskBrief(QString());
    return encodeTask(**copy);
}

} // namespace

QByteArray canonicalList(const TInst &inst)
{
    QStringList lines{QStringLiteral("QuenorFB-list-v1")};
    const TStudentFieldInfos &fields = *inst.StudentFieldInfos();
    lines << QStringLiteral("columns\t%1").arg(fields.Count());
    for (const auto &f : fields)
        lines << StudentFieldKindToString(f->StudentFieldKind()) + QLatin1Char('\t') + canonicalField(f->Name());
    const TMSubjects &subjects = *inst.MSubjects();
    lines << QStringLiteral("students\t%1").arg(inst.Students()->Count());
    for (const auto &s : *inst.Students()) {
        QStringList cells{BWKToString(s->BWK()),
                          s->WantBanSN1() > 0 ? QString::number(s->WantBanSN1()) : QString(),
                          canonicalField(s->Xingming())};
        // The student's marks run parallel to the subjects, so m indexes both, and it must also
        // advance over the subjects that are skipped.
        for (int m = 0; m < subjects.Count(); ++m) {
            if (subjects.at(m)->MSubjectKind() != mskDK)
                continue;
            const TStudentMSubject &mark = s->MSubjects().at(std::size_t(m));
            // A null mark leaves its cell empty, which keeps it distinct from a real mark of zero,
            // written "0".
            cells << (mark.MarkIsNull ? QString()
                                      : QLocale::c().toString(mark.MarkValue, 'g', QLocale::FloatingPointShortest));
        }
        for (const TStudentDSubject &d : s->DSubjects())
            cells << canonicalField(d.DivisionedItemAsString);
        for (const TStudentNote &n : s->Notes())
            cells << canonicalField(n.Value);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

TaskFingerprint fingerprintTask(const TInst &inst, const QString &programVersion)
{
    TaskFingerprint f;
    f.list = sha256(canonicalList(inst));
    f.settings = sha256(QByteArrayLiteral("QuenorFB-settings-v1\n") + undividedSnapshot(inst));
    f.task = sha256(QByteArrayLiteral("QuenorFB-fingerprint-v1\n") + programVersion.toUtf8() + '\n' + f.list.toHex()
                    + '\n' + f.settings.toHex());
    return f;
}

QByteArray resultFingerprint(const TInst &inst, const QByteArray &taskFingerprint)
{
    QByteArrayList classes;
    // A student without a class counts as 0, hence the + 1 on the 0-based index: students in
    // classes 0 and 2 and one unplaced give "1,3,0".
    for (const auto &s : *inst.Students())
        classes << QByteArray::number(s->SettledBan() ? s->SettledBan()->Index() + 1 : 0);
    return sha256(QByteArrayLiteral("QuenorFB-result-v1\n") + taskFingerprint.toHex() + '\n' + classes.join(','));
}

QString shortFingerprint(const QByteArray &digest)
{
    const QString hex = QString::fromLatin1(digest.toHex().left(20));
    QStringList groups;
    for (int i = 0; i < hex.size(); i += 4)
        groups << hex.mid(i, 4);
    return groups.join(QLatin1Char('-'));
}

} // namespace fb::publicdivision
