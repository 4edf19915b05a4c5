/*
 * Checks and stores the login password as a salted, iterated digest: Digest hashes, IsAccepted
 * takes the shipped or stored salt and digest and compares, and Store writes a fresh pair into the
 * settings file IsAccepted reads.
 */
#include "LoginPassword.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace
{
// The number of SHA-256 hashes in Digest; changing it makes every digest already stored fail to
// match.
const int kRounds = 10000;
// The size of a SHA-256 result, so a stored digest must be exactly 64 hex characters.
const int kDigestBytes = 32;
// The salt and digest shipped with the program.
const char kDefaultSalt[] = "7c3a91e5d2084f6b1e9a55c0b3d7f214";
const char kDefaultDigest[] = "dd3dced1d851ec2865c4cba98dbc38feea16f112e56afdc3d0a3b2e45416a105";

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // Every byte is compared without stopping at the first difference, so the time taken does not
    // depend on where the two differ.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

bool IsHex(const QByteArray& text)
{
    // Empty or odd-length text is refused, since fromHex could not turn it into whole bytes.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}
} // namespace

QString LoginPassword::SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

QByteArray LoginPassword::Digest(const QString& password, const QByteArray& salt)
{
    const QByteArray pw = password.toUtf8();
    // The first round hashes salt then password; each later round hashes the previous result, the
    // salt and the password again, kRounds hashes in all.
    QByteArray h = QCryptographicHash::hash(salt + pw, QCryptographicHash::Sha256);
    for (int i = 1; i < kRounds; ++i)
        h = QCryptographicHash::hash(h + salt + pw, QCryptographicHash::Sha256);
    return h;
}

bool LoginPassword::IsAccepted(const QString& typed)
{
    QByteArray saltHex = kDefaultSalt;
    QByteArray digestHex = kDefaultDigest;
    const QString file = SettingsFile();
    if (QFileInfo::exists(file)) {
        QSettings settings(file, QSettings::IniFormat);
        const bool hasSalt = settings.contains(QStringLiteral("Login/Salt"));
        const bool hasDigest = settings.contains(QStringLiteral("Login/Digest"));
        // Either key present makes the file's values rule; a missing one reads as an empty string
        // and fails IsHex below.
        if (hasSalt || hasDigest) {
            // A half-written or damaged entry accepts nothing rather than
            // falling back to the shipped password.
            saltHex = settings.value(QStringLiteral("Login/Salt")).toString().toLatin1();
            digestHex = settings.value(QStringLiteral("Login/Digest")).toString().toLatin1();
            if (!IsHex(saltHex) || !IsHex(digestHex) || digestHex.size() != 2 * kDigestBytes)
                return false;
        }
    }
    // The salt's length is not checked: any even run of hex digits serves as salt.
    const QByteArray expected = QByteArray::fromHex(digestHex);
    return SameBytes(Digest(typed, QByteArray::fromHex(saltHex)), expected);
}

bool LoginPassword::Store(const QString& password)
{
    // Sixteen bytes from the system generator, stored as 32 hex characters.
    QByteArray salt(16, '\0');
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Login/Salt"), QString::fromLatin1(salt.toHex()));
    settings.setValue(QStringLiteral("Login/Digest"), QString::fromLatin1(Digest(password, salt).toHex()));
    settings.sync();
    // True only when sync reports no error; a file that cannot be written gives false.
    return settings.status() == QSettings::NoError;
}
