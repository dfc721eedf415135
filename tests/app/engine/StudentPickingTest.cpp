// Choosing students as a teacher does: numbers typed with either comma, names typed or picked
// from a list that filters as one types; and the exchange of a settled student, whose effect
// on the evaluation and on every aim is shown before anything changes.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/engine/EngineDialogs.h"
#include "app/engine/SansDialogs.h"
#include "app/engine/SettledExchangeDialog.h"
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "results/DivisionReport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

using namespace fb;
using namespace fb::app;
using namespace fb::app::test;

namespace {

QList<int> sn1s(const std::vector<TStudent *> &students)
{
    QList<int> out;
    for (const TStudent *s : students)
        out << s->SN1();
    return out;
}

// The first name two students of `inst` share, with their numbers; empty when none.
std::pair<QString, QList<int>> sharedName(const TInst &inst)
{
    std::map<QString, QList<int>> byName;
    for (const auto &s : *inst.Students())
        byName[s->Xingming()] << s->SN1();
    for (const auto &[name, numbers] : byName)
        if (numbers.size() > 1)
            return {name, numbers};
    return {};
}

QList<int> visibleNumbers(const QListWidget *list)
{
    QList<int> out;
    for (int r = 0; r < list->count(); ++r)
        if (!list->item(r)->isHidden())
            out << list->item(r)->data(Qt::UserRole).toInt();
    return out;
}

// Each class's students in their list order.
QList<QList<int>> classLists(const TInst &inst)
{
    QList<QList<int>> out;
    for (const auto &ban : *inst.Bans()) {
        QList<int> members;
        for (const TStudent *s : ban->Students())
            members << s->SN1();
        out << members;
    }
    return out;
}

} // namespace

class StudentPickingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedNumbersAndNames_data();
    void typedNumbersAndNames();
    void pickedFromTheList();
    void exchangeShowsItsEffectFirst();
};

void StudentPickingTest::typedNumbersAndNames_data()
{
    QTest::addColumn<QString>("typed");     // %1, %2: the names of students 10 and 11
    QTest::addColumn<QString>("message");   // empty: closes with OK
    QTest::addColumn<QList<int>>("chosen");
    const QString check = QStringLiteral("请检查输入是否有误:\n");
    QTest::newRow("Chinese comma") << QStringLiteral("10，11") << QString() << QList<int>{10, 11};
    QTest::newRow("enumeration comma") << QStringLiteral("10、11，3-4") << QString() << QList<int>{10, 11, 3, 4};
    QTest::newRow("names") << QStringLiteral("%1，%2") << QString() << QList<int>{10, 11};
    QTest::newRow("a name and a number") << QStringLiteral("%2, 12") << QString() << QList<int>{11, 12};
    QTest::newRow("nobody of that name") << QStringLiteral("10，欧阳无名") << check + QStringLiteral("'欧阳无名':无法转换成序号")
                                         << QList<int>{};
}

void StudentPickingTest::typedNumbersAndNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QList<int>, chosen);
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 40, 4);
    // The names used must belong to one student each.
    for (int sn1 : {10, 11})
        for (const auto &s : *inst->Students())
            QVERIFY(s->SN1() == sn1 || s->Xingming() != inst->Students()->at(sn1 - 1)->Xingming());
    TFMStudentsSector sector(inst, {});
    sector.show();
    typed.replace(QStringLiteral("%1"), inst->Students()->at(9)->Xingming())
        .replace(QStringLiteral("%2"), inst->Students()->at(10)->Xingming());
    typeText(sector.Edit(), typed);
    QTest::mouseClick(sector.OkButton(), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(sector.result(), int(QDialog::Accepted));
        QCOMPARE(sn1s(sector.Chosen()), chosen);
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(sector.isVisible());
    }

    // A name two students share is not guessed: the numbers to use instead are named.
    TInst *many = buildSampleTask(manager, 300, 6, QStringLiteral("三百人"));
    const auto [name, numbers] = sharedName(*many);
    QVERIFY(!name.isEmpty());
    messages.clear();
    TFMStudentsSector namesake(many, {});
    namesake.show();
    typeText(namesake.Edit(), name);
    QTest::mouseClick(namesake.OkButton(), Qt::LeftButton);
    const QString check = QStringLiteral("请检查输入是否有误:\n");
    QStringList listed;
    for (int n : numbers)
        listed << QString::number(n);
    const QString refusal = check + QStringLiteral("'%1':有%2名学生同名, 请改用序号(%3)")
                                        .arg(name)
                                        .arg(numbers.size())
                                        .arg(listed.join(QLatin1Char(',')));
    QCOMPARE(messages.texts(), QStringList{refusal});
    QVERIFY(namesake.Chosen().empty());
}

void StudentPickingTest::pickedFromTheList()
{
    MessageRecorder messages;
    TInstManager manager;
    TInst *inst = buildSampleTask(manager, 40, 4);
    // Student 5 is a member already: the list does not offer it.
    TFMStudentsSector sector(inst, {inst->Students()->at(4)});
    sector.show();
    QCOMPARE(sector.StudentList()->count(), 39);
    QVERIFY(!visibleNumbers(sector.StudentList()).contains(5));

    // Typing part of a name leaves the students whose name holds it.
    const QString surname = inst->Students()->at(9)->Xingming().left(1);
    typeText(sector.FindEdit(), surname);
    QList<int> expected;
    for (const auto &s : *inst->Students())
        if (s->SN1() != 5 && s->Xingming().contains(surname))
            expected << s->SN1();
    QCOMPARE(visibleNumbers(sector.StudentList()), expected);
    QVERIFY(expected.contains(10));

    // A double-click adds the number, 加入 adds the selected ones after it.
    QListWidget *list = sector.StudentList();
    int row10 = -1;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->data(Qt::UserRole).toInt() == 10)
            row10 = r;
    QVERIFY(row10 >= 0);
    list->scrollToItem(list->item(row10));
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(row10)).center()));
    const QPoint at = list->visualItemRect(list->item(row10)).center();
    // An item view takes a double-click on the item the press was on.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(sector.Edit()->text(), QStringLiteral("10"));
    list->clearSelection();
    for (int r = 0; r < list->count(); ++r)
        if (const int n = list->item(r)->data(Qt::UserRole).toInt(); n == expected.last())
            list->item(r)->setSelected(true);
    QTest::mouseClick(sector.findChild<QPushButton *>(QStringLiteral("btnPick")), Qt::LeftButton);
    QCOMPARE(sector.Edit()->text(), QStringLiteral("10,%1").arg(expected.last()));
    QTest::mouseClick(sector.OkButton(), Qt::LeftButton);
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(sn1s(sector.Chosen()), (QList<int>{10, expected.last()}));
}

void StudentPickingTest::exchangeShowsItsEffectFirst()
{
    AppTestEnv env;
    std::unique_ptr<AppContext> context = env.loggedInContext();
    MessageRecorder messages;
    QString error;
    TInst *inst = importSampleIntake(context->TheInstManager(), 8, &error);
    QVERIFY2(inst, qPrintable(error));
    TFormMain main(context.get());
    installEngineDialogs(main);
    main.show();
    main.DoAfterUserLogin();
    main.OpenInstTab(inst);
    QTest::mouseClick(qobject_cast<QAbstractButton *>(main.Control(QStringLiteral("BtnExecute"))), Qt::LeftButton);
    QVERIFY(inst->Executed());

    TStudent *student = nullptr;
    for (const auto &s : *inst->Students())
        if (s->BWK() == bwkUnmeaning && s->SettledBan()->Index() != 2) {
            student = s.get();
            break;
        }
    QVERIFY(student);
    TBan *own = student->SettledBan();
    TBan *target = inst->Bans()->at(2);
    const QList<QList<int>> listsBefore = classLists(*inst);
    const double evaluationBefore = inst->EVBook()->Evaluation();

    Tfm已决学生调班 dialog(inst, student, target, &main);
    dialog.show();
    QListWidget *proposals = dialog.ProposalList();
    QVERIFY(proposals->count() > 1);
    // Working out the effects left the task exactly as it was.
    QCOMPARE(classLists(*inst), listsBefore);
    QCOMPARE(inst->EVBook()->Evaluation(), evaluationBefore);

    // The top proposal is chosen and its effect shown before anything is clicked.
    QCOMPARE(proposals->currentRow(), 0);
    const QStringList lines = dialog.PreviewLabel()->text().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(dialog.PreviewLabel()->text()));
    // The preview speaks the report's figure, as 分班评价 does.
    const double reportBefore = fb::results::buildDivisionReport(*inst).evaluation;
    QVERIFY2(lines.first().startsWith(QStringLiteral("评价 %1 → ").arg(reportBefore, 0, 'f', 2)),
             qPrintable(lines.first()));
    // Every aim the exchange moves has its line, worsened ones first.
    bool seenBetter = false;
    for (const QString &line : lines.mid(1)) {
        QVERIFY2(line.contains(QStringLiteral(" → ")), qPrintable(line));
        const bool worse = line.contains(QStringLiteral("（变差"));
        QVERIFY2(worse || line.contains(QStringLiteral("（变好")), qPrintable(line));
        QVERIFY2(!(worse && seenBetter), qPrintable(lines.join(QLatin1Char('|'))));
        seenBetter |= !worse;
    }

    // Each proposal carries the change of the evaluation it brings, a worsening one in red;
    // the list is best first.
    TStudent *top = dialog.Student2();
    double previous = 1e300;
    for (int r = 0; r < proposals->count(); ++r) {
        QListWidgetItem *item = proposals->item(r);
        const QString text = item->text();
        const qsizetype at = text.indexOf(QStringLiteral("评价 "));
        QVERIFY2(at > 0, qPrintable(text));
        const double change = text.mid(at + 3).section(QStringLiteral("（"), 0, 0).toDouble();
        QVERIFY2(change <= previous + 0.005, qPrintable(text));
        previous = change;
        const bool worse = text.endsWith(QStringLiteral("（变差）"));
        QCOMPARE(worse, item->foreground().color() == QColor(0xb0, 0x00, 0x00));
        if (change < -0.005)
            QVERIFY2(worse, qPrintable(text));
    }

    // What the preview said is what the exchange does.
    const QString promised = lines.first().section(QStringLiteral(" → "), 1).section(QStringLiteral("（"), 0, 0);
    const results::DivisionReport before = results::buildDivisionReport(*inst);
    QTest::mouseClick(dialog.ExecuteButton(), Qt::LeftButton);
    QCOMPARE(top->SettledBan(), own);
    QCOMPARE(student->SettledBan(), target);
    const results::DivisionReport after = results::buildDivisionReport(*inst);
    QCOMPARE(QString::number(after.evaluation, 'f', 2), promised);
    for (const QString &line : lines.mid(1)) {
        const QString name = line.section(QLatin1Char(' '), 0, -4);
        const auto row = std::find_if(after.aims.begin(), after.aims.end(),
                                      [&](const results::AimRow &a) { return a.name == name; });
        QVERIFY2(row != after.aims.end(), qPrintable(line));
        QCOMPARE(QString::number(row->keyValue, 'f', 2),
                 line.section(QStringLiteral(" → "), 1).section(QStringLiteral("（"), 0, 0));
    }
    QVERIFY(before.aims.size() == after.aims.size());
}

QTEST_MAIN(StudentPickingTest)
#include "StudentPickingTest.moc"
