/*
 * Takes the program from its command line to a logged-in main window. AnswerBeforeWindows settles
 * what needs no window, NoDisplaySentence covers the making of the QApplication, and Startup::run
 * then goes through its steps in order, returning null as soon as one ends the start. The steps
 * share the AppContext: settings come first because the server, the update and the look-ups are
 * configured from them. The main window and the dialogs hold a plain pointer to that context, so
 * the Startup object must outlive the returned window.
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
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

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
    // Any answer but Yes leaves the file as it is and returns false; run() then still holds the
    // failed load and reports it.
    if (MessageBox::question(nullptr, question, MessageBox::Buttons(MessageBox::Yes | MessageBox::No),
                             MessageBox::titleWarning(), MessageBox::Warning) != MessageBox::Yes)
        return false;
    // On success the result carries the path under which the old file was kept, which the closing
    // message shows.
    const Result<QString> aside = settings.StartFresh();
    if (!aside) {
        MessageBox::critical(nullptr, aside.message());
        return false;
    }
    MessageBox::information(nullptr, QStringLiteral("原设置文件已保留为：\n%1").arg(QDir::toNativeSeparators(*aside)));
    return true;
}

} // namespace

QString MissingDisplayText(const QStringList &arguments, const EnvironmentReader &environment)
{
    QString platforms = QString::fromLocal8Bit(environment("QT_QPA_PLATFORM"));
    // The argument outweighs the environment variable, but only when a value follows it: a
    // "-platform" at the very end leaves QT_QPA_PLATFORM in force.
    const qsizetype at = arguments.indexOf(QStringLiteral("-platform"));
    if (at >= 0 && at + 1 < arguments.size())
        platforms = arguments.at(at + 1);
    const bool x11 = !environment("DISPLAY").isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    const QString noX11 = QStringLiteral("无法打开图形界面：没有可用的显示器（DISPLAY 未设置）。");
    const QString noWayland = QStringLiteral("无法打开图形界面：没有可用的显示器（WAYLAND_DISPLAY 未设置）。");
    // Left to Qt, it takes whichever of the two the desktop offers.
    if (platforms.trimmed().isEmpty())
        return x11 || wayland ? QString() : noX11;
    // Qt tries the platforms of a list in turn ("wayland;xcb"), each with its options after ':'.
    QString first;
    // One reachable entry is enough. With "wayland;xcb" and just DISPLAY set, the first entry
    // notes the Wayland sentence, then xcb returns empty. With neither set, the sentence of the
    // first entry is kept, here the Wayland one.
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (x11)
                return {};
            // Keeps an earlier entry's sentence, so the answer names the display of the platform
            // listed first.
            first = first.isEmpty() ? noX11 : first;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            // The prefix also matches names such as "wayland-egl", whereas xcb has to match whole.
            if (wayland)
                return {};
            first = first.isEmpty() ? noWayland : first;
        } else {
            return {};  // offscreen, vnc, eglfs…: no display needed
        }
    }
    // Still empty when the list held no entry at all, as with ";", which counts as nothing
    // missing.
    return first;
}

namespace {

// The handler that was installed before. A Qt message handler is a plain function without state,
// so it is kept here for both the handler and the guard. One guard at a time: a second inside the
// first would store platformFailureHandler itself, which would then call itself without end.
QtMessageHandler g_qtHandler = nullptr;

void platformFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt aborts once a fatal message's handler returns, so the program has to end inside it. _Exit
    // runs no destructors or exit handlers of the half-started program and need not flush streams,
    // hence the explicit flush.
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fputs("无法打开图形界面：无法连接到显示器（请检查 DISPLAY 或 WAYLAND_DISPLAY）。\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The category may be null. Comparing six characters also catches subcategories such as
    // "qt.qpa.plugin". The fatal case is tested first, as it would otherwise be dropped here.
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

} // namespace

NoDisplaySentence::NoDisplaySentence()
{
    g_qtHandler = qInstallMessageHandler(platformFailureHandler);
}

NoDisplaySentence::~NoDisplaySentence()
{
    qInstallMessageHandler(g_qtHandler);
}

std::optional<int> AnswerBeforeWindows(const QStringList &arguments, QTextStream &out, QTextStream &err,
                                       const EnvironmentReader &environment)
{
    // The program's own name is left out, so it cannot be taken for an option.
    const QStringList options = arguments.mid(1);
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"))) {
        out << QStringLiteral(
            "用法：QuenorFB [选项]\n"
            "把新生名单均衡地分成若干个班的窗口程序：登录后新建任务、导入名单、自动分班、查看和导出结果。\n"
            "\n"
            "选项：\n"
            "  -h, --help   显示本说明后退出\n"
            "  --version    显示版本后退出\n"
            "\n"
            "不开窗口分班请用命令 quenorfb（见 quenorfb --help）。\n");
        out.flush();
        return 0;
    }
    if (options.contains(QStringLiteral("--version"))) {
        out << QStringLiteral("QuenorFB %1\n").arg(QStringLiteral(FB_VERSION));
        out.flush();
        return 0;
    }
    // Comes after help and version so that both work without a display. The full argument list is
    // passed on because "-platform" is looked up in it.
    if (const QString missing = MissingDisplayText(arguments, environment); !missing.isEmpty()) {
        err << missing << '\n';
        err.flush();
        return 1;
    }
    return std::nullopt;
}

Startup::Startup(StartupOptions options) : m_options(std::move(options)) {}

// Defined here and not in the header, where SingleInstanceLock is only declared and unique_ptr
// could not delete it. Members go in reverse order, so the context is gone before the lock.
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
    // Held in the member so that the lock lasts beyond run(), as long as the Startup object.
    m_lock = std::move(lock.value());

    const QString settingsPath = m_options.settingsPath.isEmpty()
                                     ? storage::LocalSettingsFile::defaultPath(files.ExeBaseName)
                                     : m_options.settingsPath;
    m_context = std::make_unique<AppContext>(files, std::make_unique<storage::LocalSettingsFile>(settingsPath));
    Result<storage::LocalBasicSettings> basic = m_context->Settings().LoadLocalSettings();
    // The second load happens once, and only after the lost key was confirmed and the file put
    // aside. Its result replaces the first, so the check below covers both attempts.
    if (!basic && m_context->Settings().KeyFileLost() && OfferFreshSettings(m_context->Settings()))
        basic = m_context->Settings().LoadLocalSettings();
    if (!basic) {
        // The user sees the first line of the message; the log gets all of it.
        MessageBox::critical(nullptr, basic.message().section(QLatin1Char('\n'), 0, 0));
        qWarning().noquote() << basic.message();
        return nullptr;
    }
    m_context->SetBasic(*basic);
    // Set before the account and login dialogs, since the login form takes its server from the
    // context.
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

    if (const Result<int> runs = m_context->Settings().LoadLocalRunCount()) {
        m_context->LocalRunCount = *runs;
    } else {
        // A failed count does not end the start: the context keeps the value it had and the run
        // goes on.
        MessageBox::critical(nullptr, storage::msg::kReroRunCountFailed);
        qWarning().noquote() << runs.message();
    }

    const QString picture = files.file(TFMIntroduce::PictureFileName());
    if (m_context->LocalRunCount == 0 && QFileInfo::exists(picture)) {
        TFMIntroduce introduce(picture);
        introduce.SetTickInterval(m_options.introTickMs);
        introduce.exec();
    }

    // The address has to be fetched first because the city look-up takes it as input.
    m_context->LocalIP = FetchLocalIP(basic->ASP.CuIP);
    m_context->LocalCity = FetchCityOfIP(basic->ASP.CuIPCity, m_context->LocalIP);

    // Made before the login but not shown. It is a local until the end, so each early return below
    // destroys it again.
    auto mainForm = std::make_unique<TFormMain>(m_context.get());
    if (m_options.prepareMainWindow)
        m_options.prepareMainWindow(*mainForm);

    // Carries the code of a newly created account over to the login form; empty when no account
    // was needed.
    QString firstCode;
    if (FirstAccountDialog::IsNeeded(*m_context)) {
        FirstAccountDialog first(m_context.get());
        if (first.exec() != QDialog::Accepted)
            return nullptr;
        firstCode = first.CreatedUserCode();
    }

    TCuLoginForm login(m_context.get());
    // A remembered user code, already filled in by the form's constructor, takes precedence over
    // the new account's.
    if (!firstCode.isEmpty() && login.UserCodeEdit()->text().isEmpty())
        login.UserCodeEdit()->setText(firstCode);
    if (login.exec() != QDialog::Accepted)
        return nullptr;

    mainForm->show();
    // The login form has put the current user into the context before accepting, so the window can
    // rely on it here.
    mainForm->DoAfterUserLogin();
    return mainForm;
}

} // namespace fb::app
