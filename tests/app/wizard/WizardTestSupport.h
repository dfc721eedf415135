#pragma once
// Helpers of the wizard tests: a wizard window opened on a new task of a logged-in account,
// small student lists written as CSV files, and clicks by object name.

#include "AppTestEnv.h"
#include "AppTestSupport.h"

#include "app/AppContext.h"
#include "import/NewTaskBuilder.h"
#include "model/TInst.h"
#include "app/wizard/ImportTableModel.h"
#include "app/wizard/TCuFormImportFields.h"
#include "app/wizard/TFormCuNewInst.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <memory>

namespace fb::app::test {

// Clicks the button of that object name inside `parent`; fails the test when there is none.
inline void clickNamed(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QAbstractButton *>(QString::fromUtf8(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses `word` in the kind pick list of row `row` of the field-typing dialog, as a user
// picks an entry.
inline void chooseKind(TCuFormImportFields *d, int row, const QString &word)
{
    QComboBox *box = d->KindBox(row);
    QVERIFY(box);
    const int index = box->findText(word);
    QVERIFY2(index >= 0, qPrintable(word));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Writes `lines` as a UTF-8 CSV file and returns its path.
inline QString writeCsv(const AppTestEnv &env, const QString &name, const QStringList &lines)
{
    const QString path = env.path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("writeCsv: %s", qUtf8Printable(path));
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.write("\n");
    return path;
}

// A wizard window for a new task of `classes` classes, shown (not modal), with the account's
// rule book, mark warning and usual readings; its boxes and file dialogs answered by the
// recorders. The guide is off (a division has been run on this computer) unless asked.
struct WizardWindow {
    explicit WizardWindow(int classes = 4, bool firstUse = false) : context(env.loggedInContext())
    {
        context->LocalRunCount = firstUse ? 0 : 1;
        inst = context->TheInstManager().NewInst(context->EngineSettingsOfUser().value());
        inst->SetTrackCount(classes);
        form = std::make_unique<TFormCuNewInst>(*context, inst, *context->TheFNMRuleBook().value(),
                                                *context->TheMarkWarningSetting().value(),
                                                *context->The字音Manager().value());
        form->show();
    }

    // ① the file, through the open dialog.
    void open(const QString &path)
    {
        files.answerNext(path);
        clickNamed(form.get(), "btnSelectFile");
    }
    int column(const QString &name) const { return form->Model()->columnOf(name); }
    QString cell(int row, const QString &columnName) const
    {
        return form->Builder().table().text(row, column(columnName));
    }
    QVariant background(int row, const QString &columnName) const
    {
        return form->Model()->data(form->Model()->index(row, column(columnName)), Qt::BackgroundRole);
    }

    AppTestEnv env;
    std::unique_ptr<AppContext> context;
    MessageRecorder messages;
    OpenDialogAnswerer files;
    fb::TInst *inst = nullptr;
    std::unique_ptr<TFormCuNewInst> form;
};

} // namespace fb::app::test
