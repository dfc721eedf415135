// What a teacher meets around a division: 导出结果 writing the type chosen in the dialog,
// readable by colleagues as any new file is, in the folder and of the type used last time;
// 帮助 showing something; the main window's size kept between runs; a task with more classes
// than students refused with the limit before a run.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/TrackCounts.h"
#include "model/TInst.h"
#include "support/TestPaths.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTest>

#include <sys/stat.h>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Answers the save dialog with `path` and the filter `filter`, keeping what it was asked.
struct SaveAnswer {
    SaveAnswer()
    {
        FileDialog::setSaveHook([this](const FileDialog::SaveRequest &request, QString *selected) {
            requests << request;
            offeredFilter = selected ? *selected : QString();
            if (selected)
                *selected = filter;
            return path;
        });
    }
    ~SaveAnswer() { FileDialog::setSaveHook({}); }
    QString path;
    QString filter;
    QList<FileDialog::SaveRequest> requests;
    QString offeredFilter;  // the filter the dialog was opened with
};

QByteArray firstBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// Sets the process's umask for the scope.
struct Umask {
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

} // namespace

class ExportAndHelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportWritesTheChosenType_data();
    void exportWritesTheChosenType();
    void exportRemembersFolderAndType();
    void helpShowsTheSteps();
    void windowSizeIsKept();
    void moreClassesThanStudentsIsRefusedBeforeARun();
};

void ExportAndHelpTest::exportWritesTheChosenType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("xlsxChosen");
    QTest::addColumn<int>("umask");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");  // .xlsx is a zip, .xls a compound file
    QTest::addColumn<int>("mode");
    const QByteArray zip("PK\x03\x04", 4);
    const QByteArray cfb("\xD0\xCF\x11\xE0", 4);
    QTest::newRow("xlsx chosen, no extension") << "result1" << true << 022 << "result1.xlsx" << zip << 0644;
    QTest::newRow("xls chosen, no extension") << "result1" << false << 022 << "result1.xls" << cfb << 0644;
    QTest::newRow("typed extension wins") << "结果.xls" << true << 022 << "结果.xls" << cfb << 0644;
    QTest::newRow("a stricter umask") << "result1" << true << 027 << "result1.xlsx" << zip << 0640;
}

void ExportAndHelpTest::exportWritesTheChosenType()
{
    QFETCH(QString, typed);
    QFETCH(bool, xlsxChosen);
    QFETCH(int, umask);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    QFETCH(int, mode);
    const Umask mask{mode_t(umask)};
    AppTestEnv env;
    auto context = env.loggedInContext();
    MessageRecorder messages;
    OpenRecorder opened;
    SaveAnswer save;
    TFormMain main(context.get());
    main.show();
    main.OpenInstTab(buildSampleTask(context->TheInstManager(), 30, 3));
    clickTool(main, "BtnExecute");

    const QString folder = env.path(QStringLiteral("共享"));
    QVERIFY(QDir().mkpath(folder));
    save.path = QDir(folder).filePath(typed);
    save.filter = xlsxChosen ? kExportFilterXlsx : kExportFilterXls;
    clickTool(main, "btnExport");
    QCOMPARE(save.requests.size(), 1);
    // The types are offered in Chinese.
    for (const QString &filter : save.requests.first().filters) {
        QVERIFY2(filter.contains(QStringLiteral("工作簿")), qPrintable(filter));
        QVERIFY2(!filter.contains(QStringLiteral("Microsoft")), qPrintable(filter));
    }
    const QString path = QDir(folder).filePath(written);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QCOMPARE(firstBytes(path), magic);
    QCOMPARE(fb::test::permissionsOf(path), mode);
    QCOMPARE(opened.opened(), QStringList{path});
}

void ExportAndHelpTest::exportRemembersFolderAndType()
{
    AppTestEnv env;
    MessageRecorder messages;
    OpenRecorder opened;
    SaveAnswer save;
    const QString folder = env.path(QStringLiteral("结果"));
    QVERIFY(QDir().mkpath(folder));
    {
        auto context = env.loggedInContext();
        TFormMain main(context.get());
        main.show();
        main.OpenInstTab(buildSampleTask(context->TheInstManager(), 30, 3));
        clickTool(main, "BtnExecute");
        // Nothing exported yet: the home folder and the first type.
        save.path = QDir(folder).filePath(QStringLiteral("一班"));
        save.filter = kExportFilterXlsx;
        clickTool(main, "btnExport");
        QCOMPARE(QFileInfo(save.requests.last().suggestedPath).absolutePath(), QDir::homePath());
        QCOMPARE(save.offeredFilter, kExportFilterXls);
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("一班.xlsx"))));
    }
    // A later run of the program offers the same folder and type.
    auto context = env.logIn();
    TFormMain main(context.get());
    main.show();
    main.OpenInstTab(buildSampleTask(context->TheInstManager(), 30, 3, QStringLiteral("2027级新生")));
    clickTool(main, "BtnExecute");
    save.path.clear();  // cancelled
    clickTool(main, "btnExport");
    QCOMPARE(QFileInfo(save.requests.last().suggestedPath).absolutePath(), folder);
    QCOMPARE(QFileInfo(save.requests.last().suggestedPath).fileName(), QStringLiteral("2027级新生_分班结果"));
    QCOMPARE(save.offeredFilter, kExportFilterXlsx);
}

void ExportAndHelpTest::helpShowsTheSteps()
{
    AppTestEnv env;
    auto context = env.loggedInContext();
    OpenRecorder opened;
    TFormMain main(context.get());
    main.show();
    QString shown;
    bool seen = false;
    whenShown<QDialog>([&](QDialog *dialog) {
        seen = true;
        QCOMPARE(dialog->objectName(), QStringLiteral("HelpDialog"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("帮助"));
        shown = dialog->findChild<QTextBrowser *>(QStringLiteral("helpText"))->toPlainText();
        dialog->accept();
    });
    clickTool(main, "mtbHelp");
    QVERIFY(seen);
    for (const QString &step : {QStringLiteral("新建任务"), QStringLiteral("导入名单"), QStringLiteral("自动分班"),
                                QStringLiteral("导出结果"), QStringLiteral("quenorfb divide")})
        QVERIFY2(shown.contains(step), qPrintable(step));
}

void ExportAndHelpTest::windowSizeIsKept()
{
    AppTestEnv env;
    MessageRecorder messages;  // 确定要退出程序吗？ is answered Yes
    const QSize chosen(1240, 790);
    {
        auto context = env.loggedInContext();
        TFormMain main(context.get());
        main.show();
        QVERIFY(main.size() != chosen);
        main.resize(chosen);
        QTRY_COMPARE(main.size(), chosen);
        QVERIFY(main.close());
    }
    auto context = env.logIn();
    TFormMain main(context.get());
    main.show();
    QCOMPARE(main.size(), chosen);
}

void ExportAndHelpTest::moreClassesThanStudentsIsRefusedBeforeARun()
{
    AppTestEnv env;
    auto context = env.loggedInContext();
    MessageRecorder messages;
    TFormMain main(context.get());
    main.show();
    // A task saved before the class count was checked where it is chosen.
    fb::TInst *inst = buildSampleTask(context->TheInstManager(), 3, 4);
    main.OpenInstTab(inst);
    messages.clear();
    clickTool(main, "BtnExecute");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("自动分班失败：\n") + TooManyTracksText(3, 4)});
    QCOMPARE(TooManyTracksText(3, 4),
             QStringLiteral("名单共有 3 名学生，不能分成 4 个班：班数不能多于学生人数（最多 3 个班）。"));
    QVERIFY(!inst->Executed());
}

QTEST_MAIN(ExportAndHelpTest)
#include "ExportAndHelpTest.moc"
