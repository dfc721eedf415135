/*
 * Runs one administration command per call: parse turns the words of the line into Options, and
 * runAdmin compares the first positional word with each command name in turn. The commands that
 * only write local files (configure, preset, release-key, sign-release) come first and return
 * before a store is looked up. The others share one Server built from storeConfig. Status and
 * Result values carry failures back to runAdmin, where report turns them into a message and exit
 * status 1, while mistakes in the command line print the usage and give 2. Files and passwords are
 * read before the store is changed, so bad input ends the command early.
 */
#include "admin/AdminCommand.h"

#include "common/PasswordPrompt.h"
#include "storage/LocalSettingsFile.h"
#include "storage/Schema.h"
#include "storage/SeedFiles.h"
#include "storage/Server.h"
#include "storage/ServerSettings.h"
#include "update/ReleaseSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace fb::cli {

using namespace fb::storage;

namespace {

// Printed alone for --help and after the message for a mistake in the command line. Nothing ties
// it to the code, so an option added to parse or kUpdateOptions, or a command added to runAdmin,
// has to be described here by hand.
const char *const kUsage = R"(Usage: quenorfb-admin [store] COMMAND [ARGUMENTS]

Store (the default is the embedded store of the current user):
  --sqlite FILE         an SQLite store file (created on first use)
  --pg-host HOST        a PostgreSQL server; also --pg-port N (5432), --pg-db NAME
                        (quenorfb), --pg-user USER; the password comes from PGPASSWORD
                        or ~/.pgpass, never from the command line
  --settings FILE       the store configured in a local settings file (.rero)

Commands:
  init [--rules FILE] [--readings FILE]
                        create the schema, or upgrade it to this program's version;
                        a new store receives the default field-name rules and usual
                        readings (or those of the given files)
  seed [--rules FILE] [--readings FILE]
                        replace the field-name rules and/or the usual readings
  add-user CODE         a new account; the password is asked twice (on a terminal) or
                        read as one line from standard input
  disable-user CODE     the account can no longer log in
  enable-user CODE
  set-admin CODE        the account may edit the shared field-name rules and usual
                        readings (on a server: its role joins the administrators' group)
  unset-admin CODE
  reset-password CODE   a new password, read like add-user's
  list-users            code, state, password form, number of tasks, administrator
  list-tasks [CODE]     the registered tasks of one or of every account
  configure FILE [UPDATE OPTIONS]
                        write the store options (when given, or when no update option
                        is) and the update options given into the local settings file
                        FILE (--pg-*: the password from PGPASSWORD is stored enciphered)
  preset FILE UPDATE OPTIONS
                        write the update options into a machine-wide preset FILE for
                        every user of the machine (plain text, readable by all; the
                        program looks for QuenorFB/preset.ini in XDG_CONFIG_DIRS,
                        normally /etc/xdg/QuenorFB/preset.ini)
  release-key FILE      make a new release signing key: the secret key goes to FILE
                        (owner-only; keep it off the update server), the public key
                        for --update-key is printed
  sign-release KEYFILE FILE
                        write FILE.sig, the signature of a program file to publish
  schema-version        the version of the store's schema

Update options (the [ASP] and [LVF] settings):
  --version-page URL    the page publishing the current version as "[version]"
  --ip-page URL         the page reporting the caller's public address
  --ip-city-service URL the address-to-city service
  --update-host HOST    the file server of the program files (ftp:// or ftps://)
  --update-port N       its port; --update-user USER its login, whose password
                        comes from QUENORFB_UPDATE_PASSWORD when that is set
  --update-key KEY      the release signing public key (printed by release-key);
                        without it the program never downloads an update

Seed file formats: see src/storage/SeedFiles.h.
)";

// What parse found on the line. An empty string means the option was not given, so "--sqlite="
// counts the same as no --sqlite at all.
struct Options {
    QString sqlite;
    QString pgHost;
    // This default and the one for pgDb matter only once pgHost is set: a port or database name
    // alone does not select a server.
    int pgPort = 5432;
    QString pgDb = QStringLiteral("quenorfb");
    QString pgUser;
    QString settings;
    QString rules;
    QString readings;
    // An option given twice leaves two entries here, the later one last.
    QList<SettingValue> updates;   // the update options given, in order
    // The command comes first, then its own arguments; options are already taken out, so they may
    // stand before, between or after these words.
    QStringList positional;
};

// Update option -> the setting it writes.
struct UpdateOption {
    // Plain Latin-1 literals, which keep the table constexpr; parse converts them to QString when
    // it needs them.
    const char *option;
    const char *section;
    const char *key;
};
// The position in this table links an option to its setting: parse builds a list of names in the
// same order and uses the index found there to come back here. The update password has no entry,
// because updateValues takes it from the environment and not from the line.
constexpr UpdateOption kUpdateOptions[] = {
    {"--version-page", "ASP", "Version"}, {"--ip-page", "ASP", "CuIP"},
    {"--ip-city-service", "ASP", "CuIPCity"}, {"--update-host", "LVF", "H"},
    {"--update-port", "LVF", "O"}, {"--update-user", "LVF", "U"},
    {"--update-key", "LVF", "K"},
};

// Checks one update option's value; a message on a mistake.
std::optional<QString> checkUpdateValue(const QString &option, const QString &value)
{
    // Only the port and the key have a form that is checked here. The other update options are
    // stored as typed. Ports 1 to 65535 pass; "0", "65536" and "ftp" are refused.
    if (option == QLatin1String("--update-port")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return QStringLiteral("--update-port needs a port number, not %1").arg(value);
    } else if (option == QLatin1String("--update-key")) {
        // The parsed key is dropped after the check, since the setting stores the text as given.
        // Checking now reports a mistyped key here and not when a program later tries to use it.
        if (auto key = update::parseReleasePublicKey(value); !key)
            return key.message();
    }
    // No value means no mistake, the reverse of the Result convention used elsewhere: callers test
    // for a message, not for success.
    return std::nullopt;
}

// Parses the options anywhere on the line; returns a message on a mistake.
std::optional<QString> parse(const QStringList &arguments, Options &o)
{
    // Every option takes a value, so there is no list of flags. The last else of the chain below
    // stands for --readings; a name added here without a branch of its own would end up in
    // o.readings.
    const QStringList valued{QStringLiteral("--sqlite"), QStringLiteral("--pg-host"), QStringLiteral("--pg-port"),
                             QStringLiteral("--pg-db"), QStringLiteral("--pg-user"), QStringLiteral("--settings"),
                             QStringLiteral("--rules"), QStringLiteral("--readings")};
    // Same order as kUpdateOptions, which the index lookup further down relies on.
    QStringList updateOptions;
    for (const UpdateOption &u : kUpdateOptions)
        updateOptions << QString::fromLatin1(u.option);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
        QString value;
        bool hasValue = false;
        // Splits at the first "=" only, so a value may contain more of them: "--update-key=ab="
        // gives the option "--update-key" and the value "ab=". A word without leading dashes is
        // left whole, so a file called a=b stays one positional argument.
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            value = a.section(QLatin1Char('='), 1);
            a = a.section(QLatin1Char('='), 0, 0);
            hasValue = true;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            o.positional << a;
            continue;
        }
        // Checked before a value is fetched, so that an unknown option is named itself and does
        // not first swallow the word after it.
        if (!valued.contains(a) && !updateOptions.contains(a))
            return QStringLiteral("unknown option %1").arg(a);
        // In the form "--sqlite FILE" the value is the next word, whatever it looks like, and the
        // loop index moves past it so that it is not read again as a positional argument. An
        // option at the end of the line has no next word and is reported.
        if (!hasValue) {
            if (++i >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(a);
            value = arguments.at(i);
        }
        if (const qsizetype u = updateOptions.indexOf(a); u >= 0) {
            // The first bad value ends the parsing, and its message is what the user sees above
            // the usage text.
            if (auto mistake = checkUpdateValue(a, value))
                return mistake;
            const UpdateOption &option = kUpdateOptions[u];
            o.updates << SettingValue{QString::fromLatin1(option.section), QString::fromLatin1(option.key), value};
        } else if (a == QLatin1String("--sqlite"))
            o.sqlite = value;
        else if (a == QLatin1String("--pg-host"))
            o.pgHost = value;
        else if (a == QLatin1String("--pg-port")) {
            bool ok = false;
            // toInt leaves 0 when the text is no number, but ok is tested as well, so that the
            // message is the same for "abc", "0" and "70000".
            o.pgPort = value.toInt(&ok);
            if (!ok || o.pgPort <= 0 || o.pgPort > 65535)
                return QStringLiteral("--pg-port needs a port number, not %1").arg(value);
        } else if (a == QLatin1String("--pg-db"))
            o.pgDb = value;
        else if (a == QLatin1String("--pg-user"))
            o.pgUser = value;
        else if (a == QLatin1String("--settings"))
            o.settings = value;
        else if (a == QLatin1String("--rules"))
            o.rules = value;
        else
            o.readings = value;
    }
    // Each store named adds one. A sum of 0 is allowed and leads storeConfig to the default SQLite
    // file; --sqlite together with --settings gives 2 and is refused, because storeConfig would
    // otherwise follow one and silently ignore the other.
    const int stores = int(!o.sqlite.isEmpty()) + int(!o.pgHost.isEmpty()) + int(!o.settings.isEmpty());
    if (stores > 1)
        return QStringLiteral("give at most one of --sqlite, --pg-host and --settings");
    return std::nullopt;
}

// The store the options name, from the command line or a settings file.
Result<DbConfig> storeConfig(const Options &o)
{
    // The settings file is looked at first; parse has already made sure that no second store was
    // named beside it.
    if (!o.settings.isEmpty()) {
        auto settings = LocalSettingsFile(o.settings).LoadLocalSettings();
        if (!settings)
            return settings.status();
        DbConfig c = dbConfigFrom(settings->FBS);
        // A server's administrator connects as himself, never with a login from the file.
        if (c.engine == DbEngine::PostgreSQL) {
            // The user comes from --pg-user, then PGUSER, then the login name in USER. For a
            // server, --pg-user therefore still counts together with --settings, while host, port
            // and database stay those of the file.
            c.user = o.pgUser.isEmpty() ? qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER")) : o.pgUser;
            c.password = qEnvironmentVariable("PGPASSWORD");
        }
        return c;
    }
    DbConfig c;
    if (!o.pgHost.isEmpty()) {
        c.engine = DbEngine::PostgreSQL;
        c.host = o.pgHost;
        c.port = o.pgPort;
        c.database = o.pgDb;
        c.user = o.pgUser.isEmpty() ? qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER")) : o.pgUser;
        // Taken from the environment because a password on the command line would show in the
        // process list. When PGPASSWORD is not set this stays empty.
        c.password = qEnvironmentVariable("PGPASSWORD");
        return c;
    }
    // Neither a settings file nor a host was given. The engine keeps the default of DbConfig and
    // only the path is chosen.
    c.sqlitePath = o.sqlite.isEmpty() ? defaultSqlitePath() : o.sqlite;
    return c;
}

// The seed files given, or the built-in seeds for those not given.
Result<SeedData> seedsFrom(const Options &o)
{
    // The built-in seeds are loaded even when both files are given, and each file then replaces
    // its half: with --rules alone the rules come from the file and the readings stay built-in. A
    // file that cannot be read fails the whole call and does not fall back to the built-in half.
    auto seeds = builtInSeeds();
    if (!seeds)
        return seeds;
    if (!o.rules.isEmpty()) {
        auto rules = readRulesFile(o.rules);
        if (!rules)
            return rules.status();
        seeds->rules = *rules;
    }
    if (!o.readings.isEmpty()) {
        auto readings = readUsualReadingsFile(o.readings);
        if (!readings)
            return readings.status();
        seeds->readings = *readings;
    }
    return seeds;
}

// One line of a tab-separated listing: tabs and line breaks inside a value become blanks.
QString cell(const QString &value)
{
    QString v = value;
    // Replaced one for one, so the length stays the same: "A", tab, "B" becomes "A B". The
    // category covers all control characters, not just tab and line feed, so a carriage return
    // cannot break a row either.
    for (QChar &c : v)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return v;
}

// The update options given, with the file server's password from the environment.
QList<SettingValue> updateValues(const Options &o)
{
    QList<SettingValue> values = o.updates;
    // Tests for being set, not for being filled: a variable that is set but empty still writes an
    // empty password, while an unset one leaves the stored password out of the list altogether.
    if (qEnvironmentVariableIsSet("QUENORFB_UPDATE_PASSWORD"))
        values << SettingValue{QStringLiteral("LVF"), QStringLiteral("P"), qEnvironmentVariable("QUENORFB_UPDATE_PASSWORD")};
    return values;
}

// A new file readable by its owner alone, never replacing an existing one.
Status writeSecretKey(const QString &path, const QByteArray &key)
{
    QFile file(path);
    // Gives a clear message for the usual case. NewOnly in the open below is what enforces the
    // rule, since it also fails when the file appears between this test and the open.
    if (file.exists())
        return Status::error(QStringLiteral("%1 exists already; choose a new file").arg(path));
    // The permissions are passed to open so that the file is created with them; setting them
    // afterwards would leave a moment in which others could read the key.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(key) != key.size())
        return Status::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return Status::ok();
}

// Common ending of the commands: a failed status prints its message to err and gives 1, a good one
// prints done to out and gives 0. The failure paths pass an empty done, as they have nothing to
// announce.
int report(const Status &status, QTextStream &out, QTextStream &err, const QString &done)
{
    if (!status) {
        err << status.message() << Qt::endl;
        return 1;
    }
    if (!done.isEmpty())
        out << done << Qt::endl;
    return 0;
}

} // namespace

int runAdmin(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options o;
    // Looked for anywhere on the line before parsing, so "init --help" shows the help even beside
    // mistakes. Asked for, the text goes to out with status 0; a bare call is a usage mistake and
    // gets it on err with 2.
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        (arguments.isEmpty() ? err : out) << kUsage;
        return arguments.isEmpty() ? 2 : 0;
    }
    if (auto mistake = parse(arguments, o)) {
        err << *mistake << Qt::endl << kUsage;
        return 2;
    }
    // value(0) yields an empty string when only options were given, and mid(1) an empty list, so
    // the line "--sqlite x" passes through the comparisons below and ends at the last return.
    const QString command = o.positional.value(0);
    const QStringList args = o.positional.mid(1);
    // For a known command with the wrong arguments. The message comes first and the usage after
    // it; the returned 2 is passed on as the exit status.
    const auto usage = [&](const QString &what) {
        err << what << Qt::endl << kUsage;
        return 2;
    };
    // Both bounds are included: (0, 1) accepts no argument or one, (2, 2) exactly two.
    const auto needsArgs = [&](qsizetype min, qsizetype max) { return args.size() >= min && args.size() <= max; };

    if (command == QLatin1String("configure")) {
        if (!needsArgs(1, 1))
            return usage(QStringLiteral("configure needs the settings file"));
        // The settings file is the target here, so it cannot also be the source of the store.
        if (!o.settings.isEmpty())
            return usage(QStringLiteral("configure writes FILE; give the store with --sqlite or --pg-host"));
        const LocalSettingsFile file(args.first());
        // Decides together with o.updates what gets written. Update options alone write just
        // those; a store alone, or neither of the two, writes just the store; both given write
        // both.
        const bool storeGiven = !o.sqlite.isEmpty() || !o.pgHost.isEmpty();
        if (!o.updates.isEmpty()) {
            // Ends here when saving failed or when no store was named. Otherwise it goes on to the
            // store part, so a failure while saving the update options leaves the store entry as
            // it was.
            if (Status saved = file.SaveValues(updateValues(o)); !saved || !storeGiven)
                return report(saved, out, err, QStringLiteral("%1: update settings configured").arg(args.first()));
        }
        LocalInfoFBServer server;
        if (!o.pgHost.isEmpty()) {
            // Only where the server is: every teacher logs in with the account's own role.
            server.Host = o.pgHost;
            server.Port = o.pgPort;
            server.Database = o.pgDb;
        } else {
            // Made absolute because the settings file will be read by programs started in other
            // directories, where a relative path would point to a different file.
            server.Database = o.sqlite.isEmpty() ? QString() : QFileInfo(o.sqlite).absoluteFilePath();
        }
        return report(file.SaveServer(server), out, err, QStringLiteral("%1: store configured").arg(args.first()));
    }
    if (command == QLatin1String("preset")) {
        // updateValues can add a password from the environment, but that alone is not enough: at
        // least one update option must stand on the line.
        if (!needsArgs(1, 1) || o.updates.isEmpty())
            return usage(QStringLiteral("preset needs the preset file and at least one update option"));
        return report(LocalSettingsFile::SavePresetValues(args.first(), updateValues(o)), out, err,
                      QStringLiteral("%1: preset written").arg(args.first()));
    }
    if (command == QLatin1String("release-key")) {
        if (!needsArgs(1, 1))
            return usage(QStringLiteral("release-key needs the file for the secret key"));
        const update::ReleaseKeyPair keys = update::makeReleaseKeyPair();
        // The secret key is written before the public one is printed. If the file cannot be
        // created, no public key appears, so nobody can configure a key whose secret half was
        // lost.
        if (Status written = writeSecretKey(args.first(), keys.secretKey); !written)
            return report(written, out, err, {});
        out << update::releasePublicKeyText(keys.publicKey) << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("sign-release")) {
        if (!needsArgs(2, 2))
            return usage(QStringLiteral("sign-release needs the secret key file and the program file"));
        QFile keyFile(args.at(0));
        if (!keyFile.open(QIODevice::ReadOnly))
            return report(Status::error(QStringLiteral("%1: %2").arg(args.at(0), keyFile.errorString())), out, err, {});
        // The key file is passed on as raw bytes, the form in which writeSecretKey stores them; an
        // editor that adds a line break to the file would change the key.
        auto signature = update::signReleaseFile(args.at(1), keyFile.readAll());
        if (!signature)
            return report(signature.status(), out, err, {});
        QSaveFile sig(args.at(1) + update::kSignatureSuffix);
        // QSaveFile writes to a temporary file and puts it in place on commit, so an existing
        // signature survives a failed write. The three steps run in order and the first failure
        // stops the rest.
        if (!sig.open(QIODevice::WriteOnly) || sig.write(*signature) != signature->size() || !sig.commit())
            return report(Status::error(QStringLiteral("%1: %2").arg(sig.fileName(), sig.errorString())), out, err, {});
        out << sig.fileName() << Qt::endl;
        return 0;
    }

    // From here on a store is needed. A settings file that cannot be loaded ends the command with
    // status 1, even before an unknown command name is noticed.
    auto config = storeConfig(o);
    if (!config)
        return report(config.status(), out, err, {});
    const Server server(*config);

    if (command == QLatin1String("init")) {
        if (!needsArgs(0, 0))
            return usage(QStringLiteral("init takes no arguments"));
        // Read before the schema is touched, so an unreadable seed file leaves the store
        // unchanged.
        auto seeds = seedsFrom(o);
        if (!seeds)
            return report(seeds.status(), out, err, {});
        return report(server.createOrUpgradeSchema(*seeds), out, err,
                      QStringLiteral("%1: schema version %2").arg(config->describe()).arg(kSchemaVersion));
    }
    if (command == QLatin1String("seed")) {
        if (!needsArgs(0, 0) || (o.rules.isEmpty() && o.readings.isEmpty()))
            return usage(QStringLiteral("seed needs --rules FILE and/or --readings FILE"));
        // An unset optional means that half was not asked for. Unlike init, seed does not fill the
        // gap with the built-in data: "seed --rules F" passes no readings on. Both files are read
        // before reseed is called, so a mistake in the second one also prevents the first from
        // being applied.
        std::optional<QList<FNMRuleRow>> rules;
        std::optional<QList<UsualReadingRow>> readings;
        if (!o.rules.isEmpty()) {
            auto r = readRulesFile(o.rules);
            if (!r)
                return report(r.status(), out, err, {});
            rules = *r;
        }
        if (!o.readings.isEmpty()) {
            auto r = readUsualReadingsFile(o.readings);
            if (!r)
                return report(r.status(), out, err, {});
            readings = *r;
        }
        return report(server.reseed(rules, readings), out, err, QStringLiteral("seeded"));
    }
    if (command == QLatin1String("schema-version")) {
        auto version = server.schemaVersion();
        if (!version)
            return report(version.status(), out, err, {});
        out << *version << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("add-user") || command == QLatin1String("reset-password")) {
        if (!needsArgs(1, 1))
            return usage(command + QStringLiteral(" needs one user code"));
        // Asked for after the argument check, so that nobody types a password twice only to be
        // told that the user code is missing.
        auto password = readNewPassword(QStringLiteral("请输入新密码"));
        if (!password)
            return report(password.status(), out, err, {});
        const bool adding = command == QLatin1String("add-user");
        const Status done = adding ? server.addUser(args.first(), *password)
                                   : server.resetPassword(args.first(), *password);
        return report(done, out, err,
                      QStringLiteral("%1: %2").arg(args.first(), adding ? QStringLiteral("account added")
                                                                         : QStringLiteral("password reset")));
    }
    if (command == QLatin1String("disable-user") || command == QLatin1String("enable-user")) {
        if (!needsArgs(1, 1))
            return usage(command + QStringLiteral(" needs one user code"));
        // One server call serves both commands; the name just decides the flag and the word in the
        // message.
        const bool disable = command == QLatin1String("disable-user");
        return report(server.setUserDisabled(args.first(), disable), out, err,
                      QStringLiteral("%1: %2").arg(args.first(), disable ? QStringLiteral("disabled")
                                                                         : QStringLiteral("enabled")));
    }
    if (command == QLatin1String("set-admin") || command == QLatin1String("unset-admin")) {
        if (!needsArgs(1, 1))
            return usage(command + QStringLiteral(" needs one user code"));
        // True for set-admin, false for unset-admin, in one call as with disabling.
        const bool admin = command == QLatin1String("set-admin");
        return report(server.setUserAdmin(args.first(), admin), out, err,
                      QStringLiteral("%1: %2").arg(args.first(), admin ? QStringLiteral("administrator")
                                                                       : QStringLiteral("no administrator")));
    }
    if (command == QLatin1String("list-users")) {
        if (!needsArgs(0, 0))
            return usage(QStringLiteral("list-users takes no arguments"));
        auto users = server.listUsers();
        if (!users)
            return report(users.status(), out, err, {});
        // The titles must keep the order in which the loop writes its values, since readers of the
        // listing go by column position. A store without accounts still prints this line and gives
        // 0.
        out << "UserCode\tState\tPassword\tTasks\tAdmin" << Qt::endl;
        for (const UserSummary &u : *users)
            out << u.UserCode << '\t' << (u.Disabled ? "disabled" : "enabled") << '\t' << u.PasswordForm << '\t'
                << u.TaskCount << '\t' << (u.IsAdmin ? "yes" : "no") << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("list-tasks")) {
        if (!needsArgs(0, 1))
            return usage(QStringLiteral("list-tasks takes at most one user code"));
        // Without a code, value(0) hands an empty string to listTasks in place of an account.
        auto tasks = server.listTasks(args.value(0));
        if (!tasks)
            return report(tasks.status(), out, err, {});
        // One title for each value written in the loop. TaskBrief is free text and goes through
        // cell, because a tab inside it would add a column and a line break would split the row.
        out << "UserCode\tInstID\tTrackCount\tPBStyle\tPVStyle\tStudents\tTaskBrief" << Qt::endl;
        for (const TaskSummary &t : *tasks)
            out << t.UserCode << '\t' << t.InstID << '\t' << t.TrackCount << '\t' << t.PBStyle << '\t' << t.PVStyle
                << '\t' << t.StudentCount << '\t' << cell(t.TaskBrief) << Qt::endl;
        return 0;
    }
    // Reached when no comparison above matched. An empty command gets its own message, as quoting
    // an empty name would tell the user nothing.
    return usage(command.isEmpty() ? QStringLiteral("no command given")
                                   : QStringLiteral("unknown command %1").arg(command));
}

} // namespace fb::cli
