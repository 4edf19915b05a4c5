#pragma once

#include <QByteArray>
#include <QString>

// The password that guards the firmware upgrade. Only a salted, iterated
// SHA-256 digest of it is kept, in the group "Login" of
// "//sysconfig//setting.ini" under the application directory (keys "Salt"
// and "Digest", both hexadecimal). Without those keys the built-in digest
// applies. A typed password is compared by its digest and never stored or
// logged.
class LoginPassword
{
public:
    // Whether `typed` is the password, exactly as typed (no trimming).
    static bool IsAccepted(const QString& typed);

    // The digest of `password` with `salt`, as the settings hold it.
    static QByteArray Digest(const QString& password, const QByteArray& salt);

    // Stores a new password as a fresh salt and its digest.
    static bool Store(const QString& password);

private:
    static QString SettingsFile();
};
