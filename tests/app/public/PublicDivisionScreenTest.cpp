// The 公开分班 screen end to end, as the operator uses it: opened from the task menu, the
// fingerprint shown, the numbers typed as the supervisors draw them, 开始分班, the classes'
// figures, the class lists printed through the print dialog and the record saved.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/public/PublicDivisionCommand.h"
#include "app/public/PublicDivisionScreen.h"
#include "common/Progress.h"
#include "model/TInst.h"
#include "publicdivision/PublicRun.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QSpinBox>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Goes into the core's reference run and into the screen built by hand. The fingerprints are
// computed with the version, so the reference run and the menu's screen agree only if both use the
// same one.
const QString kVersion = QStringLiteral(FB_VERSION);

// Finds a widget of the screen by object name. A missing one is named in the log before null is
// returned, which tells the reader which name was wrong when the caller then uses the pointer.
template <class T>
T *child(QWidget *screen, const char *name)
{
    T *w = screen->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

} // namespace

// One test goes through the menu and compares what the screen shows, prints and saves with a
// division done by the core alone; the other builds the screen directly and checks which numbers
// it takes. Widgets are reached by object name, so renaming one in the screen breaks these tests.
class PublicDivisionScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dividesOnTheProjectorAndPrints();
    void refusesNumbersThatAreNot();
};

// The steps at the screen run inside the whenShown callback while trigger() is under way; the
// files are read after it returns. Dialog answers and the print hook therefore have to be set up
// beforehand.
void PublicDivisionScreenTest::dividesOnTheProjectorAndPrints()
{
    AppTestEnv env;
    MessageRecorder messages;
    SaveDialogAnswerer saves;
    OpenDialogAnswerer opens;
    std::unique_ptr<AppContext> context = env.loggedInContext();
    TFormMain main(context.get());
    installPublicDivision(main);
    main.show();
    fb::TInst *inst = buildSampleTask(context->TheInstManager(), 60, 3);
    main.OpenInstTab(inst);

    // The same task and draw divided by the core alone: what the screen must show.
    fb::TInstManager otherManager;
    // Built with the same arguments in a manager of its own, so both tasks are alike and dividing
    // this one leaves the one on the screen undivided.
    fb::TInst *same = buildSampleTask(otherManager, 60, 3);
    fb::NullProgress quiet;
    fb::CancelToken never;
    const auto expected = fb::publicdivision::runPublicDivision(
        *same, *fb::publicdivision::parseDrawNumbers(QStringLiteral("12,7,33")), kVersion, quiet, never);
    QVERIFY(expected);
    const QString fingerprint = fb::publicdivision::shortFingerprint(expected->division.fingerprint.task);
    const QString result = QString::fromLatin1(expected->division.result.toHex());

    const QString lists = env.path(QStringLiteral("班级名单.pdf"));
    // Sends the printout to a PDF file and returns true to let the printing go ahead. The hook is
    // static and refers to a local path, so it is taken away again after the trigger.
    PublicDivisionScreen::setPrintHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(lists);
        return true;
    });
    const QString recordPath = env.path(QStringLiteral("记录.json"));
    saves.answerNext(recordPath);
    const QString teachers = env.path(QStringLiteral("班主任.csv"));
    {
        // The inner block closes the file, and so writes it out, before the screen reads it.
        QFile csv(teachers);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // A title line and three names, one for each of the three classes.
        csv.write(QStringLiteral("班主任\n王老师\n李老师\n张老师\n").toUtf8());
    }
    opens.answerNext(teachers);
    // Checks inside the callback prove nothing if the screen never appears; this flag is verified
    // after the trigger to catch that.
    bool sawScreen = false;
    whenShown<PublicDivisionScreen>([&](PublicDivisionScreen *screen) {
        sawScreen = true;
        auto *print = child<QPushButton>(screen, "btnPrintLists");
        QVERIFY(child<QLabel>(screen, "lbFingerprint")->text().contains(fingerprint));
        QCOMPARE(child<QLabel>(screen, "lbFingerprintFull")->text(),
                 expected->division.fingerprint.taskHex());
        QVERIFY(!print->isEnabled());
        // Typed with Chinese commas, while the reference run parsed 12,7,33; the fingerprints
        // match only if both are read as the same draw.
        typeText(child<QLineEdit>(screen, "edDraw"), QStringLiteral("12，7，33"));
        QCOMPARE(child<QLabel>(screen, "lbDraw")->text(), QStringLiteral("号码：12，7，33（现场抽取）"));
        QTest::mouseClick(child<QPushButton>(screen, "btnStart"), Qt::LeftButton);

        auto *bar = child<QProgressBar>(screen, "progress");
        QCOMPARE(bar->value(), bar->maximum());
        auto *table = child<QTableWidget>(screen, "tblClasses");
        QCOMPARE(table->rowCount(), 3);
        // Looked up by its title, so the test does not depend on the order of the columns.
        int sizeColumn = -1;
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text() == QStringLiteral("人数"))
                sizeColumn = c;
        QVERIFY(sizeColumn >= 0);
        int total = 0;
        // The three class sizes must add up to the 60 students of the task.
        for (int k = 0; k < 3; ++k)
            total += table->item(k, sizeColumn)->text().toInt();
        QCOMPARE(total, 60);
        // A perfect split is no false alarm on the projector.
        QVERIFY(child<QLabel>(screen, "lbAims")->text().startsWith(QStringLiteral("全部目标达到")));
        QVERIFY(child<QLabel>(screen, "lbResult")->text().contains(result));

        QVERIFY(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        // The 班主任 draw, one parent representative per class.
        typeText(child<QLineEdit>(screen, "edTeacherDraw"), QStringLiteral("5,9"));
        // Set before the draw, as the record is expected to hold this number along with the drawn
        // teachers.
        child<QSpinBox>(screen, "spRepresentatives")->setValue(1);
        QTest::mouseClick(child<QPushButton>(screen, "btnTeacherDraw"), Qt::LeftButton);
        auto *matching = child<QTableWidget>(screen, "tblTeachers");
        QVERIFY(matching->isVisible());
        QCOMPARE(matching->rowCount(), 3);
        QStringList drawn;
        for (int k = 0; k < 3; ++k)
            drawn << matching->item(k, 1)->text();
        // Which class gets which teacher depends on the draw, so only the set of names is
        // compared. Sorting goes by character code, which puts 张 before 李 and 李 before 王.
        drawn.sort();
        QCOMPARE(drawn, (QStringList{QStringLiteral("张老师"), QStringLiteral("李老师"), QStringLiteral("王老师")}));
        // Once drawn, the teachers cannot be drawn again for a better outcome.
        QVERIFY(!child<QPushButton>(screen, "btnTeacherDraw")->isEnabled());
        // Saved after the teacher draw, since teacher_draw is read from the record below.
        QTest::mouseClick(child<QPushButton>(screen, "btnSaveRecord"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(screen, "btnClose"), Qt::LeftButton);
    });
    QAction *action = main.MenuAction(QStringLiteral("mi公开分班"));
    QVERIFY(action);
    action->trigger();
    PublicDivisionScreen::setPrintHook({});
    QVERIFY(sawScreen);
    QVERIFY(inst->Executed());

    const QString text = pdfText(lists);
    // Each page ends in a form feed, so three of them mean one page per class, and each page must
    // carry the result fingerprint.
    QCOMPARE(int(text.count(QLatin1Char('\f'))), 3);
    QCOMPARE(int(text.count(QStringLiteral("结果指纹 ") + result)), 3);
    for (int k = 1; k <= 3; ++k)
        QVERIFY(text.contains(QStringLiteral("%1班 学生名单").arg(k)));

    QFile file(recordPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto record = fb::publicdivision::readRecord(file.readAll());
    QVERIFY2(record, qPrintable(record.message()));
    QCOMPARE(record->value("fingerprints").toObject().value("result").toString(), result);
    QCOMPARE(fb::publicdivision::recordDraw(*record).joined(), QStringLiteral("12,7,33"));
    const QJsonObject teacherDraw = record->value("teacher_draw").toObject();
    QCOMPARE(teacherDraw.value("numbers").toArray(), (QJsonArray{5, 9}));
    QCOMPARE(teacherDraw.value("representatives_per_class").toInt(), 1);
    // The paper is written beside the record under the same name, with .pdf in place of .json.
    QVERIFY(QFile::exists(env.path(QStringLiteral("记录.pdf"))));
    QVERIFY(pdfText(env.path(QStringLiteral("记录.pdf"))).contains(QStringLiteral("王老师")));
    QVERIFY(messages.texts().last().startsWith(QStringLiteral("分班记录已保存")));
}

// Needs no main window: the screen is built on a task directly and startDivision() is called as a
// function, so its return value can be checked.
void PublicDivisionScreenTest::refusesNumbersThatAreNot()
{
    AppTestEnv env;
    MessageRecorder messages;
    fb::TInstManager manager;
    fb::TInst *inst = buildSampleTask(manager, 30, 3);
    PublicDivisionScreen screen(inst, kVersion);
    screen.show();
    auto *edit = child<QLineEdit>(&screen, "edDraw");
    typeText(edit, QStringLiteral("12，x"));
    // The wrong entry is named in the label while typing, and again in a message box when the
    // division is started all the same.
    QVERIFY(child<QLabel>(&screen, "lbDraw")->text().contains(QStringLiteral("“x”不是")));
    QVERIFY(!screen.startDivision());
    QVERIFY(messages.texts().last().contains(QStringLiteral("“x”不是")));
    // The refused start must leave the task undivided, or the second attempt below would not begin
    // from a clean state.
    QVERIFY(!inst->Executed());
    // The system's numbers are told as such.
    QTest::mouseClick(child<QPushButton>(&screen, "btnSystemDraw"), Qt::LeftButton);
    QVERIFY(child<QLabel>(&screen, "lbDraw")->text().endsWith(QStringLiteral("（系统随机抽取）")));
    // The system's draw takes the place of the refused entry, so the same screen can now divide.
    QVERIFY(screen.startDivision());
    QVERIFY(inst->Executed());
    // The record says where the numbers came from: 系统随机 here, against 现场抽取 for numbers typed in.
    QCOMPARE(screen.record().value("draw").toObject().value("source").toString(), QStringLiteral("系统随机"));
}

QTEST_MAIN(PublicDivisionScreenTest)
#include "PublicDivisionScreenTest.moc"
