// The command line from a workbook to the result workbook, run as a user runs it: the real
// program, a private profile (its own configuration and data folders), the embedded store.

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class DivideCommand : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char *d : {"config", "data", "run"})
            QDir(m_home.path()).mkpath(QString::fromLatin1(d));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    CommandRun run(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_home.path());
        p.start(QStringLiteral(QUENORFB_EXE), arguments);
        CommandRun r;
        if (!p.waitForFinished(120000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString path(const QString &name) const { return m_home.filePath(name); }

    QString writeFile(const QString &name, const QString &content)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        return f.fileName();
    }

    QTemporaryDir m_home;
};

QString sample()
{
    return fb::test::dataPath(QStringLiteral("samples/intake.xlsx"));
}

QJsonValue value(const QJsonObject &sheet, const QString &ref)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(ref).toObject().value(QStringLiteral("value"));
}

} // namespace

TEST_F(DivideCommand, DividesTheSampleAndWritesBothFormats)
{
    for (const char *extension : {".xlsx", ".xls"}) {
        SCOPED_TRACE(extension);
        const QString out = path(QStringLiteral("结果") + QLatin1String(extension));
        const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--out"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("学生 320 人，分 8 个班"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("项目标中"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("未达到的目标")) || r.out.contains(QStringLiteral("全部目标均已达到")));
        EXPECT_TRUE(r.out.trimmed().section(QLatin1Char('\n'), -1).contains(QStringLiteral("S形分班"))) << r.out.toStdString();

        const QJsonObject dump = fb::test::independentWorkbookDump(out);
        ASSERT_FALSE(dump.isEmpty());
        QStringList sheets;
        for (const QJsonValue &v : dump.value(QStringLiteral("sheets")).toArray())
            sheets << v.toString();
        QStringList expected{QStringLiteral("全体名单")};
        for (int k = 1; k <= 8; ++k)
            expected << QStringLiteral("%1班名单").arg(k);
        expected << QStringLiteral("分班统计") << QStringLiteral("说明") << QStringLiteral("分班评价");
        EXPECT_EQ(sheets, expected);
        EXPECT_EQ(dump.value(QStringLiteral("active")).toInt(), 9);

        const QJsonObject content = dump.value(QStringLiteral("content")).toObject();
        const QJsonObject stats = content.value(QStringLiteral("分班统计")).toObject();
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(value(stats, QStringLiteral("B%1").arg(3 + k)).toDouble(), k) << "class " << k;
        EXPECT_EQ(value(stats, QStringLiteral("A12")).toString(), QStringLiteral("全体平均"));
        EXPECT_EQ(value(stats, QStringLiteral("A13")).toString(), QStringLiteral("各班均差"));
        EXPECT_EQ(value(stats, QStringLiteral("A14")).toString(), QStringLiteral("最大相差"));
        EXPECT_EQ(value(stats, QStringLiteral("C2")).toString(), QStringLiteral("语文"));
        EXPECT_GT(value(stats, QStringLiteral("C12")).toDouble(), 0.0);

        // Every student once on the whole list; each class sheet ends with 全班.
        const QJsonObject all = content.value(QStringLiteral("全体名单")).toObject();
        EXPECT_FALSE(value(all, QStringLiteral("B321")).isUndefined());
        EXPECT_TRUE(value(all, QStringLiteral("B322")).isUndefined());
        int listed = 0;
        for (int k = 1; k <= 8; ++k) {
            const QJsonObject ban = content.value(QStringLiteral("%1班名单").arg(k)).toObject();
            int row = 2;
            while (!value(ban, QStringLiteral("A%1").arg(row)).isUndefined()
                   && value(ban, QStringLiteral("A%1").arg(row)).toString() != QStringLiteral("全班"))
                ++row;
            EXPECT_EQ(value(ban, QStringLiteral("A%1").arg(row)).toString(), QStringLiteral("全班")) << k;
            listed += row - 2;
        }
        EXPECT_EQ(listed, 320);
    }
}

TEST_F(DivideCommand, SameSeedSameWorkbookAndJsonSummary)
{
    QJsonObject dumps[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = path(QStringLiteral("r%1.xlsx").arg(i));
        const CommandRun r = run({QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("6"),
                           QStringLiteral("--seed"), QStringLiteral("42"), QStringLiteral("--json"),
                           QStringLiteral("--out"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject summary = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(summary.value(QStringLiteral("students")).toInt(), 320);
        EXPECT_EQ(summary.value(QStringLiteral("classes")).toInt(), 6);
        EXPECT_EQ(summary.value(QStringLiteral("seed")).toInteger(), 42);
        EXPECT_EQ(summary.value(QStringLiteral("output")).toString(), out);
        EXPECT_GT(summary.value(QStringLiteral("items")).toInt(), 0);
        for (const char *key : {"seconds", "evaluation"})
            EXPECT_TRUE(summary.value(QLatin1String(key)).isDouble()) << key;
        const QJsonArray classes = summary.value(QStringLiteral("class_list")).toArray();
        ASSERT_EQ(classes.size(), 6);
        int size = 0;
        for (const QJsonValue &c : classes) {
            size += c.toObject().value(QStringLiteral("size")).toInt();
            EXPECT_TRUE(c.toObject().value(QStringLiteral("averages")).toObject().contains(QStringLiteral("语文")));
            EXPECT_TRUE(c.toObject().value(QStringLiteral("categories")).toObject().contains(QStringLiteral("性别|男")));
        }
        EXPECT_EQ(size, 320);
        // The report: one entry per evaluation item, and the S-shape comparison per subject.
        const QJsonArray aims = summary.value(QStringLiteral("aims")).toArray();
        EXPECT_EQ(aims.size(), summary.value(QStringLiteral("items")).toInt());
        EXPECT_EQ(summary.value(QStringLiteral("aims_total")).toInt(), aims.size());
        int met = 0;
        for (const QJsonValue &a : aims) {
            const QJsonObject aim = a.toObject();
            for (const char *key : {"kind", "name", "tolerance", "weight", "met", "achieved", "reasons"})
                EXPECT_TRUE(aim.contains(QLatin1String(key))) << key;
            const QJsonObject achieved = aim.value(QStringLiteral("achieved")).toObject();
            EXPECT_EQ(achieved.value(QStringLiteral("per_class")).toArray().size(), 6);
            const bool isMet = aim.value(QStringLiteral("met")).toBool();
            met += isMet;
            EXPECT_EQ(aim.value(QStringLiteral("reasons")).toArray().isEmpty(), isMet);
        }
        EXPECT_EQ(summary.value(QStringLiteral("aims_met")).toInt(), met);
        const QJsonArray serpentine = summary.value(QStringLiteral("serpentine")).toArray();
        QStringList compared;
        for (const QJsonValue &c : serpentine)
            compared << c.toObject().value(QStringLiteral("subject")).toString();
        EXPECT_TRUE(compared.contains(QStringLiteral("语文"))) << compared.join(QLatin1Char(',')).toStdString();
        dumps[i] = fb::test::independentWorkbookDump(out);
    }
    EXPECT_FALSE(dumps[0].isEmpty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(DivideCommand, BadInputWritesNothingAndSaysWhy)
{
    const QString noName = writeFile(QStringLiteral("no-name.csv"), QStringLiteral("学号,语文\n1,90\n2,80\n"));
    QString presetRows = QStringLiteral("姓名,语文,预设班级\n");
    for (int i = 0; i < 20; ++i)
        presetRows += QStringLiteral("学生%1,%2,%3\n").arg(i).arg(60 + i).arg(i == 2 ? QStringLiteral("9") : QString());
    const QString badPreset = writeFile(QStringLiteral("preset.csv"), presetRows);
    // A zip signature followed by garbage: a damaged .xlsx.
    const QString notAWorkbook =
        writeFile(QStringLiteral("broken.xlsx"), QStringLiteral("PK\x03\x04") + QString(200, QChar(0x7f)));

    struct Case {
        const char *what;
        QString workbook;
        QString expected;
    } cases[] = {
        {"no name column", noName, QStringLiteral("请确定姓名字段！")},
        {"preset class above the class count", badPreset,
         QStringLiteral("第3条: 预设班级(注意不要大于所设定的分班数)")},
        {"not a workbook", notAWorkbook, QStringLiteral("broken.xlsx")},
        {"missing file", path(QStringLiteral("nowhere.xlsx")), QStringLiteral("nowhere.xlsx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = path(QStringLiteral("out.xls"));
        const CommandRun r = run({QStringLiteral("divide"), c.workbook, QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--out"), out});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }

    const CommandRun usage = run({QStringLiteral("divide"), sample()});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("--classes"))) << usage.err.toStdString();
}

TEST_F(DivideCommand, HomonymsBecomeKeepApartGroupsBeforeDividing)
{
    const QStringList base{QStringLiteral("divide"), sample(), QStringLiteral("--classes"), QStringLiteral("8"),
                           QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--json"),
                           QStringLiteral("--out")};
    const CommandRun plain = run(base + QStringList{path(QStringLiteral("a.xls"))});
    const CommandRun grouped =
        run(base + QStringList{path(QStringLiteral("b.xls")), QStringLiteral("--homonyms")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();

    // The sample plants seven pairs of names that sound alike (张磊/章磊, 李明/黎明 …).
    const qsizetype at = grouped.err.indexOf(QStringLiteral("同名同音易混读音组："));
    ASSERT_GE(at, 0) << grouped.err.toStdString();
    const int groups = grouped.err.mid(at + 10).section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GE(groups, 7);
    const auto items = [](const CommandRun &r) {
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("items")).toInt();
    };
    EXPECT_EQ(items(grouped), items(plain) + groups) << "one evaluation item per group";
}
