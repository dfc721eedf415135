// The lock password of the create-database panel.

#include "FbqsTestSupport.h"
#include "logic/LockPassword.h"
#include "logic/Messages.h"

#include <QFile>
#include <QSettings>

namespace fbqs {
namespace {

class Lock : public test::DataDirTest {
protected:
    // The settings live in the temporary folder, so each test starts without a stored password.
    QString settingsPath() const { return m_tmp.filePath(QStringLiteral("fbqs.ini")); }
};

TEST_F(Lock, InitialPasswordOpensAndIsStoredHashed)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    LockPassword lock(settings);
    EXPECT_EQ(lock.initialPassword(), QStringLiteral("580791"));
    // Until a password is stored, the typed text is compared exactly, so a leading blank is enough
    // for a refusal.
    EXPECT_EQ(lock.unlock(QStringLiteral(" 580791")).message(), msg::kPasswordWrong);
    EXPECT_EQ(lock.unlock(QStringLiteral("123")).message(), msg::kPasswordWrong);
    // Failed attempts must store nothing; only the successful unlock below writes the hash.
    EXPECT_FALSE(lock.hasStoredPassword());
    EXPECT_TRUE(lock.unlock(QStringLiteral("580791")).ok());
    EXPECT_TRUE(lock.hasStoredPassword());

    // Reads the file itself while the settings object is still open, so unlock must already have
    // written its change to disk.
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("580791"));
    EXPECT_TRUE(stored.contains("argon2"));

    // Once stored, blanks around the typed password do not matter.
    EXPECT_TRUE(lock.unlock(QStringLiteral(" 580791 ")).ok());
}

TEST_F(Lock, ChangeChecksOldAndConfirmation)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    LockPassword lock(settings);
    // With nothing stored yet, change ignores what was typed: it stores the initial password and
    // returns a message that names it. The real checks start with the next call.
    EXPECT_EQ(lock.change(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("a")).message(),
              msg::kPasswordInitial.arg(QStringLiteral("580791")));
    EXPECT_TRUE(lock.hasStoredPassword());
    // New password and confirmation agree here, so only the old password can cause the refusal;
    // the next call reverses that.
    EXPECT_EQ(lock.change(QStringLiteral("wrong"), QStringLiteral("a"), QStringLiteral("a")).message(),
              msg::kPasswordOldWrong);
    EXPECT_EQ(lock.change(QStringLiteral("580791"), QStringLiteral("abc"), QStringLiteral("abd")).message(),
              msg::kPasswordMismatch);
    // Blanks around the old and the new password are dropped, so the padded entry matches its
    // confirmation and opens later without them.
    EXPECT_TRUE(lock.change(QStringLiteral(" 580791 "), QStringLiteral(" 新密码 "), QStringLiteral("新密码")).ok());
    EXPECT_EQ(lock.unlock(QStringLiteral("580791")).message(), msg::kPasswordWrong);
    EXPECT_TRUE(lock.unlock(QStringLiteral("新密码")).ok());

    // A second object on the same settings sees the change.
    QSettings again(settingsPath(), QSettings::IniFormat);
    EXPECT_TRUE(LockPassword(again).unlock(QStringLiteral("新密码")).ok());
}

TEST_F(Lock, InitialPasswordIsASetting)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // Set before anything is stored, this value replaces the built-in initial password, which is
    // then refused.
    settings.setValue(QStringLiteral("lock/initialPassword"), QStringLiteral("246810"));
    LockPassword lock(settings);
    EXPECT_EQ(lock.unlock(QStringLiteral("580791")).message(), msg::kPasswordWrong);
    EXPECT_TRUE(lock.unlock(QStringLiteral("246810")).ok());
}

} // namespace
} // namespace fbqs
