/*
 * Turns one command line into one administrative action and an exit code: 0 when it worked, 1 when
 * the work failed, 2 when the line was wrong. The arguments are parsed into Options, and the first
 * positional word is looked up in a command table that gives the argument count, the handler and
 * whether a store is needed. For a command on a store, the configuration and a Server are built
 * before the handler runs. Handlers receive their input through AdminContext and end through its
 * helpers, so messages go to the error stream and results to the output stream.
 */
#include "admin/AdminCommand.h"

#include "common/PasswordPrompt.h"
#include "storage/LocalSettingsFile.h"
#include "storage/Schema.h"
#include "storage/SeedFiles.h"
#include "storage/Server.h"
#include "storage/ServerSettings.h"
#include "update/ReleaseSignature.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace fb::cli {

using namespace fb::storage;

namespace {

// Goes to the output stream for --help and to the error stream after a usage mistake. The parser
// and the command table do not read it, so a new option or command has to be described here by
// hand.
const char *const kUsage = R"(Usage: quenorfb-admin [store] COMMAND [ARGUMENTS]
       quenorfb-admin --help | --version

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

// An empty string stands for "not given". pgPort and pgDb start with their defaults instead, so
// from these two nobody can tell later whether the user typed them.
struct Options {
    QString sqlite;
    int pgPort = 5432;
    QString pgHost;
    QString pgDb = QStringLiteral("quenorfb");
    QString pgUser;
    QString settings;
    QString rules;
    QString readings;
    // Already checked by collectUpdates. The file server's password is not among them;
    // updateValues adds it when the values are written.
    QList<SettingValue> updates;   // the update options given, in order
    // The command name comes first, then its arguments.
    QStringList positional;
    bool help = false;
    bool version = false;
};

// Update option -> the setting it writes.
struct UpdateOption {
    const char *option;  // without the leading "--"
    const char *section;
    const char *key;
};
// A new row is enough for parse to accept the option and for collectUpdates to gather it; a rule
// for its value goes into checkUpdateValue. The password setting P of LVF has no row because it
// comes from the environment.
constexpr UpdateOption kUpdateOptions[] = {
    {"version-page", "ASP", "Version"}, {"ip-page", "ASP", "CuIP"},
    {"ip-city-service", "ASP", "CuIPCity"}, {"update-host", "LVF", "H"},
    {"update-port", "LVF", "O"}, {"update-user", "LVF", "U"},
    {"update-key", "LVF", "K"},
};

// The options taking a value, besides the update options.
const QStringList kStoreOptions{QStringLiteral("sqlite"), QStringLiteral("pg-host"),  QStringLiteral("pg-port"),
                                QStringLiteral("pg-db"),  QStringLiteral("pg-user"),  QStringLiteral("settings"),
                                QStringLiteral("rules"),  QStringLiteral("readings")};

// Returns nothing when the value is fine, else the message to show. Accepted are 1 to 65535:
// "65535" passes, while "0", "65536" and "abc" are refused.
std::optional<QString> checkPort(const QString &option, const QString &value)
{
    bool ok = false;
    const int port = value.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return QStringLiteral("--%1 needs a port number, not %2").arg(option, value);
    return std::nullopt;
}

// Checks one update option's value; a message on a mistake.
std::optional<QString> checkUpdateValue(const QString &option, const QString &value)
{
    // The port is only checked here and stays text, since settings are stored as strings.
    // --pg-port goes through the same check but is then converted to a number.
    if (option == QLatin1String("update-port"))
        return checkPort(option, value);
    // The parsed key is thrown away: parsing serves as the check, and the text as typed is what
    // gets saved.
    if (option == QLatin1String("update-key")) {
        if (auto key = update::parseReleasePublicKey(value); !key)
            return key.message();
    }
    // The remaining update options are free text.
    return std::nullopt;
}

// QCommandLineParser words its errors in its own way; the two a user meets are said here
// as this program always said them.
QString parserError(const QCommandLineParser &parser)
{
    // Only the first unknown option is named. The parser gives names without dashes, so they are
    // put back by length: x becomes "-x", foo becomes "--foo".
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        return QStringLiteral("unknown option %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                                         name);
    }
    // Picks the option out of Qt's own sentence: "Missing value after '--sqlite'." becomes
    // "--sqlite needs a value". If Qt words it differently, for instance translated, the match
    // fails and Qt's text is shown as it is.
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    const QRegularExpressionMatch m = quoted.match(parser.errorText());
    if (parser.errorText().startsWith(QLatin1String("Missing value")) && m.hasMatch())
        return QStringLiteral("%1 needs a value").arg(m.captured(1));
    return parser.errorText();
}

// The update options in the order they were given, each value checked.
std::optional<QString> collectUpdates(const QCommandLineParser &parser, Options &o)
{
    // How many values of each option have been taken so far. optionNames() repeats a name for each
    // time it was given, while values() returns all its values at once, so this counter pairs the
    // two. With --update-host a --update-port 21 --update-host b the result is a, 21, b.
    QHash<QString, int> seen;
    for (const QString &name : parser.optionNames()) {
        const auto u = std::find_if(std::begin(kUpdateOptions), std::end(kUpdateOptions),
                                    [&](const UpdateOption &option) { return name == QLatin1String(option.option); });
        // A store option, --version or the like; parse reads those itself.
        if (u == std::end(kUpdateOptions))
            continue;
        const QString value = parser.values(name).value(seen[name]++);
        if (auto mistake = checkUpdateValue(name, value))
            return mistake;
        // A repeated option is kept twice, in the order typed.
        o.updates << SettingValue{QString::fromLatin1(u->section), QString::fromLatin1(u->key), value};
    }
    return std::nullopt;
}

// Parses the options anywhere on the line; returns a message on a mistake.
std::optional<QString> parse(const QStringList &arguments, Options &o)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    // The descriptions stay empty because the help text is kUsage, not one made by the parser.
    for (const QString &name : kStoreOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("VALUE")));
    for (const UpdateOption &u : kUpdateOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(u.option), QString(), QStringLiteral("VALUE")));
    // parse() is used rather than process(), which would print and end the program by itself. It
    // skips the first element as the program name, and the arguments come without one, so a name
    // is put in front.
    const bool parsed = parser.parse(QStringList{QStringLiteral("quenorfb-admin")} + arguments);
    // Help is given whatever else the line holds.
    o.help = parser.isSet(help);
    o.version = parser.isSet(version);
    // Leaves the other fields at their defaults, so after a request for help nothing but the help
    // flag may be relied on.
    if (o.help)
        return std::nullopt;
    if (!parsed)
        return parserError(parser);
    o.positional = parser.positionalArguments();
    if (auto mistake = collectUpdates(parser, o))
        return mistake;
    o.sqlite = parser.value(QStringLiteral("sqlite"));
    o.pgHost = parser.value(QStringLiteral("pg-host"));
    // Asked with isSet because value() of an absent option is empty, which checkPort would refuse,
    // and the default 5432 would never be used.
    if (parser.isSet(QStringLiteral("pg-port"))) {
        const QString port = parser.value(QStringLiteral("pg-port"));
        if (auto mistake = checkPort(QStringLiteral("pg-port"), port))
            return mistake;
        o.pgPort = port.toInt();
    }
    // Without this test an absent option would overwrite the default database name with an empty
    // string.
    if (parser.isSet(QStringLiteral("pg-db")))
        o.pgDb = parser.value(QStringLiteral("pg-db"));
    o.pgUser = parser.value(QStringLiteral("pg-user"));
    o.settings = parser.value(QStringLiteral("settings"));
    o.rules = parser.value(QStringLiteral("rules"));
    o.readings = parser.value(QStringLiteral("readings"));
    // Counts the stores named. --sqlite a.db with --pg-host h gives 1 + 1 + 0 = 2 and is refused;
    // 0 is allowed and leads to the default store.
    const int stores = int(!o.sqlite.isEmpty()) + int(!o.pgHost.isEmpty()) + int(!o.settings.isEmpty());
    if (stores > 1)
        return QStringLiteral("give at most one of --sqlite, --pg-host and --settings");
    return std::nullopt;
}

// The store the options name, from the command line or a settings file.
Result<DbConfig> storeConfig(const Options &o)
{
    // parse lets at most one kind of store through, so the order of the branches here does not
    // decide between competing options.
    if (!o.settings.isEmpty()) {
        auto settings = LocalSettingsFile(o.settings).LoadLocalSettings();
        if (!settings)
            return settings.status();
        DbConfig c = dbConfigFrom(settings->FBS);
        // A server's administrator connects as himself, never with a login from the file.
        if (c.engine == DbEngine::PostgreSQL) {
            // The user is taken from --pg-user, else PGUSER, else the login name in USER. The
            // server branch below follows the same order, so both ways of naming a server connect
            // as the same person.
            c.user = o.pgUser.isEmpty() ? qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER")) : o.pgUser;
            c.password = qEnvironmentVariable("PGPASSWORD");
        }
        return c;
    }
    DbConfig c;
    // --pg-host alone selects a server. Here --pg-port and --pg-db merely refine that choice and
    // do not select one by themselves.
    if (!o.pgHost.isEmpty()) {
        c.engine = DbEngine::PostgreSQL;
        c.host = o.pgHost;
        c.port = o.pgPort;
        c.database = o.pgDb;
        c.user = o.pgUser.isEmpty() ? qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER")) : o.pgUser;
        c.password = qEnvironmentVariable("PGPASSWORD");
        return c;
    }
    // The engine keeps the default of DbConfig; only the path is set.
    c.sqlitePath = o.sqlite.isEmpty() ? defaultSqlitePath() : o.sqlite;
    return c;
}

// The seed files given, or the built-in seeds for those not given.
Result<SeedData> seedsFrom(const Options &o)
{
    // The built-in seeds are loaded first and then replaced part by part. A given file takes the
    // place of the whole list, it is not merged with it, and a file that cannot be read ends the
    // command instead of falling back to the built-in list.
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
    // Works on a copy and swaps one character for one blank, so the length stays the same: a, tab,
    // b becomes "a b". Without it a brief holding a tab or line break would shift the columns or
    // split the row.
    QString v = value;
    for (QChar &c : v)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return v;
}

// The update options given, with the file server's password from the environment.
QList<SettingValue> updateValues(const Options &o)
{
    // Callers test o.updates for emptiness first, so a password in the environment does not by
    // itself cause settings to be written.
    QList<SettingValue> values = o.updates;
    // Tests whether the variable is set, not whether it has content: one set to nothing still
    // writes P.
    if (qEnvironmentVariableIsSet("QUENORFB_UPDATE_PASSWORD"))
        values << SettingValue{QStringLiteral("LVF"), QStringLiteral("P"), qEnvironmentVariable("QUENORFB_UPDATE_PASSWORD")};
    return values;
}

// A new file readable by its owner alone, never replacing an existing one.
Status writeSecretKey(const QString &path, const QByteArray &key)
{
    QFile file(path);
    // Gives a clear message for the ordinary case. NewOnly below makes the open itself fail if a
    // file of that name turns up in between.
    if (file.exists())
        return Status::error(QStringLiteral("%1 exists already; choose a new file").arg(path));
    // The permissions are passed with the open so that the file is created with them, rather than
    // narrowed after the key is already inside.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(key) != key.size())
        return Status::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return Status::ok();
}

// The common end of the commands: a failure prints its message and gives 1, a success prints the
// closing line, if there is one, and gives 0.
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

// What a command works with: the options, its own arguments, the streams and, for the
// commands on a store, that store.
struct AdminContext {
    // The references point at local variables of runAdmin, so a context must not be kept beyond
    // the call.
    const Options &o;
    const QString &command;
    const QStringList &args;
    QTextStream &out;
    QTextStream &err;
    // Null for a command whose table entry has onStore false; such a handler must not touch this
    // or the server.
    const DbConfig *config = nullptr;  // non-owning; set for the commands on a store
    const Server *server = nullptr;    // non-owning; set for the commands on a store

    // For a wrongly written command line: the message, then the whole usage text, and exit code 2,
    // which keeps it apart from the 1 of a failed operation.
    int usage(const QString &what) const
    {
        err << what << Qt::endl << kUsage;
        return 2;
    }
    int done(const Status &status, const QString &doneText = {}) const { return report(status, out, err, doneText); }
};

// Writes up to two things into FILE. Update options alone write only those, store options alone
// write only the store, and both write both, the update settings first. With neither, the store
// part is still written, with an empty database name.
int configureCommand(const AdminContext &c)
{
    const Options &o = c.o;
    // --settings names a store to read from, while here the settings file is the argument being
    // written.
    if (!o.settings.isEmpty())
        return c.usage(QStringLiteral("configure writes FILE; give the store with --sqlite or --pg-host"));
    const LocalSettingsFile file(c.args.first());
    const bool storeGiven = !o.sqlite.isEmpty() || !o.pgHost.isEmpty();
    if (!o.updates.isEmpty()) {
        // Ends here if saving failed or no store was named. Going on only happens with saved
        // update settings and a store still to write, and the closing line then speaks of the
        // store alone.
        if (Status saved = file.SaveValues(updateValues(o)); !saved || !storeGiven)
            return c.done(saved, QStringLiteral("%1: update settings configured").arg(c.args.first()));
    }
    LocalInfoFBServer server;
    if (!o.pgHost.isEmpty()) {
        // Only where the server is: every teacher logs in with the account's own role.
        server.Host = o.pgHost;
        server.Port = o.pgPort;
        server.Database = o.pgDb;
    } else {
        // Stored as an absolute path, because a relative one would mean another file for a program
        // started in another folder.
        server.Database = o.sqlite.isEmpty() ? QString() : QFileInfo(o.sqlite).absoluteFilePath();
    }
    return c.done(file.SaveServer(server), QStringLiteral("%1: store configured").arg(c.args.first()));
}

// The table has already checked that there is one argument; that an update option was given can
// only be seen here.
int presetCommand(const AdminContext &c)
{
    if (c.o.updates.isEmpty())
        return c.usage(QStringLiteral("preset needs the preset file and at least one update option"));
    return c.done(LocalSettingsFile::SavePresetValues(c.args.first(), updateValues(c.o)),
                  QStringLiteral("%1: preset written").arg(c.args.first()));
}

int releaseKeyCommand(const AdminContext &c)
{
    const update::ReleaseKeyPair keys = update::makeReleaseKeyPair();
    // The secret key is stored before the public one is printed, so no public key is handed out
    // whose secret half could not be written.
    if (Status written = writeSecretKey(c.args.first(), keys.secretKey); !written)
        return c.done(written);
    c.out << update::releasePublicKeyText(keys.publicKey) << Qt::endl;
    return 0;
}

int signReleaseCommand(const AdminContext &c)
{
    QFile keyFile(c.args.at(0));
    if (!keyFile.open(QIODevice::ReadOnly))
        return c.done(Status::error(QStringLiteral("%1: %2").arg(c.args.at(0), keyFile.errorString())));
    // The signature is made before the .sig file is opened, so a bad key or an unreadable program
    // file leaves an existing signature alone.
    auto signature = update::signReleaseFile(c.args.at(1), keyFile.readAll());
    if (!signature)
        return c.done(signature.status());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write does not leave half a signature under the final name.
    QSaveFile sig(c.args.at(1) + update::kSignatureSuffix);
    if (!sig.open(QIODevice::WriteOnly) || sig.write(*signature) != signature->size() || !sig.commit())
        return c.done(Status::error(QStringLiteral("%1: %2").arg(sig.fileName(), sig.errorString())));
    c.out << sig.fileName() << Qt::endl;
    return 0;
}

int initCommand(const AdminContext &c)
{
    // The seeds are read before the server is asked for anything, so a faulty rules or readings
    // file stops the command with the store unchanged.
    auto seeds = seedsFrom(c.o);
    if (!seeds)
        return c.done(seeds.status());
    return c.done(c.server->createOrUpgradeSchema(*seeds),
                  QStringLiteral("%1: schema version %2").arg(c.config->describe()).arg(kSchemaVersion));
}

// Unlike init, a file not given is not replaced by the built-in seeds: its optional stays empty
// and reaches reseed that way. Both files are read first, so an error in the second does not leave
// the first already applied.
int seedCommand(const AdminContext &c)
{
    if (c.o.rules.isEmpty() && c.o.readings.isEmpty())
        return c.usage(QStringLiteral("seed needs --rules FILE and/or --readings FILE"));
    std::optional<QList<FNMRuleRow>> rules;
    std::optional<QList<UsualReadingRow>> readings;
    if (!c.o.rules.isEmpty()) {
        auto r = readRulesFile(c.o.rules);
        if (!r)
            return c.done(r.status());
        rules = *r;
    }
    if (!c.o.readings.isEmpty()) {
        auto r = readUsualReadingsFile(c.o.readings);
        if (!r)
            return c.done(r.status());
        readings = *r;
    }
    return c.done(c.server->reseed(rules, readings), QStringLiteral("seeded"));
}

// Prints what the store reports, which can differ from the kSchemaVersion of this program until
// init has been run.
int schemaVersionCommand(const AdminContext &c)
{
    auto version = c.server->schemaVersion();
    if (!version)
        return c.done(version.status());
    c.out << *version << Qt::endl;
    return 0;
}

// Serves add-user and reset-password, told apart by the command name. The password is read before
// the server is called, so an objection of the server to the user code appears only after the
// password was entered.
int passwordCommand(const AdminContext &c)
{
    auto password = readNewPassword(QStringLiteral("请输入新密码"));
    if (!password)
        return c.done(password.status());
    const QString &code = c.args.first();
    const bool adding = c.command == QLatin1String("add-user");
    const Status done = adding ? c.server->addUser(code, *password) : c.server->resetPassword(code, *password);
    return c.done(done, QStringLiteral("%1: %2").arg(code, adding ? QStringLiteral("account added")
                                                                  : QStringLiteral("password reset")));
}

// Serves disable-user and enable-user. Any name but the first counts as enabling, so another
// command must not be pointed at this handler in the table.
int disableCommand(const AdminContext &c)
{
    const bool disable = c.command == QLatin1String("disable-user");
    return c.done(c.server->setUserDisabled(c.args.first(), disable),
                  QStringLiteral("%1: %2").arg(c.args.first(), disable ? QStringLiteral("disabled")
                                                                       : QStringLiteral("enabled")));
}

// Works as disableCommand does: set-admin grants, any other name the table sends here withdraws.
int adminCommand(const AdminContext &c)
{
    const bool admin = c.command == QLatin1String("set-admin");
    return c.done(c.server->setUserAdmin(c.args.first(), admin),
                  QStringLiteral("%1: %2").arg(c.args.first(), admin ? QStringLiteral("administrator")
                                                                     : QStringLiteral("no administrator")));
}

// The whole list is fetched before the heading is printed, so a failure leaves no partial listing.
// The heading and the row below must keep the same column order.
int listUsersCommand(const AdminContext &c)
{
    auto users = c.server->listUsers();
    if (!users)
        return c.done(users.status());
    c.out << "UserCode\tState\tPassword\tTasks\tAdmin" << Qt::endl;
    for (const UserSummary &u : *users)
        c.out << u.UserCode << '\t' << (u.Disabled ? "disabled" : "enabled") << '\t' << u.PasswordForm << '\t'
              << u.TaskCount << '\t' << (u.IsAdmin ? "yes" : "no") << Qt::endl;
    return 0;
}

int listTasksCommand(const AdminContext &c)
{
    // value(0) gives an empty string when no code was typed, which asks for the tasks of every
    // account; at(0) would fail on the empty list.
    auto tasks = c.server->listTasks(c.args.value(0));
    if (!tasks)
        return c.done(tasks.status());
    c.out << "UserCode\tInstID\tTrackCount\tPBStyle\tPVStyle\tStudents\tTaskBrief" << Qt::endl;
    for (const TaskSummary &t : *tasks)
        c.out << t.UserCode << '\t' << t.InstID << '\t' << t.TrackCount << '\t' << t.PBStyle << '\t' << t.PVStyle
              << '\t' << t.StudentCount << '\t' << cell(t.TaskBrief) << Qt::endl;
    return 0;
}

// For a command without an upper limit. schema-version pairs it with a minimum of 0, so its count
// check cannot fail and its message is left empty.
constexpr qsizetype kAnyCount = std::numeric_limits<qsizetype>::max();

// One command: its name, how many arguments it takes (what to say otherwise, "%1" standing
// for the command), whether it works on a store, and what it does.
struct CommandEntry {
    const char *name;
    qsizetype minArgs;
    qsizetype maxArgs;
    const char *wrongArgs;
    // Decides whether runAdmin fills config and server in the context; a handler using either
    // needs true here.
    bool onStore;
    // Returns the exit code of the program run.
    int (*run)(const AdminContext &);
};

// The commands on files come first: they need no store.
constexpr CommandEntry kCommands[] = {
    {"configure", 1, 1, "configure needs the settings file", false, configureCommand},
    {"preset", 1, 1, "preset needs the preset file and at least one update option", false, presetCommand},
    {"release-key", 1, 1, "release-key needs the file for the secret key", false, releaseKeyCommand},
    {"sign-release", 2, 2, "sign-release needs the secret key file and the program file", false, signReleaseCommand},
    {"init", 0, 0, "init takes no arguments", true, initCommand},
    {"seed", 0, 0, "seed needs --rules FILE and/or --readings FILE", true, seedCommand},
    {"schema-version", 0, kAnyCount, "", true, schemaVersionCommand},
    {"add-user", 1, 1, "%1 needs one user code", true, passwordCommand},
    {"reset-password", 1, 1, "%1 needs one user code", true, passwordCommand},
    {"disable-user", 1, 1, "%1 needs one user code", true, disableCommand},
    {"enable-user", 1, 1, "%1 needs one user code", true, disableCommand},
    {"set-admin", 1, 1, "%1 needs one user code", true, adminCommand},
    {"unset-admin", 1, 1, "%1 needs one user code", true, adminCommand},
    {"list-users", 0, 0, "list-users takes no arguments", true, listUsersCommand},
    {"list-tasks", 0, 1, "list-tasks takes at most one user code", true, listTasksCommand},
};

// The match is exact and case-sensitive. An empty name, as from a line holding only options,
// matches no entry and gives null.
const CommandEntry *findCommand(const QString &name)
{
    for (const CommandEntry &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

} // namespace

// The checks run in a fixed order: help wins over a mistake, a mistake over --version, and
// --version over any command. So --help next to an unknown option still prints the help and gives
// 0.
int runAdmin(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // The same text as --help, but as an error with code 2, so a script notices that it passed
    // nothing.
    if (arguments.isEmpty()) {
        err << kUsage;
        return 2;
    }
    Options o;
    const std::optional<QString> mistake = parse(arguments, o);
    if (o.help) {
        out << kUsage;
        return 0;
    }
    if (mistake) {
        err << *mistake << Qt::endl << kUsage;
        return 2;
    }
    if (o.version) {
        out << "quenorfb-admin " << FB_VERSION << Qt::endl;
        return 0;
    }
    // value(0) is used because there may be no positional argument at all; the empty name is
    // reported further down as "no command given".
    const QString command = o.positional.value(0);
    const QStringList args = o.positional.mid(1);
    AdminContext context{o, command, args, out, err};
    const CommandEntry *entry = findCommand(command);

    // An unknown command is named after the store is found, as a known one would be run.
    std::optional<DbConfig> config;
    // Declared outside the block below because the context keeps plain pointers to both, which
    // must stay valid until the handler has returned.
    std::optional<Server> server;
    // One effect of this order is that an unknown command together with an unreadable settings
    // file reports the file and gives 1, not 2.
    if (!entry || entry->onStore) {
        auto found = storeConfig(o);
        if (!found)
            return context.done(found.status());
        config = *found;
        server.emplace(*config);
        context.config = &*config;
        context.server = &*server;
    }
    if (!entry)
        return context.usage(command.isEmpty() ? QStringLiteral("no command given")
                                               : QStringLiteral("unknown command %1").arg(command));
    // add-user without a code has 0 arguments where 1 is the minimum, so it prints "add-user needs
    // one user code". replace() is used instead of arg() because several of these messages have no
    // %1, about which arg() would warn.
    if (args.size() < entry->minArgs || args.size() > entry->maxArgs)
        return context.usage(QString::fromUtf8(entry->wrongArgs).replace(QStringLiteral("%1"), command));
    return entry->run(context);
}

} // namespace fb::cli
