// A saved workbook is an ordinary new file: teachers pass result workbooks around, so it
// gets the permissions the user's umask gives any new file, not the temporary file's 0600.

#include "workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fb::workbook {
namespace {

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
            EXPECT_EQ(fb::test::permissionsOf(path), int(0666 & ~mask));

            // Saving over an existing workbook keeps what its owner set.
            ::chmod(QFile::encodeName(path).constData(), 0640);
            ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();
            EXPECT_EQ(fb::test::permissionsOf(path), 0640);
        }
    }
    ::umask(saved);
}

} // namespace
} // namespace fb::workbook
