// The new-task wizard's own dialogs and rules, driven as a user would: the field-typing
// dialog and its refusals, the checks list before a task is created, the reading pop-up,
// the extra-strong mode warning, the guide, clearing, the grid's colours and columns, and
// what the user is told when a file cannot be read or the server refuses the task.
#include "WizardTestSupport.h"

#include "app/TFormMain.h"
#include "app/TStringsForm.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "app/wizard/ExtraStrongModeWarning.h"
#include "app/wizard/NewTaskGuide.h"
#include "app/wizard/NewTaskWizard.h"
#include "app/wizard/TCuFormImportFields.h"
#include "app/wizard/TCuFormXingmingYinSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// Compared in full with what the user is told. kNoName and kNoSN answer 确定 and stop the import;
// kBadName and kLockedName answer a single edit of a name, which is then put back.
const QString kNoName = QStringLiteral("请确定姓名字段！");
const QString kNoSN = QStringLiteral("序号由系统根据行号自动生成，导入列禁止命名为“序号”！");
const QString kBadName = QStringLiteral("字段名称非法！");
const QString kLockedName = QStringLiteral("当前字段名禁止编辑！");

// Types a new name into `row` (committing the edit, as Enter does).
void typeName(TCuFormImportFields *d, int row, const QString &name)
{
    // Setting the item's text makes the table signal a change, so the dialog has judged the name,
    // and put the old one back if it refuses, before this returns.
    d->Grid()->item(row, TCuFormImportFields::colName)->setText(name);
}

// Read after typeName or chooseKind to see the name the dialog settled on, which may differ from
// the one typed.
QString nameAt(TCuFormImportFields *d, int row)
{
    return d->Grid()->item(row, TCuFormImportFields::colName)->text();
}

// Clicks `button` of a modal pop-up once it shows, after `check` looked at it.
template <class T>
void onceShown(std::function<void(T *)> act)
{
    // The handler runs after onceShown has returned, so `act` is captured by value. A failed
    // QCOMPARE inside `act` leaves only `act`; the dialog is still rejected here, and the click
    // that opened it can return. This also lets an `act` merely look at a dialog and leave the
    // closing to the helper.
    whenShown<T>([act](T *dialog) {
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

// Most tests follow one pattern: write a small CSV, open it in a WizardWindow, arm a handler for
// the dialog to come, click, and check the form, the task and the recorded messages. The handler
// must be armed before the click, since the checks that follow expect the dialog to be over.
class WizardDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingDialog_data();
    void typingDialog();
    void typingDialogCancelledImportsNothing();
    void checksListForBadPresetClass();
    void chooseReadingInPopup();
    void nameColouringAndReadingColumn();
    void extraStrongMode_data();
    void extraStrongMode();
    void clearingReturnsToStart();
    void rowsBelowABlankRowAreSaid();
    void guideSwitchesOnlyWhenAsked();
    void unreadableFileSaysWhich();
    void refusedRegistrationIsLoggedAndTaskDropped();
    void popupPlacement_data();
    void popupPlacement();
};

// --- The field-typing dialog --------------------------------------------------------------

void WizardDialogsTest::typingDialog_data()
{
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QString>("firstMessage");
    QTest::addColumn<int>("fixRow");
    QTest::addColumn<QString>("fixKind");   // empty: rename instead
    QTest::addColumn<QString>("fixName");
    QTest::addColumn<QString>("field");     // a field the task has after the import
    QTest::addColumn<QString>("value");     // and its value in the first record

    // Both columns are recognised as 姓名, which the wizard will not import. Making row 1 a 备注
    // leaves one name column, and the other becomes a field under its own title.
    QTest::newRow("two 姓名 columns") << QStringLiteral("姓名,学生姓名,语文") << kNoName << 1
                                    << QStringLiteral("备注") << QString() << QStringLiteral("学生姓名")
                                    << QStringLiteral("张三丰");
    // Here the kind is not at fault but the name, so fixKind is empty and row 0 is renamed 编号, the
    // field then looked for in the task.
    QTest::newRow("a column named 序号") << QStringLiteral("序号,姓名,语文") << kNoSN << 0 << QString()
                                       << QStringLiteral("编号") << QStringLiteral("编号") << QStringLiteral("张三丰");
}

// The import finds the typing unacceptable, says why and opens the dialog. Inside it the test
// tries 确定 unmended, then edits that are refused, then the row's own fix; the import must go on by
// itself once the dialog is accepted.
void WizardDialogsTest::typingDialog()
{
    QFETCH(QString, titles);
    QFETCH(QString, firstMessage);
    QFETCH(int, fixRow);
    QFETCH(QString, fixKind);
    QFETCH(QString, fixName);
    QFETCH(QString, field);
    QFETCH(QString, value);

    WizardWindow w;
    const QStringList columns = titles.split(QLatin1Char(','));
    // One record serves both rows of data: 张三丰 stands in columns 0 and 1, so the expected value is
    // the same whichever of them is mended.
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"), {titles, QStringLiteral("张三丰,张三丰,80")}));
    bool seen = false;
    QStringList before;  // what the user was told before the dialog opened
    onceShown<TCuFormImportFields>([&](TCuFormImportFields *d) {
        seen = true;
        // Taken before anything is clicked in the dialog, so it holds what the import itself said;
        // the dialog's own messages come later.
        before = w.messages.texts();
        QCOMPARE(d->windowTitle(), QStringLiteral("确定导入字段类型及命名"));
        QCOMPARE(d->Grid()->rowCount(), columns.size());
        for (int r = 0; r < columns.size(); ++r)
            QCOMPARE(d->Grid()->item(r, TCuFormImportFields::colTitle)->text(), columns.at(r));

        // 确定 refuses the typing as it stands and keeps the dialog open.
        w.messages.clear();
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QCOMPARE(w.messages.texts(), QStringList{firstMessage});
        QVERIFY(d->isVisible());

        // Names that may not be given: the 姓名 row's name, a kind word.
        const int nameRow = int(columns.indexOf(QStringLiteral("姓名")));
        // indexOf matches whole titles, so 学生姓名 is not taken for 姓名: the row is 0 in the first
        // case and 1 in the second. The refused name is replaced by 姓名 again.
        typeName(d, nameRow, QStringLiteral("学生"));
        QCOMPARE(w.messages.texts().last(), kLockedName);
        QCOMPARE(nameAt(d, nameRow), QStringLiteral("姓名"));
        const int markRow = int(columns.indexOf(QStringLiteral("语文")));
        // These words are names of kinds, or of a column the wizard makes itself, and so cannot
        // name a mark. Each attempt must leave 语文 in the cell.
        for (const QString &word : {QStringLiteral("分值"), QStringLiteral("预设班级"), QStringLiteral("读音")}) {
            typeName(d, markRow, word);
            QCOMPARE(w.messages.texts().last(), kBadName);
            QCOMPARE(nameAt(d, markRow), QStringLiteral("语文"));
        }
        // Making the 语文 column a 姓名 names it 姓名; back to 分值 gives it its title again.
        chooseKind(d, markRow, QStringLiteral("姓名"));
        QCOMPARE(nameAt(d, markRow), QStringLiteral("姓名"));
        // Going back to 分值 also returns the typing to its starting point, so that the fault
        // described by the data row is the only one left to mend.
        chooseKind(d, markRow, QStringLiteral("分值"));
        QCOMPARE(nameAt(d, markRow), QStringLiteral("语文"));

        // An empty fixKind selects the rename: the 序号 case types 编号 into row 0, the other case
        // turns row 1 into 备注.
        if (fixKind.isEmpty())
            typeName(d, fixRow, fixName);
        else
            chooseKind(d, fixRow, fixKind);
        w.messages.clear();
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // If the mended typing is still refused, the failure prints the dialog's reason.
        QVERIFY2(!d->isVisible(), qPrintable(w.messages.texts().join(QLatin1Char('|'))));
    });
    // Drops whatever opening the file may have said, since `before` must equal the one message of
    // the import.
    w.messages.clear();
    clickNamed(w.form.get(), "btnImport");
    QVERIFY(seen);
    QCOMPARE(before, QStringList{firstMessage});
    QVERIFY(w.form->isImported());
    fb::TStudentFieldInfo *made = nullptr;
    QVERIFY(w.inst->StudentFieldInfos()->FindItemByName(field, made));
    QCOMPARE(w.cell(0, field), value);
}

// The change made in the dialog would have been a valid mend, so it is 取消 alone that stops the
// import and discards the new kind.
void WizardDialogsTest::typingDialogCancelledImportsNothing()
{
    WizardWindow w;
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"), {QStringLiteral("姓名,学生姓名"), QStringLiteral("甲,乙")}));
    onceShown<TCuFormImportFields>([](TCuFormImportFields *d) {
        chooseKind(d, 1, QStringLiteral("备注"));
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    clickNamed(w.form.get(), "btnImport");
    QVERIFY(!w.form->isImported());
    QVERIFY(w.inst->StudentFieldInfos()->isEmpty());
    // The correction made in the cancelled dialog is not kept.
    QCOMPARE(w.form->Builder().typing().at(1).StudentFieldKindAsString(), QStringLiteral("姓名"));
}

// --- Creating the task --------------------------------------------------------------------

void WizardDialogsTest::checksListForBadPresetClass()
{
    // Four classes, so 李华's preset 9 does not exist while 赵强's 2 does; the empty presets are no
    // fault. One line is therefore expected, and it names record 2, counted from 1 without the
    // titles, which is row 1 of the model.
    WizardWindow w(4);
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"),
                    {QStringLiteral("姓名,语文,数学,预设班级"), QStringLiteral("张明,80,70,"),
                     QStringLiteral("李华,70,85,9"), QStringLiteral("王芳,90,60,"), QStringLiteral("赵强,60,90,2"),
                     QStringLiteral("陈静,75,75,")}));
    clickNamed(w.form.get(), "btnImport");
    QVERIFY(w.form->isImported());

    QString topic;
    QStringList lines;
    // The handler copies what the list says and clicks nothing; onceShown then closes it.
    onceShown<TStringsForm>([&](TStringsForm *list) {
        topic = list->Topic();
        lines = list->Lines();
    });
    clickNamed(w.form.get(), "btnOK");
    QCOMPARE(topic, QStringLiteral("请检查以下信息："));
    // The size is tested first because first() may not be called on an empty list.
    QVERIFY2(lines.size() == 1 && lines.first().startsWith(QStringLiteral("第2条:"))
                 && lines.first().contains(QStringLiteral("预设班级")),
             qPrintable(lines.join(QLatin1Char('|'))));
    // Nothing was created; the user can mend the class and try again.
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.inst->Students()->Count(), 0);
    QVERIFY(w.form->findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());

    ImportTableModel *model = w.form->Model();
    // Edited through the model with EditRole, as the grid does. Class 3 lies within the four, and
    // setting it also fills 预设标识 in the same row.
    QVERIFY(model->setData(model->index(1, w.column(QStringLiteral("预设班级"))), QStringLiteral("3"), Qt::EditRole));
    QCOMPARE(w.cell(1, QStringLiteral("预设标识")), QStringLiteral("限定"));
    clickNamed(w.form.get(), "btnOK");
    QCOMPARE(w.form->result(), int(QDialog::Accepted));
    // The same window and list now pass, with all five students taken over and an ID given to the
    // task.
    QCOMPARE(w.inst->Students()->Count(), 5);
    QVERIFY(!w.inst->ID().isEmpty());
    // Two marks and no 总分 column: the account's automatic total.
    QVERIFY(w.inst->_总分MSubject());
}

// --- Readings -----------------------------------------------------------------------------

void WizardDialogsTest::chooseReadingInPopup()
{
    // Record 0 has a name with several readings to choose from; record 1 has a character without
    // one, which leaves the pop-up empty.
    WizardWindow w;
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"),
                    {QStringLiteral("姓名,语文"), QStringLiteral("单田芳,80"), QStringLiteral("王㐀,70")}));
    clickNamed(w.form.get(), "btnImport");
    const QString yin = QStringLiteral("读音");
    const QStringList candidates = w.form->Builder().candidateReadings(0);
    const QString present = w.cell(0, yin);
    // The rest of the test needs a second candidate to switch to, and the reading already in the
    // cell must be among those offered.
    QVERIFY2(candidates.size() >= 2 && candidates.contains(present), qPrintable(candidates.join(QLatin1Char('|'))));
    // Takes the first candidate that is not the present one: index 1 if the present reading is at
    // 0, otherwise index 0.
    const QString other = candidates.at(candidates.indexOf(present) == 0 ? 1 : 0);

    // The drop-down button of the 读音 editor opens the pop-up.
    auto openPopup = [&](int row) {
        QTableView *grid = w.form->Grid();
        const QModelIndex index = w.form->Model()->index(row, w.column(yin));
        grid->setCurrentIndex(index);
        grid->edit(index);
        // edit() places the editor on the cell, where indexWidget finds it. A failed check leaves
        // only this lambda, so the flags set by the pop-up handlers tell whether the pop-up really
        // came.
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
        QVERIFY(editor);
        auto *drop = editor->findChild<QAction *>(QStringLiteral("actDropDown"));
        QVERIFY(drop);
        drop->trigger();
    };

    bool listed = false;
    onceShown<TCuFormXingmingYinSelect>([&](TCuFormXingmingYinSelect *popup) {
        QStringList shown;
        for (int i = 0; i < popup->List()->count(); ++i)
            shown << popup->List()->item(i)->text();
        QCOMPARE(shown, candidates);
        // The pop-up opens on the reading in use, so 确定 without a choice would keep it.
        QCOMPARE(popup->List()->currentItem()->text(), present);
        QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
        popup->List()->setCurrentRow(int(candidates.indexOf(other)));
        QTest::mouseClick(popup->OkButton(), Qt::LeftButton);
        listed = true;
    });
    openPopup(0);
    QVERIFY(listed);
    // Waits for the value, as the cell need not be written yet when openPopup returns.
    QTRY_COMPARE(w.cell(0, yin), other);

    // 取消 keeps the reading.
    onceShown<TCuFormXingmingYinSelect>([](TCuFormXingmingYinSelect *popup) {
        popup->List()->setCurrentRow(0);
        QTest::mouseClick(popup->CancelButton(), Qt::LeftButton);
    });
    openPopup(0);
    // A change that must not happen cannot be waited for, so events run for 50 ms before the cell
    // is compared.
    QTest::qWait(50);
    QCOMPARE(w.cell(0, yin), other);

    // A name with a character without reading offers nothing: 确定 asks for a choice.
    bool refused = false;
    onceShown<TCuFormXingmingYinSelect>([&](TCuFormXingmingYinSelect *popup) {
        QCOMPARE(popup->List()->count(), 0);
        w.messages.clear();
        QTest::mouseClick(popup->OkButton(), Qt::LeftButton);
        // Recorded while the pop-up is still up, since onceShown rejects it afterwards. 确定 must
        // have given exactly this message and left it open.
        refused = w.messages.texts() == QStringList{QStringLiteral("请正确选择!")} && popup->isVisible();
    });
    openPopup(1);
    QVERIFY(refused);
}

void WizardDialogsTest::nameColouringAndReadingColumn()
{
    WizardWindow w;
    // Set before the file is opened and imported, so that the grid shows 预设班级, which is hidden for
    // an account without this permission.
    w.context->User().预设班级可见 = true;
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"),
                    {QStringLiteral("姓名,语文,预设班级"), QStringLiteral("张明,80,"), QStringLiteral("王㐀,70,1")}));
    clickNamed(w.form.get(), "btnImport");
    const QString name = QStringLiteral("姓名");
    // An invalid background means no colour. 张明 has readings for both characters, while 王㐀 lacks
    // one and gets the warning colour.
    QVERIFY(!w.background(0, name).isValid());
    QCOMPARE(w.background(1, name).value<QColor>(), ImportTableModel::kWarningColor);

    // Mending the name gives it a reading and takes the colour away.
    ImportTableModel *model = w.form->Model();
    QVERIFY(model->setData(model->index(1, w.column(name)), QStringLiteral("王明"), Qt::EditRole));
    QVERIFY(!w.background(1, name).isValid());
    // The reading is worked out again from the new name: one syllable for each character, parted
    // by a space, so two for 王明.
    QCOMPARE(w.cell(1, QStringLiteral("读音")).split(QLatin1Char(' ')).size(), 2);
    // The 序号 column is the table's own.
    QVERIFY(!(model->flags(model->index(0, w.column(QStringLiteral("序号")))) & Qt::ItemIsEditable));

    QTableView *grid = w.form->Grid();
    QVERIFY(!grid->isColumnHidden(w.column(QStringLiteral("预设班级"))));  // the account shows it
    // 预设标识 stays hidden even when the class it belongs to is shown.
    QVERIFY(grid->isColumnHidden(w.column(QStringLiteral("预设标识"))));
    auto *readings = w.form->findChild<QCheckBox *>(QStringLiteral("ckXingmingYin"));
    QVERIFY(readings->isChecked());
    QVERIFY(!grid->isColumnHidden(w.column(QStringLiteral("读音"))));
    // The click clears the tick, and that does two things at once: it hides the 读音 column and
    // switches the task's own setting off, without waiting for btnOK.
    readings->click();
    QVERIFY(grid->isColumnHidden(w.column(QStringLiteral("读音"))));
    QVERIFY(!w.inst->XingmingYinEnabled());
}

// --- Options ------------------------------------------------------------------------------

void WizardDialogsTest::extraStrongMode_data()
{
    QTest::addColumn<QString>("answer");  // object name of the button, or empty: close box
    QTest::addColumn<int>("mode");        // TPVStyle after the answer
    QTest::newRow("confirmed") << QStringLiteral("btnConfirm") << int(fb::pvs拟值);
    QTest::newRow("given up") << QStringLiteral("btnGiveUp") << int(fb::pvs计数);
    // An empty name makes the test close the window instead of pressing a button, which must count
    // as giving up.
    QTest::newRow("closed") << QString() << int(fb::pvs计数);
}

void WizardDialogsTest::extraStrongMode()
{
    QFETCH(QString, answer);
    QFETCH(int, mode);
    WizardWindow w;
    auto *modes = w.form->findChild<QComboBox *>(QStringLiteral("cbPVStyle"));
    // The box has to start at 0, because setCurrentIndex signals only a real change and the
    // warning hangs on that signal.
    QCOMPARE(modes->currentIndex(), 0);
    bool asked = false;
    // Every branch closes the warning itself, so plain whenShown is enough.
    whenShown<TFM超强逐点均衡启用警示>([&](TFM超强逐点均衡启用警示 *warning) {
        asked = warning->windowTitle() == QStringLiteral("高低分均衡确定采用“超强逐段均衡”模式吗？");
        if (answer.isEmpty())
            warning->close();
        else
            QTest::mouseClick(warning->findChild<QPushButton *>(answer), Qt::LeftButton);
    });
    // The warning is shown and answered inside this call, so the mode is settled when it returns.
    modes->setCurrentIndex(1);
    QVERIFY(asked);
    QCOMPARE(int(w.inst->PVStyle()), mode);
    // Without the confirmation the box must go back to 0 too, or it would show a mode the task
    // does not have.
    QCOMPARE(modes->currentIndex(), mode == int(fb::pvs拟值) ? 1 : 0);
    // The way back needs no confirmation, so no handler is armed. After a refusal the box is
    // already at 0 and nothing changes.
    modes->setCurrentIndex(0);
    QCOMPARE(w.inst->PVStyle(), fb::pvs计数);
}

void WizardDialogsTest::clearingReturnsToStart()
{
    WizardWindow w;
    const QString path = writeCsv(w.env, QStringLiteral("名单.csv"),
                                  {QStringLiteral("姓名,语文,数学"), QStringLiteral("张明,80,70")});
    w.open(path);
    // A file part and a sheet part joined by a dot; a CSV has no sheet name, and its file name
    // stands for both.
    QCOMPARE(w.form->TaskDescrip(), QStringLiteral("名单.名单"));
    // The typing goes after the proposed text rather than replacing it, as the brief on the next
    // line shows.
    typeText(w.form->findChild<QLineEdit *>(QStringLiteral("edTaskBrief")), QStringLiteral("初一"));
    QCOMPARE(w.inst->TaskBrief(), QStringLiteral("名单.名单初一"));
    auto button = [&](const char *name) { return w.form->findChild<QPushButton *>(QString::fromUtf8(name)); };
    // Before an import only btnImport is open; afterwards it is closed and the other two are open,
    // so a second import has to go through btnClear.
    QVERIFY(button("btnImport")->isEnabled() && !button("btnClear")->isEnabled() && !button("btnOK")->isEnabled());
    QVERIFY(!w.form->Grid()->isVisible());

    clickNamed(w.form.get(), "btnImport");
    QVERIFY(!button("btnImport")->isEnabled() && button("btnClear")->isEnabled() && button("btnOK")->isEnabled());
    QVERIFY(w.form->Grid()->isVisible());
    QVERIFY(!w.inst->MSubjects()->isEmpty());

    clickNamed(w.form.get(), "btnClear");
    QVERIFY(button("btnImport")->isEnabled() && !button("btnClear")->isEnabled() && !button("btnOK")->isEnabled());
    QVERIFY(!w.form->Grid()->isVisible());
    QVERIFY(w.form->findChild<QWidget *>(QStringLiteral("imgPicture"))->isVisible());
    // The fields and marks made by the import are taken out of the task again, while the chosen
    // file stays, so btnImport works without choosing it anew.
    QVERIFY(w.inst->StudentFieldInfos()->isEmpty() && w.inst->MSubjects()->isEmpty());
    QCOMPARE(w.form->SelectedXLSFileName(), path);
    // The brief the user typed stays: no later file or sheet replaces it.
    QCOMPARE(w.inst->TaskBrief(), QStringLiteral("名单.名单初一"));

    clickNamed(w.form.get(), "btnImport");
    // One row again, so nothing of the cleared list is left over.
    QCOMPARE(w.form->Model()->rowCount(), 1);
}

void WizardDialogsTest::rowsBelowABlankRowAreSaid()
{
    WizardWindow w;
    // The titles are row 1 of the file and 张明 row 2, so the line with just a comma is row 3 and
    // two rows follow it. The import stops there with one student, and the message counts rows as
    // the file does.
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"),
                    {QStringLiteral("姓名,语文"), QStringLiteral("张明,80"), QStringLiteral(","), QStringLiteral("李华,70"),
                     QStringLiteral("王芳,75")}));
    clickNamed(w.form.get(), "btnImport");
    QCOMPARE(w.form->Model()->rowCount(), 1);
    QCOMPARE(w.messages.texts().last(), QStringLiteral("第3行为空行，其后的2行未导入"));
}

void WizardDialogsTest::guideSwitchesOnlyWhenAsked()
{
    WizardWindow w(4, true);
    NewTaskGuide *guide = w.form->Guide();
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->StepCount(), 5);
    const QString question = QStringLiteral("此仅为新手入门操作示意画面，需要切换至正式操作界面吗？");
    // Each answer is queued for one question: No must leave the guide up, Yes must take it away.
    w.messages.answerNext(MessageBox::No);
    QTest::mouseClick(guide, Qt::LeftButton, {}, guide->StepFrame(2).center());
    QCOMPARE(w.messages.texts(), QStringList{question});
    QVERIFY(guide->isVisible());
    // Outside the frames nothing is asked.
    QTest::mouseClick(guide, Qt::LeftButton, {}, QPoint(guide->width() - 3, guide->height() / 2));
    QCOMPARE(w.messages.texts().size(), 1);
    w.messages.answerNext(MessageBox::Yes);
    QTest::mouseClick(guide, Qt::LeftButton, {}, guide->StepFrame(0).center());
    QVERIFY(!guide->isVisible());
}

// --- Failures -----------------------------------------------------------------------------

void WizardDialogsTest::unreadableFileSaysWhich()
{
    WizardWindow w;
    // No file has been chosen yet; the button still reacts and says what is needed.
    clickNamed(w.form.get(), "btnImport");
    QCOMPARE(w.messages.texts().last(), QStringLiteral("请正确选择欲导入的Excel文件"));

    const QString broken = w.env.path(QStringLiteral("坏名单.xlsx"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first four bytes are the zip signature, so the file begins like a workbook, but what
    // follows cannot be unpacked.
    file.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, '\x01'));  // a zip cut short
    file.close();
    w.open(broken);
    QVERIFY2(w.messages.texts().last().contains(QStringLiteral("坏名单.xlsx")), qPrintable(w.messages.texts().last()));
    // A file that fails to open does not become the selected one, so the import answers as it did
    // before any choice.
    QVERIFY(w.form->SelectedXLSFileName().isEmpty());
    clickNamed(w.form.get(), "btnImport");
    QCOMPARE(w.messages.texts().last(), QStringLiteral("请正确选择欲导入的Excel文件"));
}

void WizardDialogsTest::refusedRegistrationIsLoggedAndTaskDropped()
{
    // Built on a real main window instead of WizardWindow, because RunNewTaskWizard works on one
    // and the test needs its return value and the context's task list.
    AppTestEnv env;
    auto context = env.loggedInContext();
    // With a count of 0 the wizard treats this as a first use and covers itself with the guide,
    // which this test does not want in the way.
    context->LocalRunCount = 1;
    MessageRecorder messages;
    OpenDialogAnswerer files;
    TFormMain main(context.get());
    const QString path = writeCsv(env, QStringLiteral("名单.csv"),
                                  {QStringLiteral("姓名,语文,数学"), QStringLiteral("张明,80,70"),
                                   QStringLiteral("李华,70,80"), QStringLiteral("王芳,90,60"),
                                   QStringLiteral("赵强,60,90")});
    // Armed before RunNewTaskWizard, which returns only when the wizard has closed.
    whenShown<TFormCuNewInst>([&](TFormCuNewInst *w) {
        files.answerNext(path);
        clickNamed(w, "btnSelectFile");
        clickNamed(w, "btnImport");
        // The account is switched off on the server meanwhile.
        QVERIFY(context->Server()->setUserDisabled(QStringLiteral("teacher"), true));
        clickNamed(w, "btnOK");
        // A refused wizard may stay open for another try; it is rejected so that RunNewTaskWizard
        // can return.
        if (w->isVisible())
            w->reject();
    });
    fb::TInst *inst = RunNewTaskWizard(main, 4);
    QVERIFY(!inst);
    QVERIFY2(messages.texts().last().startsWith(QStringLiteral("当前网络保护，服务被拒绝，请重新尝试!！")),
             qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(context->TheInstManager().Count(), 0);

    // A connection with its own name leaves the application's connection to the same database
    // alone.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-log"));
    db.setDatabaseName(env.databasePath());
    QVERIFY(db.open());
    {
        // The inner block ends the query before the connection is closed, as Qt requires before
        // removeDatabase.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT \"Note\" FROM \"UserLogs\" WHERE \"Operation\" = '创建任务失败'")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toString().startsWith(QStringLiteral("InstID:")));
    }
    db.close();
    // Assigning an empty object gives up the last handle on the connection; removing it while `db`
    // still held it would draw a warning from Qt.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check-log"));
}

// --- The pop-up's place -------------------------------------------------------------------

void WizardDialogsTest::popupPlacement_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("expected");
    // A pop-up of 200 × 300 on a 1000 × 800 work area.
    QTest::newRow("room below") << QRect(100, 100, 80, 20) << QRect(100, 120, 200, 300);
    // The cell leaves 80 below (800 - 720) and 700 above, so the pop-up ends at the cell's top:
    // 700 - 300 = 400.
    QTest::newRow("more room above") << QRect(100, 700, 80, 20) << QRect(100, 400, 200, 300);
    // 390 above and 800 - 410 = 390 below: a tie goes below.
    QTest::newRow("as much room both ways") << QRect(100, 390, 80, 20) << QRect(100, 410, 200, 300);
    // Below is still the larger side, 250 against 50, but too short for 300, so the height is cut
    // to 250.
    QTest::newRow("shortened below") << QRect(100, 50, 80, 500) << QRect(100, 550, 200, 250);
    // Starting at 950 it would reach 1150, so it is moved left to 1000 - 200 = 800.
    QTest::newRow("kept inside on the right") << QRect(950, 100, 40, 20) << QRect(800, 120, 200, 300);
    // The cell ends at 720, leaving 80 below and 200 above; the pop-up goes above, cut to 200 and
    // starting at the top edge.
    QTest::newRow("short room above") << QRect(100, 200, 80, 520) << QRect(100, 0, 200, 200);
}

void WizardDialogsTest::popupPlacement()
{
    QFETCH(QRect, cell);
    QFETCH(QRect, expected);
    QCOMPARE(popupGeometry(cell, QSize(200, 300), QRect(0, 0, 1000, 800)), expected);
}

QTEST_MAIN(WizardDialogsTest)
#include "WizardDialogsTest.moc"
