/*
 * Guards an action with a password whose hash is kept in the settings. Unlocking and changing both
 * branch on whether a hash exists: without one the initial password applies and gets hashed and
 * stored, with one the typed text is verified against it. Both read and write the same QSettings
 * object, so a newly stored hash applies from the next call on.
 */
#include "logic/LockPassword.h"

#include "logic/Messages.h"

#include <sodium.h>

#include <array>

namespace fbqs {

namespace {

const QString kHashKey = QStringLiteral("lock/passwordHash");
const QString kInitialKey = QStringLiteral("lock/initialPassword");
const QString kDefaultInitial = QStringLiteral("580791");

} // namespace

LockPassword::LockPassword(QSettings &settings) : m_settings(settings)
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
}

QString LockPassword::initialPassword() const
{
    return m_settings.value(kInitialKey, kDefaultInitial).toString();
}

bool LockPassword::hasStoredPassword() const
{
    return !m_settings.value(kHashKey).toString().isEmpty();
}

bool LockPassword::matches(const QString &password) const
{
    const QByteArray hash = m_settings.value(kHashKey).toString().toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

Status LockPassword::store(const QString &password)
{
    // The size includes the terminating zero, so the result can be read back below as a C string.
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    const QByteArray bytes = password.toUtf8();
    if (crypto_pwhash_str(hash.data(), bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return Status::failure(QStringLiteral("内存不足，无法保存密码。"));
    m_settings.setValue(kHashKey, QString::fromLatin1(hash.data()));
    // setValue alone may only change memory; sync writes it out, so that status() can report a
    // failed write.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        return Status::failure(QStringLiteral("无法保存密码：") + m_settings.fileName());
    return {};
}

Status LockPassword::unlock(const QString &typed)
{
    // Trimming here matches change(), which stores the new password trimmed.
    if (hasStoredPassword())
        return matches(typed.trimmed()) ? Status() : Status::failure(msg::kPasswordWrong);
    if (typed != initialPassword())
        return Status::failure(msg::kPasswordWrong);
    return store(initialPassword());
}

Status LockPassword::change(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    if (!hasStoredPassword()) {
        // The old password is not examined on this path; a second call can then succeed with the
        // initial password as the old one.
        if (Status stored = store(initialPassword()); !stored.ok())
            return stored;
        return Status::failure(msg::kPasswordInitial.arg(initialPassword()));
    }
    if (!matches(oldPassword.trimmed()))
        return Status::failure(msg::kPasswordOldWrong);
    if (newPassword.trimmed() != confirmation.trimmed())
        return Status::failure(msg::kPasswordMismatch);
    return store(newPassword.trimmed());
}

} // namespace fbqs
