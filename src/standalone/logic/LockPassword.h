#pragma once
// The lock password that guards the create-database panel (whose use deletes every student).
//
// Kept in the program's settings as a salted Argon2 hash (libsodium crypto_pwhash_str), key
// "lock/passwordHash". Until a password has been set the initial password applies; it is a
// setting too ("lock/initialPassword", "580791" when absent) and is shown in the prompt.

#include "logic/Status.h"

#include <QSettings>
#include <QString>

namespace fbqs {

class LockPassword {
public:
    // `settings` is not owned and must outlive this object.
    explicit LockPassword(QSettings &settings);

    QString initialPassword() const;
    bool hasStoredPassword() const;

    // The check of the create-database prompt. With a stored password the typed text is
    // compared after trimming; without one it must be the initial password exactly, which is
    // then stored. Failure: kPasswordWrong.
    Status unlock(const QString &typed);

    // The password change. Failures: kPasswordOldWrong, kPasswordMismatch; without a stored
    // password the initial one is stored and the failure kPasswordInitial tells the user so.
    // The new password is stored trimmed.
    Status change(const QString &oldPassword, const QString &newPassword, const QString &confirmation);

private:
    bool matches(const QString &password) const;
    Status store(const QString &password);

    QSettings &m_settings;
};

} // namespace fbqs
