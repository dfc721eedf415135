// The local settings file: layout, round trips, and refusal of changed values or keys.

#include "storage/LocalSettingsFile.h"
#include "storage/Messages.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace fb::storage {
namespace {

// Checks the enciphered settings file in a temporary folder that lasts for one test. Each call to
// file() makes a new LocalSettingsFile on the same path, so a value read back has gone through the
// disk and not through an object's memory. text(), setText() and stored() work on the raw file, to
// look at what was written or to spoil it. The settings file and the ".key" file beside it belong
// together, and several tests change one of them to see which loads are refused and what the
// message says.
class LocalSettingsFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a path without a
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("QuenorFB.rero")); }
    // The machine's own preset stays out of the tests.
    LocalSettingsFile file() const
    {
        LocalSettingsFile f(path());
        f.setPresetPath(QString());
        return f;
    }

    // A file that cannot be opened reads as empty text, so a check that something is absent means
    // little unless the file is known to have been written.
    QString text() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Replaces the whole file; the text is flushed when f goes out of scope. It returns void
    // because ASSERT macros need that.
    void setText(const QString &t) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(t.toUtf8());
    }
    // The stored (enciphered) text of `key` in the file.
    QString stored(const QString &key) const
    {
        // Multiline mode lets ^ and $ match at each line, so "H" finds the line "H=..." but not a
        // longer key that ends in H. Sections are not looked at: the first line with the key wins.
        // The key goes into the pattern unescaped, so it must hold no special characters.
        const auto m = QRegularExpression(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                          QRegularExpression::MultilineOption).match(text());
        return m.hasMatch() ? m.captured(1) : QString();
    }

    QTemporaryDir m_dir;
};

TEST_F(LocalSettingsFileTest, FirstLoadWritesEmptyAddressesAndKeepsAConfiguredServer)
{
    // There is no file yet, so this load also has to create one with its sections.
    auto loaded = file().LoadLocalSettings();
    ASSERT_TRUE(loaded.isOk()) << loaded.message().toStdString();
    EXPECT_EQ(loaded->ASP, LocalInfoASP{});
    EXPECT_TRUE(loaded->FBS.Host.isEmpty());
    // The addresses are empty, yet their stored text is not: an empty value is enciphered like any
    // other.
    for (const char *key : {"Version", "CuIP", "CuIPCity", "H"})
        EXPECT_FALSE(stored(QString::fromLatin1(key)).isEmpty()) << key;
    EXPECT_TRUE(text().contains(QStringLiteral("[ASP]")));
    EXPECT_TRUE(text().contains(QStringLiteral("[FBS]")));

    // The password ends in ; ' and =, which mean something in an INI file, so it would be cut or
    // split if it were written as it is.
    const LocalInfoFBServer server{QStringLiteral("db.school.example"), 6543, QStringLiteral("fbapp"),
                                   QStringLiteral("quenorfb"), QStringLiteral("s3cret;'=")};
    ASSERT_TRUE(file().SaveServer(server).isOk());
    const LocalInfoLVFTP lvf{QStringLiteral("ftp.example"), 2121, QStringLiteral("u"), QStringLiteral("p"),
                             QStringLiteral("a2V5")};
    // The second save goes to the same file and must not lose the server saved just before it; the
    // loop checks both.
    ASSERT_TRUE(file().SaveLVF(lvf).isOk());
    // The first load may write to the file, so a second one shows that loading does not disturb
    // what was configured.
    for (int i = 0; i < 2; ++i) {
        auto again = file().LoadLocalSettings();
        ASSERT_TRUE(again.isOk()) << again.message().toStdString();
        EXPECT_EQ(again->FBS, server);
        EXPECT_EQ(again->LVF, lvf);
    }
    EXPECT_FALSE(text().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(text().contains(QStringLiteral("db.school.example")));
}

// The update and address settings are set by the administrator command (one value at a time)
// or preset for the whole machine in a plain file; the user's own values come first.
TEST_F(LocalSettingsFileTest, MachinePresetFillsWhatTheUsersFileLeavesEmpty)
{
    const QString preset = m_dir.filePath(QStringLiteral("etc/QuenorFB/preset.ini"));
    // The folders etc/QuenorFB do not exist yet, so the call must create them as well as the file.
    ASSERT_TRUE(LocalSettingsFile::SavePresetValues(
                    preset, {{QStringLiteral("ASP"), QStringLiteral("Version"), QStringLiteral("https://up.example/v")},
                             {QStringLiteral("LVF"), QStringLiteral("H"), QStringLiteral("ftps://files.example")},
                             {QStringLiteral("LVF"), QStringLiteral("O"), QStringLiteral("990")},
                             {QStringLiteral("LVF"), QStringLiteral("K"), QStringLiteral("cHVibGljIGtleQ==")}})
                    .isOk());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(preset).constData(), &info), 0);
    // The preset serves every user of the machine, so others may read it, unlike the key file,
    // which must be 0600. The mask drops the file type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Built by hand because file() clears the preset path.
    LocalSettingsFile settings(path());
    settings.setPresetPath(preset);
    auto loaded = settings.LoadLocalSettings();
    ASSERT_TRUE(loaded.isOk()) << loaded.message().toStdString();
    EXPECT_EQ(loaded->ASP.Version, QStringLiteral("https://up.example/v"));
    // CuIP is set neither in the preset nor by the user, so it stays empty while its neighbour
    // Version is filled.
    EXPECT_TRUE(loaded->ASP.CuIP.isEmpty());
    EXPECT_EQ(loaded->LVF.Host, QStringLiteral("ftps://files.example"));
    // The preset holds the port as the text "990"; it arrives as a number.
    EXPECT_EQ(loaded->LVF.Port, 990);
    EXPECT_EQ(loaded->LVF.ReleaseKey, QStringLiteral("cHVibGljIGtleQ=="));
    EXPECT_FALSE(text().contains(QStringLiteral("up.example"))) << "the preset is not copied";

    // Two ASP values are now the user's own. Precedence goes value by value: Version changes to
    // the user's, while the release key, still empty in the user's file, keeps coming from the
    // preset.
    ASSERT_TRUE(settings.SaveValues({{QStringLiteral("ASP"), QStringLiteral("Version"), QStringLiteral("https://mine/v")},
                                     {QStringLiteral("ASP"), QStringLiteral("CuIP"), QStringLiteral("https://ip/")}})
                    .isOk());
    loaded = settings.LoadLocalSettings();
    ASSERT_TRUE(loaded.isOk()) << loaded.message().toStdString();
    EXPECT_EQ(loaded->ASP.Version, QStringLiteral("https://mine/v"));
    EXPECT_EQ(loaded->ASP.CuIP, QStringLiteral("https://ip/"));
    EXPECT_EQ(loaded->LVF.ReleaseKey, QStringLiteral("cHVibGljIGtleQ=="));
    EXPECT_FALSE(text().contains(QStringLiteral("https://mine"))) << "user values stay enciphered";

    // A preset that is no INI file is reported, not ignored.
    QFile broken(preset);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line has no section and no equals sign, so it cannot be read as a setting.
    broken.write("Version https://elsewhere\n");
    broken.close();
    auto refused = settings.LoadLocalSettings();
    ASSERT_FALSE(refused.isOk());
    // The message must name the preset and not the user's file, since that is the one to repair.
    EXPECT_TRUE(refused.message().contains(preset)) << refused.message().toStdString();
}

TEST_F(LocalSettingsFileTest, RememberedValuesRoundTripWithPlainSwitches)
{
    // The second password is full of characters that an INI file treats specially. The third case
    // has a code with its switch off and a password switch with no password: both must come back
    // as given, not be tidied up.
    const QList<LocalInfoRemember> cases{
        {true, QStringLiteral("t001"), false, QString()},
        {true, QStringLiteral("张老师"), true, QStringLiteral("p@ss word;'\"=[x]")},
        {false, QStringLiteral("t002"), true, QString()},
    };
    for (const LocalInfoRemember &r : cases) {
        SCOPED_TRACE(r.RememberedUserCode.toStdString());
        // The password comes before the user code here, unlike the order in LocalInfoRemember.
        // Both are strings, so the compiler would not notice a swap.
        ASSERT_TRUE(file().SaveRemembered(r.RememberUserCode, r.RememberPassword, r.RememberedPassword,
                                          r.RememberedUserCode).isOk());
        EXPECT_EQ(file().LoadRemembered().value(), r);
        EXPECT_EQ(stored(QStringLiteral("RememberUserCode")), r.RememberUserCode ? "true" : "false");
        // Any text contains the empty string, so the check would fail for the cases without a
        // password.
        if (!r.RememberedPassword.isEmpty()) {
            EXPECT_FALSE(text().contains(r.RememberedPassword));
        }
    }
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(LocalSettingsFileTest, RunCountStartsAtZeroAndKeepsItsValue)
{
    // Loading with no file gives 0 and also writes the count, as the check for a stored ETM shows.
    // Reading it is therefore not free of side effects.
    EXPECT_EQ(file().LoadLocalRunCount().value(), 0);
    EXPECT_FALSE(stored(QStringLiteral("ETM")).isEmpty());
    ASSERT_TRUE(file().SaveLocalRunCount(7).isOk());
    EXPECT_EQ(file().LoadLocalRunCount().value(), 7);
}

TEST_F(LocalSettingsFileTest, ChangedValuesOrAnotherKeyAreRefused)
{
    ASSERT_TRUE(file().SaveRemembered(true, true, QStringLiteral("pw"), QStringLiteral("t001")).isOk());
    // This load puts the basic settings into the file as well, so both kinds of value are there
    // before the copy is taken.
    ASSERT_TRUE(file().LoadLocalSettings().isOk());
    const QString original = text();
    const QString passwordValue = stored(QStringLiteral("RememberedPassword"));

    // A way to damage the file and how far the damage reaches. The remembered values are refused
    // in every case; basicFails says whether the basic settings are lost too. One bad value stays
    // its own problem, while a broken layout or key affects the whole file.
    struct Case {
        const char *what;
        std::function<void()> spoil;
        bool basicFails;
    };
    const Case cases[] = {
        {"one character of a value changed",
         [&] {
             QString t = original;
             // Picks the fourth character from the end of the value: with a value of 40 characters
             // that is offset 36.
             const qsizetype at = t.indexOf(passwordValue) + passwordValue.size() - 4;
             // An A becomes B and anything else becomes A, so the character is sure to change.
             t[at] = t[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
             setText(t);
         },
         false},
        {"a value moved to another key",
         [&] {
             QString t = original;
             // The moved text is a genuine value of this very file and key. It must still be
             // refused, so a stored value has to be tied to the name it was written under.
             t.replace(stored(QStringLiteral("RememberedUserCode")), passwordValue);
             setText(t);
         },
         false},
        {"a value in clear", [&] { setText(QString(original).replace(passwordValue, QStringLiteral("pw"))); }, false},
        {"a line that is no setting", [&] { setText(original + QStringLiteral("garbage\n")); }, true},
        {"another installation's key file",
         [&] {
             // Puts the good text back first, because the case before left a garbage line in it.
             // This case has to stay last: the key file it removes is not restored.
             setText(original);
             ASSERT_TRUE(QFile::remove(path() + QStringLiteral(".key")));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        auto remembered = file().LoadRemembered();
        ASSERT_FALSE(remembered.isOk());
        EXPECT_EQ(remembered.message().section(QLatin1Char('\n'), 0, 0), msg::kReroFailed);
        EXPECT_TRUE(remembered.message().contains(path()));
        auto basic = file().LoadLocalSettings();
        EXPECT_EQ(basic.isOk(), !c.basicFails);
        if (!basic.isOk()) {
            EXPECT_EQ(basic.message().section(QLatin1Char('\n'), 0, 0), msg::kLoadReroBasicFailed);
        }
    }
}

TEST_F(LocalSettingsFileTest, KeyFileIsPrivateAndAReadableOneIsRefused)
{
    ASSERT_TRUE(file().SaveLocalRunCount(3).isOk());
    const QString key = path() + QStringLiteral(".key");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &info), 0);
    // The first save made the key file, and it must be readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // The key itself is unchanged, so the refusal below can come from the permissions alone.
    ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), 0644), 0);
    auto count = file().LoadLocalRunCount();
    ASSERT_FALSE(count.isOk());
    EXPECT_EQ(count.message().section(QLatin1Char('\n'), 0, 0), msg::kReroRunCountFailed);
    // The message must carry the command that repairs the file, so the user can act on it.
    EXPECT_TRUE(count.message().contains(QStringLiteral("chmod 600")));
}

// A deleted or replaced key file leaves every value unreadable for good. That is said as such
// (no new key is made silently), and a fresh start keeps the old file aside.
TEST_F(LocalSettingsFileTest, LostKeyFileIsNamedAndAFreshStartKeepsTheOldFileAside)
{
    ASSERT_TRUE(file().SaveRemembered(true, true, QStringLiteral("pw"), QStringLiteral("t001")).isOk());
    const QString key = path() + QStringLiteral(".key");
    EXPECT_FALSE(file().KeyFileLost());

    // One spoiled value is tampering, not a lost key.
    const QString original = text();
    const QString code = stored(QStringLiteral("RememberedUserCode"));
    // The code's stored text is replaced by the password's, which fails for that key while the
    // other values still open with the key file. That is why the key does not count as lost.
    setText(QString(original).replace(code, stored(QStringLiteral("RememberedPassword"))));
    EXPECT_FALSE(file().KeyFileLost());
    // The good text must be back before the key goes, because the file set aside later is compared
    // with it.
    setText(original);

    ASSERT_TRUE(QFile::remove(key));
    EXPECT_TRUE(file().KeyFileLost());
    auto basic = file().LoadLocalSettings();
    ASSERT_FALSE(basic.isOk());
    EXPECT_TRUE(basic.message().contains(key)) << basic.message().toStdString();
    EXPECT_FALSE(QFile::exists(key)) << "no new key is made over the old values";

    // Another installation's key file in its place.
    {
        // The inner block closes the file before it is used. Owner-only permissions matter here: a
        // readable key would be refused for that reason and not for its content.
        QFile other(key);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The length is right at 32 bytes, so the content is the one thing wrong with this key.
        other.write(QByteArray(32, 'k'));
    }
    EXPECT_TRUE(file().KeyFileLost());

    // Returns the path the old file was moved to. Its text must be unchanged there, so the values
    // can still be read if the right key turns up.
    auto aside = file().StartFresh();
    ASSERT_TRUE(aside.isOk()) << aside.message().toStdString();
    EXPECT_TRUE(QFile::exists(*aside));
    EXPECT_FALSE(QFile::exists(path()));
    QFile kept(*aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), original);
    // With the old file out of the way, a load starts over with a file and key that fit each
    // other, and nothing remembered is carried across.
    auto fresh = file().LoadLocalSettings();
    ASSERT_TRUE(fresh.isOk()) << fresh.message().toStdString();
    EXPECT_FALSE(file().KeyFileLost());
    EXPECT_FALSE(file().LoadRemembered()->RememberUserCode);
}

// A file and key an earlier build wrote (quenorfb-admin configure: a server, then every
// update option): every value reads back where it was written, a load leaves the file as it
// is, and saving the values again keeps its layout.
TEST_F(LocalSettingsFileTest, AFileOfAnEarlierBuildReadsBackAndKeepsItsLayout)
{
    // The file and its key are copied as a pair, since neither is of use without the other.
    for (const QString &name : {QStringLiteral("QuenorFB.rero"), QStringLiteral("QuenorFB.rero.key")}) {
        const QString target = m_dir.filePath(name);
        ASSERT_TRUE(QFile::copy(fb::test::testDataPath(QStringLiteral("storage/") + name), target));
        // QFile::copy takes over the permissions of the source, and a key file that others can
        // read would be refused.
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    const QString original = text();
    // Cuts each line at its first equals sign, so "Port=abc" becomes "Port". The dot does not
    // match a line break, so sections, keys and their order remain and the enciphered text does
    // not count.
    const auto layout = [](const QString &file) {
        return QString(file).replace(QRegularExpression(QStringLiteral("=.*")), QString());
    };
    LocalBasicSettings want;
    want.ASP = {QStringLiteral("https://up.example/v"), QStringLiteral("https://ip.example/"),
                QStringLiteral("https://city.example/")};
    want.LVF = {QStringLiteral("ftps://files.example"), 990, QStringLiteral("dl"), QStringLiteral("dl pass"),
                QStringLiteral("CWnkxzz+UErs/1UsHx7YhL2X56Foqbcwh53kMzVrS6Q=")};
    want.FBS = {QStringLiteral("db.school.example"), 6543, QString(), QStringLiteral("quenorfb"), QString()};

    auto loaded = file().LoadLocalSettings();
    ASSERT_TRUE(loaded.isOk()) << loaded.message().toStdString();
    EXPECT_EQ(loaded->ASP, want.ASP);
    EXPECT_EQ(loaded->LVF, want.LVF);
    EXPECT_EQ(loaded->FBS, want.FBS);
    // This file already has its values, so the load must not rewrite it, not even with the same
    // values enciphered anew.
    EXPECT_EQ(text(), original);

    // The three groups are saved one after another into the same file. Each save has to replace
    // its lines in place: a key added at the end or a section moved would change the layout.
    ASSERT_TRUE(file().SaveServer(loaded->FBS).isOk());
    ASSERT_TRUE(file().SaveASP(loaded->ASP).isOk());
    ASSERT_TRUE(file().SaveLVF(loaded->LVF).isOk());
    EXPECT_EQ(layout(text()), layout(original));
    auto again = file().LoadLocalSettings();
    ASSERT_TRUE(again.isOk()) << again.message().toStdString();
    EXPECT_EQ(again->ASP, want.ASP);
    EXPECT_EQ(again->LVF, want.LVF);
    EXPECT_EQ(again->FBS, want.FBS);
}

TEST_F(LocalSettingsFileTest, DefaultPathIsInTheUsersConfigurationFolder)
{
    // The name serves as both folder and file name. The part before it depends on the user running
    // the test, so the end of the path alone is compared.
    const QString p = LocalSettingsFile::defaultPath(QStringLiteral("QuenorFB"));
    EXPECT_TRUE(p.endsWith(QStringLiteral("/QuenorFB/QuenorFB.rero"))) << p.toStdString();
}

} // namespace
} // namespace fb::storage
