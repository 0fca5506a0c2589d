#include "data/Engine.h"

#include "data/DatabaseFiles.h"
#include "data/EngineShared.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <sqlite3.h>

#include <cerrno>
#include <optional>

// The engine's failures in the words the rest of the program answers to: a DataError with the
// number the callers test, and, where the disk or folder refused a write, the person's words with
// the folder, the cause and what to do. The refusal met within a transaction is kept on the
// connection that carries it, for the commit to tell.

namespace cw::engine {

std::optional<DataError> HouseholdRefusal(const QString& path, int code)
{
    const int primary = code & 0xff;
    if (primary != SQLITE_FULL && primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR)
        return std::nullopt;
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    // The folder is asked first: a folder moved away or a disk taken out leaves every write of the
    // household failing, whatever the engine made of the first one.
    if (!QFileInfo::exists(file.absolutePath()) || !file.exists())
        return DataError(kFolderGoneError,
                         QStringLiteral("The household's folder %1 can no longer be found: it was moved, renamed or "
                                        "deleted, or the disk holding it was taken out. Nothing of this change was "
                                        "saved. Put the folder back where it was (or the disk back in), then try again.")
                             .arg(folder),
                         kSource);
    const bool full = primary == SQLITE_FULL ||
                      (primary != SQLITE_READONLY && QStorageInfo(file.absolutePath()).bytesAvailable() < 64 * 1024);
    if (full)
        return DataError(kDiskFullError,
                         QStringLiteral("The disk holding the household's folder %1 is full. Nothing of this change "
                                        "was saved. Free some space on that disk, then try again.")
                             .arg(folder),
                         kSource);
    if (primary == SQLITE_READONLY || !QFileInfo(file.absolutePath()).isWritable() || !file.isWritable())
        return DataError(kReadOnlyError,
                         QStringLiteral("The household's folder %1 is read-only, so %2 cannot be written. Nothing of "
                                        "this change was saved. Make the folder and its files writable for your user, "
                                        "then try again.")
                             .arg(folder, file.fileName()),
                         kSource);
    return std::nullopt;
}

std::optional<DataError> HouseholdRefusalOfFile(const QString& path, int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return HouseholdRefusal(path, SQLITE_FULL);
    case EROFS:
    case EACCES:
    case EPERM:
        return HouseholdRefusal(path, SQLITE_READONLY);
    case ENOENT:
        return HouseholdRefusal(path, SQLITE_CANTOPEN);
    default:
        // An I/O error: told as a full disk when the disk has no room left, else not the person's to mend.
        return HouseholdRefusal(path, SQLITE_IOERR);
    }
}

DataError Connection::lastError(const QString& context) const
{
    if (!m_db) return DataError(dataerr::ObjectClosed, QStringLiteral("Object invalid or no longer set."), kSource);
    const int code = sqlite3_extended_errcode(m_db);
    QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (!context.isEmpty()) msg += QStringLiteral(" (") + context + u')';
    int number = dataerr::Engine;
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        number = dataerr::DuplicateKey;
        msg = QStringLiteral("The changes were not successful because they would create duplicate values in the index or primary key (%1).").arg(msg);
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        number = dataerr::RequiredNull;
        msg = QStringLiteral("A required field cannot contain a Null value (%1).").arg(msg);
        break;
    case SQLITE_CONSTRAINT_CHECK:
        number = dataerr::FieldTooSmall;
        msg = QStringLiteral("The field is too small to accept the amount of data you attempted to add (%1).").arg(msg);
        break;
    case SQLITE_AUTH:
        if (!refusedTable().isEmpty()) {
            number = dataerr::NoSuchTable;
            msg = QStringLiteral("no such table: %1").arg(refusedTable());
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_BUSY_SNAPSHOT:
        number = dataerr::DatabaseLocked;
        msg = QStringLiteral("Could not update; currently locked (%1).").arg(msg);
        break;
    default:
        // A full disk, a file or folder that cannot be written, or a folder gone is the user's to
        // mend, not a fault of the program: the text says which folder, why and what to do
        // instead of the engine's words.
        if (const std::optional<DataError> refused = HouseholdRefusal(m_path, code)) {
            (m_carrier ? m_carrier : this)->m_refusal = refused;
            return *refused;
        }
        if (msg.contains(QLatin1String("no such table"))) number = dataerr::NoSuchTable;
        else if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("no such column")) ||
                 msg.contains(QLatin1String("no such function")))
            number = dataerr::SyntaxError;
        break;
    }
    return DataError(number, msg, kSource);
}

} // namespace cw::engine
