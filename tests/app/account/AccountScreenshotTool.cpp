// Pictures of the account's settings dialogs in a private environment (temporary settings
// and store, a logged-in account): account-rulebook.png (the rule book manager),
// account-rule.png (the rule editor on one rule), account-markwarning.png,
// account-readings.png (the usual readings) and account-about.png.
// Usage: account_screenshot OUTPUT_FOLDER   (run under a display, e.g. xvfb-run)
#include "AppTestEnv.h"
#include "ScreenshotSupport.h"
#include "AppTestSupport.h"

#include "app/Appearance.h"
#include "app/account/TAboutBox.h"
#include "app/account/TCuFormFNMRule.h"
#include "app/account/TCuFormFNMRuleBook.h"
#include "app/account/TFormMarkWarningSetting.h"
#include "app/account/UsualReadingsDialog.h"
#include "import/TFNMRule.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>

using namespace fb::app;
using namespace fb::app::test;

// Returns 2 when no output folder is obtained, 1 when the settings cannot be loaded or some
// picture fails, and 0 when every picture was saved. Each group of dialogs has its own block, so
// one group is destroyed before the next is built.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = screenshotFolder(argc, argv, "account_screenshot");
    if (folder.isEmpty())
        return 2;
    const QString out = folder + QLatin1Char('/');
    applyAppearance(app);

    AppTestEnv env;
    auto context = env.loggedInContext(QStringLiteral("jiaowu"), QStringLiteral("screenshot"));
    MessageRecorder messages;
    bool ok = true;

    auto book = context->TheFNMRuleBook();
    auto setting = context->TheMarkWarningSetting();
    auto readings = context->The字音Manager();
    // All three are checked together up front, because the blocks below dereference them to build
    // the dialogs.
    if (!book || !setting || !readings) {
        QTextStream(stderr) << "the account's settings cannot be loaded\n";
        return 1;
    }
    // Index 3 is the fourth rule, so a book of three rules or fewer is left as loaded.
    if ((*book)->Count() > 3)
        (*book)->MakeRuleDisabled((*book)->at(3));  // one line unticked, as users see it

    {
        TCuFormFNMRuleBook manager(*book, context->Server());
        manager.List()->selectRow(1);
        // The &= still runs the call when an earlier picture failed, so one failure does not stop
        // the rest but does reach the exit code.
        ok &= saveScreenshot(&manager, out + QStringLiteral("account-rulebook.png"));
        if ((*book)->Count() > 1) {
            // The editor starts in browse state and Edit() switches it before the picture. It is
            // deleted here, while the manager it was created with still exists.
            TCuFormFNMRule *editor = TCuFormFNMRule::CreateBeginAsBrowse(&manager, (*book)->at(1));
            editor->Edit();
            ok &= saveScreenshot(editor, out + QStringLiteral("account-rule.png"));
            delete editor;
        }
        manager.hide();
    }
    {
        TFormMarkWarningSetting dialog(*setting, context->Server(), context->User().UserCode);
        ok &= saveScreenshot(&dialog, out + QStringLiteral("account-markwarning.png"));
        dialog.hide();
    }
    {
        UsualReadingsDialog dialog(*readings, context->Server());
        ok &= saveScreenshot(&dialog, out + QStringLiteral("account-readings.png"));
        dialog.hide();
    }
    {
        // These are filled in before the box is built, since the box is handed the user in its
        // constructor.
        context->User().Producer = QStringLiteral("Quenor Tech 睿衡教育科技");
        context->User().HomePage = QStringLiteral("https://www.example.org");
        context->User().ServiceCall = QStringLiteral("400-000-0000");
        TAboutBox box(context->User());
        ok &= saveScreenshot(&box, out + QStringLiteral("account-about.png"));
    }
    return ok ? 0 : 1;
}
