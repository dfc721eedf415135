/*
 * Builds a complete task from a shape and a seed: subjects first, then students with marks,
 * categories and presets, then segments on the total, keep-apart groups and keep-together pairs.
 * All randomness comes from one stream of draws, so adding, removing or reordering a draw changes
 * everything generated after it. The later steps need the loaded students, and the pairs need the
 * finished groups because they avoid their members.
 */
#include "support/IntakeGenerator.h"

#include "common/Result.h"
#include "engine/TMextremeSide.h"
#include "model/StudentRecordSource.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace fb::test {

namespace {

// Uniform (0, 1) and standard normal draws from a 64-bit Mersenne twister, written out so
// that every platform gives the same intake.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : m_engine(seed) {}
    // Takes the top 53 bits, as many as a double holds exactly; the added half keeps the result
    // above 0, so normal() can take its logarithm.
    double uniform() { return (double(m_engine() >> 11) + 0.5) / 9007199254740992.0; }
    double normal()
    {
        // Box-Muller, keeping only the cosine value. The two draws are separate statements because
        // the order of calls within one expression is not fixed.
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
    // Truncates, so 0.74 with n = 4 gives 2.96 and then 2.
    int below(int n) { return int(uniform() * n); }

private:
    std::mt19937_64 m_engine;
};

const char *const kSubjectNames[] = {"语文", "数学", "英语", "物理", "化学", "生物", "历史", "地理", "政治"};

} // namespace

std::unique_ptr<TInst> generateIntake(const IntakeShape &shape, const EngineSettings &settings)
{
    Draws draw(shape.seed);
    auto inst = std::make_unique<TInst>(settings);
    inst->SetTrackCount(shape.classes);
    TXKMSubjectCalcTerms terms;
    for (int s = 0; s < shape.subjects; ++s) {
        // The tenth subject onwards gets a numbered name, such as 科目10.
        const QString name = s < 9 ? QString::fromUtf8(kSubjectNames[s]) : QStringLiteral("科目%1").arg(s + 1);
        terms.push_back({inst->MSubjects()->NewItem(name), 1.0});
    }
    TMSubject *total = inst->MSubjects()->NewItem(QStringLiteral("总分"), terms);
    inst->Set_总分MSubject(total);
    inst->DSubjects()->NewItem(QStringLiteral("性别"));
    inst->DSubjects()->NewItem(QStringLiteral("住宿"));

    MemoryStudentRecords records;
    for (int i = 0; i < shape.students; ++i) {
        StudentRecord r;
        r.xingming = QStringLiteral("学生%1").arg(i + 1);
        // Drawn once per student and shared by all subjects, which is what makes the marks
        // correlate.
        const double ability = draw.normal();
        for (int s = 0; s < shape.subjects; ++s) {
            // The squared weights add up to 0.998, so the spread stays near 14. Ability 1 with an
            // own draw of 0 gives 82.5, stored as 83.
            const double raw = 72.0 + 14.0 * (0.75 * ability + 0.66 * draw.normal());
            r.marks << QString::number(std::clamp(std::lround(raw), 0L, 100L));
        }
        // Drawn only when asked for, so that other intakes stay as they were.
        if (shape.blankMarksPerMille > 0 && draw.uniform() * 1000.0 < shape.blankMarksPerMille)
            r.marks[draw.below(shape.subjects)].clear();
        r.divisions << (draw.uniform() < 0.5 ? QStringLiteral("男") : QStringLiteral("女"))
                    << (draw.uniform() < 0.3 ? QStringLiteral("住校") : QStringLiteral("走读"));
        // One draw decides: 0.005 forces a class, 0.02 prefers one, 0.5 sets nothing. Class
        // numbers start at 1.
        const double preset = draw.uniform();
        if (preset < 0.01) {
            r.bwk = QStringLiteral("限定");
            r.wantBan = QString::number(1 + draw.below(shape.classes));
        } else if (preset < 0.03) {
            r.bwk = QStringLiteral("优先");
            r.wantBan = QString::number(1 + draw.below(shape.classes));
        }
        records.append(r);
    }
    const Status loaded = inst->NewStudents(records);
    if (!loaded)
        throw FbError(loaded.message());

    // Nested segments on the total, each a whole number of students per class.
    for (TMextremeKind side : kMextremeSides) {
        std::vector<int> ranks;
        if (shape.segmentsEveryK) {
            for (int rank = shape.classes; rank <= total->MextremeSide(side)->NOA(); rank += shape.classes)
                ranks.push_back(rank);
        } else {
            // Rounded to whole students per class, at least one: 5 % of 1000 students in 20
            // classes is 2.5 each, rounded to 3, so rank 60.
            for (double share : {0.05, 0.10, 0.20})
                ranks.push_back(std::max(1, int(std::lround(shape.students * share / shape.classes))) * shape.classes);
        }
        for (int rank : ranks) {
            const QString title = (side == meH ? QStringLiteral("前") : QStringLiteral("后")) + QString::number(rank)
                + QStringLiteral("人");
            total->MextremeSide(side)->Mexparas()->Add(TMexparaInfo{false, title, TMPInterval::ByOrder(1, true, rank, true)});
        }
    }

    // Keep-apart groups: one per 40 students, of 2 or 3 distinct students.
    for (int g = 0; g < shape.students / 40; ++g) {
        TSanInfo info;
        std::set<int> members;
        const int size = 2 + draw.below(2);
        // The set drops repeated draws, so drawing goes on until the members are distinct.
        while (int(members.size()) < size)
            members.insert(draw.below(shape.students));
        for (int m : members)
            info.Add(inst->Students()->at(m));
        inst->Sans()->Add(info);
    }

    std::set<int> taken;
    for (const auto &san : *inst->Sans()) {
        for (const TStudent *s : san->Members())
            taken.insert(s->Index());
    }
    for (int g = 0; g < shape.togetherPairs; ++g) {
        TJuInfo info;
        // Draws until two students qualify, so the shape must leave enough of them. The insert
        // comes last and marks a student as taken only when accepted.
        while (info.Count() < 2) {
            const int m = draw.below(shape.students);
            if (inst->Students()->at(m)->BWK() != bwkForced && taken.insert(m).second)
                info.Add(inst->Students()->at(m));
        }
        inst->Jus()->Add(info);
    }
    return inst;
}

} // namespace fb::test
