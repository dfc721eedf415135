// QuenorFB: divides a school's intake of new students into balanced classes.
#include "app/Appearance.h"
#include "app/Startup.h"
#include "app/TFormMain.h"
#include "app/account/AccountCommands.h"
#include "app/engine/EngineDialogs.h"
#include "app/wizard/NewTaskWizard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QuenorFB"));
    fb::app::applyAppearance(app);

    fb::app::StartupOptions options;
    options.files = fb::app::ProgramFiles::fromApplication();
    options.prepareMainWindow = [](fb::app::TFormMain &f) {
        fb::app::installAccountCommands(f);
        fb::app::installEngineDialogs(f);
        fb::app::installNewTaskWizard(f);
    };
    QApplication::setApplicationName(options.files.ExeBaseName);
    fb::app::Startup startup(std::move(options));
    std::unique_ptr<fb::app::TFormMain> mainForm = startup.run();
    if (!mainForm)
        return 0;
    return app.exec();
}
