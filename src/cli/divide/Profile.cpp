#include "divide/Profile.h"

#include "common/PasswordPrompt.h"
#include "storage/LocalSettingsFile.h"
#include "storage/ServerSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

#include <sodium.h>

#include <optional>

namespace fb::cli {
namespace {

// Printable random text for the local profile's password.
QString randomPassword()
{
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toBase64());
}

Result<Profile> login(const storage::Server &server, const QString &code, const QString &password)
{
    auto user = server.TryLogin(code, password);
    if (!user)
        return user.status();
    // On a server the rest of the run connects as the account itself.
    return Profile{server.as(user->UserCode, password), *user};
}

} // namespace

Result<storage::DbConfig> parseDbOption(const QString &db)
{
    if (db.startsWith(QLatin1String("sqlite:"))) {
        storage::DbConfig c;
        c.engine = storage::DbEngine::SQLite;
        c.sqlitePath = db.mid(7);
        if (c.sqlitePath.isEmpty())
            return Result<storage::DbConfig>::error(QStringLiteral("--db sqlite: 后须给出数据库文件"));
        return c;
    }
    const QUrl url(db);
    if (url.isValid() && (url.scheme() == QLatin1String("postgresql") || url.scheme() == QLatin1String("postgres"))
        && !url.host().isEmpty()) {
        storage::DbConfig c;
        c.engine = storage::DbEngine::PostgreSQL;
        c.host = url.host();
        c.port = url.port(5432);
        c.user = url.userName();
        c.database = url.path().mid(1);
        if (c.database.isEmpty())
            c.database = QStringLiteral("quenorfb");
        if (!url.password().isEmpty())
            return Result<storage::DbConfig>::error(
                QStringLiteral("--db 中不要写数据库密码（请用 PGPASSWORD 或 ~/.pgpass）"));
        return c;
    }
    return Result<storage::DbConfig>::error(
        QStringLiteral("--db \"%1\" 无法识别：应为 sqlite:文件 或 postgresql://用户@主机:端口/数据库").arg(db));
}

Result<Profile> openProfile(const ProfileOptions &options)
{
    const storage::LocalSettingsFile settings(storage::LocalSettingsFile::defaultPath(QStringLiteral("QuenorFB")));
    storage::DbConfig config;
    if (!options.db.isEmpty()) {
        auto parsed = parseDbOption(options.db);
        if (!parsed)
            return parsed.status();
        config = *parsed;
    } else {
        auto basic = settings.LoadLocalSettings();
        if (!basic)
            return basic.status();
        config = storage::dbConfigFrom(basic->FBS);
    }
    const storage::Server server(config);

    if (!options.userCode.isEmpty()) {
        QString password = qEnvironmentVariable("QUENORFB_PASSWORD");
        if (!qEnvironmentVariableIsSet("QUENORFB_PASSWORD")) {
            auto typed = readPassword(QStringLiteral("%1 的密码").arg(options.userCode));
            if (!typed)
                return typed.status();
            password = *typed;
        }
        return login(server, options.userCode, password);
    }

    // The login the program remembers, when it is one for this store.
    const auto rememberedLogin = [&]() -> std::optional<Result<Profile>> {
        auto remembered = settings.LoadRemembered();
        if (remembered && remembered->RememberUserCode && remembered->RememberPassword
            && !remembered->RememberedUserCode.isEmpty() && options.db.isEmpty()) {
            auto profile = login(server, remembered->RememberedUserCode, remembered->RememberedPassword);
            if (profile)
                return profile;
        }
        return std::nullopt;
    };
    if (auto profile = rememberedLogin())
        return *profile;
    if (config.engine != storage::DbEngine::SQLite)
        return Result<Profile>::error(QStringLiteral("使用数据库服务器时请用 --user 指定账号"));

    // The embedded store is this user's own file: make (or take back) the local profile.
    // Several runs may start at once on a fresh profile; one at a time sets it up, and the
    // others then log in with what it remembered instead of resetting the password again.
    QDir().mkpath(QFileInfo(settings.path()).absolutePath());
    QLockFile lock(settings.path() + QStringLiteral(".setup.lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return Result<Profile>::error(QStringLiteral("无法锁定 %1").arg(lock.fileName()));
    if (auto profile = rememberedLogin())
        return *profile;
    const QString password = randomPassword();
    // Each password hash takes about a fifth of a second of processor time: a profile made by
    // an earlier run (every run with --db sqlite:FILE) only gets its new password, without a
    // hash made first for an insert bound to fail.
    const bool exists = server.storedUserCode(kLocalProfileCode).isOk();
    Status made = exists ? server.resetPassword(kLocalProfileCode, password)
                         : server.addUser(kLocalProfileCode, password);
    if (!made && !exists) {
        // Made meanwhile by a run that did not share our lock (another settings folder).
        if (Status reset = server.resetPassword(kLocalProfileCode, password); !reset)
            return Result<Profile>::error(made.message());
    } else if (!made) {
        return Result<Profile>::error(made.message());
    }
    if (options.db.isEmpty()) {
        if (Status saved = settings.SaveRemembered(true, true, password, kLocalProfileCode); !saved)
            return saved;
    }
    return login(server, kLocalProfileCode, password);
}

} // namespace fb::cli
