// Prints what keeping a task costs: the snapshot's size, encoding and rebuilding it, its
// fingerprint (what the task tab shows), and a save and an open on an embedded store in a temporary folder (each a connection of its own,
// as the program makes them). Intakes of 1,000 × 20 and 5,000 × 50 with three subjects, a
// total, two division subjects, segments and keep-apart groups, every student in a class.

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TaskSnapshot.h"
#include "model/TDSubject.h"
#include "publicdivision/TaskFingerprint.h"
#include "storage/CoreAdapters.h"
#include "storage/Server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Builds the task to be measured, in steps that lean on each other: subjects, students, segments,
// groups, classes, evaluation. Gives null if the student records are not accepted, and main then
// ends with 1.
std::unique_ptr<fb::TInst> intake(int students, int classes)
{
    using namespace fb;
    auto inst = std::make_unique<TInst>(EngineSettings{});
    inst->SetTrackCount(classes);
    for (const char *name : {"语文", "数学", "英语"})
        inst->MSubjects()->NewItem(QString::fromUtf8(name));
    // The total is made of the three subjects just added, each with 1.0. It becomes the fourth
    // subject, which the segments below reach as at(3).
    TXKMSubjectCalcTerms terms;
    for (int i = 0; i < 3; ++i)
        terms.push_back({inst->MSubjects()->at(i), 1.0});
    inst->MSubjects()->NewItem(QStringLiteral("总分"), terms);
    inst->DSubjects()->NewItem(QStringLiteral("性别"));
    inst->DSubjects()->NewItem(QStringLiteral("住宿"));
    std::mt19937 random(20260901);
    std::uniform_real_distribution<double> mark(40.0, 100.0);
    MemoryStudentRecords records;
    for (int i = 0; i < students; ++i) {
        // A record's marks and divisions carry no subject names, so position ties them to the
        // subjects: three marks in the order added above, then sex and boarding. The total gets no
        // mark here because it has terms to be worked out from.
        StudentRecord r;
        r.xingming = QStringLiteral("学生%1").arg(i + 1);
        for (int s = 0; s < 3; ++s)
            r.marks << QString::number(mark(random), 'f', 1);
        r.divisions << (random() % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                    << (random() % 3 ? QStringLiteral("走读") : QStringLiteral("住校"));
        records.append(r);
    }
    if (!inst->NewStudents(records))
        return nullptr;
    // Each side gets two segments on the total, both starting at place 1: with 20 classes they end
    // at 20 and 60, with 50 classes at 50 and 150.
    for (TMextremeKind side : kMextremeSides)
        for (int top : {classes, 3 * classes})
            inst->MSubjects()->at(3)->MextremeSide(side)->Mexparas()->Add(
                TMexparaInfo{true, {}, TMPInterval::ByOrder(1, true, top, true)});
    // One group for every 50 students: 20 groups for 1,000 and 100 for 5,000. Members are drawn
    // independently, so a student may turn up in several groups.
    for (int g = 0; g < students / 50; ++g) {
        TSanInfo info;
        for (int m = 0; m < 3; ++m)
            info.Add(inst->Students()->at(int(random() % unsigned(students))));
        inst->Sans()->Add(info);
    }
    // Deals the students round the classes in turn, which fills them evenly: 1,000 over 20 gives
    // 50 each, 5,000 over 50 gives 100 each.
    for (int i = 0; i < students; ++i)
        inst->Students()->at(i)->SettleTo(inst->Bans()->at(i % classes), false);
    // Comes last, once every student is in a class, since main compares this evaluation with that
    // of the decoded task.
    inst->EVBook()->CalcEvaluation();
    return inst;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    fb::storage::DbConfig config;
    config.sqlitePath = dir.filePath(QStringLiteral("bench.sqlite"));
    const fb::storage::Server server(config);
    if (!server.addUser(QStringLiteral("bench"), QStringLiteral("pw"))) {
        std::fprintf(stderr, "the store could not be made\n");
        return 1;
    }
    std::printf("%-12s %10s %10s %10s %10s %10s %10s\n", "intake", "bytes", "encode ms", "decode ms", "finger ms",
                "save ms", "open ms");
    for (auto [students, classes] : {std::pair{320, 8}, std::pair{1000, 20}, std::pair{5000, 50}}) {
        auto inst = intake(students, classes);
        if (!inst)
            return 1;
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = fb::encodeTask(*inst);
        const double encodeMs = msSince(t);
        t.restart();
        auto back = fb::decodeTask(bytes);
        const double decodeMs = msSince(t);
        if (!back || (*back)->EVBook()->Evaluation() != inst->EVBook()->Evaluation()) {
            std::fprintf(stderr, "the task did not come back whole\n");
            return 1;
        }
        t.restart();
        fb::publicdivision::fingerprintTask(*inst, QStringLiteral("bench"));
        const double fingerprintMs = msSince(t);
        const auto registered =
            fb::storage::registerNewInst(server, QStringLiteral("bench"), *inst, fb::NullProgress::instance());
        if (!registered.status)
            return 1;
        t.restart();
        if (!server.saveTask(QStringLiteral("bench"), inst->ID(), *inst))
            return 1;
        const double saveMs = msSince(t);
        t.restart();
        if (!server.openTask(QStringLiteral("bench"), inst->ID()))
            return 1;
        const double openMs = msSince(t);
        std::printf("%5d × %-4d %10lld %10.2f %10.2f %10.2f %10.1f %10.1f\n", students, classes,
                    qlonglong(bytes.size()), encodeMs, decodeMs, fingerprintMs, saveMs, openMs);
    }
    return 0;
}
