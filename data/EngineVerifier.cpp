#include "data/Engine.h"
#include "data/EngineShared.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>

#include <openssl/evp.h>
#include <sqlite3.h>

#include <optional>

// Every file carries PBKDF2(password, salt, iterations) as its verifier. The files of a
// household share one salt, so one derivation per run checks them all: the derived key stays
// in this process's memory (never on disk), and a file, link or reopen with the household's
// salt costs a comparison. A file made by an earlier version has a salt of its own; it still
// opens, and once its password is proven on opening it in its own right its verifier is
// rewritten with the household's salt (never with fewer rounds than it had).
//
// The password itself is never part of any SQL text and never stored.

namespace cw::engine {

namespace {

QByteArray cacheKey(const QString& password, const QByteArray& salt, int iterations)
{
    return QCryptographicHash::hash(password.toUtf8() + '\0' + salt + QByteArray::number(iterations), QCryptographicHash::Sha256);
}

// The daily check reads files in a thread of its own: the cache is shared under this lock.
QMutex& derivedKeysLock()
{
    static QMutex lock;
    return lock;
}

QHash<QByteArray, QByteArray>& derivedKeys()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

// The salt and rounds the files of this run share: those of the first verifier proven, or of
// the last one made with a password whose key was not derived yet.
struct HouseholdSalt {
    QByteArray salt;
    int iterations = 0;
};
HouseholdSalt& householdSalt()
{
    static HouseholdSalt h;
    return h;
}

std::atomic<int> gDerivations = 0;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray key = cacheKey(password, salt, iterations);
    {
        QMutexLocker locked(&derivedKeysLock());
        auto it = derivedKeys().constFind(key);
        if (it != derivedKeys().constEnd()) return *it;
    }
    ++gDerivations;
    const QByteArray utf8 = password.toUtf8();
    QByteArray d(32, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(d.size()), reinterpret_cast<unsigned char*>(d.data())) != 1)
        throw DataError(dataerr::Engine, QStringLiteral("The password check could not be made."), kSource);
    QMutexLocker locked(&derivedKeysLock());
    derivedKeys().insert(key, d);
    return d;
}

// The household's key for this password when it is already derived in this run.
std::optional<QByteArray> householdKeyFor(const QString& password)
{
    const HouseholdSalt& h = householdSalt();
    if (h.salt.isEmpty()) return std::nullopt;
    QMutexLocker locked(&derivedKeysLock());
    auto it = derivedKeys().constFind(cacheKey(password, h.salt, h.iterations));
    return it == derivedKeys().constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

int keyDerivationCount() { return gDerivations; }

// A copy being checked is read on its own: its key comes from this run's cache when the
// household's salt was derived already.
bool verifierMatches(const QString& password, const QByteArray& salt, int iterations, const QByteArray& stored)
{
    return !salt.isEmpty() && iterations >= 1 && constantTimeEqual(derive(password, salt, iterations), stored);
}

bool Connection::checkVerifier(const QString& schema, const QString& password)
{
    const QString table = jet::quoteIdent(schema) + QStringLiteral(".cw_security");
    if (!scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE name = 'cw_security'").arg(jet::quoteIdent(schema))).isValid())
        return false;  // not one of our files, or one whose verifier was removed: no way to prove the password
    QByteArray salt, stored;
    int iterations = 0;
    {
        Stmt s = prepare(QStringLiteral("SELECT salt, iterations, verifier FROM %1 LIMIT 1").arg(table));
        if (!s.step()) return false;
        salt = s.value(0, 0).toByteArray();
        iterations = int(s.int64(1));
        stored = s.value(2, 0).toByteArray();
    }
    if (salt.isEmpty() || iterations < 1 || !constantTimeEqual(derive(password, salt, iterations), stored)) return false;
    HouseholdSalt& h = householdSalt();
    if (h.salt.isEmpty()) {
        h = {salt, iterations};
        return true;
    }
    // Only a file opened in its own right takes the household's salt: an attached file is opened
    // so too at start, and a write through a link could wait on this process's own transaction.
    if (salt == h.salt || h.iterations < iterations || schema != u"main" || writeHolder({canonicalPath()})) return true;
    if (const std::optional<QByteArray> key = householdKeyFor(password)) {
        try {
            exec(QStringLiteral("UPDATE %1 SET salt = ?1, iterations = ?2, verifier = ?3").arg(table), {h.salt, h.iterations, *key});
        } catch (const DataError&) {
            // A read-only or busy file keeps its own verifier; it still opens, at one more derivation.
        }
    }
    return true;
}

bool Connection::hasVerifier()
{
    return scalar(QStringLiteral("SELECT count(*) FROM cw_security")).toInt() > 0;
}

bool Connection::verify(const QString& password) { return checkVerifier(QStringLiteral("main"), password); }

void Connection::writeVerifier(const QString& password, int iterations)
{
    HouseholdSalt& h = householdSalt();
    QByteArray salt;
    QByteArray v;
    if (const std::optional<QByteArray> key = householdKeyFor(password); key && h.iterations == iterations) {
        salt = h.salt;
        v = *key;
    } else {
        salt = QByteArray(16, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
        v = derive(password, salt, iterations);
        h = {salt, iterations};
    }
    exec(QStringLiteral("DELETE FROM cw_security"));
    exec(QStringLiteral("INSERT INTO cw_security (salt, iterations, verifier) VALUES (?1, ?2, ?3)"), {salt, iterations, v});
}

} // namespace cw::engine
