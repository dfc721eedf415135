// The settings dialogs of the system menu: the field-name rule book and its rule editor, the
// abnormal-mark warning and the usual readings of polyphonic characters. Each is opened from
// the menu, worked as a user would, and what it saved is read back from the store.
#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/TFormMain.h"
#include "app/account/AccountCommands.h"
#include "app/account/TCuFormFNMRule.h"
#include "app/account/TCuFormFNMRuleBook.h"
#include "app/account/TFormMarkWarningSetting.h"
#include "app/account/UsualReadingsDialog.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "names/ZiYinManager.h"
#include "storage/CoreAdapters.h"
#include "storage/Server.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// The account that init() logs in, and the key under which the mark warning cases read and write
// their stored values.
const QString kCode = QStringLiteral("teacher");

// The rules every rule-book case starts from.
QList<fb::storage::FNMRuleRow> startRules()
{
    // The last value of a row is its enabled state, so the third rule starts disabled. Four rows
    // give the move cases a top, a middle and a bottom. The order must match kR0 to kR3 below.
    return {
        {QStringLiteral("语文"), QStringLiteral("包含"), QStringLiteral("分值"), false, true},
        {QStringLiteral("XM"), QStringLiteral("等于"), QStringLiteral("姓名"), false, true},
        {QStringLiteral("成绩"), QStringLiteral("结尾为"), QStringLiteral("分值"), true, false},
        {QStringLiteral("性别"), QStringLiteral("包含"), QStringLiteral("分类"), false, true},
    };
}

// A book as "启用|description" / "禁用|description" lines, in order.
QStringList lines(const fb::TFNMRuleBook &book)
{
    // The same format as line() builds, so a whole book can be compared with an expected list in
    // one step, covering order, state and wording together.
    QStringList out;
    for (const auto &rule : book)
        out << rule->TitleOfEnabled() + QLatin1Char('|') + rule->Description();
    return out;
}

// Builds the expected side of a comparison with lines(); the two prefixes must stay equal to what
// TitleOfEnabled() returns.
QString line(bool enabled, const QString &description)
{
    return (enabled ? QStringLiteral("启用|") : QStringLiteral("禁用|")) + description;
}

// The descriptions of the four start rules in order. Each is made from its row: the text '语文', the
// position 包含 and the kind 分值 give kR0. A change to startRules() needs the same change here.
const QString kR0 = QStringLiteral("如果列名包含'语文',则默认映射为分值字段");
const QString kR1 = QStringLiteral("如果列名等于'XM',则默认映射为姓名字段");
const QString kR2 = QStringLiteral("如果列名结尾为'成绩',则默认映射为分值字段");
const QString kR3 = QStringLiteral("如果列名包含'性别',则默认映射为分类字段");

// Finds a button by object name and presses it. A missing button ends the program with its name,
// because a QVERIFY here would leave just this helper and let the caller carry on. A disabled
// button ignores click(), which shows up later as a missing effect.
void click(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromUtf8(name));
    if (!button)
        qFatal("no button %s", name);
    button->click();
}

// Adds each row to the selection through the selection model, so rows that are not neighbours,
// such as 0 and 3, can be selected together. An empty list just clears the selection.
void selectRows(QTableWidget *list, const QList<int> &rows)
{
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Code that looks at the current row needs one too. NoUpdate moves it to the first requested
    // row without disturbing the selection just made.
    if (!rows.isEmpty())
        list->selectionModel()->setCurrentIndex(list->model()->index(rows.first(), 1), QItemSelectionModel::NoUpdate);
}

} // namespace

// Qt Test runs init() before and cleanup() after each data row, so no case sees another's
// settings. Cases that use the menu first register a callback with whenShown(), then trigger the
// item; the callback works the dialog and closes it, and most checks follow once trigger() has
// returned.
class SettingsDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Mark warning
    void cordons_data();
    void cordons();
    void markWarningSaveFailureKeepsDialogOpen();
    void markWarningOpensWithStoredValues();

    // Rule book
    void ruleOperations_data();
    void ruleOperations();
    void ruleEditorAddsAndEdits();
    void ruleBookSaveFailureIsSavedNextTime();

    // Usual readings
    void readingsFilter_data();
    void readingsFilter();
    void readingChosenAndSaved();
    void readingsCancelSavesNothing();

private:
    // Callers trigger the result without a check, so the name must be that of an action in the
    // menu.
    QAction *item(const char *name) const { return m_main->MenuAction(QString::fromUtf8(name)); }
    // The rule book as a fresh program run loads it from the store.
    QStringList storedRuleLines() const
    {
        // A new context holds no book from the running case, so the lines show what was really
        // saved. If loading fails, the message becomes the single line, and the failed comparison
        // then prints the reason.
        auto fresh = m_env->makeContext();
        auto book = fresh->TheFNMRuleBook();
        return book ? lines(**book) : QStringList{book.message()};
    }
    // Loads into a new manager instead of asking the context, whose manager may hold changes that
    // were never saved. It returns a value, so QVERIFY cannot be used, and a failed load ends the
    // program.
    fb::T字音Manager storedReadings() const
    {
        fb::T字音Manager manager;
        const fb::Status loaded = fb::storage::loadUsualReadings(*m_context->Server(), manager);
        if (!loaded)
            qFatal("readings: %s", qUtf8Printable(loaded.message()));
        return manager;
    }

    // Declared from the most basic to the most dependent, so that even without cleanup() the
    // reverse order of destruction would take the window before its context and the environment
    // last.
    std::unique_ptr<AppTestEnv> m_env;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<MessageRecorder> m_messages;
};

// Builds the whole program state for one case: environment, logged-in context, start rules,
// message recorder and main window with its account commands.
void SettingsDialogsTest::init()
{
    m_env = std::make_unique<AppTestEnv>();
    m_context = m_env->loggedInContext(kCode);
    // The rules are stored before a case asks the context for its book, so the book it then gets
    // is the one from startRules().
    QVERIFY(m_context->Server()->reseed(startRules(), std::nullopt));
    // Created before the window, so that a message shown while the window is set up would be
    // recorded as well and would fail the cases that expect none.
    m_messages = std::make_unique<MessageRecorder>();
    m_main = std::make_unique<TFormMain>(m_context.get());
    installAccountCommands(*m_main);
    m_main->show();
    m_main->DoAfterUserLogin();
}

// The window keeps a plain pointer to the context, so it must go first. The environment goes last
// because the context was made from it.
void SettingsDialogsTest::cleanup()
{
    m_main.reset();
    m_context.reset();
    m_messages.reset();
    m_env.reset();
}

// ---- Mark warning ----------------------------------------------------------------------

void SettingsDialogsTest::cordons_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("byButton");     // "&C关闭", else the window's close box
    QTest::addColumn<QString>("message");   // empty: accepted

    // Both limits exclude 1: a high cordon of 1.0 and a low cordon of 1.0 are refused, and so is a
    // low cordon of 0.0. The accepted pair is 0.6 and 1.4, one on each side of 1.
    const QString badHigh = QStringLiteral("过高警戒阀值填写有误！");
    const QString badLow = QStringLiteral("过低警戒阀值填写有误！");
    QTest::newRow("high 1") << 0.6 << 1.0 << true << badHigh;
    QTest::newRow("low 1") << 1.0 << 1.4 << false << badLow;
    QTest::newRow("low 0") << 0.0 << 1.4 << true << badLow;
    // Two errors give one message, the high one first, joined by a line break: 0.8 is too small
    // for high and 0.0 for low.
    QTest::newRow("both wrong") << 0.0 << 0.8 << false << badHigh + QLatin1Char('\n') + badLow;
    // The same valid pair runs through both ways of closing, since each has to check and save.
    QTest::newRow("0.6 and 1.4") << 0.6 << 1.4 << true << QString();
    QTest::newRow("0.6 and 1.4 by frame") << 0.6 << 1.4 << false << QString();
}

// The dialog is built directly, not from the menu, so the case can look at it after a refused
// close. Refusal must leave the dialog open and both the setting in memory and the stored row
// unchanged; acceptance must change both.
void SettingsDialogsTest::cordons()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, byButton);
    QFETCH(QString, message);

    auto setting = m_context->TheMarkWarningSetting();
    QVERIFY(setting);
    // A copy, because the dialog works on the same setting object and a reference would follow its
    // changes.
    const fb::TMarkWarningSetting before = **setting;
    const auto storedBefore = m_context->Server()->LoadMarkWarningSetting(kCode);
    QVERIFY(storedBefore);

    TFormMarkWarningSetting dialog(*setting, m_context->Server(), kCode, m_main.get());
    dialog.show();
    // The two boxes get opposite states, so a mix-up of high and low on the way to the store would
    // be noticed.
    dialog.HighWarning()->setChecked(true);
    dialog.LowWarning()->setChecked(false);
    dialog.HighCordon()->setValue(high);
    dialog.LowCordon()->setValue(low);
    if (byButton)
        click(&dialog, "btnClose");
    else
        dialog.close();

    if (!message.isEmpty()) {
        // Comparing the whole list also proves that one message was shown and not one for each
        // error.
        QCOMPARE(m_messages->texts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        QCOMPARE(**setting, before);
        QCOMPARE(*m_context->Server()->LoadMarkWarningSetting(kCode), *storedBefore);
        return;
    }
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!dialog.isVisible());
    // The order is low enabled, low cordon, high enabled, high cordon. With 0.6 and 1.4 this reads
    // false, 0.6, true, 1.4.
    const fb::storage::MarkWarningValues expected{false, low, true, high};
    QCOMPARE(*m_context->Server()->LoadMarkWarningSetting(kCode), expected);
    QCOMPARE(**setting, fb::TMarkWarningSetting(false, low, true, high));
}

// A refused save must be reported, must keep the dialog open and must leave the setting in memory
// as it was, so that memory and store do not drift apart.
void SettingsDialogsTest::markWarningSaveFailureKeepsDialogOpen()
{
    auto setting = m_context->TheMarkWarningSetting();
    QVERIFY(setting);
    const fb::TMarkWarningSetting before = **setting;
    // No such account: the store refuses the update.
    TFormMarkWarningSetting dialog(*setting, m_context->Server(), QStringLiteral("nobody"), m_main.get());
    dialog.show();
    // Picks a value that differs from the present one: 0.45 normally, but 0.55 if 0.45 is already
    // set. Both cordons are in range, so the failure comes from the store and not from the check
    // of the input.
    dialog.LowCordon()->setValue(before.LowMarkCordon() == 0.45 ? 0.55 : 0.45);
    dialog.HighCordon()->setValue(1.65);
    click(&dialog, "btnClose");
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY2(m_messages->texts().first().startsWith(QStringLiteral("提交失败！")), qPrintable(m_messages->texts().first()));
    QVERIFY(dialog.isVisible());
    // Nothing stored, so nothing changed: the next close tries again.
    QCOMPARE(**setting, before);
    // With the record emptied, a count of 1 below proves that the second close really tried to
    // save again.
    m_messages->clear();
    click(&dialog, "btnClose");
    QCOMPARE(m_messages->shown().size(), 1);
}

void SettingsDialogsTest::markWarningOpensWithStoredValues()
{
    // Stored before the case asks for the setting, with values that put the two boxes in opposite
    // states, so the dialog has to show what was read from the store.
    QVERIFY(m_context->Server()->UpdateMarkWarningSetting(kCode, {true, 0.55, false, 1.25}));
    // Stays false if the dialog never appears, so the check after trigger() catches that as well
    // as wrong contents.
    bool opened = false;
    whenShown<TFormMarkWarningSetting>([&](TFormMarkWarningSetting *d) {
        // The text is compared besides the value because it shows how many decimals the user sees,
        // which the number alone does not tell.
        opened = d->windowTitle() == QStringLiteral("异常分值检测") && d->LowWarning()->isChecked()
              && !d->HighWarning()->isChecked() && d->LowCordon()->value() == 0.55
              && d->HighCordon()->value() == 1.25 && d->LowCordon()->text() == QStringLiteral("0.55");
        click(d, "btnClose");
    });
    item("mi异常分值警告")->trigger();
    QVERIFY(opened);
    QVERIFY(m_messages->texts().isEmpty());
}

// ---- Rule book -------------------------------------------------------------------------

void SettingsDialogsTest::ruleOperations_data()
{
    // Either the object name of a button or one of the words uncheck, drop and btnDeleteNo, which
    // ruleOperations() handles separately.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("rows");     // the selected lines
    QTest::addColumn<QStringList>("expected");

    // The third line is disabled from the start, which gives the enable case something to change
    // and makes the moved line easy to tell apart.
    const QString r0 = line(true, kR0), r1 = line(true, kR1), r2 = line(false, kR2), r3 = line(true, kR3);
    QTest::newRow("up") << "btnUp" << QList<int>{2} << QStringList{r0, r2, r1, r3};
    // Moving up from the first line, like moving down from the last, must leave the order as it
    // is.
    QTest::newRow("up at the top") << "btnUp" << QList<int>{0} << QStringList{r0, r1, r2, r3};
    QTest::newRow("down") << "btnDown" << QList<int>{0} << QStringList{r1, r0, r2, r3};
    QTest::newRow("down at the bottom") << "btnDown" << QList<int>{3} << QStringList{r0, r1, r2, r3};
    QTest::newRow("enable") << "btnEnable" << QList<int>{2} << QStringList{r0, r1, line(true, kR2), r3};
    QTest::newRow("disable two") << "btnDisable" << QList<int>{0, 3}
                                 << QStringList{line(false, kR0), r1, r2, line(false, kR3)};
    QTest::newRow("clear a check box") << "uncheck" << QList<int>{1} << QStringList{r0, line(false, kR1), r2, r3};
    QTest::newRow("delete two") << "btnDelete" << QList<int>{1, 3} << QStringList{r0, r2};
    QTest::newRow("delete answered no") << "btnDeleteNo" << QList<int>{1} << QStringList{r0, r1, r2, r3};
    // The target is the index the rule has afterwards: moving r0 from 0 to 2 gives r1, r2, r0, r3.
    QTest::newRow("drop first onto third") << "drop" << QList<int>{0} << QStringList{r1, r2, r0, r3};
}

// Runs one operation and compares three views with the same expected list: the table on screen,
// the context's book, and the store as a new context reads it.
void SettingsDialogsTest::ruleOperations()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, expected);

    auto book = m_context->TheFNMRuleBook();
    QVERIFY(book);
    // Confirms the starting point, so that a failure further down is due to the operation and not
    // to the loaded rules.
    QCOMPARE(lines(**book), (QStringList{line(true, kR0), line(true, kR1), line(false, kR2), line(true, kR3)}));

    // Filled inside the callback, while the dialog and its table still exist, and compared after
    // trigger() returns.
    QStringList shown;
    whenShown<TCuFormFNMRuleBook>([&](TCuFormFNMRuleBook *d) {
        QTableWidget *list = d->List();
        selectRows(list, rows);
        if (operation == QStringLiteral("uncheck")) {
            // Changing the item's state emits the table's itemChanged signal, just as a user's
            // click on the box does.
            list->item(rows.first(), 0)->setCheckState(Qt::Unchecked);
        } else if (operation == QStringLiteral("drop")) {
            // Calls the move directly, without simulating the mouse drag; 2 is the index of the
            // third line.
            d->MoveRuleTo((*book)->at(rows.first()), 2);
        } else if (operation == QStringLiteral("btnDeleteNo")) {
            // The answer has to be queued before the click, because the question is asked while
            // the click is being handled.
            m_messages->answerNext(MessageBox::No);
            click(d, "btnDelete");
        } else {
            // Queued for every button although just the deletion asks; the comparison of messages
            // at the end shows that the other operations ask nothing.
            m_messages->answerNext(MessageBox::Yes);
            click(d, operation.toUtf8().constData());
        }
        // Joined in the form of lines(), with the state from column 0 and the description from
        // column 1, so the same expected list serves for all three comparisons.
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->item(row, 0)->text() + QLatin1Char('|') + list->item(row, 1)->text();
        click(d, "btnClose");
    });
    item("mi字段映射规则")->trigger();

    QCOMPARE(shown, expected);
    QCOMPARE(lines(**book), expected);
    QCOMPARE(storedRuleLines(), expected);
    // The prefix covers both btnDelete and btnDeleteNo: the question appears once whatever the
    // answer, and once for two selected rules.
    const bool deleting = operation.startsWith(QStringLiteral("btnDelete"));
    QCOMPARE(m_messages->texts(), deleting ? QStringList{QStringLiteral("确定要删除选中的规则吗？！")} : QStringList());
}

// Adds a rule through the editor, cancels one edit and completes another, then checks the store
// and how the new rule maps a column name.
void SettingsDialogsTest::ruleEditorAddsAndEdits()
{
    // The callbacks only record what they see. A failed QVERIFY inside one would return from the
    // lambda alone and skip the clicks that close the dialogs.
    struct Seen {
        QStringList messages;
        bool boxHiddenForName = false;
        bool boxShownForMark = false;
        // Starts as a state other than the expected isBrowse, so a callback that never ran cannot
        // pass.
        TCuFormFNMRule::TItemState afterOk = TCuFormFNMRule::isNew;
        QString listedLast;
        QString afterCancel;
        QString afterEdit;
    } seen;

    whenShown<TCuFormFNMRuleBook>([&](TCuFormFNMRuleBook *manager) {
        // Registered before btnAdd is clicked further down, since that click opens the editor this
        // callback waits for.
        whenShown<TCuFormFNMRule>([&](TCuFormFNMRule *editor) {
            auto *flag = editor->findChild<QLineEdit *>(QStringLiteral("edFlag"));
            auto *pos = editor->findChild<QComboBox *>(QStringLiteral("cbFlagPos"));
            auto *kind = editor->findChild<QComboBox *>(QStringLiteral("cbFieldKind"));
            auto *noFlag = editor->findChild<QCheckBox *>(QStringLiteral("ckNoFlagWhenNotXBWB"));
            // Each refused OK leaves the editor open with its input: the first complains about the
            // missing text, the second about the missing kind. The messages are compared in this
            // order.
            click(editor, "BtnOK");                          // nothing typed
            flag->setText(QStringLiteral("数学"));
            click(editor, "BtnOK");                          // no kind
            kind->setCurrentText(QStringLiteral("姓名"));
            // The check box belongs to the kind 分值 and is hidden for 姓名, so both kinds are chosen
            // in turn before the rule is completed.
            seen.boxHiddenForName = !noFlag->isVisible();
            kind->setCurrentText(QStringLiteral("分值"));
            seen.boxShownForMark = noFlag->isVisible();
            pos->setCurrentText(QStringLiteral("开头为标志字符串"));
            noFlag->setChecked(true);
            click(editor, "BtnOK");
            // An accepted OK keeps the editor open and returns it to browse state, which is what
            // makes btnEdit usable next.
            seen.afterOk = editor->State();
            seen.messages = m_messages->texts();
            QTableWidget *list = manager->List();
            // Read while the editor is still open: the manager's table must already hold the new
            // rule, enabled and in last place.
            seen.listedLast = list->item(list->rowCount() - 1, 0)->text() + QLatin1Char('|')
                            + list->item(list->rowCount() - 1, 1)->text();

            click(editor, "btnEdit");                        // edit, then cancel: back as stored
            flag->setText(QStringLiteral("物理"));
            click(editor, "BtnCancel");
            seen.afterCancel = flag->text();

            // Changes just the position, from 开头为 to 包含. The last row must be rewritten in place,
            // which the stored list of five rules confirms later.
            click(editor, "btnEdit");
            pos->setCurrentText(QStringLiteral("包含标志字符串"));
            click(editor, "BtnOK");
            seen.afterEdit = list->item(list->rowCount() - 1, 1)->text();
            // The editor was opened from the manager, so it is closed first.
            click(editor, "btnClose");
            click(manager, "btnClose");
        });
        click(manager, "btnAdd");
    });
    item("mi字段映射规则")->trigger();

    QCOMPARE(seen.messages, (QStringList{QStringLiteral("请确认标志字符串正确填写！"),
                                         QStringLiteral("请设定默认映射的字段类型！")}));
    QVERIFY(seen.boxHiddenForName);
    QVERIFY(seen.boxShownForMark);
    QCOMPARE(seen.afterOk, TCuFormFNMRule::isBrowse);
    QCOMPARE(seen.listedLast, QStringLiteral("启用|如果列名开头为'数学',则默认映射为分值字段"));
    QCOMPARE(seen.afterCancel, QStringLiteral("数学"));
    const QString added = QStringLiteral("如果列名包含'数学',则默认映射为分值字段");
    QCOMPARE(seen.afterEdit, added);

    // The four start rules are unchanged and the added one comes last; the text 物理 from the
    // cancelled edit appears nowhere.
    const QStringList expected{line(true, kR0), line(true, kR1), line(false, kR2), line(true, kR3), line(true, added)};
    QCOMPARE(storedRuleLines(), expected);
    // The stored rule removes its flag from the proposed name.
    auto fresh = m_env->makeContext();
    fb::TStudentFieldKind kind;
    QString name;
    // 数学成绩 also ends in 成绩, which the third rule looks for, but that rule is disabled. The added
    // rule therefore answers: it finds 数学, gives the kind for 分值 and leaves 成绩 as the name.
    QVERIFY((*fresh->TheFNMRuleBook())->TryGetMappingResult(QStringLiteral("数学成绩"), kind, name));
    QCOMPARE(kind, fb::sfkMSubjectDK);
    QCOMPARE(name, QStringLiteral("成绩"));
}

// A failed save must not lose the user's change: the book in memory keeps it, and the next closing
// of the manager stores it.
void SettingsDialogsTest::ruleBookSaveFailureIsSavedNextTime()
{
    // A copy and not a reference, since SetServer() below replaces the object.
    const fb::storage::Server working = *m_context->Server();
    // A database path below a plain file cannot be opened.
    QFile blocker(m_env->path(QStringLiteral("blocker")));
    // Opening for writing creates the file. A path that runs through a plain file fails even for a
    // user with full permissions, so the case does not depend on who runs it.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fb::storage::DbConfig unreachable;
    unreachable.sqlitePath = m_env->path(QStringLiteral("blocker/store.sqlite"));
    QVERIFY(m_context->TheFNMRuleBook());  // loaded while the store answers
    m_context->SetServer(std::make_unique<fb::storage::Server>(unreachable));

    whenShown<TCuFormFNMRuleBook>([&](TCuFormFNMRuleBook *d) {
        // Moving the fourth line up puts it before the disabled one, giving the order 0, 1, 3, 2
        // in the list named moved.
        selectRows(d->List(), {3});
        click(d, "btnUp");
        click(d, "btnClose");
    });
    item("mi字段映射规则")->trigger();
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY2(m_messages->texts().first().startsWith(QStringLiteral("提交规则列表失败！")),
             qPrintable(m_messages->texts().first()));
    const QStringList moved{line(true, kR0), line(true, kR1), line(true, kR3), line(false, kR2)};
    // The context still holds the moved order although the store refused it.
    QCOMPARE(lines(**m_context->TheFNMRuleBook()), moved);

    // The store answers again: opening and closing the manager saves what was kept.
    m_context->SetServer(std::make_unique<fb::storage::Server>(working));
    m_messages->clear();
    // Nothing is changed this time, so the order can reach the store just because the unsaved
    // change was remembered.
    whenShown<TCuFormFNMRuleBook>([](TCuFormFNMRuleBook *d) { click(d, "btnClose"); });
    item("mi字段映射规则")->trigger();
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(storedRuleLines(), moved);
}

// ---- Usual readings --------------------------------------------------------------------

void SettingsDialogsTest::readingsFilter_data()
{
    QTest::addColumn<QString>("search");
    // The total depends on the loaded character data, so -1 stands for it and readingsFilter()
    // puts in the real count.
    QTest::addColumn<int>("rows");   // -1: every polyphonic character

    QTest::newRow("one polyphonic character") << QStringLiteral("长") << 1;
    // The filter acts on exactly one character. Two characters, like an empty field, leave the
    // full list showing.
    QTest::newRow("two characters") << QStringLiteral("长江") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("one plain character") << QStringLiteral("李") << 0;
}

void SettingsDialogsTest::readingsFilter()
{
    QFETCH(QString, search);
    QFETCH(int, rows);
    auto manager = m_context->The字音Manager();
    QVERIFY(manager);
    // Conditions for the data rows: 长 has to be polyphonic, while 李 must be known but not
    // polyphonic, so its 0 rows do not come from a character missing in the table.
    QVERIFY((*manager)->多音字List().contains(QStringLiteral("长")));
    QVERIFY(!(*manager)->多音字List().contains(QStringLiteral("李")));
    QVERIFY((*manager)->HC_Yins().contains(QChar(u'李')));

    UsualReadingsDialog dialog(*manager, m_context->Server(), m_main.get());
    dialog.show();
    const int all = int((*manager)->多音字List().size());
    QCOMPARE(dialog.ShownRows()->rowCount(), all);
    // No button is pressed, so the rows must follow the text as it is typed.
    typeText(dialog.SearchField(), search);
    QCOMPARE(dialog.ShownRows()->rowCount(), rows < 0 ? all : rows);
    // A count of 1 could also be the wrong character, so the row's first column is compared with
    // the search text.
    if (rows == 1)
        QCOMPARE(dialog.ShownRows()->index(0, 0).data().toString(), search);
    dialog.SearchField()->clear();
    QCOMPARE(dialog.ShownRows()->rowCount(), all);
}

// Chooses a surname reading from the pick list and clears the given-name reading of the same
// character, then checks the store and the context's manager.
void SettingsDialogsTest::readingChosenAndSaved()
{
    auto manager = m_context->The字音Manager();
    QVERIFY(manager);
    const QChar chang = u'长';
    // With fewer than two readings there would be no different one to choose.
    const QStringList yins = (*manager)->yinsOf(chang);
    QVERIFY(yins.size() >= 2);
    // The reading to choose: one the character does not hold as a surname now.
    const QString before = (*manager)->多音字_常用音().value(chang).作姓常用音;
    // Takes the last reading unless it is the one already set, and the first in that case, so
    // saving always means a real change.
    const QString wanted = yins.last() != before ? yins.last() : yins.first();

    QStringList pickList;
    whenShown<UsualReadingsDialog>([&](UsualReadingsDialog *d) {
        typeText(d->SearchField(), QStringLiteral("长"));
        // The index comes from the filtered rows, which the grid shows; the search has left 长 at
        // row 0 there, though it stands elsewhere in the full table.
        const QModelIndex cell = d->ShownRows()->index(0, UsualReadingsDialog::col作姓常用音);
        d->Grid()->setCurrentIndex(cell);   // a click opens the pick list
        auto *combo = qobject_cast<QComboBox *>(d->Grid()->indexWidget(cell));
        // Without a combo box the pick list stays empty, and the comparison after trigger() fails
        // instead of the program crashing.
        if (combo) {
            for (int i = 0; i < combo->count(); ++i)
                pickList << combo->itemText(i);
            // Home makes the start independent of the entry selected at first; then one Down per
            // position reaches the wanted entry, so index 2 takes two.
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < pickList.indexOf(wanted); ++i)
                QTest::keyClick(combo, Qt::Key_Down);
        }
        // The given-name reading of the same row is cleared with the empty entry.
        d->ShownRows()->setData(d->ShownRows()->index(0, UsualReadingsDialog::col作名常用音), QString());
        click(d, "BtnOK");
    });
    item("mi多音字常用音")->trigger();

    // The list offers the character's readings in their own order and ends with an empty entry,
    // which stands for no choice.
    QCOMPARE(pickList, yins + QStringList{QString()});
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('\n'))));
    // Read back through a new manager, so these values come from the store and not from the
    // dialog.
    const fb::T多音字常用音 stored = storedReadings().多音字_常用音().value(chang);
    QCOMPARE(stored.作姓常用音, wanted);
    QCOMPARE(stored.作名常用音, QString());
    // The program's manager reads names with the new setting at once.
    QCOMPARE((*manager)->多音字_常用音().value(chang).作姓常用音, wanted);
    // For a name of this one character, the default reading must begin with the surname reading
    // just chosen.
    QVERIFY((*manager)->Get姓名默认读音(QStringLiteral("长")).startsWith(wanted));
}

// Cancel must leave both the store and the context's manager as they were, so a snapshot of each
// is taken before the dialog opens.
void SettingsDialogsTest::readingsCancelSavesNothing()
{
    auto manager = m_context->The字音Manager();
    QVERIFY(manager);
    const auto storedBefore = storedReadings().toRecords();
    const auto memoryBefore = (*manager)->toRecords();
    whenShown<UsualReadingsDialog>([&](UsualReadingsDialog *d) {
        // Edits go to the full table and not to the filtered rows; several rows are changed so
        // that a partial save would show too.
        for (int row = 0; row < 5; ++row)
            d->Table()->setData(d->Table()->index(row, UsualReadingsDialog::col作名常用音), QString());
        click(d, "BtnCancel");
    });
    item("mi多音字常用音")->trigger();
    QCOMPARE(storedReadings().toRecords(), storedBefore);
    QCOMPARE((*manager)->toRecords(), memoryBefore);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsDialogsTest)
#include "SettingsDialogsTest.moc"
