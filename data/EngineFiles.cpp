#include "data/DatabaseFiles.h"
#include "data/Engine.h"
#include "data/EngineShared.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>

#include <sys/stat.h>

// Whole database files: copies by the engine's online backup and checks read on a connection of
// their own. A copy holds every commit or fails (the target is then no household file); a check
// only reads, and a check beside the running program gives way to the program's writes.

namespace cw::engine {

void Connection::copyTo(const QString& path)
{
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_own, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
    }
    const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    sqlite3_close(target);
    if (rc != SQLITE_OK)
        throw DataError(dataerr::Engine, QStringLiteral("Could not copy the database to '%1' (%2).").arg(path, message), kSource);
}

void copyFile(const QString& from, const QString& to, const CopyProgress& progressed, std::optional<DataError>* refusal)
{
    installFileShim();
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(source, &busyWait, source);
        sqlite3* target = nullptr;
        rc = sqlite3_open_v2(to.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
            if (!backup) {
                rc = sqlite3_errcode(target);
            } else if (!progressed) {
                rc = sqlite3_backup_step(backup, -1);
            } else {
                // A few megabytes a step: a large book shows its progress, a small one is one step.
                constexpr int kPagesAStep = 1024;
                do {
                    rc = sqlite3_backup_step(backup, kPagesAStep);
                    const int total = sqlite3_backup_pagecount(backup);
                    if (rc == SQLITE_OK || rc == SQLITE_DONE)
                        progressed(total - sqlite3_backup_remaining(backup), total);
                } while (rc == SQLITE_OK);
            }
            if (backup) {
                const int finished = sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE) rc = finished;
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_close(target);
    }
    const QString message = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(source);
    if (rc != SQLITE_OK) {
        if (refusal)
            *refusal = HouseholdRefusal(to, rc);
        throw DataError(dataerr::Engine, QStringLiteral("Could not copy '%1' to '%2' (%3).").arg(from, to, message), kSource);
    }
}

namespace {

// What one reading of a file found: `why` it is no good (empty when good), or nothing read when
// the reading was ended (stopped, or giving way) or the file stayed locked.
struct FileReading {
    QString why;
    bool read = true;
};

// The reading beside the program: it ends when `stop` is set or when a connection of the program
// waited for a lock since the reading began (the check's read lock may be the one it waits for).
struct Beside {
    const std::atomic<bool>* stop = nullptr;
    unsigned lockWaits = 0;
    bool ended() const { return stop->load() || gLockWaits.load() != lockWaits; }
};

FileReading readFile(const QString& path, const QString& password, const Beside* beside)
{
    installFileShim();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("%1 cannot be opened.").arg(path)};
    }
    if (beside) {
        sqlite3_progress_handler(db, 1000, [](void* b) { return static_cast<const Beside*>(b)->ended() ? 1 : 0; },
                                 const_cast<Beside*>(beside));
        // A write of the program holds the file only for its commit: wait for it, however long,
        // rather than take a locked file for a damaged one.
        sqlite3_busy_handler(db, [](void* b, int) {
            if (static_cast<const Beside*>(b)->stop->load()) return 0;
            sqlite3_sleep(20);
            return 1;
        }, const_cast<Beside*>(beside));
    }
    // The indexes name the engine's collation: without it every index would look damaged.
    registerJetFunctions(db);
    // Both statements read under one read lock, so no commit falls between them.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    FileReading reading;
    auto text = [](sqlite3_stmt* s, int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)), sqlite3_column_bytes(s, col));
    };
    // Ended, or the file locked past waiting: nothing is known of it.
    auto notRead = [db] {
        const int rc = sqlite3_errcode(db) & 0xff;
        return rc == SQLITE_INTERRUPT || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    };
    sqlite3_stmt* s = nullptr;
    const int prepared = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    const int stepped = prepared == SQLITE_OK ? sqlite3_step(s) : prepared;
    if (stepped != SQLITE_ROW && notRead())
        reading.read = false;
    else if (stepped != SQLITE_ROW || text(s, 0) != QLatin1String("ok"))
        reading.why = QStringLiteral("%1 is damaged (%2).").arg(path, stepped == SQLITE_ROW ? text(s, 0) : QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(s);
    s = nullptr;
    if (reading.read && reading.why.isEmpty()) {
        if (sqlite3_prepare_v2(db, "SELECT salt, iterations, verifier FROM cw_security LIMIT 1", -1, &s, nullptr) != SQLITE_OK ||
            sqlite3_step(s) != SQLITE_ROW) {
            if (notRead())
                reading.read = false;
            else
                reading.why = QStringLiteral("%1 has no password check.").arg(path);
        } else {
            const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
            const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(s, 2)), sqlite3_column_bytes(s, 2));
            if (!verifierMatches(password, salt, sqlite3_column_int(s, 1), stored))
                reading.why = QStringLiteral("%1 does not open with the household's password.").arg(path);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return reading;
}

// The file at a path, told apart from one put there in its place.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

} // namespace

QString checkFile(const QString& path, const QString& password) { return readFile(path, password, nullptr).why; }

QStringList missingTables(const QString& path, const QStringList& names)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return names;
    }
    QStringList missing;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1, &s, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return names;
    }
    for (const QString& name : names) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_ROW)
            missing << name;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return missing;
}

QHash<QString, QStringList> tableColumns(const QString& path, const QStringList& tables)
{
    QHash<QString, QStringList> columns;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return columns;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr) == SQLITE_OK) {
        for (const QString& table : tables) {
            const QByteArray utf8 = table.toUtf8();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            QStringList names;
            while (sqlite3_step(s) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            if (!names.isEmpty())
                columns.insert(table.toLower(), names);
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return columns;
}

std::optional<QString> checkFileBeside(const QString& path, const QString& password, const std::atomic<bool>& stop)
{
    while (!stop.load()) {
        const auto identity = fileIdentity(path);
        const Beside beside{&stop, gLockWaits.load()};
        const FileReading reading = readFile(path, password, &beside);
        if (reading.read && fileIdentity(path) == identity) return reading.why;
        // It gave way to a write, or the file was replaced (a restore renames a new file over
        // it): read again once the program's writes have paused for a moment.
        for (unsigned seen = ~gLockWaits.load(); seen != gLockWaits.load() && !stop.load();) {
            seen = gLockWaits.load();
            for (int i = 0; i < 10 && !stop.load(); ++i) sqlite3_sleep(10);
        }
    }
    return std::nullopt;
}

} // namespace cw::engine

namespace cw {

QString DatabaseFileHeaderProblem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read");
    const qint64 size = file.size();
    const QByteArray header = file.read(100);
    if (size == 0)
        return QStringLiteral("it is empty");
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("it is not in the format of a household database");
    auto number = [&header](int at, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(header[at + i]);
        return v;
    };
    const quint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("it is not in the format of a household database");
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return QString();
    // The page count in the header is only kept when the two change counters agree.
    const quint64 pages = number(28, 4);
    if (pages > 0 && number(24, 4) == number(92, 4) && quint64(size) < pages * pageSize)
        return QStringLiteral("it is cut off: %1 of its %2 bytes are there").arg(size).arg(pages * pageSize);
    if (quint64(size) % pageSize != 0)
        return QStringLiteral("it is cut off inside a page");
    return QString();
}

} // namespace cw
