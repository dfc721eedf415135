/*
 * Takes the program from launch to a logged-in main window in one blocking sequence, in which a
 * refusal or failure at several points ends the run with null. What the steps learn is gathered in
 * the AppContext that Startup owns: the settings come first, and the server, the look-ups and the
 * dialogs build on them. The main window and the dialogs hold plain pointers to that context, so
 * the Startup object must outlive the window that run() returns.
 */
#include "app/Startup.h"

#include "app/AddressLookup.h"
#include "app/FirstAccountDialog.h"
#include "app/MessageBox.h"
#include "app/TCuLoginForm.h"
#include "app/TFMIntroduce.h"
#include "app/TFormMain.h"
#include "storage/Messages.h"
#include "storage/ServerSettings.h"
#include "storage/SingleInstance.h"
#include "update/PackageManaged.h"
#include "update/gui/StartupUpdate.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace fb::app {

namespace {

// The settings file's key is gone or replaced: nothing in the file can be read again. Says so
// and, when the user agrees, puts the file aside so the start goes on with fresh settings.
bool OfferFreshSettings(const storage::LocalSettingsFile &settings)
{
    const QString question =
        QStringLiteral("本机设置文件的密钥文件已丢失或已被替换，设置文件中保存的内容（服务器地址、记住的帐号密码等）无法再读取：\n"
                       "%1\n%2\n\n是否以全新的设置启动？原设置文件将改名保留。")
            .arg(QDir::toNativeSeparators(settings.path()), QDir::toNativeSeparators(settings.keyPath()));
    if (MessageBox::question(nullptr, question, MessageBox::Buttons(MessageBox::Yes | MessageBox::No),
                             MessageBox::titleWarning(), MessageBox::Warning) != MessageBox::Yes)
        return false;
    // The user has agreed by now. On success the caller can load again; on failure the reason is
    // shown here and false sends the caller to its own error path.
    const Result<QString> aside = settings.StartFresh();
    if (!aside) {
        MessageBox::critical(nullptr, aside.message());
        return false;
    }
    MessageBox::information(nullptr, QStringLiteral("原设置文件已保留为：\n%1").arg(QDir::toNativeSeparators(*aside)));
    return true;
}

} // namespace

Startup::Startup(StartupOptions options) : m_options(std::move(options)) {}

// Defined here because the header only forward-declares SingleInstanceLock, and destroying the
// unique_ptr needs the complete type.
Startup::~Startup() = default;

std::unique_ptr<TFormMain> Startup::run()
{
    const ProgramFiles &files = m_options.files;
    QApplication::setApplicationDisplayName(files.ExeBaseName);

    auto lock = storage::SingleInstanceLock::CheckSingleInstance(files.ExeBaseName, m_options.instanceLockFolder);
    if (!lock) {
        MessageBox::critical(nullptr, lock.message());
        return nullptr;
    }
    // Kept in a member so that the lock lasts as long as the Startup object and not just until
    // run() returns.
    m_lock = std::move(lock.value());

    const QString settingsPath = m_options.settingsPath.isEmpty()
                                     ? storage::LocalSettingsFile::defaultPath(files.ExeBaseName)
                                     : m_options.settingsPath;
    m_context = std::make_unique<AppContext>(files, std::make_unique<storage::LocalSettingsFile>(settingsPath));
    Result<storage::LocalBasicSettings> basic = m_context->Settings().LoadLocalSettings();
    // A second load is tried only when the key is lost and the user accepted fresh settings; any
    // other failure goes straight to the error below.
    if (!basic && m_context->Settings().KeyFileLost() && OfferFreshSettings(m_context->Settings()))
        basic = m_context->Settings().LoadLocalSettings();
    if (!basic) {
        // The box gets only the first line, the log the whole text: "A\nB" shows "A" and logs both
        // lines.
        MessageBox::critical(nullptr, basic.message().section(QLatin1Char('\n'), 0, 0));
        qWarning().noquote() << basic.message();
        return nullptr;
    }
    m_context->SetBasic(*basic);
    m_context->SetServer(std::make_unique<storage::Server>(storage::dbConfigFrom(basic->FBS)));

    // A package is updated by the package manager, never by the program itself.
    if (m_options.runUpdateStep && !update::IsPackageManaged(files.DataDir)) {
        update::UpdateSettings updates;
        updates.versionPageAddress = basic->ASP.Version;
        updates.ftpHost = basic->LVF.Host;
        updates.ftpPort = basic->LVF.Port;
        updates.ftpUser = basic->LVF.User;
        updates.ftpPassword = basic->LVF.Password;
        updates.releasePublicKey = basic->LVF.ReleaseKey;
        if (!update::continuesStartup(update::runStartupUpdateStep(updates)))
            return nullptr;
    }

    // Unlike the settings, a run count that can't be loaded is reported but doesn't end the start.
    if (const Result<int> runs = m_context->Settings().LoadLocalRunCount()) {
        m_context->LocalRunCount = *runs;
    } else {
        MessageBox::critical(nullptr, storage::msg::kReroRunCountFailed);
        qWarning().noquote() << runs.message();
    }

    const QString picture = files.file(TFMIntroduce::PictureFileName());
    if (m_context->LocalRunCount == 0 && QFileInfo::exists(picture)) {
        TFMIntroduce introduce(picture);
        introduce.SetTickInterval(m_options.introTickMs);
        introduce.exec();
    }

    // The address must be fetched before the city, which is looked up from it.
    m_context->LocalIP = FetchLocalIP(basic->ASP.CuIP);
    m_context->LocalCity = FetchCityOfIP(basic->ASP.CuIPCity, m_context->LocalIP);

    auto mainForm = std::make_unique<TFormMain>(m_context.get());
    if (m_options.prepareMainWindow)
        m_options.prepareMainWindow(*mainForm);

    QString firstCode;
    if (FirstAccountDialog::IsNeeded(*m_context)) {
        FirstAccountDialog first(m_context.get());
        if (first.exec() != QDialog::Accepted)
            return nullptr;
        firstCode = first.CreatedUserCode();
    }

    TCuLoginForm login(m_context.get());
    // A remembered code wins over the one just created. The text must be set before exec(),
    // because the dialog chooses its focus on showing by whether this field is empty.
    if (!firstCode.isEmpty() && login.UserCodeEdit()->text().isEmpty())
        login.UserCodeEdit()->setText(firstCode);
    if (login.exec() != QDialog::Accepted)
        return nullptr;

    // Shown first, since DoAfterUserLogin may open a modal message with this window as its parent.
    mainForm->show();
    mainForm->DoAfterUserLogin();
    return mainForm;
}

} // namespace fb::app
