// Pictures of the engine dialogs on the divided sample intake (data/samples/intake.xlsx), for
// people to look at: engine-segments.png (the high-mark segment list with the automatic
// segments), engine-segment.png (one segment), engine-sans.png (the exclusion groups after
// the automatic groups of names that sound alike), engine-weights.png (the weights),
// engine-reassign.png (the exchange of a settled student).
// Usage: app_engine_screenshot OUTPUT_FOLDER   (run under a display, e.g. xvfb-run)
#include "AppTestEnv.h"
#include "ScreenshotSupport.h"
#include "AppTestSupport.h"

#include "app/Appearance.h"
#include "app/TFormMain.h"
#include "app/TInstTab.h"
#include "app/engine/EngineDialogs.h"
#include "app/engine/MexparaDialogs.h"
#include "app/engine/SansDialogs.h"
#include "app/engine/SettledExchangeDialog.h"
#include "app/engine/WeightsDialog.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

using namespace fb;
using namespace fb::app;
using namespace fb::app::test;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = screenshotFolder(argc, argv, "app_engine_screenshot");
    if (out.isEmpty())
        return 2;
    applyAppearance(app);

    AppTestEnv env;
    auto context = env.loggedInContext(QStringLiteral("jiaowu"), QStringLiteral("screenshot"));
    MessageRecorder messages;  // answers every box with its default button
    TFormMain main(context.get());
    installEngineDialogs(main);
    main.resize(1180, 720);
    main.show();
    main.DoAfterUserLogin();
    QString error;
    TInst *inst = importSampleIntake(context->TheInstManager(), 8, &error);
    if (!inst) {
        QTextStream(stderr) << "the sample intake cannot be imported: " << error << '\n';
        return 1;
    }
    main.OpenInstTab(inst);
    main.RunDivision();
    TFormInst *form = main.ActiveInstForm();
    bool ok = true;

    {
        TFM计数Mexparas segments(inst, inst->_总分MSubject(), meH, form, &main);
        segments.List()->topLevelItem(1)->setSelected(true);
        ok &= saveScreenshot(&segments, out + QStringLiteral("/engine-segments.png"));
        TFMMexpara segment(segments.Plan(), segments.Plan().Item(1), &segments);
        ok &= saveScreenshot(&segment, out + QStringLiteral("/engine-segment.png"));
    }
    {
        TFMSans sans(inst, &main);
        sans.findChild<QPushButton *>(QStringLiteral("btnAuto"))->click();
        ok &= saveScreenshot(&sans, out + QStringLiteral("/engine-sans.png"));
    }
    {
        TFMPC0EBook weights(inst, &main);
        weights.Row(QStringLiteral("siMextremeH"))->RaiseButton()->click();
        weights.Row(QStringLiteral("siMextremeH"))->RaiseButton()->click();
        weights.Row(QStringLiteral("siSan"))->LowerButton()->click();
        ok &= saveScreenshot(&weights, out + QStringLiteral("/engine-weights.png"));
    }
    {
        TStudent *student = nullptr;
        for (const auto &s : *inst->Students())
            if (s->BWK() == bwkUnmeaning && s->SettledBan()->Index() != 2) {
                student = s.get();
                break;
            }
        Tfm已决学生调班 exchange(inst, student, inst->Bans()->at(2), &main);
        exchange.ProposalList()->setCurrentRow(0);
        ok &= saveScreenshot(&exchange, out + QStringLiteral("/engine-reassign.png"));
    }
    return ok ? 0 : 1;
}
