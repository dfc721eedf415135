// Prints how long the name-reading work takes: building the dictionary and the usual-readings
// manager (done once at start), default readings and candidate readings of an intake, and
// the homonym inspection over it. Names are drawn with a fixed seed from common surnames and
// given-name characters.

#include "names/THWCheckRET.h"
#include "names/ZiYinManager.h"

#include <QElapsedTimer>

#include <cstdio>
#include <random>

namespace {

// Works from nanoseconds to keep fractions: 1,500,000 ns gives 1.5, where whole milliseconds would
// lose the half.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The generator is seeded anew on each call, so the list of 500 names is also the start of the
// lists of 2,000 and 10,000, and the three sizes can be compared.
QStringList intake(int count)
{
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾单解仇区朴查翟");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚浩宇梓涵子轩然雨一诺思远佳怡乐行长朝重和晟");
    std::mt19937 random(20240901);
    // Both bounds of this distribution are included, hence the size less one.
    std::uniform_int_distribution<int> pickSurname(0, int(surnames.size()) - 1);
    std::uniform_int_distribution<int> pickGiven(0, int(given.size()) - 1);
    std::uniform_int_distribution<int> length(1, 2);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name(surnames.at(pickSurname(random)));
        // The length is drawn once, in the loop's initialiser: one or two given-name characters,
        // so a name has two or three in all.
        for (int n = length(random); n > 0; --n)
            name.append(given.at(pickGiven(random)));
        names.append(name);
    }
    return names;
}

} // namespace

int main()
{
    QElapsedTimer timer;
    timer.start();
    const fb::THanDict dict(fb::TXMSoundsDefine::standardSM(), fb::TXMSoundsDefine::standardYM());
    std::printf("dictionary built:            %8.2f ms (%lld characters, %lld syllables)\n", msSince(timer),
                static_cast<long long>(dict.HCList().size()), static_cast<long long>(dict.HCYinList().size()));

    timer.restart();
    fb::T字音Manager manager(dict);
    const fb::Status seeded = manager.loadFromRecords(fb::T字音Manager::seedRecords());
    std::printf("usual readings built+seeded: %8.2f ms (%s)\n", msSince(timer), seeded ? "ok" : "failed");

    for (const int count : {500, 2000, 10000}) {
        const QStringList names = intake(count);
        timer.restart();
        QStringList readings;
        qsizetype candidates = 0;
        for (const QString &name : names) {
            // One reading is appended for each name, in the same order, so entry i of both lists
            // belongs to the same student when they go to the inspection.
            readings.append(manager.Get姓名默认读音(name));
            candidates += dict.GetYinsOfHW(name).size();
        }
        const double readMs = msSince(timer);
        timer.restart();
        // The construction alone is timed as the inspection; the groups are fetched for printing
        // after checkMs has been taken.
        const fb::THWCheckRET check(dict, names, readings);
        const double checkMs = msSince(timer);
        std::printf("%6d names: readings+candidates %8.2f ms (%lld candidates), inspection %8.2f ms (%lld groups)\n",
                    count, readMs, static_cast<long long>(candidates), checkMs,
                    static_cast<long long>(check.autoSanGroups().size()));
    }
    return 0;
}
