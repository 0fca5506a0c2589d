/*
 * Reads the database password from Database.ini, and separately turns the program password into a
 * salted PBKDF2 hash and checks typed text against it. Hashing packs mark, salt and digest into
 * one string; checking takes the salt back out and derives the digest again. cw::gIniFolder must
 * be set before the database password is read.
 */
#include "shell/mduControl.h"

#include "lib/Globals.h"
#include "lib/mduLibSettings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace mduControl {
namespace {

const QString kHashMark = QStringLiteral("$1$");
// The round count is not kept in the stored string, so changing it makes every existing hash fail
// to match.
constexpr int kRounds = 20000;
constexpr int kSaltBytes = 6;    // 8 characters of base64
constexpr int kDigestBytes = 12; // 16 characters: mark + salt + "$" + digest = 28, inside the 30 of the column

QByteArray digest(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kRounds,
                                              kDigestBytes);
}

} // namespace

QString DatabasePassword()
{
    cw::SettingsArray settings;
    cw::mduLib::LoadPropertyFile(cw::gIniFolder + QStringLiteral("Database.ini"), settings);
    const QString value = cw::mduLib::LookupValue(QStringLiteral("Password"), settings);
    // A value of "0" stands for no password.
    return value == QStringLiteral("0") ? QString() : value;
}

QString HashProgramPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return kHashMark + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(digest(password, salt).toBase64());
}

bool IsHashedPassword(const QString& stored)
{
    // The mark holds two "$" and the separator after the salt is the third; base64 never adds one.
    return stored.startsWith(kHashMark) && stored.count(QLatin1Char('$')) == 3;
}

bool CheckProgramPassword(const QString& typed, const QString& stored)
{
    // An older record holds clear text, so an empty stored password matches only empty input.
    if (!IsHashedPassword(stored))
        return typed == stored;
    const QStringList parts = stored.mid(kHashMark.size()).split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.value(0).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.value(1).toLatin1());
    const QByteArray actual = digest(typed, salt);
    // Compare every byte so the time taken does not tell how much of the password was right.
    if (actual.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace mduControl
