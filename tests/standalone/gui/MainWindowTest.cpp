// The window driven offscreen the way a user would: clicks on pictures and buttons, typing into
// the boxes, dialogs answered by a script.

#include "ScriptedDialogs.h"
#include "gui/MainWindow.h"
#include "gui/Panel.h"
#include "gui/PictureButton.h"
#include "logic/Messages.h"
#include "logic/Statistics.h"
#include "logic/StudentDb.h"
#include "logic/Students.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace fbqs::test {

// With no pdf path the printer is left untouched and false goes back. A test that prints has to
// set pdf before it clicks, as classOutputPrintsAndWritesAWorkbook does.
bool ScriptedDialogs::setUpPrinter(QPrinter &printer)
{
    if (pdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}

} // namespace fbqs::test

using fbqs::test::ScriptedDialogs;

// Qt Test calls the private slots one after another, with init() before and cleanup() after each
// test, so a test starts with a new directory, no database and a new window. Nothing one test
// creates can be relied on in the next. The helpers work through the window by object name, except
// insertStudents() and classes(), which open the database themselves.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mainRoad();
    void wrongPasswordKeepsThePanelShut();
    void menusAndAbout();
    void menusCloseOnEscapeAndClickElsewhere();
    void widgetsAreNamedForWhatTheyAre();
    void withoutADisplaySaysSoAndEnds_data();
    void withoutADisplaySaysSoAndEnds();
    void workbookImportAndExport();
    void classOutputPrintsAndWritesAWorkbook();
    void fastAndSlowClassesThenStatistics();
    void statisticsOutputWritesTheStatistics();
    void importThatFindsNoStudentKeepsTheStudents();
    void divisionPanelNamesTheMethodAndClearsARefusal();
    void windowGrowsAndKeepsTheTotalInView();
    void screenshot();

private:
    // Searches the whole tree below the window by type and object name. A missing widget ends the
    // program through qFatal, so callers use the result without a null check. QVERIFY can't do
    // this job here, because it returns without a value and this function has to return a pointer.
    template <class T>
    T *child(const QString &name)
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // QPushButton::click() does nothing on a disabled button and reports nothing. Where the
    // enabled state matters, the tests check isEnabled() separately.
    void click(const QString &button) { child<QPushButton>(button)->click(); }
    void clickPicture(const QString &name) { child<fbqs::gui::PictureButton>(name)->click(); }
    // A label has no click() of its own, so a press and a release are sent straight to it.
    void clickLabel(const QString &name)
    {
        QTest::mouseClick(child<QLabel>(name), Qt::LeftButton);
    }
    // isVisible() is true only when the parents up to the window are shown as well, so it depends
    // on the show() in init().
    bool visible(const QString &panel) { return child<QWidget>(panel)->isVisible(); }
    // Puts the whole text in at once, replacing what was there. No key events are sent, and
    // setText() also works on a read-only box, so tests check isReadOnly() themselves. Taking the
    // focus first makes the box edited before lose it, as it would for a user.
    void type(const QString &edit, const QString &text)
    {
        QLineEdit *line = child<QLineEdit>(edit);
        line->setFocus();
        line->setText(text);
    }
    // Creates the database through the window with these subjects and 是否住宿.
    void createDatabase(const QStringList &subjects);
    // Runs a Python script with Debian's interpreter (which has openpyxl and xlrd).
    QString python(const QString &script);
    QMap<QString, int> classes();
    // Writes `rows` (a Python list of rows) as sheet Sheet1 of a new .xlsx at `path`.
    void writeSheet(const QString &path, const QString &rows);
    // Inserts students numbered 1.. with these totals (语文 = total, alternating 男/女, 否).
    void insertStudents(const QList<int> &totals);
    // Chooses a division method on the scheme panel.
    void chooseMethod(const QString &option);

    // Declared in the order they are built: the window, last, uses the three before it. Members
    // are destroyed in reverse, so even without cleanup() the window would go first.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<fbqs::gui::MainWindow> m_window;
};

// Builds a complete program state inside a temporary directory. The settings are an INI file in
// there too, so neither the user's own settings nor real student data are touched. The window
// works on this very QSettings object, which can't be copied, so it has to outlive the window.
void MainWindowTest::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_settings = std::make_unique<QSettings>(m_tmp->filePath(QStringLiteral("fbqs.ini")), QSettings::IniFormat);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = std::make_unique<fbqs::gui::MainWindow>(fbqs::DataDir(m_tmp->path()), *m_settings, *m_dialogs);
    m_window->show();
    // Waits until the window is really on the screen; the visibility checks and mouse events of
    // the tests come after that.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Takes things down in the reverse order of init(): the window goes while its dialogs and settings
// still exist, and the directory goes last, since destroying QTemporaryDir deletes the files in
// it. Qt Test also calls this after a failed test.
void MainWindowTest::cleanup()
{
    m_window.reset();
    m_dialogs.reset();
    m_settings.reset();
    m_tmp.reset();
}

// Walks the create panel from the password to the back button and leaves the panel closed. A
// failing check in here returns from this helper alone; the failure is recorded, but the calling
// test goes on with its next line.
void MainWindowTest::createDatabase(const QStringList &subjects)
{
    // Answers are queued before the click that needs them, because the dialog is asked and
    // answered while the click is still running. This is the initial password, so the helper works
    // as long as the test has not changed it.
    m_dialogs->texts.enqueue(QStringLiteral("580791"));
    clickPicture(QStringLiteral("createPicture"));
    QVERIFY(visible(QStringLiteral("createPanel")));
    child<QCheckBox>(QStringLiteral("boardingField"))->setChecked(true);
    // The check boxes are numbered by the subject's place in allSubjects(), not by its place in
    // the list passed in. A name not in allSubjects() gives index -1, and child() then stops the
    // program for want of "subject-1".
    for (const QString &subject : subjects)
        child<QCheckBox>(QStringLiteral("subject%1").arg(fbqs::allSubjects().indexOf(subject)))->setChecked(true);
    // Testing becomes possible only once the database has been created; the same button is checked
    // again after that.
    QVERIFY(!child<QPushButton>(QStringLiteral("testButton"))->isEnabled());
    m_dialogs->answers.enqueue(true);
    click(QStringLiteral("createButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kCreated);
    QVERIFY(child<QPushButton>(QStringLiteral("testButton"))->isEnabled());
    click(QStringLiteral("testButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kTestOk);
    // Five fixed columns (编号, 姓名, 性别, 班级, 是否住宿), then the subjects, then 总分. With 语文 and 数学 that
    // makes 5 + 2 + 1 = 8. The column numbers used in the other tests follow from this layout.
    QCOMPARE(child<QTableView>(QStringLiteral("createdTableGrid"))->model()->columnCount(), 5 + subjects.size() + 1);
    click(QStringLiteral("createBackButton"));
    QVERIFY(!visible(QStringLiteral("createPanel")));
}

// The script is passed as one argument without a shell, so its quotes and line breaks need no
// escaping. A failure to start, a run longer than a minute or a nonzero exit code comes back as
// text with the error output; the caller's QCOMPARE then fails and prints the reason.
QString MainWindowTest::python(const QString &script)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Rows are appended from row 1 on, and an empty list takes up a blank row. Both values go in
// through a single arg() call, so a percent sign within the rows is not taken for a placeholder.
// The path ends up inside a single-quoted Python string and must not contain that quote.
void MainWindowTest::writeSheet(const QString &path, const QString &rows)
{
    QCOMPARE(python(QStringLiteral("import openpyxl\n"
                                   "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet1'\n"
                                   "for r in %1: ws.append(r)\n"
                                   "wb.save(r'%2')\nprint('ok')")
                        .arg(rows, path)),
             QStringLiteral("ok"));
}

// Needs a database with exactly one subject, since the statement supplies seven values. Totals
// {90, 80} give ('1','生1','男',0,'否',90,90) and ('2','生2','女',0,'否',80,80): the mark and 总分 are the
// same number, and class 0 is stored before any division.
void MainWindowTest::insertStudents(const QList<int> &totals)
{
    fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
    QVERIFY(db.open().ok());
    // Declared after the database object and therefore destroyed before it, so no query outlives
    // its connection.
    QSqlQuery query(db.connection());
    for (int i = 0; i < totals.size(); ++i)
        QVERIFY(query.exec(QStringLiteral("INSERT INTO studscore VALUES ('%1','生%1','%2',0,'否',%3,%3)")
                               .arg(i + 1)
                               .arg(i % 2 ? QStringLiteral("女") : QStringLiteral("男"))
                               .arg(totals[i])));
}

// May be called while a division panel is still open, as
// divisionPanelNamesTheMethodAndClearsARefusal does. Where it leads depends on the option:
// byTotalOption opens divisionPanel, fastSlowOption opens fastSlowPanel, and singleSubjectOption
// needs a subject confirmed first.
void MainWindowTest::chooseMethod(const QString &option)
{
    clickPicture(QStringLiteral("dividePicture"));
    child<QRadioButton>(option)->setChecked(true);
    click(QStringLiteral("schemeOkButton"));
}

// Reads number and class from the database file rather than from a grid, so it shows what was
// really stored. The map sorts by number as text, which lets tests compare keys() whatever the row
// order. If the database can't be opened or the query fails, the map is empty and the caller's
// comparison fails.
QMap<QString, int> MainWindowTest::classes()
{
    QMap<QString, int> result;
    fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
    if (!db.open().ok())
        return result;
    QSqlQuery query(db.connection());
    query.exec(QStringLiteral("SELECT 编号, 班级 FROM studscore"));
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toInt());
    return result;
}

// Follows one set of six students through creation, entry, marks, division, statistics and backup.
// Each part builds on the rows left by the one before, so a change to the names or marks moves the
// expected classes and averages further down.
void MainWindowTest::mainRoad()
{
    createDatabase({QStringLiteral("语文"), QStringLiteral("数学")});

    // Basic data: six students typed one after the other; the number counts on by itself.
    clickPicture(QStringLiteral("enterPicture"));
    QVERIFY(visible(QStringLiteral("entryChoicePanel")));
    child<QRadioButton>(QStringLiteral("basicOption"))->setChecked(true);
    click(QStringLiteral("entryOkButton"));
    QVERIFY(visible(QStringLiteral("basicEntryPanel")));
    QVERIFY(!visible(QStringLiteral("entryChoicePanel")));
    QVERIFY(!child<QLineEdit>(QStringLiteral("schoolEdit"))->isEnabled());  // kind 2: no 原学校
    // The number is typed once, before the loop. The six students then get 009 to 014, and the box
    // stands at 015 afterwards with its leading zero kept.
    type(QStringLiteral("numberEdit"), QStringLiteral("009"));
    const QStringList names = {"赵一", "钱二", "孙三", "李四", "周五", "吴六"};
    for (int i = 0; i < names.size(); ++i) {
        type(QStringLiteral("nameEdit"), names[i]);
        type(QStringLiteral("genderEdit"), i % 2 == 0 ? QStringLiteral("男") : QStringLiteral("女"));
        // Enter in the boarder box adds the student.
        child<QLineEdit>(QStringLiteral("boarderEdit"))->setFocus();
        // The Return key itself is sent, because adding on Enter is what is tested here;
        // addStudentButton is used further down.
        QTest::keyClick(child<QLineEdit>(QStringLiteral("boarderEdit")), Qt::Key_Return);
    }
    QCOMPARE(child<QLineEdit>(QStringLiteral("numberEdit"))->text(), QStringLiteral("015"));
    QCOMPARE(child<QLabel>(QStringLiteral("basicCount"))->text(), QStringLiteral("共有6条记录"));
    // The same number again is refused.
    type(QStringLiteral("numberEdit"), QStringLiteral("010"));
    type(QStringLiteral("nameEdit"), QStringLiteral("重复"));
    click(QStringLiteral("addStudentButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kRecordExists);
    click(QStringLiteral("basicBackButton"));

    // Marks typed into the grid, then totals.
    clickPicture(QStringLiteral("enterPicture"));
    child<QRadioButton>(QStringLiteral("marksOption"))->setChecked(true);
    click(QStringLiteral("entryOkButton"));
    QVERIFY(visible(QStringLiteral("marksPanel")));
    // The model is fetched once and still used after saving, so the test relies on the grid
    // keeping the same model object when the totals are filled in.
    QAbstractItemModel *marks = child<QTableView>(QStringLiteral("marksGrid"))->model();
    QCOMPARE(marks->rowCount(), 6);
    // With 10 in 数学 for everybody the totals become 100, 90, 80, 70, 60 and 50, already in falling
    // order. The expected classes further down rest on this.
    const QList<int> chinese = {90, 80, 70, 60, 50, 40};
    for (int row = 0; row < 6; ++row) {
        QVERIFY(marks->setData(marks->index(row, 5), QString::number(chinese[row])));
        QVERIFY(marks->setData(marks->index(row, 6), QStringLiteral("10")));
    }
    // A mark that is not a number makes setData() return false and brings a message. The total of
    // 100 checked after saving, 90 + 10, shows that the earlier 90 was kept.
    QVERIFY(!marks->setData(marks->index(0, 5), QStringLiteral("九十")));
    QCOMPARE(m_dialogs->last(), QStringLiteral("“语文”只能输入数字，不能输入“九十”。"));
    click(QStringLiteral("saveMarksButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kTotalsSaved);
    QCOMPARE(marks->data(marks->index(0, 7)).toInt(), 100);
    click(QStringLiteral("marksBackButton"));

    // Divide strictly by total into three classes, then the statistics.
    clickPicture(QStringLiteral("dividePicture"));
    QVERIFY(visible(QStringLiteral("schemePanel")));
    child<QRadioButton>(QStringLiteral("byTotalOption"))->setChecked(true);
    click(QStringLiteral("schemeOkButton"));
    QVERIFY(visible(QStringLiteral("divisionPanel")));
    // The divide button stays disabled until the students have been loaded.
    QVERIFY(!child<QPushButton>(QStringLiteral("divideButton"))->isEnabled());
    type(QStringLiteral("classCountEdit"), QStringLiteral("3"));
    click(QStringLiteral("loadButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kLoaded);
    QCOMPARE(child<QLabel>(QStringLiteral("divisionStatus"))->text(), QStringLiteral("共有6 条记录"));
    // After loading the roles are swapped: loading is disabled. After the division the divide
    // button is disabled as well, so the same run can't be started twice by a click.
    QVERIFY(!child<QPushButton>(QStringLiteral("loadButton"))->isEnabled());
    // Answers the question whether statistics are wanted, which comes up during the division; the
    // yes is what makes the statistics grid visible below.
    m_dialogs->answers.enqueue(true);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("divideButton")), Qt::LeftButton);
    QCOMPARE(m_dialogs->questions.last(), fbqs::msg::kAskStatistics);
    QCOMPARE(child<QLabel>(QStringLiteral("divisionStatus"))->text(), fbqs::msg::kDivided);
    QVERIFY(!child<QPushButton>(QStringLiteral("divideButton"))->isEnabled());

    // The students are dealt back and forth by falling total: 100, 90, 80 go to classes 1, 2, 3
    // and 70, 60, 50 to classes 3, 2, 1. Each class then adds up to 150, as in 100 + 50, 90 + 60
    // and 80 + 70.
    const QMap<QString, int> expected = {{"009", 1}, {"010", 2}, {"011", 3}, {"012", 3}, {"013", 2}, {"014", 1}};
    QCOMPARE(classes(), expected);
    auto *grid = child<QTableWidget>(QStringLiteral("divisionGrid"));
    QCOMPARE(grid->rowCount(), 6);
    // Column 3 is 班级, the same place it has in the table.
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("1"));
    QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("是否住宿"));

    auto *statistics = child<QTableView>(QStringLiteral("statisticsGrid"));
    QVERIFY(statistics->isVisible());
    QCOMPARE(statistics->model()->rowCount(), 3);
    QCOMPARE(statistics->model()->data(statistics->model()->index(0, 0)).toString(), QStringLiteral("1班"));
    // Class 1: 赵一 (90, 男) and 吴六 (40, 女).
    QCOMPARE(statistics->model()->data(statistics->model()->index(0, 1)).toInt(), 65);
    // With two subjects the columns are 班级, 语文, 数学, 总分, 男生数, 女生数, so column 4 is the number of
    // boys: 赵一 alone.
    QCOMPARE(statistics->model()->data(statistics->model()->index(0, 4)).toString(), QStringLiteral("1"));

    // Backing up is refused while the statistics grid holds the database, and works after.
    QTest::mouseClick(child<QLabel>(QStringLiteral("dataMenuCaption")), Qt::LeftButton);
    clickLabel(QStringLiteral("backupEntry"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kBackupFailed);
    // Going back hides the statistics grid and lets go of the database. The next click goes to the
    // backup label directly, without clicking the menu caption again, and now succeeds.
    click(QStringLiteral("divisionBackButton"));
    QVERIFY(!statistics->isVisible());
    clickLabel(QStringLiteral("backupEntry"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kBackupOk);
}

// Covers the password in both states: refused while the initial one holds, then changed, after
// which the initial one is refused and the new one accepted.
void MainWindowTest::wrongPasswordKeepsThePanelShut()
{
    m_dialogs->texts.enqueue(QStringLiteral("123456"));
    clickPicture(QStringLiteral("createPicture"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kPasswordWrong);
    QVERIFY(!visible(QStringLiteral("createPanel")));
    // The script records the text of a password prompt in questions too, alongside the yes/no
    // questions.
    QVERIFY(m_dialogs->questions.last().startsWith(QStringLiteral("初始密码为580791,")));

    // Changing the password through passwordPanel, then only the new one opens the panel.
    clickPicture(QStringLiteral("passwordPicture"));
    QVERIFY(visible(QStringLiteral("passwordPanel")));
    // Pressed before anything has been typed into the boxes: the answer is a hint naming the
    // initial password, and nothing is changed.
    click(QStringLiteral("passwordOkButton"));
    QCOMPARE(m_dialogs->last(), QStringLiteral("初始密码为580791。"));
    type(QStringLiteral("oldPasswordEdit"), QStringLiteral("580791"));
    type(QStringLiteral("newPasswordEdit"), QStringLiteral("2468"));
    type(QStringLiteral("confirmPasswordEdit"), QStringLiteral("2468"));
    click(QStringLiteral("passwordOkButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kPasswordChanged);
    QVERIFY(!visible(QStringLiteral("passwordPanel")));
    // The former password is tried first, while the panel is shut, so that the panel staying shut
    // means something. Had the new one been tried first, the panel would already be open.
    m_dialogs->texts.enqueue(QStringLiteral("580791"));
    clickPicture(QStringLiteral("createPicture"));
    QVERIFY(!visible(QStringLiteral("createPanel")));
    m_dialogs->texts.enqueue(QStringLiteral("2468"));
    clickPicture(QStringLiteral("createPicture"));
    QVERIFY(visible(QStringLiteral("createPanel")));
}

// Opening one menu closes the other, so the two are never expected open together. The restore and
// about entries are then clicked through their menus.
void MainWindowTest::menusAndAbout()
{
    clickLabel(QStringLiteral("dataMenuCaption"));
    QVERIFY(visible(QStringLiteral("dataMenu")));
    QVERIFY(!visible(QStringLiteral("helpMenu")));
    clickLabel(QStringLiteral("helpMenuCaption"));
    QVERIFY(!visible(QStringLiteral("dataMenu")));
    QVERIFY(visible(QStringLiteral("helpMenu")));
    // Delivered to the window itself and not to one of its children, at a point 60 pixels in from
    // the right edge and 40 down.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(m_window->width() - 60, 40));
    QVERIFY(!visible(QStringLiteral("helpMenu")));

    // Restoring without a backup; the entry under the pointer turns light blue.
    clickLabel(QStringLiteral("dataMenuCaption"));
    QTest::mouseMove(child<QLabel>(QStringLiteral("restoreEntry")));
    // Polls, because the colour follows the pointer event and may need a turn of the event loop.
    // The entry not under the pointer has to stay white, so the highlight belongs to one entry and
    // not to the whole menu.
    QTRY_COMPARE(child<QLabel>(QStringLiteral("restoreEntry"))->palette().color(QPalette::Window), QColor(0xc0, 0xc0, 0xff));
    QCOMPARE(child<QLabel>(QStringLiteral("backupEntry"))->palette().color(QPalette::Window), QColor(Qt::white));
    clickLabel(QStringLiteral("restoreEntry"));
    // A new directory holds no backup, so restoring has to fail with its message.
    QCOMPARE(m_dialogs->last(), fbqs::msg::kRestoreFailed);

    // The about panel grows to its full width, faster the second time.
    clickLabel(QStringLiteral("helpMenuCaption"));
    clickLabel(QStringLiteral("aboutEntry"));
    auto *about = child<QWidget>(QStringLiteral("aboutBox"));
    // The panel widens step by step, so its width is polled for up to five seconds. 5175 / 12 is
    // 431.25, which means the check passes from 432 pixels on.
    QTRY_VERIFY_WITH_TIMEOUT(about->isVisible() && about->width() * 12 >= 5175, 5000);
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(!about->isVisible());
}

// Goes through the ways of closing a menu other than its own caption. The checks after a press or
// key poll, so the closing may take place a little later in the event loop.
void MainWindowTest::menusCloseOnEscapeAndClickElsewhere()
{
    // Esc, wherever the focus is.
    clickLabel(QStringLiteral("dataMenuCaption"));
    QVERIFY(visible(QStringLiteral("dataMenu")));
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!visible(QStringLiteral("dataMenu")));

    // A press on a picture of the working area (which takes the press itself).
    clickLabel(QStringLiteral("helpMenuCaption"));
    QVERIFY(visible(QStringLiteral("helpMenu")));
    // Only the press is sent at first, because the press alone has to close the menu. The release
    // follows after the check, so the button is not left held down.
    QTest::mousePress(child<fbqs::gui::PictureButton>(QStringLiteral("editPicture")), Qt::LeftButton);
    QTRY_VERIFY(!visible(QStringLiteral("helpMenu")));
    QTest::mouseRelease(child<fbqs::gui::PictureButton>(QStringLiteral("editPicture")), Qt::LeftButton);

    // A press on the guide text over the pictures, and one in an open panel.
    for (const QString &target : {QStringLiteral("guide"), QStringLiteral("schemePanel")}) {
        if (target == QStringLiteral("schemePanel"))
            clickPicture(QStringLiteral("dividePicture"));
        clickLabel(QStringLiteral("dataMenuCaption"));
        QVERIFY(visible(QStringLiteral("dataMenu")));
        QTest::mouseClick(child<QWidget>(target), Qt::LeftButton, {}, QPoint(5, 5));
        // Prints the name of the target on failure, since both passes of the loop share this line.
        QTRY_VERIFY2(!visible(QStringLiteral("dataMenu")), qPrintable(target));
    }

    // Switching to the other menu keeps that one open.
    clickLabel(QStringLiteral("dataMenuCaption"));
    QVERIFY(visible(QStringLiteral("dataMenu")));
    clickLabel(QStringLiteral("helpMenuCaption"));
    // Gives a late closing time to arrive before the check. A polling check would pass at the
    // first moment the menu is seen open and would miss one that is shut again right afterwards.
    QTest::qWait(20);
    QVERIFY(visible(QStringLiteral("helpMenu")));
    QVERIFY(!visible(QStringLiteral("dataMenu")));
}

// Every widget a test or a reader looks for carries a name that says what it is, none the
// numbered names of a form designer ("FlatBttn9", "Label31").
void MainWindowTest::widgetsAreNamedForWhatTheyAre()
{
    // Anchored at both ends: one of the prefixes followed by nothing but digits and underscores.
    // "Label31" matches, while "outputField1" does not, because it starts with none of the
    // prefixes, and neither does "Text" alone, which has no digit.
    static const QRegularExpression designerName(
        QStringLiteral("^(FlatBttn|Fbtn|Label|Lbl|Text|Txt|Check|Option|Frame|Frm|Image|DataGrid|GBar|Mgd|dgd|in)[0-9_]+$"));
    // The offending names are collected first and checked together, so one failure lists them all.
    QStringList numbered;
    for (const QObject *object : m_window->findChildren<QObject *>())
        if (designerName.match(object->objectName()).hasMatch())
            numbered << object->objectName();
    QVERIFY2(numbered.isEmpty(), qPrintable(numbered.join(QLatin1Char(' '))));
    // And the buttons are told apart by name: no two share one.
    QStringList buttons;
    for (const QPushButton *button : m_window->findChildren<QPushButton *>())
        buttons << button->objectName();
    // A repeated name shrinks the set but not the list. Two buttons without a name count as a
    // repetition as well, since both contribute an empty string.
    QCOMPARE(QSet<QString>(buttons.begin(), buttons.end()).size(), buttons.size());
}

// Qt Test finds this function by its _data suffix and runs the test of the same name once for each
// row. The last row differs in kind: a display is named but can't be reached, so another message
// is expected than for a missing one.
void MainWindowTest::withoutADisplaySaysSoAndEnds_data()
{
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("display");   // DISPLAY; empty: unset
    QTest::addColumn<QString>("said");
    QTest::newRow("no display at all") << QString() << QString() << QStringLiteral("没有可用的显示器");
    QTest::newRow("xcb without DISPLAY") << QStringLiteral("xcb") << QString() << QStringLiteral("没有可用的显示器");
    QTest::newRow("a display nobody serves")
        << QStringLiteral("xcb") << QStringLiteral(":87") << QStringLiteral("无法连接到显示器");
}

// Starts the real program as a separate process, since the missing display ends it at startup,
// before there is a window to test. Expected are a message on standard error and exit code 1.
void MainWindowTest::withoutADisplaySaysSoAndEnds()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables of the session running the tests are removed first, WAYLAND_DISPLAY among
    // them. Otherwise the program might find a working display, keep running and run into the
    // timeout.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    // Points the home directory at the temporary one, so that anything written below HOME
    // disappears with the test.
    environment.insert(QStringLiteral("HOME"), m_tmp->path());
    QProcess program;
    program.setProcessEnvironment(environment);
    // FBQS_EXE has to be defined by the build as a string literal; QStringLiteral accepts nothing
    // else.
    program.start(QStringLiteral(FBQS_EXE), {});
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means something only after a normal exit. A program that
    // aborts for want of a platform would fail here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(said), qPrintable(err));
    // Qt's own complaint about platform plugins must not reach the user, so the program has to
    // notice the missing display before Qt does.
    QVERIFY2(!err.contains(QStringLiteral("plugin")), qPrintable(err));
}

// Takes three students in from a workbook, out again to another one, and back in from that.
// Reading the exported file with xlrd keeps the check independent of the program's own reader.
void MainWindowTest::workbookImportAndExport()
{
    createDatabase({QStringLiteral("语文")});
    // Column A is empty in row 5: rows 2 to 4 are imported.
    const QString book = m_tmp->filePath(QStringLiteral("in.xlsx"));
    QCOMPARE(python(QStringLiteral(
                 "import openpyxl\n"
                 "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet1'\n"
                 "for row in [['编号','姓名','性别','班级','是否住宿','语文'], ['01','甲','男',0,'是',88],"
                 " ['02','乙','女',0,'否',77.5], ['03','丙','男',None,'否',66], [None,'丁','女',0,'否',55],"
                 " ['05','戊','女',0,'否',44]]: ws.append(row)\n"
                 "wb.save(r'%1')\nprint('ok')")
                 .arg(book)),
             QStringLiteral("ok"));
    clickPicture(QStringLiteral("enterPicture"));
    child<QRadioButton>(QStringLiteral("workbookOption"))->setChecked(true);
    // The question and the file choice have separate queues, so the order of these two lines
    // doesn't matter; both have to be filled before the click.
    m_dialogs->answers.enqueue(true);
    m_dialogs->files.enqueue(book);
    click(QStringLiteral("entryOkButton"));
    QCOMPARE(child<QLabel>(QStringLiteral("importStatus"))->text(), QStringLiteral("已导入3条记录。"));
    // 05 is missing although its row is complete: the import ends at the row without a number and
    // does not skip over it.
    QCOMPARE(classes().keys(), QStringList({"01", "02", "03"}));

    // The whole table out to a workbook of the user's choice, read back independently.
    const QString out = m_tmp->filePath(QStringLiteral("fbqs.xls"));
    m_dialogs->files.enqueue(out);
    clickLabel(QStringLiteral("dataMenuCaption"));
    clickLabel(QStringLiteral("exportEntry"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kExported.arg(out));
    // Four rows are the titles and three students. Row index 2 is student 02, whose 77.5 comes out
    // as 78 both in 语文 and in 总分; xlrd returns numbers as floats, hence 78.0. The number 01 keeps
    // its zero because it is stored as text.
    QCOMPARE(python(QStringLiteral("import xlrd\n"
                                   "s = xlrd.open_workbook(r'%1').sheet_by_index(0)\n"
                                   "print(s.name, s.nrows, s.cell_value(0, 0), s.cell_value(1, 0), s.cell_value(2, 5), "
                                   "s.cell_value(2, 6))")
                     .arg(out)),
             QStringLiteral("sheet1 4 编号 01 78.0 78.0"));

    // The exported workbook imports again as it stands.
    clickPicture(QStringLiteral("enterPicture"));
    m_dialogs->answers.enqueue(true);
    m_dialogs->files.enqueue(out);
    click(QStringLiteral("entryOkButton"));
    QCOMPARE(child<QLabel>(QStringLiteral("importStatus"))->text(), QStringLiteral("已导入3条记录。"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kTotalsSaved);
    QCOMPARE(classes().keys(), QStringList({"01", "02", "03"}));
}

// Classes are written straight into the table, two students in class 2 and one in class 1, so the
// output can be tested without running a division first.
void MainWindowTest::classOutputPrintsAndWritesAWorkbook()
{
    createDatabase({QStringLiteral("数学")});
    {
        // The inner block ends the query and this connection before the window goes on to read the
        // rows.
        fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
        QVERIFY(db.open().ok());
        QSqlQuery query(db.connection());
        QVERIFY(query.exec(QStringLiteral("INSERT INTO studscore VALUES ('1','甲','男',2,'是',70,70), "
                                          "('2','乙','女',2,'否',90,90), ('3','丙','女',1,'否',80,80)")));
    }
    clickPicture(QStringLiteral("printPicture"));
    QVERIFY(visible(QStringLiteral("outputFieldsPanel")));
    // The boxes for subject fields take their captions from the database. With a single subject
    // the first reads 数学 and the third has nothing to offer, so it is hidden.
    QCOMPARE(child<QCheckBox>(QStringLiteral("outputField1"))->text(), QStringLiteral("数学"));
    QVERIFY(!child<QCheckBox>(QStringLiteral("outputField3"))->isVisible());
    child<QCheckBox>(QStringLiteral("outputFixed1"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("outputField1"))->setChecked(true);
    click(QStringLiteral("outputFieldsOkButton"));
    QVERIFY(visible(QStringLiteral("outputPanel")));
    QCOMPARE(child<QLabel>(QStringLiteral("outputCount"))->text(), QStringLiteral("共有3条记录"));

    type(QStringLiteral("outputClassEdit"), QStringLiteral("5"));
    click(QStringLiteral("findClassButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kNoSuchClass);
    // A class without students leaves nothing to print, and the print button is disabled until a
    // class is found.
    QVERIFY(!child<QPushButton>(QStringLiteral("printButton"))->isEnabled());
    type(QStringLiteral("outputClassEdit"), QStringLiteral("2"));
    click(QStringLiteral("findClassButton"));
    QCOMPARE(child<QLabel>(QStringLiteral("outputCount"))->text(), QStringLiteral("共有2条记录"));

    const QString out = m_tmp->filePath(QStringLiteral("class.xlsx"));
    m_dialogs->files.enqueue(out);
    click(QStringLiteral("workbookButton"));
    // The finished workbook is also shown to the user, and the script notes its path.
    QCOMPARE(m_dialogs->shownFiles, QStringList{out});
    // The title stands in E1, the headings in row 2 and the students from row 3 on. The title
    // makes the sheet five columns wide, so the rows are cut to the first three cells. Student 2
    // with 90 comes before student 1 with 70, so the rows do not follow the numbers.
    QCOMPARE(python(QStringLiteral("import openpyxl\n"
                                   "s = openpyxl.load_workbook(r'%1')['Sheet1']\n"
                                   "print(s['E1'].value, [c.value for c in s[2]][:3], [c.value for c in s[3]][:3], s['A4'].value)")
                     .arg(out)),
             QStringLiteral("新生分班表 ['编号', '姓名', '数学'] ['2', '乙', 90] 1"));

    // Has to be set before the click: with an empty path setUpPrinter() returns false and no file
    // is set up to open below.
    m_dialogs->pdf = m_tmp->filePath(QStringLiteral("class.pdf"));
    click(QStringLiteral("printButton"));
    QFile pdf(m_dialogs->pdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The first four bytes identify the file as a PDF; what is drawn on the pages is not compared.
    QVERIFY(pdf.read(4) == "%PDF");
}

void MainWindowTest::fastAndSlowClassesThenStatistics()
{
    createDatabase({QStringLiteral("语文")});
    {
        fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
        QVERIFY(db.open().ok());
        QSqlQuery query(db.connection());
        // Student i gets 100 - 10 * i, so numbers 1 to 8 have 90 down to 20 and the list is
        // already in falling order.
        for (int i = 1; i <= 8; ++i)
            QVERIFY(query.exec(QStringLiteral("INSERT INTO studscore VALUES ('%1','生','男',0,'否',%2,%2)").arg(i).arg(100 - 10 * i)));
    }
    clickPicture(QStringLiteral("dividePicture"));
    child<QRadioButton>(QStringLiteral("fastSlowOption"))->setChecked(true);
    click(QStringLiteral("schemeOkButton"));
    QVERIFY(visible(QStringLiteral("fastSlowPanel")));
    QCOMPARE(child<QTableView>(QStringLiteral("fastSlowGrid"))->model()->rowCount(), 8);
    // The slow classes can't be dealt before the fast ones, whose count decides where the slow
    // numbering starts.
    QVERIFY(!child<QPushButton>(QStringLiteral("slowOkButton"))->isEnabled());

    type(QStringLiteral("fastMinimumEdit"), QStringLiteral("50"));  // 90 80 70 60 are fast; 50 40 30 20 slow
    // A count of zero is refused with a message before anything is dealt, and the same run can go
    // on with a valid count.
    type(QStringLiteral("fastCountEdit"), QStringLiteral("0"));
    click(QStringLiteral("fastOkButton"));
    QCOMPARE(m_dialogs->last(), fbqs::msg::kCountBelowOne);
    QVERIFY(!child<QWidget>(QStringLiteral("fastSlowProgress"))->isVisible());  // nothing is being dealt
    type(QStringLiteral("fastCountEdit"), QStringLiteral("2"));
    click(QStringLiteral("fastOkButton"));
    QCOMPARE(m_dialogs->last(), QStringLiteral("1 至2班为快班。"));
    // Once the fast classes are dealt their count is locked, because the numbers of the slow
    // classes follow on from it.
    QVERIFY(child<QLineEdit>(QStringLiteral("fastCountEdit"))->isReadOnly());
    type(QStringLiteral("slowCountEdit"), QStringLiteral("2"));
    m_dialogs->answers.enqueue(true);
    click(QStringLiteral("slowOkButton"));
    QCOMPARE(m_dialogs->messages.value(m_dialogs->messages.size() - 1).text, QStringLiteral("3 至4班为慢班。"));
    // Each group is dealt back and forth by itself. Fast: 90, 80 go to classes 1, 2 and 70, 60 to
    // 2, 1. Slow: 50, 40 go to 3, 4 and 30, 20 to 4, 3.
    const QMap<QString, int> expected = {{"1", 1}, {"2", 2}, {"3", 2}, {"4", 1}, {"5", 3}, {"6", 4}, {"7", 4}, {"8", 3}};
    QCOMPARE(classes(), expected);

    // Four classes in the statistics; editing one of its cells closes the grid.
    auto *statistics = child<QTableView>(QStringLiteral("statisticsGrid"));
    QVERIFY(statistics->isVisible());
    QCOMPARE(statistics->model()->rowCount(), 4);
    // The edit itself is accepted, as the true shows. The grid closes a little later, so that is
    // polled for.
    QVERIFY(statistics->model()->setData(statistics->model()->index(0, 1), QStringLiteral("99")));
    QTRY_VERIFY(!statistics->isVisible());
    click(QStringLiteral("fastSlowBackButton"));
    QVERIFY(!visible(QStringLiteral("fastSlowPanel")));

    // Choosing the scheme again starts a new run: the fast count can be changed again.
    chooseMethod(QStringLiteral("fastSlowOption"));
    QVERIFY(!child<QLineEdit>(QStringLiteral("fastCountEdit"))->isReadOnly());
    QVERIFY(!child<QPushButton>(QStringLiteral("slowOkButton"))->isEnabled());
    type(QStringLiteral("fastCountEdit"), QStringLiteral("1"));
    click(QStringLiteral("fastOkButton"));
    QCOMPARE(m_dialogs->last(), QStringLiteral("1 至1班为快班。"));
}

void MainWindowTest::statisticsOutputWritesTheStatistics()
{
    // Fast classes 1 and 2 above 85 (only 90 is), slow class 3: class 2 stays empty.
    createDatabase({QStringLiteral("语文")});
    // The genders alternate from 男, so 90 is a boy, 80 a girl and 70 a boy. Class 3 gets 80 and
    // 70, which gives the average 75 and the counts 1 and 1 expected in the file.
    insertStudents({90, 80, 70});
    chooseMethod(QStringLiteral("fastSlowOption"));
    type(QStringLiteral("fastMinimumEdit"), QStringLiteral("85"));
    type(QStringLiteral("fastCountEdit"), QStringLiteral("2"));
    click(QStringLiteral("fastOkButton"));
    type(QStringLiteral("slowCountEdit"), QStringLiteral("1"));
    m_dialogs->answers.enqueue(true);
    click(QStringLiteral("slowOkButton"));
    // The empty class 2 still has its own row, which is why there are three.
    QCOMPARE(child<QTableView>(QStringLiteral("statisticsGrid"))->model()->rowCount(), 3);
    click(QStringLiteral("fastSlowBackButton"));

    // 编辑调整 → 信息统计 → 查找 "生": the found students are no statistics to write.
    clickPicture(QStringLiteral("editPicture"));
    auto *out = child<QPushButton>(QStringLiteral("statisticsOutputButton"));
    QVERIFY(!out->isEnabled());
    click(QStringLiteral("statisticsButton"));
    QVERIFY(out->isEnabled());
    // The empty class shows empty averages.
    QAbstractItemModel *shown = child<QTableView>(QStringLiteral("marksGrid"))->model();
    QCOMPARE(shown->data(shown->index(1, 0)).toString(), QStringLiteral("2班"));
    QCOMPARE(shown->data(shown->index(1, 1)).toString(), QString());
    type(QStringLiteral("surnameEdit"), QStringLiteral("生"));
    click(QStringLiteral("findSurnameButton"));
    // All three names begin with 生. The statistics also had three rows, so it is the disabled
    // button on the next line that tells the two contents apart.
    QCOMPARE(shown->rowCount(), 3);
    QVERIFY(!out->isEnabled());

    // Back to the statistics; the name is typed without extension and the .xlsx filter chosen.
    click(QStringLiteral("statisticsButton"));
    m_dialogs->files.enqueue(m_tmp->filePath(QStringLiteral("统计")));
    // The chosen filter decides the extension: 统计 becomes 统计.xlsx, and that completed name is what
    // gets written and shown.
    m_dialogs->saveFilter = QStringLiteral("*.xlsx");
    click(QStringLiteral("statisticsOutputButton"));
    const QString written = m_tmp->filePath(QStringLiteral("统计.xlsx"));
    QCOMPARE(m_dialogs->shownFiles, QStringList{written});
    // The averages of the empty class are empty cells, read as None, while its counts are real
    // zeros. Writing 0 as an average would look like a mark.
    QCOMPARE(python(QStringLiteral("import openpyxl\n"
                                   "s = openpyxl.load_workbook(r'%1')['Sheet1']\n"
                                   "for r in s.iter_rows(min_row=1, values_only=True): print(r)")
                        .arg(written)),
             QStringLiteral("(None, None, None, None, '新生分班统计表')\n"
                            "('班级', '语文', '总分', '男生数', '女生数')\n"
                            "('1班', 90, 90, 1, 0)\n"
                            "('2班', None, None, 0, 0)\n"
                            "('3班', 75, 75, 1, 1)"));

    // The same name again: the completed file exists, so the user is asked before it is replaced.
    m_dialogs->files.enqueue(m_tmp->filePath(QStringLiteral("统计")));
    m_dialogs->answers.enqueue(false);
    click(QStringLiteral("statisticsOutputButton"));
    QCOMPARE(m_dialogs->questions.last(), QStringLiteral("“统计.xlsx”已存在，要替换它吗？"));
    // After the no nothing is written or shown, so the list still holds just the file from the
    // first time.
    QCOMPARE(m_dialogs->shownFiles.size(), 1);
}

void MainWindowTest::importThatFindsNoStudentKeepsTheStudents()
{
    createDatabase({QStringLiteral("语文"), QStringLiteral("数学")});
    // Runs one import from the picture to the OK button. The messages are cleared before the
    // click, so that the checks on the first message and on their number concern this import
    // alone.
    const auto import = [this](const QString &path) {
        clickPicture(QStringLiteral("enterPicture"));
        child<QRadioButton>(QStringLiteral("workbookOption"))->setChecked(true);
        m_dialogs->answers.enqueue(true);
        m_dialogs->files.enqueue(path);
        m_dialogs->messages.clear();
        click(QStringLiteral("entryOkButton"));
    };

    // A school's sheet: a title line and a blank row above the titles, its own column order,
    // an absent mark and a number given twice.
    const QString school = m_tmp->filePath(QStringLiteral("school.xlsx"));
    // Three students arrive from four rows. 姓 名 is recognised despite the space, and 序号 fits no
    // column. The second 02 is skipped as a whole, while student 03 is kept and only the
    // unreadable 语文 mark is left out.
    writeSheet(school, QStringLiteral("[['2026级新生名单'], [], ['序号', '姓 名', '编号', '性别', '数学', '语文'],"
                                      " [1, '甲', '01', '男', 90, 80], [2, '乙', '02', '女', 70, 60],"
                                      " [3, '丙', '03', '男', 50, '缺考'], [4, '丁', '02', '女', 40, 40]]"));
    import(school);
    QCOMPARE(child<QLabel>(QStringLiteral("importStatus"))->text(), QStringLiteral("已导入3条记录。"));
    QCOMPARE(m_dialogs->messages.value(0).text, fbqs::msg::kTotalsSaved);
    // Whatever was left out is named.
    fbqs::ImportProblems problems;
    problems.skippedRows = {QStringLiteral("02")};
    problems.refusedCells = {QStringLiteral("编号03的“语文”（缺考）")};
    // The expected text is put together with the program's own functions, so a change of wording
    // there doesn't break this test; what is fixed here is which items are named and in which
    // order.
    QCOMPARE(m_dialogs->last(), fbqs::msg::unmatchedTitles({QStringLiteral("序号")}) + QLatin1Char('\n')
                                    + fbqs::describeImportProblems(problems));
    {
        fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
        QVERIFY(db.open().ok());
        QSqlQuery query(db.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT 语文, 数学, 总分 FROM studscore WHERE 编号 = '01'")));
        QVERIFY(query.next());
        // The sheet has 数学 before 语文, the table the other way round. 80 and 90 in their places
        // show that columns are matched by title, and 170 is their sum.
        QCOMPARE(QList<int>({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()}),
                 QList<int>({80, 90, 170}));
    }

    // Files without a student in them: each is refused with its reason; the students stay.
    const QString text = m_tmp->filePath(QStringLiteral("notes.xls"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("names will follow\n");
    file.close();
    const QString titleOnly = m_tmp->filePath(QStringLiteral("title.xlsx"));
    writeSheet(titleOnly, QStringLiteral("[['2026级新生名单'], [], ['编号', '姓名', '语文']]"));
    // The order matters: titleOnly comes last, and the check after the loop looks at its message.
    for (const QString &path : {text, titleOnly}) {
        import(path);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY2(m_dialogs->last().endsWith(fbqs::msg::kNothingChanged), qPrintable(m_dialogs->last()));
        // The status still said three students from the import before; a refused file has to clear
        // it.
        QCOMPARE(child<QLabel>(QStringLiteral("importStatus"))->text(), QString());
        QCOMPARE(classes().keys(), QStringList({"01", "02", "03"}));
    }
    // The titles stand in row 3, which is also the last row of that sheet, so no student rows
    // follow.
    QCOMPARE(m_dialogs->last(), fbqs::msg::noStudentRows(QStringLiteral("Sheet1"), 3));
}

void MainWindowTest::divisionPanelNamesTheMethodAndClearsARefusal()
{
    createDatabase({QStringLiteral("语文")});
    insertStudents({90, 80, 70, 60});
    // Fetched as a Panel and not as a plain widget, because title() is needed.
    auto *panel = child<fbqs::gui::Panel>(QStringLiteral("divisionPanel"));
    auto *countCaption = child<QLabel>(QStringLiteral("classCountCaption"));
    chooseMethod(QStringLiteral("doubleSOption"));
    QVERIFY(panel->title().contains(QStringLiteral("双S式分班")));
    // This method counts in groups, so the same caption asks for 组数 here and goes back to asking
    // for classes with the next method.
    QCOMPARE(countCaption->text(), QStringLiteral("请输入组数"));
    chooseMethod(QStringLiteral("byTotalOption"));
    QVERIFY(panel->title().contains(QStringLiteral("绝对按总分")));
    QCOMPARE(countCaption->text(), QStringLiteral("输入班级数"));

    // Sixty classes of four students are refused; the panel does not go on saying it divides.
    type(QStringLiteral("classCountEdit"), QStringLiteral("2"));
    click(QStringLiteral("loadButton"));
    type(QStringLiteral("classCountEdit"), QStringLiteral("60"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("divideButton")), Qt::LeftButton);
    QCOMPARE(m_dialogs->last(), fbqs::msg::tooManyClasses(4, 60));
    // After the refusal the status goes back to the count it showed after loading.
    QCOMPARE(child<QLabel>(QStringLiteral("divisionStatus"))->text(), QStringLiteral("共有4 条记录"));
    QVERIFY(!child<QWidget>(QStringLiteral("divisionProgress"))->isVisible());
    // The method's own subject is named too.
    child<QPushButton>(QStringLiteral("divisionBackButton"))->click();
    chooseMethod(QStringLiteral("singleSubjectOption"));
    // No subject is picked: 语文 is the only one in this database and is taken as it stands.
    click(QStringLiteral("subjectOkButton"));
    QVERIFY(panel->title().contains(QStringLiteral("按单科成绩（语文）")));
}

// Uses all subjects to get the widest possible table, the case in which 总分 would most easily slide
// out of view.
void MainWindowTest::windowGrowsAndKeepsTheTotalInView()
{
    createDatabase(fbqs::allSubjects());
    {
        fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
        QVERIFY(db.open().ok());
        QSqlQuery query(db.connection());
        // The columns are named here, so the subject marks can be left unset however many there
        // are; 总分 is given directly.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO studscore (编号, 姓名, 性别, 班级, 是否住宿, 总分) "
                                          "VALUES ('1','甲','男',0,'否',500), ('2','乙','女',0,'否',400)")));
    }
    chooseMethod(QStringLiteral("byTotalOption"));
    type(QStringLiteral("classCountEdit"), QStringLiteral("2"));
    click(QStringLiteral("loadButton"));
    auto *grid = child<QTableWidget>(QStringLiteral("divisionGrid"));
    const int total = grid->columnCount() - 1;
    QCOMPARE(grid->horizontalHeaderItem(total)->text(), QStringLiteral("总分"));
    // True when the whole column lies inside the visible part: its left edge is not scrolled off
    // and its right edge is within the viewport. The header takes the column's index in the model
    // and returns where it is actually drawn, so a column moved on screen is measured at its real
    // place.
    const auto inView = [](QTableView *view, int column) {
        QHeaderView *header = view->horizontalHeader();
        const int left = header->sectionViewportPosition(column);
        return left >= 0 && left + header->sectionSize(column) <= view->viewport()->width();
    };
    const auto totalInView = [grid, total, inView] { return inView(grid, total); };
    QVERIFY(totalInView());

    // The window grows (as when maximised); the working area, the panel and its grid with it.
    QCOMPARE(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QSize before = grid->size();
    const QSize designed = m_window->size();
    m_window->resize(designed + QSize(400, 300));
    // Layouts are applied through the event loop, so sizes are polled after a resize instead of
    // being compared at once.
    QTRY_COMPARE(child<QWidget>(QStringLiteral("divisionPanel"))->size(), m_window->workArea()->size());
    // The grid has to take up the whole gain of 400 by 300 itself, so none of it may go to margins
    // or neighbouring widgets.
    QTRY_VERIFY(grid->width() >= before.width() + 400 && grid->height() >= before.height() + 300);
    QVERIFY(totalInView());
    m_window->resize(designed);
    QTRY_COMPARE(child<QWidget>(QStringLiteral("divisionPanel"))->size(), m_window->workArea()->size());

    // The fast/slow grid, which lists the students by total, shows it too.
    click(QStringLiteral("divisionBackButton"));
    chooseMethod(QStringLiteral("fastSlowOption"));
    auto *fastSlow = child<QTableView>(QStringLiteral("fastSlowGrid"));
    const int fastSlowTotal = fastSlow->model()->columnCount() - 1;
    QCOMPARE(fastSlow->model()->headerData(fastSlowTotal, Qt::Horizontal).toString(), QStringLiteral("总分"));
    QVERIFY(inView(fastSlow, fastSlowTotal));
}

// The first checks run every time. Without the environment variable the rest is skipped, so a
// normal run writes no pictures; with it, the directory has to exist, since saving into a missing
// one fails.
void MainWindowTest::screenshot()
{
    // The window at rest, as a user first sees it; saved when FBQS_SCREENSHOT_DIR is set.
    for (const char *name : {"createPicture", "enterPicture", "dividePicture", "editPicture", "printPicture", "quitPicture", "passwordPicture"})
        QVERIFY(child<fbqs::gui::PictureButton>(QString::fromLatin1(name))->isVisible());
    const QPixmap shot = m_window->grab();
    // Holds at a device pixel ratio of 1, because the size of a pixmap is counted in device
    // pixels.
    QCOMPARE(shot.size(), m_window->size());
    const QString dir = qEnvironmentVariable("FBQS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("fbqs-main.png"))));
        const QSize designed = m_window->size();
        m_window->resize(1280, 800);
        QTest::qWait(50);
        QVERIFY(m_window->grab().save(QDir(dir).filePath(QStringLiteral("fbqs-main-large.png"))));
        m_window->resize(designed);
        // A division panel with the statistics below, too: the method named in the title,
        // 总分 beside 班级 however many subjects follow.
        const QStringList subjects = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
                                      QStringLiteral("物理"), QStringLiteral("化学")};
        createDatabase(subjects);
        {
            fbqs::StudentDb db{fbqs::DataDir(m_tmp->path())};
            QVERIFY(db.open().ok());
            QSqlQuery query(db.connection());
            const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄"};
            const QStringList given = {"子涵", "雨桐", "浩然", "欣怡", "宇轩", "思远"};
            for (int i = 1; i <= 24; ++i) {
                QList<int> marks;
                // A fixed formula instead of random numbers, so the pictures come out the same on
                // each run. The remainder keeps marks between 60 and 99. For i = 1 the five
                // subjects get 67, 81, 95, 69 and 83, which add up to 395.
                for (int k = 0; k < subjects.size(); ++k)
                    marks << 60 + (i * (7 + 3 * k) + 11 * k) % 40;
                QString values;
                int total = 0;
                for (int mark : marks) {
                    // Each mark brings its own leading comma, so the string fits directly after
                    // the boarding value in the statement, whatever the number of subjects.
                    values += QStringLiteral(",%1").arg(mark);
                    total += mark;
                }
                // The running number is padded to three digits: i = 1 gives 2026001. With eight
                // surnames and six given names the pairs repeat only after 24 students, so no full
                // name occurs twice. Odd numbers are boys, and every third student boards.
                QVERIFY(query.exec(QStringLiteral("INSERT INTO studscore VALUES ('2026%1','%2',"
                                                  "'%3',0,'%4'%5,%6)")
                                       .arg(i, 3, 10, QLatin1Char('0'))
                                       .arg(surnames[i % surnames.size()] + given[i % given.size()])
                                       .arg(i % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                                       .arg(i % 3 ? QStringLiteral("否") : QStringLiteral("是"))
                                       .arg(values)
                                       .arg(total)));
            }
        }
        chooseMethod(QStringLiteral("gendersOption"));
        type(QStringLiteral("classCountEdit"), QStringLiteral("4"));
        click(QStringLiteral("loadButton"));
        // Agrees to the statistics, so that their grid appears below the division in the picture.
        m_dialogs->answers.enqueue(true);
        click(QStringLiteral("divideButton"));
        QTest::qWait(50);
        QVERIFY(m_window->grab().save(QDir(dir).filePath(QStringLiteral("fbqs-division.png"))));
        // The same, the window grown as when maximised.
        m_window->resize(1280, 800);
        QTest::qWait(50);
        QVERIFY(m_window->grab().save(QDir(dir).filePath(QStringLiteral("fbqs-division-large.png"))));
        // Back to the designed size, so the entry and create pictures are taken at the same size
        // as the first one.
        m_window->resize(designed);
        click(QStringLiteral("divisionBackButton"));
        clickPicture(QStringLiteral("enterPicture"));
        child<QRadioButton>(QStringLiteral("basicOption"))->setChecked(true);
        click(QStringLiteral("entryOkButton"));
        QTest::qWait(50);  // let the layouts settle before the picture
        QVERIFY(m_window->grab().save(QDir(dir).filePath(QStringLiteral("fbqs-entry.png"))));
        click(QStringLiteral("basicBackButton"));
        // Needed a second time because the panel asks for the password whenever it is opened; this
        // test has not changed it.
        m_dialogs->texts.enqueue(QStringLiteral("580791"));
        clickPicture(QStringLiteral("createPicture"));
        QVERIFY(m_window->grab().save(QDir(dir).filePath(QStringLiteral("fbqs-create.png"))));
    }
}

// Supplies main() with the application object and runs the slots of the class. The moc file is
// included after it because the class is defined in a .cpp: the generated code needs the full
// class definition above it.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
