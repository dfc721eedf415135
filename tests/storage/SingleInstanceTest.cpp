// One instance per program name; the lock goes with its process, however that ends.

#include "storage/Messages.h"
#include "storage/SingleInstance.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fb::storage {
namespace {

// The lock folder is a temporary one, so a program running on the same machine cannot disturb the
// result.
TEST(SingleInstance, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The result owns the lock, so it has to stay alive while the second attempt is made.
    auto first = SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path());
    ASSERT_TRUE(first.isOk()) << first.message().toStdString();
    auto second = SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path());
    ASSERT_FALSE(second.isOk());
    EXPECT_EQ(second.message(), QStringLiteral("QuenorFB") + msg::kInstanceRunning);

    // Another program name is another instance.
    EXPECT_TRUE(SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB2"), dir.path()).isOk());

    // Assigning an error destroys the lock object held until now, which is what releases the name.
    first = Result<std::unique_ptr<SingleInstanceLock>>::error(QString()); // the first instance ends
    EXPECT_TRUE(SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path()).isOk());
}

// The pipe orders the two processes: the parent tries the name after the child has reported that
// it holds it.
TEST(SingleInstance, KilledInstanceLeavesNoLockBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path());
        const char answer = lock.isOk() ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause(); // until killed: no destructor runs
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, 'y');
    EXPECT_FALSE(SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path()).isOk());

    ::kill(child, SIGKILL);
    // SIGKILL is only sent by the call above; waiting makes sure the process has ended before the
    // name is tried again.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(SingleInstanceLock::CheckSingleInstance(QStringLiteral("QuenorFB"), dir.path()).isOk());
}

TEST(SingleInstance, NameCannotLeaveTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Such a name is accepted, not refused, but its separators must not lead out of the folder or
    // into a subfolder.
    auto lock = SingleInstanceLock::CheckSingleInstance(QStringLiteral("../../x/分班"), dir.path());
    ASSERT_TRUE(lock.isOk()) << lock.message().toStdString();
    EXPECT_EQ(QFileInfo((*lock)->path()).absolutePath(), QDir(dir.path()).absolutePath());
}

} // namespace
} // namespace fb::storage
