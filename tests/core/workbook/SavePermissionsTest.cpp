// A saved workbook is an ordinary new file: teachers pass result workbooks around, so it
// gets the permissions the user's umask gives any new file, not the temporary file's 0600.

#include "workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fb::workbook {
namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 0777;
}

TEST(SavePermissions, NewWorkbookFollowsTheUmaskAndAnOldOneKeepsItsPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t saved = ::umask(0);
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        ::umask(mask);
        for (const char *name : {"结果.xlsx", "结果.xls"}) {
            SCOPED_TRACE(testing::Message() << name << " umask " << std::oct << mask);
            const QString path = dir.filePath(QStringLiteral("%1-").arg(mask) + QString::fromUtf8(name));
            Workbook book;
            book.addSheet(QStringLiteral("全体名单"))->setText(0, 0, QStringLiteral("姓名"));
            ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();
            EXPECT_EQ(modeOf(path), 0666u & ~mask);

            // Saving over an existing workbook keeps what its owner set.
            ::chmod(QFile::encodeName(path).constData(), 0640);
            ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();
            EXPECT_EQ(modeOf(path), 0640u);
        }
    }
    ::umask(saved);
}

} // namespace
} // namespace fb::workbook
