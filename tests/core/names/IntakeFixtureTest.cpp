// The whole path a new task takes: default readings from the shipped seed, then the homonym
// inspection, over a composed intake of a few hundred names (tests/data/names/intake).

#include "names/THWCheckRET.h"
#include "names/ZiYinManager.h"
#include "support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The non-empty lines of a fixture file that are no comments.
QStringList fixtureLines(const QString &relative)
{
    QFile file(fb::test::testDataPath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line.trimmed());
    return lines;
}

} // namespace

TEST(IntakeFixture, InspectionFindsTheExpectedGroups)
{
    const QStringList names = fixtureLines(QStringLiteral("names/intake/names.txt"));
    ASSERT_GE(names.size(), 300);

    fb::T字音Manager manager;
    ASSERT_TRUE(manager.loadFromRecords(fb::T字音Manager::seedRecords()));
    QStringList readings;
    for (const QString &name : names) {
        const QString reading = manager.Get姓名默认读音(name);
        // The seed leaves no polyphonic character of these names without a reading.
        EXPECT_EQ(reading.split(QLatin1Char(' ')).size(), name.size()) << name.toStdString() << " → " << reading.toStdString();
        readings.append(reading);
    }

    const fb::THWCheckRET check(fb::THanDict::standard(), names, readings);
    EXPECT_TRUE(check.rejections().isEmpty());
    QStringList found;
    for (const QList<int> &group : check.autoSanGroups()) {
        QStringList members;
        for (const int i : group)
            members.append(QStringLiteral("%1:%2").arg(i + 1).arg(names.at(i)));
        found.append(members.join(QLatin1Char(' ')) + QStringLiteral("  # ") + readings.at(group.first()));
    }
    const QStringList expected = fixtureLines(QStringLiteral("names/intake/expected_groups.txt"));
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}
