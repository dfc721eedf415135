// The embedded store holds password hashes and every roster: owner-only file and folder.

#include "storage/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fb::storage {
namespace {

// Every file is made under the usual umask, as a user's session has it.
class PrivateStore : public testing::Test {
protected:
    // Under 022 a plainly created file would get 0644 and a folder 0755, so the 0600 and 0700
    // expected below cannot come from the umask.
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    static void open(const QString &path)
    {
        DbConfig c;
        c.sqlitePath = path;
        auto session = DbSession::open(c);
        ASSERT_TRUE(session.isOk()) << session.message().toStdString();
    }

    mode_t m_umask = 0;
};

TEST_F(PrivateStore, NewStoreAndItsNewFolderAreOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made/store.sqlite"));
    open(path);
    EXPECT_EQ(fb::test::permissionsOf(path), 0600);
    EXPECT_EQ(fb::test::permissionsOf(dir.filePath(QStringLiteral("made"))), 0700);
    for (const char *suffix : {"-wal", "-shm"}) {
        if (QFile::exists(path + QLatin1String(suffix))) {
            EXPECT_EQ(fb::test::permissionsOf(path + QLatin1String(suffix)), 0600) << suffix;
        }
    }
}

TEST_F(PrivateStore, OlderWorldReadableStoreInTheProgramsFolderIsNarrowedOnOpen)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString path = defaultSqlitePath();
    ASSERT_TRUE(path.startsWith(dir.path()));
    open(path);
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    open(path);
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fb::test::permissionsOf(path), 0600);
    EXPECT_EQ(fb::test::permissionsOf(folder), 0700);
}

// A folder the user chose (--sqlite /shared/place/store.sqlite) keeps its permissions.
TEST_F(PrivateStore, FolderChosenByTheUserKeepsItsPermissions)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    open(path);
    EXPECT_EQ(fb::test::permissionsOf(path), 0600);
    EXPECT_EQ(fb::test::permissionsOf(dir.path()), 0755);
}

} // namespace
} // namespace fb::storage
