#include "common/ProgramData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DataDirCase {
    const char *label;
    const char *programDir;          // relative to a scratch root
    std::vector<const char *> dataDirs;  // share/quenorfb folders that exist
    const char *expected;            // the folder found, relative to the scratch root
};

TEST(ProgramData, FoundRelativeToTheProgram)
{
    const std::vector<DataDirCase> cases = {
        {"installed", "usr/bin", {"usr/share/quenorfb"}, "usr/share/quenorfb/"},
        {"build tree", "build/src/cli", {"build/share/quenorfb"}, "build/share/quenorfb/"},
        {"build tree, deepest program", "build/tests/app/x", {"build/share/quenorfb"}, "build/share/quenorfb/"},
        // An installed copy inside a tree that also holds a build's data uses its own.
        {"nearest wins", "build/pkg/usr/bin", {"build/pkg/usr/share/quenorfb", "build/share/quenorfb"},
         "build/pkg/usr/share/quenorfb/"},
        {"nothing: the installed place", "opt/q/bin", {}, "opt/q/share/quenorfb/"},
        {"too far up: not searched", "a/b/c/d/bin", {"a/share/quenorfb"}, "a/b/c/d/share/quenorfb/"},
    };
    for (const DataDirCase &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QDir rootDir(root.path());
        ASSERT_TRUE(rootDir.mkpath(QString::fromUtf8(c.programDir)));
        for (const char *d : c.dataDirs)
            ASSERT_TRUE(rootDir.mkpath(QString::fromUtf8(d)));
        const QString found = fb::findProgramDataDir(rootDir.filePath(QString::fromUtf8(c.programDir)));
        EXPECT_EQ(found.toStdString(), rootDir.filePath(QString::fromUtf8(c.expected)).toStdString());
    }
}

// A plain file named like the folder is not the data folder.
TEST(ProgramData, AFileIsNotTheFolder)
{
    QTemporaryDir root;
    const QDir rootDir(root.path());
    ASSERT_TRUE(rootDir.mkpath(QStringLiteral("p/bin")));
    ASSERT_TRUE(rootDir.mkpath(QStringLiteral("share/quenorfb")));
    ASSERT_TRUE(rootDir.mkpath(QStringLiteral("p/share")));
    QFile file(rootDir.filePath(QStringLiteral("p/share/quenorfb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(fb::findProgramDataDir(rootDir.filePath(QStringLiteral("p/bin"))),
              rootDir.filePath(QStringLiteral("share/quenorfb/")));
}

} // namespace
