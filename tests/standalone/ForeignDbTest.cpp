// Importing from another database file: SQLite through Qt SQL, Access through mdbtools.

#include "FbqsTestSupport.h"
#include "logic/ForeignDb.h"
#include "logic/Messages.h"
#include "logic/Students.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace fbqs {
namespace {

class ForeignDb : public test::DataDirTest {
protected:
    // Builds a foreign SQLite file whose pinyin column names match no title of the program, so its
    // rows can only be taken by position.
    QString makeSqlite()
    {
        const QString path = m_tmp.filePath(QStringLiteral("other.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            // The real 88.0 and the two NULLs are there to check how values turn into text: "88"
            // and empty cells.
            EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE 新生 (xh text, xm text, xb text, bj int, yw real)")));
            EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO 新生 VALUES ('1', '张三', '男', 0, 88.0), "
                                                  "('2', '李四', '女', NULL, NULL)")));
            // A second table makes the listing hold more than one name, so the wanted table has to
            // be found by its name.
            EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE other (x)")));
        }
        // The inner block has ended, so the database handle and the query are gone. Qt requires
        // that before a connection is removed; otherwise it warns that the connection is still in
        // use.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return path;
    }

    // A stand-in for an mdbtools program: prints `output` and exits with `code`; records its
    // arguments to <name>.args.
    QString fakeTool(const QString &name, const QByteArray &output, int code = 0)
    {
        const QString path = m_tmp.filePath(name);
        // The output goes through a file of its own, so quotes, commas and carriage returns in it
        // need no escaping for the shell.
        const QString out = m_tmp.filePath(name + QStringLiteral(".out"));
        QFile data(out);
        EXPECT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(output);
        data.close();
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments one per line, then prints the prepared output. Both
        // paths are filled in by one arg call, so a percent sign in the first path cannot be taken
        // for a later placeholder; the exit code follows separately.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args'\ncat '%2'\nexit %3\n")
                         .arg(path, out)
                         .arg(code)
                         .toUtf8());
        // The script must be closed before it is run: its text has to reach the disk, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString makeAccessLookalike()
    {
        const QString path = m_tmp.filePath(QStringLiteral("old.mdb"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray head(4, '\0');
        // Only this header resembles an Access file. There are no tables inside; the table names
        // and rows come from the fake tools.
        head += "Standard Jet DB";
        head += QByteArray(2048, '\0');
        file.write(head);
        return path;
    }
};

TEST_F(ForeignDb, SqliteTableImportsByPosition)
{
    const QString other = makeSqlite();
    const Result<QStringList> tables = foreignTables(other);
    ASSERT_TRUE(tables.ok());
    // The names come back sorted, although 新生 was created first.
    EXPECT_EQ(*tables.value, QStringList({"other", "新生"}));

    // Blanks around the typed table name do not matter.
    const Result<QList<QStringList>> rows = readForeignTable(other, QStringLiteral(" 新生 "));
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    EXPECT_EQ(*rows.value, QList<QStringList>({{"1", "张三", "男", "0", "88"}, {"2", "李四", "女", "", ""}}));

    create({false, false, {"语文"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // The rows have no boarding cell, which fits a database created without that column, so the
    // fifth cell lands in 语文.
    const Result<int> stored = replaceStudents(db, *rows.value);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*stored.value, 2);
}

// Another 分班巧手 database with a field list of its own: its columns are met by name.
TEST_F(ForeignDb, ColumnsOfAnotherDatabaseAreMatchedByName)
{
    const QString path = m_tmp.filePath(QStringLiteral("another.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("another"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // This table has two columns that the target lacks, 原学校 and 物理, and itself lacks 是否住宿 and
        // 语文, so both kinds of mismatch are covered.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE studscore (编号 text, 姓名 text, 性别 text, 班级 int, "
                                              "原学校 text, 数学 int, 物理 int, 总分 int)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO studscore VALUES ('7', '张三', '男', 2, '一中', 90, 80, 170)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("another"));

    QStringList names;
    // The column names are returned through the last argument, next to the rows, because matching
    // needs them.
    const Result<QList<QStringList>> rows = readForeignTable(path, QStringLiteral("studscore"), {}, {}, &names);
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    create({false, true, {"语文", "数学"}});
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    // Source columns are paired with the target's titles. Cells without a source stay empty and
    // unknown columns are dropped: 数学 keeps its 90, while 物理 with 80 is reported as unmatched. 总分
    // is not reported, though it is not copied either.
    const TitleMatch match = matchTitles(names, db.schema());
    ASSERT_TRUE(match.hasNumber());
    EXPECT_EQ(match.unmatched, QStringList({"原学校", "物理"}));
    // 编号 姓名 性别 班级 是否住宿 语文 数学 (总分 is computed).
    EXPECT_EQ(arrangeRows(*rows.value, match), QList<QStringList>({{"7", "张三", "男", "2", "", "", "90"}}));
    // The pinyin columns of the other test table are no titles: that table goes by position.
    QStringList pinyin;
    // Without a matching 编号 column hasNumber is false, which tells this table apart from one that
    // can be met by name.
    ASSERT_TRUE(readForeignTable(makeSqlite(), QStringLiteral("新生"), {}, {}, &pinyin).ok());
    EXPECT_EQ(pinyin, QStringList({"xh", "xm", "xb", "bj", "yw"}));
    EXPECT_FALSE(matchTitles(pinyin, db.schema()).hasNumber());
}

TEST_F(ForeignDb, UnknownTableOrFileIsRefused)
{
    const QString other = makeSqlite();
    // The whole text is looked up as a table name and repeated in the message, so the part after
    // the semicolon is never treated as a statement of its own.
    EXPECT_EQ(readForeignTable(other, QStringLiteral("新生; DROP TABLE other")).message(),
              msg::kNoSuchTable.arg(QStringLiteral("新生; DROP TABLE other")));
    // SQLite normally creates a missing file on opening; here a path that does not exist must give
    // a connection error.
    EXPECT_EQ(readForeignTable(m_tmp.filePath(QStringLiteral("none.db")), QStringLiteral("x")).message(),
              msg::kConnectionError);
}

TEST_F(ForeignDb, AccessFileGoesThroughMdbTools)
{
    const QString mdb = makeAccessLookalike();
    EXPECT_TRUE(isAccessFile(mdb));
    MdbTools tools;
    tools.listTables = fakeTool(QStringLiteral("mdb-tables"), "Students\nMSysObjects\n");
    // The two rows end differently, one with CR LF and one with LF, and the second has a doubled
    // quote and two empty fields. All of that must be resolved in the cells.
    tools.exportTable = fakeTool(QStringLiteral("mdb-export"), "\"1\",\"张三\",\"男\",0,88\r\n"
                                                               "\"2\",\"O\"\"Neil\",\"女\",,\n");
    // The name is typed in lower case but listed as "Students"; the arguments checked below show
    // that the export is given the listed spelling.
    const Result<QList<QStringList>> rows = readForeignTable(mdb, QStringLiteral("students"), tools);
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    EXPECT_EQ(*rows.value, QList<QStringList>({{"1", "张三", "男", "0", "88"}, {"2", "O\"Neil", "女", "", ""}}));

    QFile args(tools.exportTable + QStringLiteral(".args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One argument per line, in order. -H leaves out the header line, so the first line of output
    // is already a student.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({"-H", "-b", "strip", mdb, "Students"}));
}

TEST_F(ForeignDb, MissingMdbToolsAreNamed)
{
    MdbTools tools;
    // Only the listing program is replaced, because foreignTables needs no export. The message has
    // to name the package so that the user knows what to install.
    tools.listTables = m_tmp.filePath(QStringLiteral("no-such-program"));
    const Result<QStringList> tables = foreignTables(makeAccessLookalike(), tools);
    ASSERT_FALSE(tables.ok());
    EXPECT_TRUE(tables.message().contains(QStringLiteral("mdbtools")));
}

TEST(ParseCsv, QuotesLineBreaksAndEmptyFields)
{
    // The comma at the end of the first line makes a third, empty field. The line break inside
    // quotes stays in its field, four quotes in a row give a single quote character, and the final
    // line break starts no further row.
    EXPECT_EQ(parseCsv(QStringLiteral("a,\"b,c\",\n\"x\ny\",\"\"\"\"\n")),
              QList<QStringList>({{"a", "b,c", ""}, {"x\ny", "\""}}));
    // Empty text gives no rows, not one row with an empty field.
    EXPECT_TRUE(parseCsv(QString()).isEmpty());
}

} // namespace
} // namespace fbqs
