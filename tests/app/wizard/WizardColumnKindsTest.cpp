// What the new-task wizard tells a teacher before 创建: the kind every column was recognised
// as, changed before or after the import as the command line's --column does; and a class
// count the list cannot fill, refused with its limit before anything is registered.
#include "WizardTestSupport.h"

#include "app/TrackCounts.h"
#include "app/wizard/TCuFormImportFields.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocumentFragment>

using namespace fb::app;
using namespace fb::app::test;

namespace {

// The tests address columns by their place in this list: index 1 is 性别, 2 is 语文 and 6 is 特长, both
// as a row of the typing dialog and in ColumnKindLines(). Inserting a title shifts them.
const QString kTitles = QStringLiteral("姓名,性别,语文,数学,住宿,双胞胎,特长,家长电话");

// The titles and six students. The row count after the second import and the limit named in the
// refusal message both rest on that six, so a student added here changes both.
QStringList intake()
{
    return {kTitles,
            QStringLiteral("张明,男,80,70,是,1,篮球,13800000001"),
            QStringLiteral("李华,女,70,85,否,,舞蹈,13800000002"),
            QStringLiteral("王芳,女,90,60,是,1,,13800000003"),
            QStringLiteral("赵强,男,60,90,否,,篮球,13800000004"),
            QStringLiteral("陈静,女,75,75,是,,舞蹈,13800000005"),
            QStringLiteral("刘伟,男,85,65,否,,,13800000006")};
}

// Turns the label's HTML into plain text, so that a line can be searched for as the teacher reads
// it. A missing label gives an empty string, which fails the search instead of crashing.
QString shownKinds(const TFormCuNewInst &w)
{
    const auto *label = w.findChild<QLabel *>(QStringLiteral("lbColumnKinds"));
    return label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
}

// The kind of the task's field `name`, or "-" when the task has none.
QString fieldKind(fb::TInst *inst, const QString &name)
{
    fb::TStudentFieldInfo *info = nullptr;
    if (!inst->StudentFieldInfos()->FindItemByName(name, info))
        return QStringLiteral("-");
    return fb::StudentFieldKindToString(info->StudentFieldKind());
}

} // namespace

// Each test has a window of its own. Dialog handlers and message answers are queued before the
// click that needs them, and the checks after that click count on the dialog being closed again.
class WizardColumnKindsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsShownAndChangedBeforeTheImport();
    void kindsChangedAfterTheImportImportAgain();
    void moreClassesThanStudentsIsRefused();
};

void WizardColumnKindsTest::kindsShownAndChangedBeforeTheImport()
{
    WizardWindow w;
    QVERIFY(!w.form->findChild<QWidget *>(QStringLiteral("plColumnKinds"))->isVisible());
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"), intake()));
    QVERIFY(w.form->findChild<QWidget *>(QStringLiteral("plColumnKinds"))->isVisible());
    const QStringList recognised = {QStringLiteral("姓名：姓名"),   QStringLiteral("性别：分类"),
                                    QStringLiteral("语文：分值"),   QStringLiteral("数学：分值"),
                                    QStringLiteral("住宿：分类"),   QStringLiteral("双胞胎：同班组"),
                                    QStringLiteral("特长：备注"),   QStringLiteral("家长电话：备注")};
    QCOMPARE(w.form->ColumnKindLines(), recognised);
    // The label may hold more than these lines, so each one is searched for on its own; a failure
    // prints the whole label.
    for (const QString &line : recognised)
        QVERIFY2(shownKinds(*w.form).contains(line), qPrintable(shownKinds(*w.form)));

    // 特长 becomes a category to balance; a renamed mark says its name.
    bool seen = false;
    whenShown<TCuFormImportFields>([&](TCuFormImportFields *d) {
        seen = true;
        QCOMPARE(d->Grid()->rowCount(), 8);
        chooseKind(d, 6, QStringLiteral("分类"));
        d->Grid()->item(2, TCuFormImportFields::colName)->setText(QStringLiteral("语文成绩"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // Had 确定 been refused, the dialog would still be up. Rejecting it ends the dialog, and the
        // kind checks below then report the failure.
        if (d->isVisible())
            d->reject();
    });
    clickNamed(w.form.get(), "btnColumnKinds");
    QVERIFY(seen);
    // Retyping ahead of the import starts no import; it only changes the kinds that btnImport will
    // use.
    QVERIFY(!w.form->isImported());
    QCOMPARE(w.form->ColumnKindLines().at(6), QStringLiteral("特长：分类"));
    // The line keeps the file's title and adds the new name after the kind, while the created
    // field is looked up further down as 语文成绩.
    QCOMPARE(w.form->ColumnKindLines().at(2), QStringLiteral("语文：分值（名为“语文成绩”）"));
    QVERIFY(shownKinds(*w.form).contains(QStringLiteral("特长：分类")));

    clickNamed(w.form.get(), "btnImport");
    QVERIFY(w.form->isImported());
    // Cleared so that the next check sees only what creating the task says, which must be nothing.
    w.messages.clear();
    clickNamed(w.form.get(), "btnOK");
    QVERIFY2(w.messages.shown().isEmpty(), qPrintable(w.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(w.form->result(), int(QDialog::Accepted));
    QCOMPARE(fieldKind(w.inst, QStringLiteral("特长")), QStringLiteral("分类"));
    QCOMPARE(fieldKind(w.inst, QStringLiteral("语文成绩")), QStringLiteral("分值"));
    QCOMPARE(fieldKind(w.inst, QStringLiteral("住宿")), QStringLiteral("分类"));
}

void WizardColumnKindsTest::kindsChangedAfterTheImportImportAgain()
{
    WizardWindow w;
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"), intake()));
    clickNamed(w.form.get(), "btnImport");
    QVERIFY(w.form->isImported());
    // The list on screen still says what each column is.
    QVERIFY(w.form->findChild<QWidget *>(QStringLiteral("plColumnKinds"))->isVisible());
    QVERIFY(w.form->findChild<QAbstractButton *>(QStringLiteral("btnColumnKinds"))->isEnabled());

    // 家长电话 stays a note, 性别 is made a note too; the teacher agrees to import again.
    const auto retype = [&](bool agree) {
        whenShown<TCuFormImportFields>([&](TCuFormImportFields *d) {
            chooseKind(d, 1, QStringLiteral("备注"));
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        // The question comes up while the click below is being handled, so its answer has to be
        // waiting already.
        w.messages.answerNext(agree ? MessageBox::Yes : MessageBox::No);
        clickNamed(w.form.get(), "btnColumnKinds");
    };
    // Refusal goes first, while the kinds are still as recognised: 确定 in the dialog alone must not
    // change 性别, and the list must stay imported.
    retype(false);
    QCOMPARE(w.messages.texts().last(),
             QStringLiteral("修改列类型后将按新的类型重新导入名单，表格中已做的修改将不再保留。是否继续？"));
    QCOMPARE(w.form->ColumnKindLines().at(1), QStringLiteral("性别：分类"));
    QVERIFY(w.form->isImported());

    retype(true);
    QCOMPARE(w.form->ColumnKindLines().at(1), QStringLiteral("性别：备注"));
    QVERIFY(w.form->isImported());
    // Six rows, not twelve: the second import replaces the first list instead of adding to it.
    QCOMPARE(w.form->Model()->rowCount(), 6);
    clickNamed(w.form.get(), "btnOK");
    QCOMPARE(w.form->result(), int(QDialog::Accepted));
    QCOMPARE(fieldKind(w.inst, QStringLiteral("性别")), QStringLiteral("备注"));
}

void WizardColumnKindsTest::moreClassesThanStudentsIsRefused()
{
    // Eight classes against the six students of intake(), two more than the list can fill.
    WizardWindow w(8);
    w.open(writeCsv(w.env, QStringLiteral("名单.csv"), intake()));
    clickNamed(w.form.get(), "btnImport");
    QVERIFY(w.form->isImported());
    w.messages.clear();
    clickNamed(w.form.get(), "btnOK");
    // The whole list is compared, so the refusal must be the single message shown.
    QCOMPARE(w.messages.texts(),
             QStringList{QStringLiteral("名单共有 6 名学生，不能分成 8 个班：班数不能多于学生人数（最多 6 个班）。")});
    // Nothing made, nothing registered; the wizard stays for another list.
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.inst->Students()->Count(), 0);
    QVERIFY(w.inst->ID().isEmpty());
}

QTEST_MAIN(WizardColumnKindsTest)
#include "WizardColumnKindsTest.moc"
