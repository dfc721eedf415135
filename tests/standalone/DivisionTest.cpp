// The six methods of the division panel, run on a real database from loading to write-back.

#include "FbqsTestSupport.h"
#include "logic/Division.h"
#include "logic/Messages.h"
#include "logic/WorkFile.h"

#include <QSet>

namespace fbqs {
namespace {

// Fixture for running a whole division on a real database: fillDescending stores the students, run
// loads and divides them, and the inherited classesOf reads the classes back from the table. A
// test therefore sees what was written, not only what the session returned.
class Division : public test::DataDirTest {
protected:
    // Students "1".."count" with 语文 = 100 - i (so totals descend with the number), genders
    // and boarding from `people` ('M' boy boarder, 'F' girl day student), cycling.
    void fillDescending(int count, const std::string &people = "M")
    {
        // The second option adds the 是否住宿 column, so each row carries a boarding cell between 班级
        // and the mark. Fixtures that pass false there leave that cell out of their rows;
        // otherwise the marks would shift by one position.
        create({false, true, {"语文"}});
        QList<QStringList> rows;
        for (int i = 1; i <= count; ++i) {
            // The pattern repeats over the students: with "MF" and seven students, numbers 1, 3, 5
            // and 7 are boys who board and 2, 4 and 6 are girls who do not.
            const bool boy = people[size_t(i - 1) % people.size()] == 'M';
            rows << QStringList{QString::number(i), QStringLiteral("学生%1").arg(i),
                                boy ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("0"),
                                boy ? QStringLiteral("是") : QStringLiteral("否"), QString::number(100 - i)};
        }
        fill(rows);
    }

    QStringList numbersUpTo(int count)
    {
        QStringList result;
        for (int i = 1; i <= count; ++i)
            result << QString::number(i);
        return result;
    }

    // Loads and divides; fails the test on a refusal.
    QList<StudentRec> run(Method method, const QString &count, const QString &subject = {}, int ratio = 1)
    {
        // The count goes to both load and divide, as both take it. The session is local, so every
        // run starts from what the database holds at that moment, including classes written by an
        // earlier run.
        DivisionSession session(m_dir);
        session.choose(method, ratio, subject);
        const Result<int> loaded = session.load(count);
        EXPECT_TRUE(loaded.ok()) << loaded.message().toStdString();
        const Result<QList<StudentRec>> divided = session.divide(count);
        EXPECT_TRUE(divided.ok()) << divided.message().toStdString();
        // A finished division leaves the session without students, so the result has to be taken
        // from the returned list.
        EXPECT_TRUE(session.students().isEmpty());
        // The value is dereferenced only on success; after a refusal the caller gets an empty list
        // and the failure recorded above.
        return divided.ok() ? *divided.value : QList<StudentRec>();
    }
};

struct MethodCase {
    const char *name;
    Method method;
    int students;
    std::string people;
    const char *count;
    QList<int> classes;  // of students 1..n, i.e. in descending total order
};

// The Division fixture already derives from the test base class, so only the parameter interface
// is mixed in; TestWithParam would bring in that base a second time.
class DivideByMethod : public Division, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(DivideByMethod, WritesTheDealtClasses)
{
    const MethodCase &c = GetParam();
    fillDescending(c.students, c.people);
    run(c.method, QString::fromUtf8(c.count), QStringLiteral("语文"));
    // Reads the classes from the table by student number, so the check does not depend on the
    // order in which divide returns its records.
    EXPECT_EQ(classesOf(numbersUpTo(c.students)), c.classes);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DivideByMethod,
    ::testing::Values(
        MethodCase{"ByTotalSevenStudentsThreeClasses", Method::ByTotal, 7, "M", "3", {1, 2, 3, 3, 2, 1, 1}},
        MethodCase{"GendersFourBoysThreeGirls", Method::Genders, 7, "MF", "2", {1, 2, 2, 1, 2, 1, 1}},
        MethodCase{"BoardersWhenNoneBoard", Method::Boarders, 4, "F", "2", {2, 1, 1, 2}},
        MethodCase{"DoubleSEightStudentsTwoGroups", Method::DoubleS, 8, "M", "2", {1, 3, 4, 1, 2, 4, 3, 2}},
        MethodCase{"SingleSubject", Method::SingleSubject, 5, "M", "2", {1, 2, 2, 1, 1}},
        MethodCase{"CountRoundsHalfToEven", Method::ByTotal, 4, "M", "2.5", {1, 2, 2, 1}}),
    [](const ::testing::TestParamInfo<MethodCase> &info) { return std::string(info.param.name); });

// The same four boys are dealt 1, 2, 2, 1 by both methods. Only the order of the returned list
// differs: by falling total for ByTotal, grouped by class for Genders.
TEST_F(Division, GridOrderIsByTotalForMethodOneAndByClassOtherwise)
{
    fillDescending(4);
    EXPECT_EQ(test::classList(run(Method::ByTotal, QStringLiteral("2"))), QList<int>({1, 2, 2, 1}));
    EXPECT_EQ(test::classList(run(Method::Genders, QStringLiteral("2"))), QList<int>({1, 1, 2, 2}));
}

TEST_F(Division, SingleSubjectSortsByThatSubject)
{
    // The two subjects rank the students in opposite directions. The totals are 91, 82 and 73, so
    // dealing by total would give 1, 2, 3, while dealing by 数学 puts student 3 first and gives 3,
    // 2, 1.
    create({false, false, {"语文", "数学"}});
    // Totals descend with the number; 数学 ascends.
    fill({{"1", "甲", "男", "0", "90", "1"}, {"2", "乙", "男", "0", "80", "2"}, {"3", "丙", "男", "0", "70", "3"}});
    run(Method::SingleSubject, QStringLiteral("3"), QStringLiteral("数学"));
    EXPECT_EQ(classesOf({"1", "2", "3"}), QList<int>({3, 2, 1}));
}

TEST_F(Division, MoreClassesThanStudentsIsRefusedAndChangesNothing)
{
    fillDescending(50);
    DivisionSession session(m_dir);
    session.choose(Method::ByTotal);
    // This method loads with an empty count; the number of classes is only checked in divide,
    // where the refusal is expected.
    ASSERT_TRUE(session.load({}).ok());
    const Result<QList<StudentRec>> divided = session.divide(QStringLiteral("60"));
    EXPECT_EQ(divided.message(), QStringLiteral("共有50记录不能分成60个班。"));
    // The rows were filled with class 0, so any other value would mean that the refused division
    // had written something.
    for (int cls : classes())
        EXPECT_EQ(cls, 0);
}

TEST_F(Division, CountsBelowOneAreRefused)
{
    fillDescending(5);
    DivisionSession session(m_dir);
    session.choose(Method::DoubleS);
    ASSERT_TRUE(session.load({}).ok());
    // Zero and an empty entry are refused with different messages, and the session stays usable
    // after each refusal.
    EXPECT_EQ(session.divide(QStringLiteral("0")).message(), msg::kCountBelowOne);
    EXPECT_EQ(session.divide(QString()).message(), msg::kAskClassCount);
    // With DoubleS each counted group becomes two classes, so statistics for a count of 3 must
    // cover 6 classes.
    EXPECT_EQ(session.statisticsClassCount(3), 6);
}

class BalancedSubjects : public Division {
protected:
    // 40 students, three subjects with marks that rank the students differently.
    void fillForty()
    {
        // No boarding column here, so the three marks follow directly after 班级.
        create({false, false, {"语文", "数学", "英语"}});
        QList<QStringList> rows;
        // Each multiplier shares no factor with its modulus and i stays below the modulus, so no
        // two students have the same mark in a subject. The best eleven in a subject are therefore
        // unambiguous, whichever way a sort treats ties.
        for (int i = 0; i < 40; ++i)
            rows << QStringList{QString::number(i + 1), QStringLiteral("生%1").arg(i + 1), QStringLiteral("男"),
                                QStringLiteral("0"), QString::number((i * 7) % 40), QString::number((i * 13) % 41),
                                QString::number((i * 29) % 43)};
        fill(rows);
    }

    // Reduces a list to its student numbers so that two groups can be compared by membership,
    // whatever their order.
    static QSet<QString> numbersOf(const QList<StudentRec> &a)
    {
        QSet<QString> result;
        for (const StudentRec &rec : a)
            result << rec.编号;
        return result;
    }
};

TEST_F(BalancedSubjects, FortyStudentsFourClassesRatioTenPerCent)
{
    fillForty();
    DivisionSession session(m_dir);
    session.choose(Method::BalancedSubjects, 1);
    // For this method load does the grouping and leaves it in data.txt and data2.txt, which is why
    // it needs the class count already and why the files can be checked before divide runs.
    ASSERT_TRUE(session.load(QStringLiteral("4")).ok());

    // Reads the students independently of the session to get the expected order by total. The
    // connection is closed again before divide writes the classes back.
    StudentDb db(m_dir);
    ASSERT_TRUE(db.open().ok());
    const QList<StudentRec> all = *myload(db).value;
    db.close();
    const QList<StudentRec> good = *myreadfile(m_dir.file(QStringLiteral("data.txt"))).value;
    const QList<StudentRec> others = *myreadfile(m_dir.file(QStringLiteral("data2.txt"))).value;

    // The good students are the first four by total; the others are everyone else.
    ASSERT_EQ(good.size(), 4);
    // A ratio of 1 means one tenth: 40 students give 4 good ones, leaving 36 others.
    EXPECT_EQ(numbersOf(good), numbersOf(all.mid(0, 4)));
    ASSERT_EQ(others.size(), 36);
    EXPECT_EQ(numbersOf(others), numbersOf(all.mid(4)));

    // Groups of (36 - 1) / 3 = 11: the best in 语文 of the others, then the best in 数学 of
    // those left, then the rest.
    auto bestIn = [](QList<StudentRec> a, int slot, int count) {
        // The list is a copy, so sorting does not disturb the caller's order. The slot is the
        // subject's position in the scores: 0 for 语文, 1 for 数学.
        std::stable_sort(a.begin(), a.end(), [slot](const StudentRec &x, const StudentRec &y) {
            return x.scores[size_t(slot)] > y.scores[size_t(slot)];
        });
        return a.mid(0, count);
    };
    // A count of 36 keeps all the others, now in 语文 order, so the eleven taken first can be cut
    // off and the remaining 25 ranked again by 数学.
    const QList<StudentRec> byChinese = bestIn(all.mid(4), 0, 36);
    EXPECT_EQ(numbersOf(others.mid(0, 11)), numbersOf(byChinese.mid(0, 11)));
    // Taking the second eleven from mid(11) matters: a student already chosen for 语文 must not be
    // picked again for 数学. The last 14 make up the rest.
    EXPECT_EQ(numbersOf(others.mid(11, 11)), numbersOf(bestIn(byChinese.mid(11), 1, 11)));

    const Result<QList<StudentRec>> divided = session.divide(QStringLiteral("4"));
    ASSERT_TRUE(divided.ok()) << divided.message().toStdString();

    // One good student per class, then the others dealt backwards in the order of data2.txt.
    QStringList goodNumbers;
    for (const StudentRec &rec : good)
        goodNumbers << rec.编号;
    // The four good students get classes 1 to 4 in the order of data.txt.
    EXPECT_EQ(classesOf(goodNumbers), QList<int>({1, 2, 3, 4}));
    QStringList otherNumbers;
    for (const StudentRec &rec : others)
        otherNumbers << rec.编号;
    // The backward deal starts at class 4 and turns at each end, so classes 1 and 4 each come
    // twice in a row.
    EXPECT_EQ(classesOf(otherNumbers.mid(0, 10)), QList<int>({4, 3, 2, 1, 1, 2, 3, 4, 4, 3}));
    QMap<int, int> sizes;
    for (int cls : classes())
        ++sizes[cls];
    // The 36 others make nine full passes over four classes, which gives nine per class plus one
    // good student each.
    EXPECT_EQ(sizes, (QMap<int, int>{{1, 10}, {2, 10}, {3, 10}, {4, 10}}));
}

TEST_F(BalancedSubjects, RefusesTooManyClassesForTheLoad)
{
    fillForty();
    DivisionSession session(m_dir);
    session.choose(Method::BalancedSubjects, 1);
    // The limit for this method is lower than the number of students: 36 classes are refused
    // although there are 40 records, and 35 are accepted. The same session is used for both, so a
    // refused load must not block the next one.
    EXPECT_EQ(session.load(QStringLiteral("36")).message(), QStringLiteral("共有40记录不能分成36个班。"));
    EXPECT_TRUE(session.load(QStringLiteral("35")).ok());
}

TEST_F(BalancedSubjects, WholeRatioNeverReadsPastTheStudents)
{
    fillForty();
    DivisionSession session(m_dir);
    // Ten tenths of 40 is all 40, so the group of others is empty and the steps that split it by
    // subject have nothing to work on.
    session.choose(Method::BalancedSubjects, 10);  // typed "9": every student is good
    ASSERT_TRUE(session.load(QStringLiteral("7")).ok());
    EXPECT_EQ(myreadfile(m_dir.file(QStringLiteral("data.txt"))).value->size(), 40);
    // An empty work file has to read back as an empty list, not as an error.
    EXPECT_TRUE(myreadfile(m_dir.file(QStringLiteral("data2.txt"))).value->isEmpty());
    ASSERT_TRUE(session.divide(QStringLiteral("7")).ok());
    // A number missing from the map would give 0, so this shows both that student 1 is still there
    // and that a class was assigned.
    EXPECT_GE(classes().value(QStringLiteral("1")), 1);
}

TEST_F(BalancedSubjects, NeedsASubject)
{
    // No subjects at all, so the rows stop after 性别. Ten students would be enough for two classes,
    // which leaves the missing subjects as the reason for the refusal.
    create({false, false, {}});
    QList<QStringList> rows;
    for (int i = 1; i <= 10; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("生"), QStringLiteral("男")};
    fill(rows);
    DivisionSession session(m_dir);
    session.choose(Method::BalancedSubjects, 1);
    EXPECT_EQ(session.load(QStringLiteral("2")).message(), msg::kNoSubjects);
}

TEST(WorkFile, LineFormatAndRoundTrip)
{
    // A plain TEST has no fixture to do this in SetUp, so the application object is requested
    // here.
    test::ensureApplication();
    StudentRec rec;
    rec.编号 = QStringLiteral("1");
    rec.姓名 = QStringLiteral("张三");
    rec.性别 = QStringLiteral("男");
    rec.班级 = 2;
    rec.是否住宿 = QStringLiteral("是");
    rec.scores[0] = 85.5f;
    rec.scores[1] = 90;
    rec.scores[kTotalSlot] = 175.5f;
    // Text fields are quoted and padded with blanks to a fixed width, even when empty; the class
    // and the marks are bare numbers. Marks that were never set are written as 0, and the total
    // comes last.
    EXPECT_EQ(workFileLine(rec),
              QStringLiteral("\"1            \",\"张三      \",\"男 \",2,\"               \",\"是 \","
                             "85.5,90,0,0,0,0,0,0,0,0,0,175.5"));

    StudentRec odd = rec;
    odd.姓名 = QStringLiteral("O\"Neil,J");  // a quote and a comma, at the full width of 8
    odd.scores[9] = 7;   // slot 10
    odd.scores[3] = 66;  // 政治
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("good.txt"));
    ASSERT_TRUE(mywritefile({rec}, path).ok());
    // Appending must keep the record already in the file; the two reads below check the order as
    // well as the count.
    ASSERT_TRUE(myappendfile({odd}, path).ok());
    const Result<QList<StudentRec>> read = myreadfile(path);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    ASSERT_EQ(read.value->size(), 2);
    EXPECT_EQ(read.value->at(1).姓名, odd.姓名);
    EXPECT_EQ(read.value->at(1).scores, odd.scores);
    // 85.5 and 175.5 are exact in binary, so the marks can be compared for equality after the trip
    // through text.
    EXPECT_EQ(read.value->at(0).scores, rec.scores);
    EXPECT_EQ(read.value->at(0).班级, 2);
}

} // namespace
} // namespace fbqs
