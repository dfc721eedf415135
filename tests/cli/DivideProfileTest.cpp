// The local profile of `quenorfb divide` without --user: several runs started at once on a
// fresh profile (its own configuration and data folders) must all get past the login.

#include "support/CommandProfile.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Eight runs at once; on a fresh profile each may be the one that sets it up.
void runTogether(const QString &home, int runs, const QStringList &extra = {})
{
    const QProcessEnvironment env = fb::test::profileEnvironment(home);
    // The workbook is missing on purpose: the run ends right after the login with "bad input"
    // (1), while a refused login ends it with "store or account" (3).
    const QStringList arguments{QStringLiteral("divide"), home + QStringLiteral("/missing.xlsx"),
                                QStringLiteral("--classes"), QStringLiteral("4")};
    const QStringList all = arguments + extra;
    std::vector<std::unique_ptr<QProcess>> started;
    for (int i = 0; i < runs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(home);
        p->start(QStringLiteral(QUENORFB_EXE), all);
        started.push_back(std::move(p));
    }
    for (auto &p : started) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 1) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("验证失败"))) << err.toStdString();
    }
}

QString freshHome(QTemporaryDir &home)
{
    fb::test::makeProfileFolders(home.path());
    return home.path();
}

TEST(DivideProfile, RunsStartedTogetherOnAFreshProfileAllLogIn)
{
    // The race is a matter of timing: three fresh profiles, then one already set up.
    for (int profile = 0; profile < 3; ++profile) {
        SCOPED_TRACE(profile);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        runTogether(freshHome(home), 8);
        if (profile == 0)
            runTogether(home.path(), 4);
    }
}

// With a store file given, each run sets the profile's password anew: the first makes the
// profile, the later ones find it, and every one logs in.
TEST(DivideProfile, RunsOnAGivenStoreFileLogInEachTime)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList store{QStringLiteral("--db"), QStringLiteral("sqlite:") + home.filePath(QStringLiteral("store.sqlite"))};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        runTogether(freshHome(home), 1, store);
    }
    runTogether(home.path(), 3, store);
}

} // namespace
