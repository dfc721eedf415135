// After the division, in the window: the parents' look-up page saved from the open task
// (readable by colleagues, no name in clear text) and late arrivals joining the classes as a
// new task, nobody placed before moved, behind the progress window; after a public division
// in public, with a record that the command line's check would pass and its papers.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/TProgressForm.h"
#include "app/followup/FollowUpCommands.h"
#include "app/public/PublicDivisionCommand.h"
#include "app/public/PublicDivisionScreen.h"
#include "arrivals/PublicArrivals.h"
#include "common/Progress.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/TaskFingerprint.h"
#include "storage/CoreAdapters.h"
#include "support/TaskBuilder.h"
#include "workbook/Workbook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Searches the task menu's own actions by object name and returns null when none matches. The
// tests trigger the result at once, so the install function that adds the command must have run
// first. Names are read as UTF-8 because one of them, mi公开分班, is not plain ASCII.
QAction *command(TFormMain &main, const char *name)
{
    for (QAction *a : main.TasksMenu()->actions())
        if (a->objectName() == QString::fromUtf8(name))
            return a;
    return nullptr;
}

// Lists the settled class number of each student, in the task's student order, so that two lists
// can be compared position by position to show that nobody moved. Each student must have a settled
// class, since the pointer is followed without a check.
QStringList classesOf(const fb::TInst &inst)
{
    QStringList out;
    for (const auto &s : *inst.Students())
        out << QString::number(s->SettledBan()->SN1());
    return out;
}

} // namespace

// Each test starts from a fresh window holding one divided and stored task, built by init() and
// taken down by cleanup(). A test queues its answers to file dialogs and message boxes, registers
// what to do when a form appears, and only then triggers the menu command. By the time trigger()
// returns the forms have been dealt with, so the checks below it read the outcome: files written,
// tabs opened, texts shown.
class FollowUpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppTestEnv> m_env;
    // Comes from m_env and is handed to m_main as a plain pointer, so it has to be gone before the
    // first and outlive the second.
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFormMain> m_main;
    // Belongs to the task manager of the context and is not deleted here; init() sets it anew
    // before each test, and it is of no use once the context is reset.
    fb::TInst *m_inst = nullptr;

    // Two newcomers with the sample's columns.
    QString newcomersList()
    {
        // Writes a small workbook into the test environment's folder and returns its path, ready
        // to be queued as the answer of an open dialog.
        fb::workbook::Workbook book;
        fb::workbook::Worksheet *sheet = book.addSheet(QStringLiteral("新生"));
        // The first five titles are text columns, the six subjects from 语文 on are marks; the loops
        // below split at column 5.
        const QStringList titles{"考号", "姓名", "性别", "住宿", "原学校", "语文", "数学", "英语", "物理", "化学", "历史"};
        for (int c = 0; c < titles.size(); ++c)
            sheet->setText(0, c, titles[c]);
        const QStringList names{"补录甲", "补录乙"};
        // Row 0 holds the titles, so newcomers take rows 1 and 2, and their names are found at r -
        // 1.
        for (int r = 1; r <= 2; ++r) {
            // The number is written as text: row 1 gives 20269001 and row 2 gives 20269002.
            const QStringList texts{QStringLiteral("2026900%1").arg(r), names[r - 1], r == 1 ? "男" : "女", "否", "育才小学"};
            for (int c = 0; c < texts.size(); ++c)
                sheet->setText(r, c, texts[c]);
            // One mark for all six subjects: 70 for the first newcomer (60 + 10 * 1), 80 for the
            // second.
            for (int c = 5; c < titles.size(); ++c)
                sheet->setNumber(r, c, 60 + 10 * r);
        }
        const QString list = m_env->path(QStringLiteral("newcomers.xlsx"));
        // QVERIFY returns without a value when it fails, which does not compile in a function
        // returning QString; the lambda gives it a void function to leave. A failed save is still
        // recorded as a test failure, though the path is returned all the same.
        [&] { QVERIFY(book.save(list)); }();
        return list;
    }

    // Compared before and after a command to tell whether a new task was opened.
    int tabCount() const { return m_main->findChild<QTabWidget *>()->count(); }

    // The 公开分班 screen divides the open task by 12,7,33 and closes.
    void divideInPublic()
    {
        // init() installs the follow-up commands alone; without this line the look-up of mi公开分班
        // below finds nothing.
        installPublicDivision(*m_main);
        MessageRecorder boxes;
        boxes.answerNext(MessageBox::Ok);  // its earlier division is cleared
        bool divided = false;
        // Registered before the trigger, because the screen is filled in, run and closed while
        // trigger() is still on the stack.
        whenShown<PublicDivisionScreen>([&](PublicDivisionScreen *screen) {
            screen->findChild<QLineEdit *>(QStringLiteral("edDraw"))->setText(QStringLiteral("12,7,33"));
            divided = screen->startDivision();
            screen->accept();
        });
        command(*m_main, "mi公开分班")->trigger();
        // A failure here leaves this helper only, so the caller has to ask whether the test has
        // failed before it goes on.
        QVERIFY2(divided, qPrintable(boxes.texts().join('\n')));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and skips the function if a check in here
    // fails.
    void init()
    {
        m_env = std::make_unique<AppTestEnv>();
        m_context = m_env->loggedInContext();
        m_main = std::make_unique<TFormMain>(m_context.get());
        installFollowUpCommands(*m_main);
        QString error;
        m_inst = importSampleIntake(m_context->TheInstManager(), 8, &error);
        QVERIFY2(m_inst, qPrintable(error));
        // Stores the task under the logged-in user, so that the public test can open it again from
        // the server by its ID.
        const auto registered = fb::storage::registerNewInst(*m_context->Server(), m_context->User().UserCode, *m_inst,
                                                             fb::NullProgress::instance());
        QVERIFY(registered.status);
        // Gives the students their settled classes, which classesOf() and the commands under test
        // rely on.
        fb::test::run(*m_inst, 3);
        m_main->OpenInstTab(m_inst);
        m_main->show();
    }

    void cleanup()
    {
        // Taken down in reverse order of creation: the window holds a pointer to the context, and
        // the context was made by the environment.
        m_main.reset();
        m_context.reset();
        m_env.reset();
    }

    void lookupPageFromTheOpenTask()
    {
        MessageRecorder boxes;
        SaveDialogAnswerer save;
        // Named without an extension on purpose; the page is looked for below with .html added.
        const QString path = m_env->path(QStringLiteral("page"));
        save.answerNext(path);
        bool columnGuessed = false;
        whenShown<FamilyNoticeDialog>([&](FamilyNoticeDialog *d) {
            columnGuessed = d->ColumnBox()->currentText() == QStringLiteral("考号");
            d->accept();
        });
        // The keys are hashed behind the progress window, once the file's place is known.
        bool askedFirst = false;
        // Stays false if the progress window never appears, so the check below fails both when the
        // work starts before the place is asked and when it is done without a progress window.
        ShowWatcher<TProgressForm> watch([&](TProgressForm *) { askedFirst = save.requests().size() == 1; });
        command(*m_main, "miLookupPage")->trigger();
        QVERIFY(columnGuessed);
        QVERIFY(askedFirst);
        QFile page(path + QStringLiteral(".html"));
        QVERIFY2(page.open(QIODevice::ReadOnly), "the page is saved with .html added");
        QVERIFY(page.permissions() & QFileDevice::ReadOther);
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("新生分班查询")));
        // Goes through the whole task rather than a sample, as a single name left in clear text
        // would be a leak.
        for (const auto &s : *m_inst->Students())
            QVERIFY2(!html.contains(s->Xingming()), qPrintable(s->Xingming()));
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.texts().constFirst().contains(QStringLiteral("%1 名学生可查").arg(m_inst->Students()->Count())));
    }

    void lateArrivalsBecomeANewTask()
    {
        const QString list = newcomersList();
        // Taken before the command, as the standard against which the new task is measured.
        const QStringList before = classesOf(*m_inst);
        OpenDialogAnswerer open;
        open.answerNext(list);
        MessageRecorder boxes;
        // Agrees to the outcome when the box asks; without it the new task is not expected to
        // open.
        boxes.answerNext(MessageBox::Yes);
        bool plainForm = false;
        whenShown<LateArrivalDialog>([&](LateArrivalDialog *d) {
            plainForm = !d->PublicBox()->isChecked() && !d->DrawEdit()->isEnabled();
            d->accept();
        });
        QString progress;
        // Keeps the title of the first progress window only, so a later one cannot overwrite what
        // is compared.
        ShowWatcher<TProgressForm> watch([&](TProgressForm *p) {
            if (progress.isEmpty())
                progress = p->Title();
        });
        const int tabs = tabCount();
        command(*m_main, "miLateArrivals")->trigger();
        QVERIFY2(plainForm, "a task not divided in public is offered the plain form");
        QCOMPARE(progress, QStringLiteral("正在补录新生,请稍候..."));
        QVERIFY2(!boxes.shown().isEmpty(), "the outcome is shown before it is saved");
        QVERIFY2(boxes.texts().constFirst().contains(QStringLiteral("补录甲 → ")), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(tabCount(), tabs + 1);
        // The new task is the active tab after the command, while m_inst still points to the
        // earlier one.
        fb::TInst *added = m_main->ActiveInstTab()->Inst();
        QVERIFY(added != m_inst);
        QCOMPARE(added->Students()->Count(), m_inst->Students()->Count() + 2);
        QVERIFY(added->TaskBrief().endsWith(QStringLiteral("（补录2人）")));
        // The newcomers stand after the earlier students, so cutting the list to the old count
        // leaves exactly those placed before, in the same order. A moved student would show as a
        // differing class number at that position.
        QCOMPARE(classesOf(*added).mid(0, m_inst->Students()->Count()), before);
    }

    void cancelledBehindTheProgressWindowNothingIsSaved()
    {
        OpenDialogAnswerer open;
        open.answerNext(newcomersList());
        MessageRecorder boxes;
        whenShown<LateArrivalDialog>([](LateArrivalDialog *d) { d->accept(); });
        // 取消 before the worker has begun: whatever it was doing stops at its first look.
        ShowWatcher<TProgressForm> watch([](TProgressForm *p) { p->RequestCancel(); });
        const int tabs = tabCount();
        command(*m_main, "miLateArrivals")->trigger();
        QVERIFY2(boxes.sawText(QStringLiteral("补录已取消，未作任何改动。")), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(tabCount(), tabs);
    }

    void afterAPublicDivisionNewcomersJoinInPublic()
    {
        divideInPublic();
        // The checks in divideInPublic() return from the helper alone; without this the test would
        // go on with a task that was not divided in public.
        if (QTest::currentTestFailed())
            return;
        // Computed after the public division, which replaced the classes made in init(). The
        // record must name this value as the result the newcomers were added to.
        const QString earlierResult = QString::fromLatin1(
            fb::publicdivision::resultFingerprint(
                *m_inst, fb::publicdivision::fingerprintTask(*m_inst, QStringLiteral(FB_VERSION)).task)
                .toHex());
        const QStringList before = classesOf(*m_inst);
        const QString list = newcomersList();
        OpenDialogAnswerer open;
        open.answerNext(list);
        MessageRecorder boxes;
        boxes.answerNext(MessageBox::Yes);
        const QString recordPath = m_env->path(QStringLiteral("补录记录.json"));
        bool publicForm = false;
        bool badNumbersRefused = false;
        whenShown<LateArrivalDialog>([&](LateArrivalDialog *d) {
            publicForm = d->PublicBox()->isChecked();
            // The first accept() has to leave the form open because x is no number; the same form
            // is then corrected and accepted again.
            d->DrawEdit()->setText(QStringLiteral("4,x"));
            d->accept();
            badNumbersRefused = d->isVisible();
            d->DrawEdit()->setText(QStringLiteral("4,18"));
            // The two papers read further down take their names from this path: 补录记录.json leads to
            // 补录记录.pdf and 补录记录_班级名单.pdf.
            d->RecordEdit()->setText(recordPath);
            d->accept();
        });
        command(*m_main, "miLateArrivals")->trigger();
        QVERIFY2(publicForm, "a task divided in public is offered the public form");
        QVERIFY(badNumbersRefused);
        QVERIFY2(boxes.texts().constLast().startsWith(QStringLiteral("补录记录已写出")), qPrintable(boxes.texts().join('\n')));
        fb::TInst *added = m_main->ActiveInstTab()->Inst();
        QVERIFY(added != m_inst);
        QCOMPARE(classesOf(*added).mid(0, m_inst->Students()->Count()), before);

        QFile file(recordPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto record = fb::publicdivision::readRecord(file.readAll());
        QVERIFY2(record, qPrintable(record.message()));
        QVERIFY(fb::publicdivision::isArrivalRecord(*record));
        QCOMPARE(record->value("task_id").toString(), m_inst->ID());
        QCOMPARE(fb::publicdivision::recordDraw(*record).joined(), QStringLiteral("4,18"));
        QCOMPARE(record->value("draw").toObject().value("source").toString(), QStringLiteral("现场抽取"));
        const QJsonObject prints = record->value("fingerprints").toObject();
        QCOMPARE(prints.value("earlier_result").toString(), earlierResult);
        const QJsonArray placement = record->value("placement").toArray();
        QCOMPARE(placement.size(), 2);
        // Entry i of the placement belongs to newcomer i, who stands at the old student count plus
        // i in the new task. The record holds the class as a number and classesOf() as text, hence
        // the conversion.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QString::number(placement[i].toObject().value("class").toInt()),
                     classesOf(*added)[m_inst->Students()->Count() + i]);

        // What `quenorfb verify` does: the stored task, the list read again, placed by the
        // recorded draw.
        auto stored = m_context->Server()->openTask(m_context->User().UserCode, m_inst->ID());
        QVERIFY(stored);
        // Nobody cancels this token; the calls below merely require one.
        fb::CancelToken never;
        auto again = fb::readNewcomerList(**stored, list, {},
                                          {**m_context->TheFNMRuleBook(), **m_context->TheMarkWarningSetting(),
                                           **m_context->The字音Manager()},
                                          fb::NullProgress::instance(), never);
        QVERIFY(again);
        // Options and draw come from the record, not from the values typed above, so a record that
        // left something out would place the newcomers differently or fail.
        const auto placed = fb::publicdivision::placePublicArrivals(
            **stored, again->records, fb::publicdivision::recordArrivalOptions(*record),
            fb::publicdivision::recordDraw(*record), QStringLiteral(FB_VERSION), fb::NullProgress::instance(), never);
        QVERIFY(placed);
        // An empty text means no difference. The input is compared first, so that a differing list
        // or task is not mistaken for a differing placement.
        QCOMPARE(fb::publicdivision::arrivalInputDifference(*record, QStringLiteral(FB_VERSION), placed->arrival.fingerprint),
                 QString());
        QCOMPARE(fb::publicdivision::arrivalResultDifference(*record, *placed), QString());

        const QString paper = pdfText(m_env->path(QStringLiteral("补录记录.pdf")));
        for (const QString &needle : {QStringLiteral("补录记录"), earlierResult, prints.value("result").toString(),
                                      QStringLiteral("补录甲"), QStringLiteral("4,18（现场抽取）")})
            QVERIFY2(paper.contains(needle), qPrintable(needle));
        // Form feeds part the pages and class k is on page k, so a newcomer in class 3 is looked
        // for in pages[2]. The size is checked before the index is used.
        const QStringList pages = pdfText(m_env->path(QStringLiteral("补录记录_班级名单.pdf"))).split(QLatin1Char('\f'));
        const int classOfFirst = placement[0].toObject().value("class").toInt();
        QVERIFY(pages.size() >= classOfFirst);
        QVERIFY(pages[classOfFirst - 1].contains(QStringLiteral("补录甲")));
        QVERIFY(pages[classOfFirst - 1].contains(QStringLiteral("结果指纹 ") + prints.value("result").toString()));
    }

    // A template the teacher emptied is refused rather than replaced by the default; a save
    // dialog closed without a name does no work at all.
    void messageListRefusals()
    {
        MessageRecorder boxes;
        SaveDialogAnswerer save;
        const QString path = m_env->path(QStringLiteral("短信.csv"));
        save.answerNext(path);
        whenShown<FamilyNoticeDialog>([&](FamilyNoticeDialog *d) {
            // Blanks and a line break alone, to show that a template counts as empty even if it
            // has characters.
            d->TemplateEdit()->setPlainText(QStringLiteral("  \n"));
            d->accept();
        });
        command(*m_main, "miParentMessages")->trigger();
        QVERIFY2(boxes.sawText(QStringLiteral("短信模板是空的，请写上短信内容")), qPrintable(boxes.texts().join('\n')));
        // The path was queued as the save answer, yet the refusal must leave no file there.
        QVERIFY(!QFile::exists(path));

        save.answerNext(QString());
        bool worked = false;
        // The progress window stands for the work: if it never shows, the flag stays false.
        ShowWatcher<TProgressForm> watch([&](TProgressForm *) { worked = true; });
        whenShown<FamilyNoticeDialog>([&](FamilyNoticeDialog *d) { d->accept(); });
        command(*m_main, "miLookupPage")->trigger();
        QVERIFY(!worked);
    }

    void commandsWantADividedTask()
    {
        MessageRecorder boxes;
        // Closes the one task init() opened, so the command finds no active task to work on.
        m_main->CloseInstTab(m_main->ActiveInstTab());
        command(*m_main, "miLookupPage")->trigger();
        QVERIFY(boxes.sawText(QStringLiteral("请先打开一个已分班的任务。")));
    }
};

// The class carries Q_OBJECT in a source file, so the moc output has to be included below it for
// the meta-object to be compiled in.
QTEST_MAIN(FollowUpTest)
#include "FollowUpTest.moc"
