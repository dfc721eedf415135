/*
 * Runs a division from the typed count to the stored classes. A session goes through choose, load
 * and divide in that order, because load already depends on the method. Most methods deal a copy
 * of the loaded students in memory; BalancedSubjects has load write two work files through
 * mygoodsplit, and divide deals from those. Both paths end in writeClasses, which matches records
 * to table rows by student number.
 */
#include "logic/Division.h"

#include "logic/Cells.h"
#include "logic/Dealing.h"
#include "logic/Messages.h"
#include "logic/WorkFile.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>

namespace fbqs {

namespace {

const QString kGoodFile = QStringLiteral("data.txt");
const QString kOthersFile = QStringLiteral("data2.txt");
const QString kDealtFile = QStringLiteral("good.txt");

int digitValue(QChar c)
{
    // A sign or a decimal point counts as 0, so parseRatio turns ".5" into 0 + 1 = 1.
    return c.isDigit() ? c.digitValue() : 0;
}

int countStudents(StudentDb &db)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM studscore")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

Result<int> parseCount(const QString &text, const QString &emptyMessage)
{
    if (text.trimmed().isEmpty())
        return Status::failure(emptyMessage);
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return Status::failure(msg::kDigitsOnly);
    const std::optional<int> count = roundHalfEven(*number);
    if (!count)
        return Status::failure(msg::kDigitsOnly);
    // Tested after rounding: "0.5" becomes 0 and is refused, while "1.5" becomes 2 and passes.
    if (*count < 1)
        return Status::failure(msg::kCountBelowOne);
    return *count;
}

Result<int> parseRatio(const QString &text)
{
    if (text.isEmpty())
        return Status::failure(msg::kAskRatio);
    if (!parseNumber(text))
        return Status::failure(msg::kDigitsOnly);
    if (text.size() >= 3)
        return Status::failure(msg::kTwoDigitsOnly);
    // A single digit is both first and last, so "5" gives 5 + 1 = 6. The checks above leave one or
    // two characters here, which front() and back() need.
    return digitValue(text.front()) + (digitValue(text.back()) >= 5 ? 1 : 0);
}

Status mygoodsplit(StudentDb &db, const DataDir &dir, int ratioTenths, int n)
{
    const QStringList subjects = db.schema().subjects();
    if (subjects.isEmpty())
        return Status::failure(msg::kNoSubjects);
    if (n < 1)
        return Status::failure(msg::kCountBelowOne);
    // Removed before anything is loaded, so that a failure below does not leave the list of an
    // earlier division behind.
    QFile::remove(dir.file(kOthersFile));
    Result<QList<StudentRec>> loaded = myload(db);
    if (!loaded.ok())
        return loaded.status;
    const QList<StudentRec> &a = *loaded.value;
    const qsizetype last = a.size() - 1;

    // The good students: a share of the students, rounded up to a multiple of the class
    // count, and never more than there are.
    qsizetype g = ratioTenths * last / 10;
    while ((g + 1) % n != 0)
        ++g;
    g = std::min(g, last);
    if (Status written = mywritefile(mycopyrange(a, 0, g), dir.file(kGoodFile)); !written.ok())
        return written;

    // The others, in groups of `chunk`: for each subject the best of those left in it; the
    // last subject's group is followed by everyone still left.
    QList<StudentRec> rest = mycopyrange(a, g + 1, last);
    // With 38 others and 5 subjects the chunk is 37 / 5 = 7: four groups of 7, then a last one of
    // 10. If there are no more others than subjects the chunk is 0, and all of them fall into the
    // last group.
    const qsizetype chunk = rest.isEmpty() ? 0 : (rest.size() - 1) / subjects.size();
    QList<StudentRec> grouped;
    for (qsizetype s = 0; s < subjects.size(); ++s) {
        // Only those still left are sorted again, so a student taken for one subject is not
        // considered for the next.
        mysort(rest, subjects[s]);
        if (s + 1 < subjects.size()) {
            grouped += mycopyrange(rest, 0, chunk - 1);
            rest = mycopyrange(rest, chunk, rest.size() - 1);
        }
    }
    grouped += rest;
    return mywritefile(grouped, dir.file(kOthersFile));
}

void DivisionSession::choose(Method method, int ratioTenths, const QString &subject)
{
    m_method = method;
    m_ratioTenths = ratioTenths;
    m_subject = subject;
}

Result<int> DivisionSession::load(const QString &countText)
{
    // Cleared first and filled only at the end, so a load that fails at any step leaves no
    // students in the session.
    m_students.clear();
    StudentDb db(m_dir);
    if (Status opened = db.open(); !opened.ok())
        return opened;
    Result<QList<StudentRec>> loaded = myload(db);
    if (!loaded.ok())
        return loaded.status;
    if (m_method == Method::BalancedSubjects) {
        Result<int> n = parseCount(countText, msg::kAskClassCount);
        if (!n.ok())
            return n.status;
        const qsizetype students = loaded.value->size();
        // With 30 students, 25 classes pass and 26 are refused.
        if (*n.value > students - 5)
            return Status::failure(msg::tooManyClasses(students, *n.value));
        if (Status split = mygoodsplit(db, m_dir, m_ratioTenths, *n.value); !split.ok())
            return split;
    }
    m_students = std::move(*loaded.value);
    return int(m_students.size());
}

Result<QList<StudentRec>> DivisionSession::divide(const QString &countText, const ProgressFn &progress)
{
    Result<int> count = parseCount(countText, msg::kAskClassCount);
    if (!count.ok())
        return count.status;
    const int n = *count.value;
    StudentDb db(m_dir);
    if (Status opened = db.open(); !opened.ok())
        return opened;
    // Counts the rows in the table now, which may differ from the number loaded earlier.
    const int total = countStudents(db);
    if (total < 0)
        return Status::failure(msg::kConnectionError);
    if (n > total)
        return Status::failure(msg::tooManyClasses(total, n));

    // The work is done on a copy. If a step fails, m_students is still whole and divide can be
    // called again without a new load.
    QList<StudentRec> a = m_students;
    switch (m_method) {
    case Method::ByTotal:
        mysnake(a, n);
        break;
    case Method::BalancedSubjects: {
        // This branch replaces `a` with what the work files yield, so load must have run with this
        // method chosen.
        Result<QList<StudentRec>> good = myreadfile(m_dir.file(kGoodFile));
        if (!good.ok())
            return good.status;
        mysnake(*good.value, n);
        if (Status s = mywritefile(*good.value, m_dir.file(kDealtFile)); !s.ok())
            return s;
        Result<QList<StudentRec>> others = myreadfile(m_dir.file(kOthersFile));
        if (!others.ok())
            return others.status;
        // Dealt backward, so the others begin at class n. For three classes and six good students
        // the file holds 1, 2, 3, 3, 2, 1 and goes on with 3, 2, 1.
        mysnakeback(*others.value, n);
        if (Status s = myappendfile(*others.value, m_dir.file(kDealtFile)); !s.ok())
            return s;
        Result<QList<StudentRec>> dealt = myreadfile(m_dir.file(kDealtFile));
        if (!dealt.ok())
            return dealt.status;
        a = std::move(*dealt.value);
        mysort(a, col::k总分);
        break;
    }
    case Method::Genders:
        mysplitsex(a, n);
        break;
    case Method::Boarders:
        mysplitboard(a, n);
        break;
    // Here n is the number of groups. The snake spreads the students over the groups, the stable
    // sort brings each group together in total order, as mydoubles requires, and mydoubles then
    // makes two classes of each: 3 groups give classes 1 to 6.
    case Method::DoubleS:
        mysort(a, col::k总分);
        mysnake(a, n);
        mysort(a, col::k班级);
        mydoubles(a);
        break;
    case Method::SingleSubject:
        mysort(a, m_subject);
        mysnake(a, n);
        break;
    }
    if (Status written = writeClasses(db, a, progress); !written.ok())
        return written;
    // Sorting by 总分 leaves the order alone, so the first method returns the students as they were
    // loaded; the others come back class by class.
    mysort(a, m_method == Method::ByTotal ? col::k总分 : col::k班级);
    m_students.clear();
    return a;
}

int DivisionSession::statisticsClassCount(int count) const
{
    return m_method == Method::DoubleS ? 2 * count : count;
}

Status writeClasses(StudentDb &db, const QList<StudentRec> &students, const ProgressFn &progress)
{
    QHash<QString, int> classOf;
    // If two records share a trimmed number, the first one sets the class.
    for (const StudentRec &rec : students)
        if (!classOf.contains(rec.编号.trimmed()))
            classOf.insert(rec.编号.trimmed(), rec.班级);

    // Rows without a record (the table changed after loading) keep their class.
    const Result<QStringList> numbers = numbersByTotal(db);
    if (!numbers.ok())
        return numbers.status;
    QList<QPair<QString, int>> classes;
    for (const QString &number : *numbers.value) {
        const auto found = classOf.constFind(number.trimmed());
        // The number goes on exactly as read from the table, blanks included; trimming serves the
        // comparison only.
        if (found != classOf.constEnd())
            classes.append({number, *found});
    }
    return storeClasses(db, classes, progress);
}

} // namespace fbqs
