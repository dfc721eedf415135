#pragma once
// The six methods of the division panel: loading the students, dealing class numbers and
// writing them back into studscore.

#include "logic/DataDir.h"
#include "logic/StudentRec.h"
#include "logic/Students.h"

#include <QList>
#include <QString>

namespace fbqs {

// mymethod values.
enum class Method {
    ByTotal = 1,           // 绝对按总分
    BalancedSubjects = 2,  // 按总分均衡各科成绩
    Genders = 3,           // 按总分均男女
    Boarders = 4,          // 按总分均衡住宿生
    DoubleS = 5,           // 双S式分班
    SingleSubject = 6,     // 按单科成绩
};

// The count typed for classes or groups, to the nearest integer (a half to the even one).
// Failures: `emptyMessage` for an empty box, kDigitsOnly when it is not a number,
// kCountBelowOne below 1.
Result<int> parseCount(const QString &text, const QString &emptyMessage);

// The good-student ratio in tenths, as typed without a per cent sign: the first digit plus one
// when the last digit is 5 or more ("10" → 1, "15" → 2, "24" → 2, "25" → 3, "4" → 4, "9" → 10).
// Failures: kAskRatio (empty), kDigitsOnly (not a number), kTwoDigitsOnly (three characters
// or more).
Result<int> parseRatio(const QString &text);

// mygoodsplit: for method 2, writes the good students (the first tenths/10 of the students in
// total order, rounded up so that every class gets as many) to data.txt and the others to
// data2.txt, grouped subject by subject: for each subject in turn the best of the students
// left in it, the last group the students left over. Fails with kNoSubjects when the database
// has no subject.
Status mygoodsplit(StudentDb &db, const DataDir &dir, int ratioTenths, int n);

// What the division panel keeps between "导入数据" and "分  班" (mymethod, myratio, mysubject,
// mystu).
class DivisionSession {
public:
    explicit DivisionSession(DataDir dir) : m_dir(std::move(dir)) {}

    void choose(Method method, int ratioTenths = 1, const QString &subject = {});
    Method method() const noexcept { return m_method; }
    const QString &subject() const noexcept { return m_subject; }

    // "导入数据": loads every student into mystu; for method 2 also checks the class count
    // (at most the number of students − 5) and prepares the work files. Returns the number of
    // students loaded.
    Result<int> load(const QString &countText);

    // "分  班": deals by the chosen method and writes every student's class back. Returns the
    // students in the order the division grid shows them (by total for method 1, by class
    // otherwise); mystu is empty afterwards, so a new division needs a new load.
    Result<QList<StudentRec>> divide(const QString &countText, const ProgressFn &progress = {});

    // mystu: the students loaded and not yet divided.
    const QList<StudentRec> &students() const noexcept { return m_students; }

    // The number of classes the statistics cover after a division with `count` classes or
    // groups (twice the groups for double S).
    int statisticsClassCount(int count) const;

private:
    DataDir m_dir;
    Method m_method = Method::ByTotal;
    int m_ratioTenths = 1;
    QString m_subject;
    QList<StudentRec> m_students;
};

// Writes each record's 班级 into the row of studscore with the same trimmed 编号, in one
// transaction; rows without a record keep their class.
Status writeClasses(StudentDb &db, const QList<StudentRec> &students, const ProgressFn &progress = {});

} // namespace fbqs
