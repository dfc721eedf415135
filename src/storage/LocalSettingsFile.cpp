/*
 * Keeps a user's settings in an INI file whose texts and numbers are enciphered one by one, while
 * flags stay plain. The key lives in a separate file. An operation on that file parses it whole,
 * fetches the key, works on the document in memory and, if something changed, replaces the file in
 * one step. The basic settings follow one table of keys that drives loading, saving and the
 * fill-in from a machine-wide preset, which is a plain INI file without a key. Errors travel up as
 * texts and get the operation's own heading at the outermost call.
 */
#include "storage/LocalSettingsFile.h"

#include "storage/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>

namespace fb::storage {

namespace {

constexpr int kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// Marks a stored text as enciphered. Besides decipher, the checks that decide whether a new key
// may be made go by this prefix alone, so changing it would make existing files look as if they
// held nothing enciphered.
const QLatin1String kValuePrefix("1:");

// --- The INI text -------------------------------------------------------------------------

struct IniEntry {
    QString key;
    QString value;
};

struct IniSection {
    QString name;
    QList<IniEntry> entries;
};

// Sections and keys in file order; unknown ones are kept as they are.
class IniDocument {
public:
    // Reads the text line by line into sections. Blank lines and comment lines are dropped, so
    // they do not come back when the document is serialized. One malformed line fails the whole
    // parse, with its number counted from 1.
    static Result<IniDocument> parse(const QByteArray &bytes)
    {
        IniDocument doc;
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Trimming also takes off the carriage return of files with Windows line ends.
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                doc.m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Position 0 means an empty key and -1 means no equals sign; both are refused, as is a
            // key before the first section header. Only the first sign splits: "a=b=c" gives key
            // "a" and value "b=c".
            if (eq <= 0 || doc.m_sections.isEmpty())
                return Result<IniDocument>::error(QStringLiteral("line %1 is not \"key=value\" in a section").arg(i + 1));
            doc.m_sections.last().entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
        }
        return doc;
    }

    // Names are compared exactly, case included. An entry "key=" gives an empty text, which
    // callers must tell apart from std::nullopt, the answer for a missing entry.
    std::optional<QString> value(const QString &section, const QString &key) const
    {
        for (const IniSection &s : m_sections)
            if (s.name == section)
                for (const IniEntry &e : s.entries)
                    if (e.key == key)
                        return e.value;
        return std::nullopt;
    }

    void set(const QString &section, const QString &key, const QString &value)
    {
        IniSection *target = nullptr;
        for (IniSection &s : m_sections)
            if (s.name == section)
                target = &s;
        if (!target) {
            m_sections.append({section, {}});
            // Taken after the append, since growing the list may move its items and leave an
            // earlier pointer dangling.
            target = &m_sections.last();
        }
        for (IniEntry &e : target->entries)
            if (e.key == key) {
                e.value = value;
                return;
            }
        target->entries.append({key, value});
    }

    // Every (section, key, stored text) in file order.
    QList<std::tuple<QString, QString, QString>> entries() const
    {
        QList<std::tuple<QString, QString, QString>> all;
        for (const IniSection &s : m_sections)
            for (const IniEntry &e : s.entries)
                all.append({s.name, e.key, e.value});
        return all;
    }

    // Writes the form parse reads, with a blank line between sections. Values go out unescaped, so
    // one with a line break would be read back as several lines; enciphered values are Base64 and
    // cannot hold one, and SavePresetValues checks its plain ones.
    QByteArray serialize() const
    {
        QString text;
        for (const IniSection &s : m_sections) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
            for (const IniEntry &e : s.entries)
                text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        }
        return text.toUtf8();
    }

private:
    QList<IniSection> m_sections;
};

// --- The key file ---------------------------------------------------------------------------

QByteArray readAllFromFd(int fd)
{
    // A read error ends the loop just as the end of the file does; the caller notices the
    // shortfall by comparing the size with kKeyBytes. A read interrupted by a signal is repeated.
    QByteArray bytes;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

// The installation's key: read from `path`, or made and written there (0600) when missing.
// A key file that others may read, or of the wrong size, is refused.
Result<QByteArray> loadOrCreateKey(const QString &path, bool mayCreate)
{
    const QByteArray native = QFile::encodeName(path);
    // The second round is reached only when another process put its key in place between this
    // one's failed open and its link; that key is then read and checked like any other.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With O_NOFOLLOW a symbolic link at this path fails to open, with an error other than
        // ENOENT, so it is reported below and not taken for a missing key.
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            struct stat info {};
            // The checks use the open descriptor, not the path, so they describe the very file
            // that is read afterwards even if the name is changed meanwhile.
            if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                ::close(fd);
                return Result<QByteArray>::error(QStringLiteral("%1 is not a regular file").arg(path));
            }
            // The mask picks the group and other bits: mode 0640 leaves 040 and is refused, 0600
            // leaves 0 and passes. The file must also belong to the effective user.
            if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid()) {
                ::close(fd);
                return Result<QByteArray>::error(
                    QStringLiteral("%1 may be read by other users; only its owner may read it (chmod 600)").arg(path));
            }
            QByteArray key = readAllFromFd(fd);
            ::close(fd);
            if (key.size() != kKeyBytes)
                return Result<QByteArray>::error(QStringLiteral("%1 is not a key file").arg(path));
            return key;
        }
        // Only a file that does not exist may lead to a new key. Any other failure, such as a
        // denied access, may hide a key that is still needed.
        if (errno != ENOENT)
            return Result<QByteArray>::error(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        // A new key would make the enciphered values unreadable for good.
        if (!mayCreate)
            return Result<QByteArray>::error(QStringLiteral("the key file %1 is missing").arg(path));

        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            return Result<QByteArray>::error(QStringLiteral("cannot create the folder %1").arg(folder));
        // Written beside it and linked into place whole, so a process starting meanwhile never
        // reads a half-written key.
        const QByteArray partial = native + ".new." + QByteArray::number(qint64(::getpid()));
        ::unlink(partial.constData());
        // O_EXCL makes this call create the file itself, and the mode is 0600 from the first
        // moment. The unlink before it clears a leftover from an earlier process that had the same
        // number.
        const int out = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0)
            return Result<QByteArray>::error(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        QByteArray key(kKeyBytes, '\0');
        randombytes_buf(key.data(), size_t(key.size()));
        // A short write counts as a failure. The data is flushed before the link is made, so the
        // final name is not given to a key whose bytes have not yet reached the disk.
        const bool written = ::write(out, key.constData(), size_t(key.size())) == key.size() && ::fsync(out) == 0;
        ::close(out);
        // A link fails when the name already exists, whereas a rename would replace the file. A
        // key another process has just made, and may already have used, is therefore not
        // overwritten.
        const bool linked = written && ::link(partial.constData(), native.constData()) == 0;
        // Saved at once, because the unlink below may change errno. It speaks of the link only
        // when the write succeeded, hence the test of both further down.
        const int linkError = errno;
        ::unlink(partial.constData());
        if (linked)
            return key;
        if (written && linkError == EEXIST)
            continue; // made meanwhile by another process: read it
        return Result<QByteArray>::error(QStringLiteral("cannot write %1").arg(path));
    }
    return Result<QByteArray>::error(QStringLiteral("%1 cannot be read").arg(path));
}

// --- Enciphered values ----------------------------------------------------------------------

QByteArray associatedData(const QString &section, const QString &key)
{
    // Ties a value to its place: a text copied from one key to another does not decipher there.
    // The section and key names are part of this, so renaming either makes values already stored
    // under the old name unreadable.
    return QByteArrayLiteral("QuenorFB.rero:") + section.toUtf8() + '/' + key.toUtf8();
}

// Stores the nonce, the cipher text and the authentication tag as one Base64 text behind the
// prefix. For the plain text "0" that is 24 + 1 + 16 = 41 bytes, which become 55 characters
// without padding, 57 with "1:".
QString encipher(const QByteArray &key, const QString &section, const QString &name, const QString &plain)
{
    const QByteArray message = plain.toUtf8();
    const QByteArray ad = associatedData(section, name);
    QByteArray out(kNonceBytes + message.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh nonce for each call, as the cipher must not meet the same nonce twice under one key.
    // Saving an unchanged value therefore still changes its stored text.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceBytes, &cipherLength, reinterpret_cast<const unsigned char *>(message.constData()),
        static_cast<unsigned long long>(message.size()), reinterpret_cast<const unsigned char *>(ad.constData()),
        static_cast<unsigned long long>(ad.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    out.truncate(kNonceBytes + qsizetype(cipherLength));
    return kValuePrefix + QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Undoes encipher. A missing prefix, broken Base64, too few bytes and a tag that does not fit all
// give the same message, which names the section and key but not the stored text.
Result<QString> decipher(const QByteArray &key, const QString &section, const QString &name, const QString &text)
{
    const auto tampered = [&] {
        return Result<QString>::error(
            QStringLiteral("[%1] %2 was changed outside the program or enciphered under another key file")
                .arg(section, name));
    };
    if (!text.startsWith(kValuePrefix))
        return tampered();
    // Without the abort option Qt would skip characters outside the alphabet and decode the rest;
    // with it, one stray character makes the value fail.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kValuePrefix.size()).toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    // The shortest valid value is an enciphered empty text: 24 bytes of nonce and 16 of tag, 40
    // together. This test has to come first, since the sizes and pointers below subtract the nonce
    // length without looking again.
    if (!decoded || decoded.decoded.size() < kNonceBytes + int(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        return tampered();
    const QByteArray &bytes = decoded.decoded;
    const QByteArray ad = associatedData(section, name);
    // Larger than needed by the 16 bytes of the tag; the truncate below cuts it to the length the
    // library reports.
    QByteArray plain(bytes.size() - kNonceBytes, '\0');
    unsigned long long plainLength = 0;
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    // The library checks the tag over cipher text and associated data and returns non-zero when it
    // does not fit, so the plain text is used only after a return of 0.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &plainLength, nullptr, nonce + kNonceBytes,
            static_cast<unsigned long long>(bytes.size() - kNonceBytes),
            reinterpret_cast<const unsigned char *>(ad.constData()), static_cast<unsigned long long>(ad.size()),
            nonce, reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return tampered();
    plain.truncate(qsizetype(plainLength));
    return QString::fromUtf8(plain);
}

// --- One read-modify-write of the file --------------------------------------------------------

class SettingsAccess {
public:
    // Parses the settings before it looks for the key, because the document decides whether a
    // missing key may be replaced. A missing settings file is no error: it gives an empty
    // document, and a new key may then be made.
    static Result<SettingsAccess> open(const QString &path, const QString &keyPath)
    {
        // The call returns 1 when the library is already running, so only a negative result is a
        // failure and each open may call it again.
        if (sodium_init() < 0)
            return Result<SettingsAccess>::error(QStringLiteral("libsodium cannot start"));
        SettingsAccess access;
        access.m_path = path;
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return Result<SettingsAccess>::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
            auto doc = IniDocument::parse(file.readAll());
            if (!doc)
                return Result<SettingsAccess>::error(QStringLiteral("%1: %2").arg(path, doc.message()));
            access.m_doc = *doc;
        }
        // Allowed to make a key only while the document holds no enciphered value; otherwise a
        // missing key file is an error, which KeyFileLost and StartFresh deal with.
        auto key = loadOrCreateKey(keyPath, !access.hasEncipheredValues());
        if (!key)
            return key.status();
        access.m_key = *key;
        return access;
    }

    // Both are spelled out because the destructor below would otherwise suppress the implicit move
    // constructor, and open has to hand its result out inside a Result.
    SettingsAccess(const SettingsAccess &) = default;
    SettingsAccess(SettingsAccess &&) = default;
    ~SettingsAccess() { sodium_memzero(m_key.data(), size_t(m_key.size())); }

    // The deciphered value, std::nullopt when absent.
    Result<std::optional<QString>> text(const QString &section, const QString &key) const
    {
        // Absent and unreadable are kept apart: a missing entry is a success without a value,
        // while an entry that does not decipher is an error. That includes a plain text typed into
        // the file by hand, as it lacks the prefix.
        const auto stored = m_doc.value(section, key);
        if (!stored)
            return std::optional<QString>();
        auto plain = decipher(m_key, section, key, *stored);
        if (!plain)
            return Result<std::optional<QString>>::error(m_path + QStringLiteral(": ") + plain.message());
        return std::optional<QString>(*plain);
    }

    // Numbers are stored as enciphered decimal text, so this builds on text and then converts. A
    // missing entry gives no value; an empty text, or one outside the range of int, is an error.
    Result<std::optional<int>> number(const QString &section, const QString &key) const
    {
        auto t = text(section, key);
        if (!t)
            return t.status();
        if (!t->has_value())
            return std::optional<int>();
        bool ok = false;
        const int n = (*t)->toInt(&ok);
        if (!ok)
            return Result<std::optional<int>>::error(
                QStringLiteral("%1: [%2] %3 is not a whole number").arg(m_path, section, key));
        return std::optional<int>(n);
    }

    // Flags are stored as plain words and do not pass through decipher. A missing entry counts as
    // false, case does not matter, and a word other than true, 1, false or 0 is an error.
    Result<bool> flag(const QString &section, const QString &key) const
    {
        const auto stored = m_doc.value(section, key);
        if (!stored)
            return false;
        const QString v = stored->toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        return Result<bool>::error(QStringLiteral("%1: [%2] %3 must be true or false").arg(m_path, section, key));
    }

    bool has(const QString &section, const QString &key) const { return m_doc.value(section, key).has_value(); }

    bool hasEncipheredValues() const
    {
        for (const auto &[section, key, value] : m_doc.entries())
            if (value.startsWith(kValuePrefix))
                return true;
        return false;
    }

    // Whether some enciphered value deciphers under the key (none: another key file).
    bool keyFitsSomeValue() const
    {
        // One fitting value proves the key is the right one; others that fail beside it were
        // damaged singly. The prefix is tested first so that plain flags are passed over.
        for (const auto &[section, key, value] : m_doc.entries())
            if (value.startsWith(kValuePrefix) && decipher(m_key, section, key, value))
                return true;
        return false;
    }

    // The file without its key (open() refuses it): the document alone.
    static Result<IniDocument> document(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Result<IniDocument>::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return IniDocument::parse(file.readAll());
    }

    // Changes the document in memory only; nothing reaches the disk until write is called.
    void setText(const QString &section, const QString &key, const QString &value)
    {
        m_doc.set(section, key, encipher(m_key, section, key, value));
    }
    void setFlag(const QString &section, const QString &key, bool value)
    {
        m_doc.set(section, key, value ? QStringLiteral("true") : QStringLiteral("false"));
    }

    Status write() const
    {
        const QFileInfo info(m_path);
        if (!QDir().mkpath(info.absolutePath()))
            return Status::error(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the
        // way leaves the previous settings as they were.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return Status::error(QStringLiteral("%1: %2").arg(m_path, file.errorString()));
        // Set before the content goes in, since QSaveFile takes over the permissions of the file
        // it replaces, which may be wider.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(m_doc.serialize());
        // Also reports a failed write above: after a write error commit discards the temporary
        // file and returns false.
        if (!file.commit())
            return Status::error(QStringLiteral("%1: %2").arg(m_path, file.errorString()));
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return Status::ok();
    }

private:
    SettingsAccess() = default;
    QString m_path;
    IniDocument m_doc;
    QByteArray m_key;
};

const QString kASP = QStringLiteral("ASP");
const QString kLVF = QStringLiteral("LVF");
const QString kFBS = QStringLiteral("FBS");
const QString kRemember = QStringLiteral("Remember");
const QString kETM = QStringLiteral("ETM");

// When the machine's preset may give a value the user's file leaves empty.
enum class PresetFill { Never, Always, WithoutOwnHost };

// One value of [ASP], [LVF] or [FBS]: where the file keeps it and which field of
// LocalBasicSettings holds it (a text or a number). Loading, saving and the preset all walk
// this table, in its order, which is the order a new file receives the keys.
struct BasicKey {
    // A reference to one of the section constants above, not a copy, so a row must not be given a
    // temporary string here.
    const QString &section;
    const char *key;
    QString *(*text)(LocalBasicSettings &);   // null for a number
    int *(*number)(LocalBasicSettings &);     // null for a text
    bool writtenWhenAbsent;                   // a first load writes the built-in (empty) text
    PresetFill preset;
};

// Each row sets exactly one of the two accessors, and the code that walks the table uses the
// number accessor without a further test when the text one is null. A new setting needs its field
// and a row here, and then loading, saving and the preset handle it.
const BasicKey kBasicKeys[] = {
    {kASP, "Version", [](LocalBasicSettings &s) { return &s.ASP.Version; }, nullptr, true, PresetFill::Always},
    {kASP, "CuIP", [](LocalBasicSettings &s) { return &s.ASP.CuIP; }, nullptr, true, PresetFill::Always},
    {kASP, "CuIPCity", [](LocalBasicSettings &s) { return &s.ASP.CuIPCity; }, nullptr, true, PresetFill::Always},
    {kLVF, "H", [](LocalBasicSettings &s) { return &s.LVF.Host; }, nullptr, false, PresetFill::WithoutOwnHost},
    {kLVF, "O", nullptr, [](LocalBasicSettings &s) { return &s.LVF.Port; }, false, PresetFill::WithoutOwnHost},
    {kLVF, "U", [](LocalBasicSettings &s) { return &s.LVF.User; }, nullptr, false, PresetFill::WithoutOwnHost},
    {kLVF, "P", [](LocalBasicSettings &s) { return &s.LVF.Password; }, nullptr, false, PresetFill::WithoutOwnHost},
    // The release key is the publisher's, whoever serves the files.
    {kLVF, "K", [](LocalBasicSettings &s) { return &s.LVF.ReleaseKey; }, nullptr, false, PresetFill::Always},
    {kFBS, "H", [](LocalBasicSettings &s) { return &s.FBS.Host; }, nullptr, true, PresetFill::Never},
    {kFBS, "O", nullptr, [](LocalBasicSettings &s) { return &s.FBS.Port; }, false, PresetFill::Never},
    {kFBS, "L", [](LocalBasicSettings &s) { return &s.FBS.LoginName; }, nullptr, false, PresetFill::Never},
    {kFBS, "D", [](LocalBasicSettings &s) { return &s.FBS.Database; }, nullptr, false, PresetFill::Never},
    {kFBS, "P", [](LocalBasicSettings &s) { return &s.FBS.Password; }, nullptr, false, PresetFill::Never},
};

// Writes the keys of `section` from `s`, numbers in decimal.
void setSection(SettingsAccess &a, const QString &section, LocalBasicSettings &s)
{
    // Writes all keys of the section, empty texts and default numbers included. The caller must
    // therefore pass the section complete: for [FBS] the stored H, O, L, D and P are all replaced,
    // whether they changed or not.
    for (const BasicKey &k : kBasicKeys) {
        if (k.section != section)
            continue;
        const QString key = QString::fromLatin1(k.key);
        a.setText(section, key, k.text ? *k.text(s) : QString::number(*k.number(s)));
    }
}

// Opens the file, lets `change` set values, writes the file; failures start with `failureText`.
Status modifySettings(const QString &path, const QString &keyPath, const QString &failureText,
                      const std::function<void(SettingsAccess &)> &change)
{
    // When the open fails, `change` is not called and the file is not written, so settings that
    // cannot be read are not overwritten by a save.
    auto access = SettingsAccess::open(path, keyPath);
    if (!access)
        return Status::error(msg::withReason(failureText, access.message()));
    change(*access);
    if (Status written = access->write(); !written)
        return Status::error(msg::withReason(failureText, written.message()));
    return Status::ok();
}

// A missing file is a success without a document, so callers can tell "no preset" from one that
// cannot be opened or parsed. No key is involved: the values are taken as they stand.
Result<std::optional<IniDocument>> readPlainIni(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<IniDocument>();
    if (!file.open(QIODevice::ReadOnly))
        return Result<std::optional<IniDocument>>::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    auto doc = IniDocument::parse(file.readAll());
    if (!doc)
        return Result<std::optional<IniDocument>>::error(QStringLiteral("%1: %2").arg(path, doc.message()));
    return std::optional<IniDocument>(*doc);
}

// Fills the [ASP] and [LVF] values the user's file leaves empty from the machine's preset.
Status applyPreset(const QString &presetPath, LocalBasicSettings &s)
{
    if (presetPath.isEmpty())
        return Status::ok();
    auto preset = readPlainIni(presetPath);
    if (!preset)
        return preset.status();
    if (!preset->has_value())
        return Status::ok();
    const IniDocument &doc = **preset;
    // Decided before the loop, because the loop may fill in the host itself. Tested inside it, a
    // host just taken from the preset would count as the user's own and keep back the port, user
    // and password that belong to it.
    const bool ownHost = !s.LVF.Host.isEmpty();
    for (const BasicKey &k : kBasicKeys) {
        if (k.preset == PresetFill::Never || (k.preset == PresetFill::WithoutOwnHost && ownHost))
            continue;
        const auto value = doc.value(k.section, QString::fromLatin1(k.key));
        // A text is filled only when empty. A number has no empty state, so the preset's port
        // replaces the current one whenever the preset names it and the user has no host of their
        // own.
        if (k.text) {
            QString &into = *k.text(s);
            if (into.isEmpty())
                into = value.value_or(QString());
        } else if (value) {
            bool ok = false;
            const int n = value->toInt(&ok);
            if (!ok)
                return Status::error(QStringLiteral("%1: [%2] %3 is not a whole number").arg(presetPath, k.section,
                                                                                             QString::fromLatin1(k.key)));
            *k.number(s) = n;
        }
    }
    return Status::ok();
}

template <class T>
Result<T> failWith(const QString &text, const QString &reason)
{
    return Result<T>::error(msg::withReason(text, reason));
}

} // namespace

// The default key path is built from m_path because `path` has been moved from by then, which
// needs m_path to be declared before m_keyPath in the class. "x.rero" gives "x.rero.key".
LocalSettingsFile::LocalSettingsFile(QString path, QString keyPath)
    : m_path(std::move(path)),
      m_keyPath(keyPath.isEmpty() ? m_path + QStringLiteral(".key") : std::move(keyPath)),
      m_presetPath(machinePresetPath())
{
}

// Tells whether the stored values are lost for want of their key: some are enciphered, and the key
// file is either missing or fits none of them. A settings file that is missing, cannot be parsed
// or holds nothing enciphered gives false.
bool LocalSettingsFile::KeyFileLost() const
{
    if (!QFileInfo::exists(m_path))
        return false;
    auto doc = SettingsAccess::document(m_path);
    if (!doc)
        return false;
    bool enciphered = false;
    for (const auto &[section, key, value] : doc->entries())
        enciphered = enciphered || value.startsWith(kValuePrefix);
    if (!enciphered)
        return false;
    if (!QFileInfo::exists(m_keyPath))
        return true;
    auto access = SettingsAccess::open(m_path, m_keyPath);
    // A key file that open refuses, for instance for its permissions, gives false: the right key
    // may still be in it, and the user can put the cause right.
    return access && !access->keyFitsSomeValue();
}

// Moves the settings and their key aside under one time stamp, so the pair stays together and
// could be put back. The next open then finds neither file and starts with an empty document and a
// new key. Returns the new name of the settings file.
Result<QString> LocalSettingsFile::StartFresh() const
{
    const QString aside = m_path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(m_path, aside))
        return Result<QString>::error(msg::withReason(msg::kReroFailed, QStringLiteral("cannot rename %1").arg(m_path)));
    // The key file may well be missing already, which is one of the cases KeyFileLost reports;
    // then there is nothing to move.
    if (QFileInfo::exists(m_keyPath) && !QFile::rename(m_keyPath, aside + QStringLiteral(".key")))
        return Result<QString>::error(msg::withReason(msg::kReroFailed, QStringLiteral("cannot rename %1").arg(m_keyPath)));
    return aside;
}

QString LocalSettingsFile::machinePresetPath()
{
    const QString name = QStringLiteral("QuenorFB/preset.ini");
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first entry is the user's own folder; the preset belongs to the machine.
    if (!folders.isEmpty())
        folders.removeFirst();
    // The folders come in order of preference, so the first one that has a preset wins and the
    // others are not merged in.
    for (const QString &folder : folders)
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            return QDir(folder).filePath(name);
    // With no preset present this still names a path, in the first machine-wide folder or /etc/xdg
    // when there is none. Reading it later counts as having no preset.
    return QDir(folders.value(0, QStringLiteral("/etc/xdg"))).filePath(name);
}

QString LocalSettingsFile::defaultPath(const QString &exeBaseName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("QuenorFB/") + exeBaseName + QStringLiteral(".rero"));
}

// Reads each basic setting by the table, writes missing texts back where their row asks for it,
// and fills the gaps from the preset last. One value that cannot be read fails the whole load.
Result<LocalBasicSettings> LocalSettingsFile::LoadLocalSettings() const
{
    const auto fail = [](const QString &reason) {
        return failWith<LocalBasicSettings>(msg::kLoadReroBasicFailed, reason);
    };
    auto access = SettingsAccess::open(m_path, m_keyPath);
    if (!access)
        return fail(access.message());
    LocalBasicSettings s;
    bool changed = false;
    // Text settings: read, or write the built-in (empty) value when absent.
    const auto readText = [&](const BasicKey &k, QString &into) {
        const QString key = QString::fromLatin1(k.key);
        auto t = access->text(k.section, key);
        if (!t)
            return t.status();
        if (t->has_value()) {
            into = **t;
        } else if (k.writtenWhenAbsent) {
            into.clear();
            // The empty text is stored enciphered too. From then on the file holds an enciphered
            // value, so a key file that goes missing later is reported and not silently replaced.
            access->setText(k.section, key, into);
            changed = true;
        }
        return Status::ok();
    };
    const auto readNumber = [&](const BasicKey &k, int &into) {
        auto n = access->number(k.section, QString::fromLatin1(k.key));
        if (!n)
            return n.status();
        // A missing number leaves the field at the value LocalBasicSettings starts with, and
        // nothing is written for it.
        if (n->has_value())
            into = **n;
        return Status::ok();
    };
    for (const BasicKey &k : kBasicKeys) {
        const Status ok = k.text ? readText(k, *k.text(s)) : readNumber(k, *k.number(s));
        if (!ok)
            return fail(ok.message());
    }
    // The file is written before the preset is applied, so the preset's values stay out of the
    // user's file and a later change of the preset still takes effect.
    if (changed)
        if (Status written = access->write(); !written)
            return fail(written.message());
    if (Status preset = applyPreset(m_presetPath, s); !preset)
        return fail(preset.message());
    return s;
}

Result<LocalInfoRemember> LocalSettingsFile::LoadRemembered() const
{
    const auto fail = [](const QString &reason) { return failWith<LocalInfoRemember>(msg::kReroFailed, reason); };
    auto access = SettingsAccess::open(m_path, m_keyPath);
    if (!access)
        return fail(access.message());
    LocalInfoRemember r;
    // All four values are read first and checked together in the loop below; they may be
    // dereferenced only after it. Missing entries give false and empty texts, so a new file loads
    // without an error.
    auto rememberCode = access->flag(kRemember, QStringLiteral("RememberUserCode"));
    auto rememberPassword = access->flag(kRemember, QStringLiteral("RememberPassword"));
    auto code = access->text(kRemember, QStringLiteral("RememberedUserCode"));
    auto password = access->text(kRemember, QStringLiteral("RememberedPassword"));
    for (const Status &ok : {rememberCode.status(), rememberPassword.status(), code.status(), password.status()})
        if (!ok)
            return fail(ok.message());
    r.RememberUserCode = *rememberCode;
    r.RememberPassword = *rememberPassword;
    r.RememberedUserCode = code->value_or(QString());
    r.RememberedPassword = password->value_or(QString());
    return r;
}

Status LocalSettingsFile::SaveRemembered(bool rememberUserCode, bool rememberPassword, const QString &password,
                                         const QString &userCode) const
{
    // The flags do not act on the texts: code and password are stored as passed, so a caller that
    // wants none kept passes an empty text. Both are QString and the password comes first in the
    // parameters, so a swapped call would compile.
    return modifySettings(m_path, m_keyPath, msg::kReroFailed, [&](SettingsAccess &a) {
        a.setFlag(kRemember, QStringLiteral("RememberUserCode"), rememberUserCode);
        a.setText(kRemember, QStringLiteral("RememberedUserCode"), userCode);
        a.setFlag(kRemember, QStringLiteral("RememberPassword"), rememberPassword);
        a.setText(kRemember, QStringLiteral("RememberedPassword"), password);
    });
}

// Returns the stored count without raising it; counting up is left to the caller through
// SaveLocalRunCount. The first call on a new file stores 0 and returns 0, and fails if that cannot
// be written.
Result<int> LocalSettingsFile::LoadLocalRunCount() const
{
    auto access = SettingsAccess::open(m_path, m_keyPath);
    if (!access)
        return failWith<int>(msg::kReroRunCountFailed, access.message());
    auto count = access->number(kETM, kETM);
    if (!count)
        return failWith<int>(msg::kReroRunCountFailed, count.message());
    if (count->has_value())
        return **count;
    access->setText(kETM, kETM, QStringLiteral("0"));
    if (Status written = access->write(); !written)
        return failWith<int>(msg::kReroRunCountFailed, written.message());
    return 0;
}

Status LocalSettingsFile::SaveLocalRunCount(int count) const
{
    return modifySettings(m_path, m_keyPath, msg::kReroRunCountFailed,
                          [&](SettingsAccess &a) { a.setText(kETM, kETM, QString::number(count)); });
}

Status LocalSettingsFile::SaveServer(const LocalInfoFBServer &server) const
{
    // Only the FBS part is filled in; the other sections keep their defaults, which do no harm
    // because setSection writes nothing but the section it is given.
    LocalBasicSettings s;
    s.FBS = server;
    return modifySettings(m_path, m_keyPath, msg::kReroFailed, [&](SettingsAccess &a) { setSection(a, kFBS, s); });
}

Status LocalSettingsFile::SaveASP(const LocalInfoASP &asp) const
{
    LocalBasicSettings s;
    s.ASP = asp;
    return modifySettings(m_path, m_keyPath, msg::kReroFailed, [&](SettingsAccess &a) { setSection(a, kASP, s); });
}

Status LocalSettingsFile::SaveLVF(const LocalInfoLVFTP &lvf) const
{
    // A host saved here counts as the user's own, so applyPreset then leaves host, port, user and
    // password alone. With an empty host the preset may supply them again.
    LocalBasicSettings s;
    s.LVF = lvf;
    return modifySettings(m_path, m_keyPath, msg::kReroFailed, [&](SettingsAccess &a) { setSection(a, kLVF, s); });
}

Status LocalSettingsFile::SaveValues(const QList<SettingValue> &values) const
{
    // Stores all values in one write, enciphered, without comparing section and key with the
    // table. It does not suit the flags of [Remember]: those are read as plain words, and an
    // enciphered one would be an error.
    return modifySettings(m_path, m_keyPath, msg::kReroFailed, [&](SettingsAccess &a) {
        for (const SettingValue &v : values)
            a.setText(v.section, v.key, v.value);
    });
}

// Merges plain values into the preset file and keeps the entries it does not name. An existing
// preset that cannot be parsed stops the call, so it is not replaced.
Status LocalSettingsFile::SavePresetValues(const QString &presetPath, const QList<SettingValue> &values)
{
    auto existing = readPlainIni(presetPath);
    if (!existing)
        return existing.status();
    IniDocument doc = existing->value_or(IniDocument());
    for (const SettingValue &v : values) {
        // The parser splits at line breaks and trims values, so such a text would not be read back
        // as given. All values are checked before the file is opened, so one bad value leaves the
        // preset unchanged.
        if (v.value.contains(QLatin1Char('\n')) || v.value.trimmed() != v.value)
            return Status::error(QStringLiteral("[%1] %2: a value on one line without surrounding blanks").arg(v.section, v.key));
        doc.set(v.section, v.key, v.value);
    }
    const QFileInfo info(presetPath);
    if (!QDir().mkpath(info.absolutePath()))
        return Status::error(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(presetPath);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("%1: %2").arg(presetPath, file.errorString()));
    // Written anew each time: the parser drops comment lines, so the previous one is not in the
    // document and they do not pile up.
    file.write(QByteArrayLiteral("; QuenorFB: update and address settings for every user of this machine\n"));
    file.write(doc.serialize());
    if (!file.commit())
        return Status::error(QStringLiteral("%1: %2").arg(presetPath, file.errorString()));
    // Unlike the user's own file, the preset has to be readable by all accounts of the machine
    // (0644), while only its owner may change it. Set after the commit, on the file now in place.
    const auto everyoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther;
    QFile::setPermissions(presetPath, everyoneReads);
    return Status::ok();
}

} // namespace fb::storage
