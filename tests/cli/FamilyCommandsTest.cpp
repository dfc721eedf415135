// The look-up page and the message list from the command line, on a list as schools write
// them: phone numbers with blanks, dashes and +86, two numbers in one cell, a landline, names
// with spaces and dots, IDs ending in X, a number missing, two students of one name and one
// number; paths that cannot be written.

#include "support/CommandProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FamilyCommands : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_home->isValid());
        fb::test::makeProfileFolders(s_home->path());
        QFile list(file(QStringLiteral("名单.csv")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QStringLiteral("考号,姓名,性别,语文,身份证号,家长电话\n"
                                  "20270001,张伟,男,80,110105201001011234,138 0000 0001\n"
                                  "20270002,张伟,男,81,110105201001021235,+86-138-0000-0002\n"
                                  "20270003,欧阳 小明,男,82,11010520100103123x,\"父13800000003，母13900000003\"\n"
                                  "20270004,阿依古丽·买买提,女,83,123,010-62551234\n"
                                  ",李娜,女,84,110105201001051236,无\n"
                                  "20270006,王芳,女,85,110105201001061237,0086 13800000006\n"
                                  // Another 王芳 given the same 考号 by mistake.
                                  "20270006,王芳,女,86,110105201001071238,13800000007\n")
                       .toUtf8());
        list.close();
        const auto divided = run({QStringLiteral("divide"), list.fileName(), QStringLiteral("--classes"),
                                  QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("3"),
                                  QStringLiteral("--out"), file(QStringLiteral("结果.xlsx"))});
        ASSERT_EQ(divided.exitCode, 0) << divided.err.toStdString();
        const auto tasks = run({QStringLiteral("tasks"), QStringLiteral("--json")});
        ASSERT_EQ(tasks.exitCode, 0) << tasks.err.toStdString();
        s_task = QJsonDocument::fromJson(tasks.out.toUtf8()).array().last().toObject().value("id").toString();
        ASSERT_FALSE(s_task.isEmpty()) << tasks.out.toStdString();
    }
    static void TearDownTestSuite() { s_home.reset(); }

    static QString file(const QString &name) { return s_home->filePath(name); }
    static fb::test::ProcessOutput run(const QStringList &arguments)
    {
        return fb::test::runInProfile(s_home->path(), QStringLiteral(QUENORFB_EXE), arguments);
    }

    static std::unique_ptr<QTemporaryDir> s_home;
    static QString s_task;
};

std::unique_ptr<QTemporaryDir> FamilyCommands::s_home;
QString FamilyCommands::s_task;

TEST_F(FamilyCommands, WritesWhatCanBeWrittenAndNamesWhoIsLeftOut)
{
    struct Case {
        QStringList options;
        const char *out;
        int exitCode;
        QStringList said;      // on standard output (0) or error (else)
        QStringList written;   // in the file
    };
    const QString task = s_task;
    const Case cases[] = {
        {{"messages", task, "--phone-column", "家长电话", "--template", "｛姓名｝同学在｛班级｝"},
         "短信.csv",
         0,
         {"短信清单已写入", "（6 条）", "以下 1 名学生没有家长电话，未列入：第 5 名",
          "以下 1 名学生的家长电话不是手机号码，未列入：第 4 名（010-62551234）"},
         {",张伟,", ",13800000001,张伟同学在", ",13800000002,张伟同学在", ",13800000003,欧阳 小明同学在",
          ",13900000003,欧阳 小明同学在", ",13800000006,王芳同学在", ",13800000007,王芳同学在"}},
        {{"lookup-page", task, "--number-column", "身份证号", "--digits", "6"},
         "查询.html",
         0,
         {"（6 名学生可查）", "以下 1 名学生的身份证号不足 6 位，查不到（请核对名单）：第 4 名"},
         {"var LOOKUP = "}},
        // By 考号 the two 王芳 cannot be told apart: no page, both named.
        {{"lookup-page", task}, "考号查询.html", 1, {"第 6 名与第 7 名学生姓名和号码都相同（王芳，20270006）"}, {}},
        // The wrong column: not one mobile number in it.
        {{"messages", task, "--phone-column", "考号"}, "错列.csv", 1, {"列“考号”中没有一名学生有手机号码"}, {}},
        {{"messages", task, "--phone-column", "家长电话", "--template", "{姓名}}"}, "括号.csv", 1, {"没有配对的“{”"}, {}},
        {{"messages", task, "--phone-column", "家长电话", "--template", "{学号}"}, "字段.csv", 1, {"{学号} 不是可用的字段"}, {}},
        // Paths said before the work, in the user's words.
        {{"lookup-page", task}, "没有的文件夹/查询.html", 2, {"文件夹", "没有的文件夹", "不存在"}, {}},
        {{"messages", task, "--phone-column", "家长电话"}, ".", 2, {"这是一个文件夹，请给出文件名"}, {}},
        {{"lookup-page", task}, "名单.csv/查询.html", 2, {"不存在"}, {}},
        {{"lookup-page", "19990101000000"}, "无任务.html", 3, {"没有编号为19990101000000的任务"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString() + " --out " + c.out);
        const QString out = QDir::cleanPath(file(QString::fromUtf8(c.out)));
        const bool existed = QFileInfo::exists(out);
        const auto r = run(c.options + QStringList{QStringLiteral("--out"), out});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
        const QString said = c.exitCode == 0 ? r.out : r.err;
        for (const QString &s : c.said)
            EXPECT_TRUE(said.contains(s)) << s.toStdString() << " in\n" << said.toStdString();
        if (c.exitCode != 0) {
            EXPECT_EQ(QFileInfo(out).isFile(), existed && QFileInfo(out).isFile());
            continue;
        }
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(written.readAll());
        for (const QString &w : c.written)
            EXPECT_TRUE(content.contains(w)) << w.toStdString();
        EXPECT_FALSE(content.contains(QStringLiteral("010-62551234")));
    }
}

} // namespace
