// The whole road through the new-task wizard as a user takes it: log in, 新建任务 → 分6个班,
// choose the sample workbook and its sheet, import, fix a mistyped mark in the grid, create
// the task (registered on the server), divide it in its tab, see six classes in the
// statistics and export the result, read back by an independent reader.
#include "WizardTestSupport.h"

#include "app/FirstAccountDialog.h"
#include "app/MemTable.h"
#include "app/ResultViews.h"
#include "app/TCuLoginForm.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "model/TBan.h"
#include "model/TSan.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "storage/TableNames.h"
#include "support/TestPaths.h"
#include "app/wizard/NewTaskGuide.h"
#include "app/wizard/NewTaskWizard.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// The sample intake with one mark mistyped: 潘欣颖's 语文 (44) written "4O".
QString sampleWithTypo(const AppTestEnv &env)
{
    const QString path = env.path(QStringLiteral("新生2026.xlsx"));
    const auto run = fb::test::runSystemPython(
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl, sys\n"
                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                        "ws = wb['新生名单']\n"
                        "assert ws['B6'].value == '潘欣颖' and ws['F1'].value == '语文'\n"
                        "ws['F6'] = '4O'\n"
                        "wb.save(sys.argv[2])\n"),
         fb::test::dataPath(QStringLiteral("samples/intake.xlsx")), path});
    if (run.exitCode != 0)
        qFatal("sampleWithTypo: %s", qUtf8Printable(run.err));
    return path;
}

// The value of the cell in the row holding `name` and the column titled `title` (row 1).
QJsonValue cellOf(const QJsonObject &cells, const QString &name, const QString &title)
{
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)(\\d+)$"));
    QString row;
    QString column;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const auto m = ref.match(it.key());
        const QJsonValue value = it.value().toObject().value(QStringLiteral("value"));
        if (value.toString() == name)
            row = m.captured(2);
        if (m.captured(2) == QStringLiteral("1") && value.toString() == title)
            column = m.captured(1);
    }
    return cells.value(column + row).toObject().value(QStringLiteral("value"));
}

} // namespace

class WizardRoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeRoad();
};

void WizardRoadTest::wholeRoad()
{
    AppTestEnv env;
    MessageRecorder messages;
    OpenDialogAnswerer files;
    SaveDialogAnswerer saves;
    OpenRecorder opened;
    const QString workbook = sampleWithTypo(env);

    // First run: the account, then the login.
    whenShown<FirstAccountDialog>([&](FirstAccountDialog *d) {
        d->UserCodeEdit()->setText(QStringLiteral("zhao"));
        d->PasswordEdit()->setText(QStringLiteral("教务2026"));
        d->PasswordAgainEdit()->setText(QStringLiteral("教务2026"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        whenShown<TCuLoginForm>([&](TCuLoginForm *login) {
            login->PasswordEdit()->setText(QStringLiteral("教务2026"));
            QTest::mouseClick(login->OkButton(), Qt::LeftButton);
        });
    });
    StartupOptions options = env.startupOptions();
    options.prepareMainWindow = [](TFormMain &f) { installNewTaskWizard(f); };
    Startup startup(options);
    std::unique_ptr<TFormMain> main = startup.run();
    QVERIFY(main);
    AppContext &context = *startup.Context();
    QCOMPARE(context.LocalRunCount, 0);

    // The wizard, step by step.
    bool walked = false;
    whenShown<TFormCuNewInst>([&](TFormCuNewInst *w) {
        // A failed check leaves the lambda early: the wizard must not stay open then.
        struct CloseOnFailure {
            TFormCuNewInst *w;
            bool &walked;
            ~CloseOnFailure() { if (!walked && w->isVisible()) w->reject(); }
        } guard{w, walked};
        QCOMPARE(w->windowTitle(), QStringLiteral("新建分班任务(导入名单)"));
        QCOMPARE(w->TrackCount(), 6);
        // A first use: the guide covers the window until the user switches.
        QVERIFY(w->Guide()->isVisible());
        clickNamed(w->Guide(), "btnGuideClose");
        QVERIFY(!w->Guide()->isVisible());
        auto *import = w->findChild<QAbstractButton *>(QStringLiteral("btnImport"));
        auto *create = w->findChild<QAbstractButton *>(QStringLiteral("btnOK"));
        QVERIFY(import->isEnabled() && !create->isEnabled());

        // ① the workbook, ② its sheet.
        files.answerNext(workbook);
        clickNamed(w, "btnSelectFile");
        QCOMPARE(files.requests().last().caption, QStringLiteral("请选择Excel名单文件(97-2003格式)"));
        QVERIFY(files.requests().last().filters.first().contains(QStringLiteral("*.csv")));
        auto *sheets = w->findChild<QComboBox *>(QStringLiteral("cbWorkSheet"));
        QCOMPARE(sheets->count(), 2);
        QVERIFY(sheets->isEnabled());
        QCOMPARE(w->TaskDescrip(), QStringLiteral("新生2026.新生名单"));
        sheets->setCurrentIndex(1);
        QCOMPARE(w->SelectedXLSWorkSheetIndex(), 2);
        QCOMPARE(w->TaskDescrip(), QStringLiteral("新生2026.说明"));
        sheets->setCurrentIndex(0);
        QCOMPARE(w->Builder().columnTitles().size(), 13);
        QCOMPARE(w->TaskDescrip(), QStringLiteral("新生2026.新生名单"));

        // ③ the import.
        clickNamed(w, "btnImport");
        QVERIFY(w->isImported());
        QVERIFY(!import->isEnabled() && create->isEnabled());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("plFileSheet"))->isEnabled());
        ImportTableModel *model = w->Model();
        QCOMPARE(model->rowCount(), 320);
        QTableView *grid = w->Grid();
        QVERIFY(grid->isVisible());
        QVERIFY(grid->isColumnHidden(model->columnOf(QStringLiteral("预设标识"))));
        QVERIFY(grid->isColumnHidden(model->columnOf(QStringLiteral("预设班级"))));  // the account hides it
        QVERIFY(!grid->isColumnHidden(model->columnOf(QStringLiteral("读音"))));

        // The mistyped mark is red; the user types the right one into the grid.
        const QModelIndex typo = model->index(4, model->columnOf(QStringLiteral("语文")));
        QCOMPARE(model->data(model->index(4, model->columnOf(QStringLiteral("姓名"))), Qt::DisplayRole).toString(),
                 QStringLiteral("潘欣颖"));
        QCOMPARE(model->data(typo, Qt::BackgroundRole).value<QColor>(), ImportTableModel::kErrorColor);
        auto *statistics = w->findChild<QLabel *>(QStringLiteral("lbStatistics"));
        QVERIFY2(statistics->text().contains(QStringLiteral("语文 均分")), qPrintable(statistics->text()));
        QVERIFY2(statistics->text().contains(QStringLiteral("（319人）")), qPrintable(statistics->text()));
        grid->setCurrentIndex(typo);
        grid->edit(typo);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(typo));
        QVERIFY(editor);
        editor->selectAll();
        typeText(editor, QStringLiteral("44"));
        QCOMPARE(editor->text(), QStringLiteral("44"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(model->data(typo, Qt::DisplayRole).toString(), QStringLiteral("44"));
        QVERIFY(!model->data(typo, Qt::BackgroundRole).isValid());
        QVERIFY2(statistics->text().contains(QStringLiteral("（320人）")), qPrintable(statistics->text()));

        // ⑤ the task.
        messages.clear();
        clickNamed(w, "btnOK");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        walked = true;
    });

    // 新建任务 → 分6个班.
    whenShown<QMenu>([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("分6个班")) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        QFAIL("no 分6个班 in the new-task menu");
    });
    // The account asks after creating whether to divide now: not yet.
    messages.onText(QStringLiteral("是否立即执行自动分班？\r选择'是'立即执行自动分班,选择'否'稍候再执行。"),
                    [&] { messages.answerNext(MessageBox::No); });
    QTest::mouseClick(qobject_cast<QToolButton *>(main->Control(QStringLiteral("btnNew"))), Qt::LeftButton);
    QTRY_VERIFY(walked);
    QTRY_COMPARE(main->InstTabCount(), 1);
    QVERIFY(messages.sawText(QStringLiteral("已成功创建分班任务！")));

    // The task: registered, with the fixed mark, an automatic total and its segments.
    fb::TInst *inst = main->ActiveInst();
    QVERIFY(inst);
    QCOMPARE(inst->TrackCount(), 6);
    QCOMPARE(inst->Students()->Count(), 320);
    QCOMPARE(inst->TaskBrief(), QStringLiteral("新生2026.新生名单"));
    QVERIFY(inst->_总分MSubject());
    QCOMPARE(inst->_总分MSubject()->Name(), QStringLiteral("总分"));
    QVERIFY(!inst->ID().isEmpty());
    // 同名同音易混读音自动识别 was ticked: the sample's seven sound-alike pairs (张磊/章磊 …)
    // are keep-apart groups already, to be seen and removed in 互斥分散.
    QVERIFY(inst->XingmingYinEnabled());
    QVERIFY2(inst->Sans()->Count() >= 7, qPrintable(QString::number(inst->Sans()->Count())));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-task"));
        db.setDatabaseName(env.databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT \"TaskBrief\", \"TrackCount\" FROM \"%1\" WHERE \"InstID\" = '%2'")
                           .arg(fb::storage::userInstsTable(QStringLiteral("zhao")), inst->ID())));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("新生2026.新生名单"));
        QCOMPARE(q.value(1).toInt(), 6);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check-task"));

    // 自动分班: the statistics show six classes holding every student.
    messages.clear();
    QTest::mouseClick(qobject_cast<QToolButton *>(main->Control(QStringLiteral("BtnExecute"))), Qt::LeftButton);
    QVERIFY(inst->Executed());
    MemTable *summary = main->ActiveInstForm()->RetForm()->Table();
    QCOMPARE(summary->rowCount(), 6);
    int total = 0;
    for (int r = 0; r < 6; ++r)
        total += summary->value(r, QStringLiteral("NOS")).toInt();
    QCOMPARE(total, 320);

    // 导出结果, read back by an independent reader.
    const QString exported = env.path(QStringLiteral("分班结果.xls"));
    saves.answerNext(exported);
    QTest::mouseClick(qobject_cast<QToolButton *>(main->Control(QStringLiteral("btnExport"))), Qt::LeftButton);
    QCOMPARE(messages.texts().last(), QStringLiteral("分班结果已成功导出!"));
    const QJsonObject dump = fb::test::independentWorkbookDump(exported);
    const QJsonArray sheetNames = dump.value(QStringLiteral("sheets")).toArray();
    QVERIFY(sheetNames.size() >= 8);  // all, six classes, the statistics
    QCOMPARE(sheetNames.at(0).toString(), QStringLiteral("全体名单"));
    QCOMPARE(sheetNames.at(6).toString(), QStringLiteral("6班名单"));
    const QJsonObject all = dump.value(QStringLiteral("content")).toObject().value(QStringLiteral("全体名单"))
                                .toObject().value(QStringLiteral("cells")).toObject();
    QCOMPARE(cellOf(all, QStringLiteral("潘欣颖"), QStringLiteral("语文")).toDouble(), 44.0);
    const fb::TStudent *fixed = inst->Students()->at(4);
    QCOMPARE(fixed->Xingming(), QStringLiteral("潘欣颖"));
    QCOMPARE(cellOf(all, QStringLiteral("潘欣颖"), QStringLiteral("录取班级")).toDouble(), double(fixed->SettledBan()->SN1()));
}

QTEST_MAIN(WizardRoadTest)
#include "WizardRoadTest.moc"
