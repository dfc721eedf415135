// After the division, in the window: the parents' look-up page saved from the open task
// (readable by colleagues, no name in clear text) and late arrivals joining the classes as a
// new task, nobody placed before moved.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/followup/FollowUpCommands.h"
#include "common/Progress.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "storage/CoreAdapters.h"
#include "support/TaskBuilder.h"
#include "workbook/Workbook.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

QAction *command(TFormMain &main, const char *name)
{
    for (QAction *a : main.TasksMenu()->actions())
        if (a->objectName() == QString::fromUtf8(name))
            return a;
    return nullptr;
}

} // namespace

class FollowUpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppTestEnv> m_env;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFormMain> m_main;
    fb::TInst *m_inst = nullptr;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<AppTestEnv>();
        m_context = m_env->loggedInContext();
        m_main = std::make_unique<TFormMain>(m_context.get());
        installFollowUpCommands(*m_main);
        QString error;
        m_inst = importSampleIntake(m_context->TheInstManager(), 8, &error);
        QVERIFY2(m_inst, qPrintable(error));
        const auto registered = fb::storage::registerNewInst(*m_context->Server(), m_context->User().UserCode, *m_inst,
                                                             fb::NullProgress::instance());
        QVERIFY(registered.status);
        fb::test::run(*m_inst, 3);
        m_main->OpenInstTab(m_inst);
        m_main->show();
    }

    void cleanup()
    {
        m_main.reset();
        m_context.reset();
        m_env.reset();
    }

    void lookupPageFromTheOpenTask()
    {
        MessageRecorder boxes;
        SaveDialogAnswerer save;
        const QString path = m_env->path(QStringLiteral("page"));
        save.answerNext(path);
        bool columnGuessed = false;
        whenShown<FamilyNoticeDialog>([&](FamilyNoticeDialog *d) {
            columnGuessed = d->ColumnBox()->currentText() == QStringLiteral("考号");
            d->accept();
        });
        command(*m_main, "miLookupPage")->trigger();
        QVERIFY(columnGuessed);
        QFile page(path + QStringLiteral(".html"));
        QVERIFY2(page.open(QIODevice::ReadOnly), "the page is saved with .html added");
        QVERIFY(page.permissions() & QFileDevice::ReadOther);
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("新生分班查询")));
        for (const auto &s : *m_inst->Students())
            QVERIFY2(!html.contains(s->Xingming()), qPrintable(s->Xingming()));
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.texts().constFirst().contains(QStringLiteral("%1 名学生可查").arg(m_inst->Students()->Count())));
    }

    void lateArrivalsBecomeANewTask()
    {
        // Two newcomers with the sample's columns.
        fb::workbook::Workbook book;
        fb::workbook::Worksheet *sheet = book.addSheet(QStringLiteral("新生"));
        const QStringList titles{"考号", "姓名", "性别", "住宿", "原学校", "语文", "数学", "英语", "物理", "化学", "历史"};
        for (int c = 0; c < titles.size(); ++c)
            sheet->setText(0, c, titles[c]);
        const QStringList names{"补录甲", "补录乙"};
        for (int r = 1; r <= 2; ++r) {
            const QStringList texts{QStringLiteral("2026900%1").arg(r), names[r - 1], r == 1 ? "男" : "女", "否", "育才小学"};
            for (int c = 0; c < texts.size(); ++c)
                sheet->setText(r, c, texts[c]);
            for (int c = 5; c < titles.size(); ++c)
                sheet->setNumber(r, c, 60 + 10 * r);
        }
        const QString list = m_env->path(QStringLiteral("newcomers.xlsx"));
        QVERIFY(book.save(list));

        const QStringList before = [&] {
            QStringList out;
            for (const auto &s : *m_inst->Students())
                out << QString::number(s->SettledBan()->SN1());
            return out;
        }();
        OpenDialogAnswerer open;
        open.answerNext(list);
        MessageRecorder boxes;
        boxes.answerNext(MessageBox::Yes);
        const int tabs = m_main->findChild<QTabWidget *>()->count();
        command(*m_main, "miLateArrivals")->trigger();
        QVERIFY2(!boxes.shown().isEmpty(), "the outcome is shown before it is saved");
        QVERIFY2(boxes.texts().constFirst().contains(QStringLiteral("补录甲 → ")), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(m_main->findChild<QTabWidget *>()->count(), tabs + 1);
        fb::TInst *added = m_main->ActiveInstTab()->Inst();
        QVERIFY(added != m_inst);
        QCOMPARE(added->Students()->Count(), m_inst->Students()->Count() + 2);
        QVERIFY(added->TaskBrief().endsWith(QStringLiteral("（补录2人）")));
        for (int i = 0; i < m_inst->Students()->Count(); ++i)
            QCOMPARE(QString::number(added->Students()->at(i)->SettledBan()->SN1()), before[i]);
    }

    void commandsWantADividedTask()
    {
        MessageRecorder boxes;
        m_main->CloseInstTab(m_main->ActiveInstTab());
        command(*m_main, "miLookupPage")->trigger();
        QVERIFY(boxes.sawText(QStringLiteral("请先打开一个已分班的任务。")));
    }
};

QTEST_MAIN(FollowUpTest)
#include "FollowUpTest.moc"
