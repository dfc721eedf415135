// Starts the main window in a private environment (temporary settings and store, a logged-in
// account), opens the sample intake (data/samples/intake.xlsx) as a task, divides it and saves pictures of the windows:
//   welcome.png (after login), login.png, statistics.png (the divided task's statistics),
//   students.png (all students), class2.png (one class), progress.png (the progress window),
//   intro.jpg (the statistics at 700 x 450, the introduction picture), evaluation.png (the
//   division report 分班评价 with its charts, in a taller window), evaluation-12.png (the same
//   report for the sample in 12 classes), evaluation-perfect.png (the report on a list without
//   marks divided as evenly as whole students allow), progress-best.png (the progress window
//   of 极限性能模式 counting down, before its 停止 is pressed), late-arrival.png (补录新生 in its
//   public form), messages.png (家长短信清单).
// Usage: app_screenshot OUTPUT_FOLDER   (run under a display, e.g. xvfb-run)
#include "AppTestEnv.h"
#include "ScreenshotSupport.h"
#include "AppTestSupport.h"

#include "app/Appearance.h"
#include "app/TCuLoginForm.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/TProgressForm.h"
#include "app/followup/FollowUpCommands.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

using namespace fb::app;
using namespace fb::app::test;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = screenshotFolder(argc, argv, "app_screenshot");
    if (out.isEmpty())
        return 2;
    applyAppearance(app);

    AppTestEnv env;
    auto context = env.loggedInContext(QStringLiteral("jiaowu"), QStringLiteral("screenshot"));
    MessageRecorder messages;  // answers every box with its default button
    bool ok = true;

    {
        TCuLoginForm login(context.get());
        login.show();
        ok &= saveScreenshot(&login, out + QStringLiteral("/login.png"));
    }

    TFormMain main(context.get());
    main.resize(1180, 720);
    main.show();
    main.DoAfterUserLogin();
    ok &= saveScreenshot(&main, out + QStringLiteral("/welcome.png"));

    QString error;
    fb::TInst *inst = importSampleIntake(context->TheInstManager(), 8, &error);
    if (!inst) {
        QTextStream(stderr) << "the sample intake cannot be imported: " << error << '\n';
        return 1;
    }
    main.OpenInstTab(inst);
    whenShown<TProgressForm>([&](TProgressForm *p) { ok &= p->grab().save(out + QStringLiteral("/progress.png")); }, 5000);
    main.RunDivision();
    ok &= saveScreenshot(&main, out + QStringLiteral("/statistics.png"));
    // The introduction picture shown before the first division on a machine (data/app/intro.jpg).
    ok &= main.grab().scaled(700, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .save(out + QStringLiteral("/intro.jpg"), "JPG", 88);
    main.ActiveInstForm()->Pages()->setCurrentIndex(0);
    ok &= saveScreenshot(&main, out + QStringLiteral("/students.png"));
    main.ActiveInstForm()->Pages()->setCurrentIndex(2);
    ok &= saveScreenshot(&main, out + QStringLiteral("/class2.png"));
    main.resize(1400, 960);
    main.ActiveInstForm()->Pages()->setCurrentWidget(main.ActiveInstForm()->AspectTabOfEval());
    ok &= saveScreenshot(&main, out + QStringLiteral("/evaluation.png"), 600);


    // The sample again, into 12 classes: the charts' class labels and ticks.
    fb::TInst *twelve = importSampleIntake(context->TheInstManager(), 12, &error);
    if (!twelve) {
        QTextStream(stderr) << "the sample intake cannot be imported: " << error << '\n';
        return 1;
    }
    main.OpenInstTab(twelve);
    main.RunDivision();
    main.ActiveInstForm()->Pages()->setCurrentWidget(main.ActiveInstForm()->AspectTabOfEval());
    ok &= saveScreenshot(&main, out + QStringLiteral("/evaluation-12.png"), 600);

    main.OpenInstTab(buildMarklessTask(context->TheInstManager(), 226, 12));
    main.RunDivision();
    main.ActiveInstForm()->Pages()->setCurrentWidget(main.ActiveInstForm()->AspectTabOfEval());
    ok &= saveScreenshot(&main, out + QStringLiteral("/evaluation-perfect.png"), 600);

    // The follow-up dialogs on the divided sample.
    {
        LateArrivalDialog late(*twelve, true, &main);
        late.show();
        ok &= saveScreenshot(&late, out + QStringLiteral("/late-arrival.png"));
        FamilyNoticeDialog notice(*twelve, FamilyNoticeDialog::Kind::Messages, &main);
        notice.show();
        ok &= saveScreenshot(&notice, out + QStringLiteral("/messages.png"));
    }

    // 极限性能模式 on a larger intake: the countdown a few seconds in, then 停止.
    context->User().engine.ExecuteBest = true;
    main.OpenInstTab(buildSampleTask(context->TheInstManager(), 10000, 50));
    whenShown<TProgressForm>([&](TProgressForm *p) {
        QTimer::singleShot(1500, p, [&, p] {
            ok &= p->grab().save(out + QStringLiteral("/progress-best.png"));
            p->RequestCancel();
        });
    });
    main.RunDivision();

    for (const QString &text : messages.texts())
        QTextStream(stdout) << "message: " << text << '\n';
    return ok ? 0 : 1;
}
