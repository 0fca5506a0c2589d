#include "data/Engine.h"

#include "data/DatabaseFiles.h"
#include "data/HouseholdChanges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <openssl/evp.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace cw::engine {

namespace {

QList<Connection*>& registry()
{
    static QList<Connection*> r;
    return r;
}

const QString kSource = QStringLiteral("Cartwise data engine");

bool isHidden(const QString& name)
{
    return name.startsWith(QLatin1String("cw_"), Qt::CaseInsensitive) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QString nowText() { return jet::dateToStorage(QDateTime::currentDateTime()); }

// The file layer's test hooks: a pass-through of the default file system that counts page writes
// and syncs, so a test can stop the program at an exact point of a commit.
struct FaultState {
    FileFault fault;
    int writes = 0;
    int syncs = 0;
    int deletes = 0;
};
FaultState& faults()
{
    static FaultState f;
    return f;
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_vfs* gRealVfs = nullptr;
sqlite3_vfs gShimVfs;
sqlite3_io_methods gShimMethods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { sqlite3_file* r = realOf(f); return r->pMethods->xRead(r, p, n, o); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    FaultState& st = faults();
    ++st.writes;
    if (st.fault.killAtWrite > 0 && st.writes == st.fault.killAtWrite) std::raise(SIGKILL);
    if (st.fault.failAtWrite > 0 && st.writes >= st.fault.failAtWrite) return st.fault.failCode ? st.fault.failCode : SQLITE_FULL;
    sqlite3_file* r = realOf(f);
    return r->pMethods->xWrite(r, p, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { sqlite3_file* r = realOf(f); return r->pMethods->xTruncate(r, size); }
int shimSync(sqlite3_file* f, int flags)
{
    FaultState& st = faults();
    ++st.syncs;
    if (st.fault.killAtSync > 0 && st.syncs == st.fault.killAtSync) std::raise(SIGKILL);
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { sqlite3_file* r = realOf(f); return r->pMethods->xFileSize(r, size); }
int shimLock(sqlite3_file* f, int l) { sqlite3_file* r = realOf(f); return r->pMethods->xLock(r, l); }
int shimUnlock(sqlite3_file* f, int l) { sqlite3_file* r = realOf(f); return r->pMethods->xUnlock(r, l); }
int shimCheckReserved(sqlite3_file* f, int* out) { sqlite3_file* r = realOf(f); return r->pMethods->xCheckReservedLock(r, out); }
int shimControl(sqlite3_file* f, int op, void* arg) { sqlite3_file* r = realOf(f); return r->pMethods->xFileControl(r, op, arg); }
int shimSectorSize(sqlite3_file* f) { sqlite3_file* r = realOf(f); return r->pMethods->xSectorSize(r); }
int shimDevice(sqlite3_file* f) { sqlite3_file* r = realOf(f); return r->pMethods->xDeviceCharacteristics(r); }
int shimShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) { sqlite3_file* r = realOf(f); return r->pMethods->xShmMap(r, i, sz, e, p); }
int shimShmLock(sqlite3_file* f, int o, int n, int fl) { sqlite3_file* r = realOf(f); return r->pMethods->xShmLock(r, o, n, fl); }
void shimShmBarrier(sqlite3_file* f) { sqlite3_file* r = realOf(f); r->pMethods->xShmBarrier(r); }
int shimShmUnmap(sqlite3_file* f, int d) { sqlite3_file* r = realOf(f); return r->pMethods->xShmUnmap(r, d); }
int shimFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { sqlite3_file* r = realOf(f); return r->pMethods->xFetch(r, o, n, p); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { sqlite3_file* r = realOf(f); return r->pMethods->xUnfetch(r, o, p); }

int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const int rc = gRealVfs->xDelete(gRealVfs, name, syncDir);
    FaultState& st = faults();
    ++st.deletes;
    if (st.fault.killAfterDelete > 0 && st.deletes == st.fault.killAfterDelete) std::raise(SIGKILL);
    return rc;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    f->pMethods = nullptr;
    const int rc = gRealVfs->xOpen(gRealVfs, name, shim->real, flags, outFlags);
    if (shim->real->pMethods) {
        // The real file's methods decide which optional members exist (memory maps, shared memory).
        // Written only when it differs, so the check's thread opening a file beside the program's
        // own opening (all of one version) reads it in peace.
        if (gShimMethods.iVersion != shim->real->pMethods->iVersion)
            gShimMethods.iVersion = shim->real->pMethods->iVersion;
        f->pMethods = &gShimMethods;
    }
    return rc;
}

void installFileShim()
{
    if (gRealVfs) return;
    gRealVfs = sqlite3_vfs_find(nullptr);
    gShimVfs = *gRealVfs;
    gShimVfs.szOsFile = int(sizeof(ShimFile)) + gRealVfs->szOsFile;
    gShimVfs.zName = "cartwise";
    gShimVfs.pNext = nullptr;
    gShimVfs.xOpen = &shimOpen;
    gShimVfs.xDelete = &shimDelete;
    gShimMethods = sqlite3_io_methods{3, &shimClose, &shimRead, &shimWrite, &shimTruncate, &shimSync, &shimFileSize,
                                      &shimLock, &shimUnlock, &shimCheckReserved, &shimControl, &shimSectorSize, &shimDevice,
                                      &shimShmMap, &shimShmLock, &shimShmBarrier, &shimShmUnmap, &shimFetch, &shimUnfetch};
    sqlite3_vfs_register(&gShimVfs, 1);
}

} // namespace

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

void setFileFault(const FileFault& fault)
{
    faults() = FaultState{fault, 0, 0, 0};
}
int fileWrites() { return faults().writes; }
int fileSyncs() { return faults().syncs; }
int fileDeletes() { return faults().deletes; }

namespace {
// How often a connection of this program found a file locked and waited: the check reading
// beside the program gives way when it changes (checkFileBeside).
std::atomic<unsigned> gLockWaits{0};
}

// A lock held by another connection of this program is released only when this thread moves
// on, so waiting for it would never end: give up at once. Other programs get 3 s. The first
// waits are short: the day's check, reading beside the program, lets go of a file within
// milliseconds of a save's first wait, and the save should not sit out 50 ms for it.
int busyWait(void* handle, int count)
{
    for (Connection* other : std::as_const(registry())) {
        if (other->m_own != handle && other->m_own && other->holdsLocks()) return 0;
    }
    constexpr int kShortWaits = 10;
    if (count >= kShortWaits + 59) return 0;
    gLockWaits.fetch_add(1);
    sqlite3_sleep(count < kShortWaits ? 5 : 50);
    return 1;
}

bool verifierMatches(const QString& password, const QByteArray& salt, int iterations, const QByteArray& stored);

QString canonicalFile(const QString& path)
{
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// The table a statement was refused because it named a file kept attached for other
// connections' transactions: such a statement fails as one naming a missing table.
QString& refusedTable()
{
    static QString name;
    return name;
}

bool namesTable(int action)
{
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

// Every row a statement writes, in this file or one attached to it, is counted for the windows
// that show the household (data/HouseholdChanges.h).
void rowChanged(void*, int, const char*, const char* table, sqlite3_int64)
{
    data::NoteRowChange(table);
}

int authorizer(void* ud, int action, const char* name, const char*, const char* dbName, const char*)
{
    auto* c = static_cast<Connection*>(ud);
    if (dbName && !c->m_parkedAliases.isEmpty() && namesTable(action) && c->m_parkedAliases.contains(QString::fromUtf8(dbName))) {
        refusedTable() = QString::fromUtf8(name);
        return SQLITE_DENY;
    }
    if (!c->m_collectWrites || !dbName) return SQLITE_OK;
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && std::strcmp(dbName, "temp") != 0)
        c->m_collectWrites->insert(QString::fromUtf8(dbName));
    return SQLITE_OK;
}

// ---------------------------------------------------------------------------------------------
// Stmt

Stmt::~Stmt()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Stmt::bindAt(int i, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(m_stmt, i, v.toBool() ? -1 : 0); break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::SChar:
        case QMetaType::UChar: rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, i, v.toDouble()); break;
        case QMetaType::QDateTime: {
            const QByteArray b = jet::dateToStorage(v.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray b = jet::dateToStorage(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) throw m_conn->lastError();
}

void Stmt::bind(const QVariantList& params)
{
    const int n = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        int index = i;
        if (name && name[0] == '?') index = std::atoi(name + 1);
        if (index >= 1 && index <= params.size()) bindAt(i, params[index - 1]);
    }
}

void Stmt::bindNull(int i)
{
    if (sqlite3_bind_null(m_stmt, i) != SQLITE_OK)
        throw m_conn->lastError();
}

void Stmt::bindNumber(int i, double value)
{
    if (sqlite3_bind_double(m_stmt, i, value) != SQLITE_OK)
        throw m_conn->lastError();
}

void Stmt::bindInteger(int i, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, i, value) != SQLITE_OK)
        throw m_conn->lastError();
}

void Stmt::bindText(int i, QStringView text, QByteArray& buffer)
{
    const qsizetype size = text.size();
    const char16_t* from = text.utf16();
    buffer.resize(size);
    char* to = buffer.data();
    qsizetype k = 0;
    bool nul = false;
    while (k < size && from[k] < 0x80) {
        to[k] = char(from[k]);
        nul |= from[k] == 0;
        ++k;
    }
    if (k < size) {
        buffer = text.toUtf8();
        nul = buffer.contains('\0');
    }
    // A QByteArray ends in a NUL of its own: bound with its length unknown, SQLite takes the text
    // as ended, where a length given makes it copy the text to end it each time a function of a
    // CHECK (length()) reads it. A text holding a NUL keeps its length, or it would end there.
    if (sqlite3_bind_text(m_stmt, i, buffer.constData(), nul ? int(buffer.size()) : -1, SQLITE_STATIC) != SQLITE_OK)
        throw m_conn->lastError();
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw m_conn->lastError();
}

void Stmt::reset() { sqlite3_reset(m_stmt); }

int Stmt::columnCount() const { return sqlite3_column_count(m_stmt); }

qint64 Stmt::int64(int col) const { return sqlite3_column_int64(m_stmt, col); }

QVariant Stmt::value(int col, qint16 daoType) const
{
    const int t = sqlite3_column_type(m_stmt, col);
    if (t == SQLITE_NULL) return QVariant();
    switch (daoType) {
    case 1: case 2: case 3: case 4:
        if (t == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(m_stmt, col);
            if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        break;
    case 5: case 6: case 7:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return QVariant(sqlite3_column_double(m_stmt, col));
        break;
    case 8:
        if (t == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
            const int size = sqlite3_column_bytes(m_stmt, col);
            const QDateTime d = jet::dateFromStorage(text, size);
            return d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(text, size));
        }
        break;
    case 10: case 12:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    default: break;
    }
    switch (t) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(m_stmt, col);
        if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    }
}

// ---------------------------------------------------------------------------------------------
// Connection

struct Connection::Saved {
    QHash<QString, sqlite3_stmt*> stmts;
    QHash<sqlite3_stmt*, QSet<QString>> writes;
    QHash<sqlite3_stmt*, std::shared_ptr<const FieldSet>> fieldSets;
    QHash<QString, QStringList> keyColumns;
    QHash<QString, QString> lookupSql;
    QHash<QString, jet::Translation> translations;
    QHash<QString, QList<jet::ColumnOrigin>> viewColumns;
    QHash<QString, QList<Column>> tableColumns;
    QHash<QString, QString> linkSchema;
    QHash<QString, QString> schemaPath;
};

Connection::Connection(sqlite3* db, const QString& path) : m_db(db), m_own(db), m_path(path) {}

void Connection::setFileMode(const QString& schema)
{
    // A rollback journal, not the write-ahead log: only then is one COMMIT over several attached
    // files atomic. Files of earlier versions are switched here, by the first connection that
    // opens them. FULL syncs the journal before the file is written, so a commit survives a
    // power cut once the call returns.
    const QString s = jet::quoteIdent(schema);
    exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(s));
    exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(s));
    // A household's ledger outgrows the engine's default 2 MB page cache within a few years, and
    // then every report over the postings reads its pages from the file again, statement after
    // statement. The cache is filled only as pages are read, so a small file costs no more.
    exec(QStringLiteral("PRAGMA %1.cache_size=-32768").arg(s));
    // Pages are read by read calls, never through a mapping of the file: a mapped page the disk
    // cannot give back ends the program with a bus error, where a read call's error is told to
    // the user as a damaged file and the household stays open for its backup.
}

QString Connection::journalMode() { return scalar(QStringLiteral("PRAGMA %1.journal_mode").arg(jet::quoteIdent(m_home))).toString(); }

QString Connection::meta(const char* table) const { return jet::quoteIdent(m_home) + u'.' + QLatin1String(table); }

bool Connection::holdsLocks() const
{
    if (!m_own) return false;
    if (!sqlite3_get_autocommit(m_own)) return true;
    for (sqlite3_stmt* s = sqlite3_next_stmt(m_own, nullptr); s; s = sqlite3_next_stmt(m_own, s)) {
        if (sqlite3_stmt_busy(s)) return true;
    }
    return false;
}

QString Connection::attachForGuest(const QString& path)
{
    const QString canonical = canonicalFile(path);
    if (canonical == canonicalPath()) return QStringLiteral("main");
    const auto refuse = [&path] {
        return DataError(dataerr::InvalidOperation,
                         QStringLiteral("The file '%1' cannot join a transaction that is already open.").arg(path), kSource);
    };
    for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
        if (it.value() != canonical) continue;
        if (m_parkedAliases.contains(it.key())) {
            // Attached still from an earlier transaction: it joins only as a new one begins.
            if (m_level > 0) throw refuse();
            m_parkedAliases.remove(it.key());
        }
        return it.key();
    }
    if (m_level > 0) throw refuse();
    const QString alias = QStringLiteral("cwfile%1").arg(++m_attachCounter);
    exec(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(jet::quoteIdent(alias)), {path});
    m_schemaPath.insert(alias, canonical);
    m_guestAliases.append(alias);
    try {
        setFileMode(alias);
    } catch (...) {
        parkGuestFiles();
        throw;
    }
    return alias;
}

void Connection::parkGuestFiles()
{
    if (!m_guests.isEmpty() || m_level > 0 || !m_db) return;
    const QList<QString> usedByLinks = m_linkSchema.values();
    for (const QString& alias : std::as_const(m_guestAliases)) {
        if (!usedByLinks.contains(alias)) m_parkedAliases.insert(alias);
    }
}

void Connection::detachAlias(const QString& alias)
{
    for (Connection* guest : QList<Connection*>(m_keptGuests)) {
        if (guest->m_keptHome == alias) guest->dropKept();
    }
    sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(jet::quoteIdent(alias)).toUtf8().constData(), nullptr, nullptr, nullptr);
    m_schemaPath.remove(alias);
    m_guestAliases.removeAll(alias);
    m_parkedAliases.remove(alias);
    invalidateSchema();
}

void Connection::releaseGuestFile(const QString& canonical)
{
    if (!m_db) return;
    for (const QString& alias : QList<QString>(m_parkedAliases.begin(), m_parkedAliases.end())) {
        if (m_schemaPath.value(alias) == canonical) detachAlias(alias);
    }
}

void Connection::dropKept()
{
    if (!m_kept) return;
    for (sqlite3_stmt* s : std::as_const(m_kept->stmts)) sqlite3_finalize(s);
    m_keptOn->m_keptGuests.removeAll(this);
    m_kept.reset();
    m_keptOn = nullptr;
    m_keptHome.clear();
}

void Connection::stashCaches(Saved& into)
{
    into.stmts = std::exchange(m_stmts, {});
    into.writes = std::exchange(m_writes, {});
    into.fieldSets = std::exchange(m_fieldSets, {});
    into.keyColumns = std::exchange(m_keyColumns, {});
    into.lookupSql = std::exchange(m_lookupSql, {});
    into.translations = std::exchange(m_translations, {});
    into.viewColumns = std::exchange(m_viewColumns, {});
    into.tableColumns = std::exchange(m_tableColumns, {});
}

void Connection::restoreCaches(Saved& from)
{
    m_stmts = std::move(from.stmts);
    m_writes = std::move(from.writes);
    m_fieldSets = std::move(from.fieldSets);
    m_keyColumns = std::move(from.keyColumns);
    m_lookupSql = std::move(from.lookupSql);
    m_translations = std::move(from.translations);
    m_viewColumns = std::move(from.viewColumns);
    m_tableColumns = std::move(from.tableColumns);
}

void Connection::join(Connection& carrier)
{
    Connection& r = *carrier.root();
    if (&r == this || m_carrier == &r) return;
    if (!m_db || !r.m_db) throw lastError();
    if (m_carrier || !m_guests.isEmpty() || m_level > 0)
        throw DataError(dataerr::InvalidOperation,
                        QStringLiteral("The file '%1' is inside another transaction.").arg(m_path), kSource);
    const QString home = r.attachForGuest(m_path);
    QHash<QString, QString> linkSchema;
    for (auto it = m_linkSchema.constBegin(); it != m_linkSchema.constEnd(); ++it) {
        const QString file = m_schemaPath.value(it.value());
        if (!file.isEmpty()) linkSchema.insert(it.key(), r.attachForGuest(file));
    }
    auto saved = std::make_unique<Saved>();
    stashCaches(*saved);
    saved->linkSchema = std::exchange(m_linkSchema, linkSchema);
    saved->schemaPath = m_schemaPath;
    m_saved = std::move(saved);
    if (m_kept && m_keptOn == &r && m_keptHome == home && m_kept->linkSchema == linkSchema) {
        restoreCaches(*m_kept);
        r.m_keptGuests.removeAll(this);
        m_kept.reset();
        m_keptOn = nullptr;
        m_keptHome.clear();
    } else {
        dropKept();
    }
    m_db = r.m_db;
    m_home = home;
    m_carrier = &r;
    r.m_guests.append(this);
}

void Connection::leave()
{
    if (!m_carrier) return;
    Connection* r = m_carrier;
    r->m_guests.removeAll(this);
    if (r->m_guestAliases.contains(m_home)) {
        // The file stays attached there: the next join finds its statements ready.
        dropKept();
        auto kept = std::make_unique<Saved>();
        stashCaches(*kept);
        kept->linkSchema = m_linkSchema;
        m_kept = std::move(kept);
        m_keptOn = r;
        m_keptHome = m_home;
        r->m_keptGuests.append(this);
    } else {
        for (sqlite3_stmt* s : std::as_const(m_stmts)) sqlite3_finalize(s);
    }
    m_carrier = nullptr;
    m_db = m_own;
    m_home = QStringLiteral("main");
    Saved& saved = *m_saved;
    restoreCaches(saved);
    m_linkSchema = std::move(saved.linkSchema);
    m_schemaPath = std::move(saved.schemaPath);
    m_saved.reset();
}

std::shared_ptr<Connection> Connection::open(const QString& path, bool create)
{
    if (!create && !QFileInfo::exists(path))
        throw DataError(dataerr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), kSource);
    if (create && !QFileInfo::exists(path)) {
        // Made here, owner-only, before the engine writes a byte; its journal files take the same mode.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw DataError(dataerr::FileNotFound, QStringLiteral("Could not create file '%1'.").arg(path), kSource);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    installFileShim();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        throw DataError(dataerr::FileNotFound, QStringLiteral("Could not open file '%1': %2").arg(path, msg), kSource);
    }
    std::shared_ptr<Connection> c(new Connection(db, path));
    sqlite3_extended_result_codes(db, 1);
    // A misspelt bracketed column must fail, not turn into a text literal that matches every row
    // (DELETE FROM Shop WHERE [Nmae] = 'Nmae'). Texts reach SQLite as bound values or in single
    // quotes, so nothing of ours needs the fallback; stored schemas still load with it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_set_authorizer(db, &authorizer, c.get());
    sqlite3_update_hook(db, &rowChanged, nullptr);
    try {
        c->exec(QStringLiteral("PRAGMA schema_version"));
    } catch (const DataError&) {
        c->close();
        throw DataError(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path), kSource);
    }
    c->setFileMode(QStringLiteral("main"));
    c->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    sqlite3_busy_handler(db, &busyWait, db);
    registerJetFunctions(db);
    c->ensureMeta();
    registry().append(c.get());
    return c;
}

Connection::~Connection() { close(); }

void Connection::close()
{
    if (!m_db) return;
    leave();
    dropKept();
    for (Connection* guest : QList<Connection*>(m_guests)) guest->leave();
    for (Connection* guest : QList<Connection*>(m_keptGuests)) guest->dropKept();
    // Another connection's handle keeping this file attached lets it go with it.
    const QString canonical = canonicalPath();
    for (Connection* other : QList<Connection*>(registry())) {
        if (other != this) other->releaseGuestFile(canonical);
    }
    for (sqlite3_stmt* s : std::as_const(m_stmts)) sqlite3_finalize(s);
    m_stmts.clear();
    m_writes.clear();
    m_fieldSets.clear();
    if (m_level > 0 && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_level = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_own = nullptr;
    m_guestAliases.clear();
    m_parkedAliases.clear();
    registry().removeAll(this);
    m_translations.clear();
    m_viewColumns.clear();
    m_tableColumns.clear();
    m_linkSchema.clear();
    m_schemaPath.clear();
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

Stmt Connection::prepare(const QString& sql)
{
    if (!m_db) throw lastError();
    auto it = m_stmts.constFind(sql);
    if (it != m_stmts.constEnd()) return Stmt(this, *it);
    sqlite3_stmt* s = nullptr;
    QSet<QString> writes;
    m_collectWrites = &writes;
    refusedTable().clear();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    m_collectWrites = nullptr;
    if (rc != SQLITE_OK) {
        DataError e = lastError();
        sqlite3_finalize(s);
        throw e;
    }
    if (!s) throw DataError(dataerr::SyntaxError, QStringLiteral("Empty statement."), kSource);
    m_stmts.insert(sql, s);
    if (!writes.isEmpty()) m_writes.insert(s, writes);
    return Stmt(this, s);
}

void Connection::exec(const QString& sql, const QVariantList& params)
{
    Stmt s = prepare(sql);
    s.bind(params);
    while (s.step()) {}
}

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

bool syncPath(const QString& path)
{
    FaultState& st = faults();
    ++st.syncs;
    if (st.fault.killAtSync > 0 && st.syncs == st.fault.killAtSync) std::raise(SIGKILL);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Stmt s = prepare(sql);
    s.bind(params);
    if (!s.step()) return QVariant();
    return s.value(0, 0);
}

void Connection::ensureMeta()
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cw_tabledef (name TEXT PRIMARY KEY COLLATE NOCASE, created TEXT, updated TEXT, pkname TEXT)"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cw_querydef (name TEXT PRIMARY KEY COLLATE NOCASE, jet TEXT)"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cw_link (name TEXT PRIMARY KEY, path TEXT)"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cw_security (salt BLOB, iterations INTEGER, verifier BLOB)"));
}

void Connection::invalidateSchema()
{
    // Column lists of cached statements may name other columns now (a table dropped and made again).
    m_fieldSets.clear();
    m_keyColumns.clear();
    m_lookupSql.clear();
    m_translations.clear();
    m_viewColumns.clear();
    m_tableColumns.clear();
    // The same of a join's kept caches; its statements are prepared again by the engine itself.
    if (m_kept) {
        m_kept->fieldSets.clear();
        m_kept->keyColumns.clear();
        m_kept->lookupSql.clear();
        m_kept->translations.clear();
        m_kept->viewColumns.clear();
        m_kept->tableColumns.clear();
    }
}

void Connection::countWrite()
{
    if (m_failOnWrite > 0 && --m_failOnWrite == 0)
        throw DataError(dataerr::InjectedFailure, QStringLiteral("Write refused by the test hook."), kSource);
}

QString Connection::canonicalPath() const
{
    if (!m_canonicalPath.isEmpty())
        return m_canonicalPath;
    const QString canonical = QFileInfo(m_path).canonicalFilePath();
    if (canonical.isEmpty())
        return canonicalFile(m_path);
    m_canonicalPath = canonical;
    return canonical;
}

QString Connection::schemaFile(const QString& schema)
{
    if (m_carrier) return m_carrier->schemaFile(schema);
    if (schema == u"main") return canonicalPath();
    return m_schemaPath.value(schema);
}

bool Connection::writingFile(const QString& canonical)
{
    if (!m_db || sqlite3_get_autocommit(m_db)) return false;
    // A read inside the transaction holds the file's shared lock until the commit as firmly as a
    // write holds its own: either way only this transaction can write the file now.
    if (canonicalPath() == canonical) return sqlite3_txn_state(m_db, m_home.toUtf8().constData()) != SQLITE_TXN_NONE;
    for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
        if (it.value() == canonical) return sqlite3_txn_state(m_db, it.key().toUtf8().constData()) != SQLITE_TXN_NONE;
    }
    return false;
}

Connection* Connection::writeHolder(const QSet<QString>& files)
{
    for (Connection* other : std::as_const(registry())) {
        // A connection on the same handle is inside the same transaction already.
        if (other == this || !other->m_db || other->m_db == m_db) continue;
        for (const QString& f : files) {
            if (other->writingFile(f)) return other;
        }
    }
    return nullptr;
}

QSet<QString> Connection::filesWrittenBy(sqlite3_stmt* s)
{
    QSet<QString> files;
    for (const QString& schema : m_writes.value(s)) files.insert(schemaFile(schema));
    files.remove(QString());
    return files;
}

const jet::Translation& Connection::translation(const jet::Parameterized& p, bool skipRefused)
{
    const QString key = skipRefused ? p.key + QLatin1String("\x02I") : p.key;
    auto it = m_translations.constFind(key);
    if (it != m_translations.constEnd()) return *it;
    jet::Options o;
    o.skipRefusedRows = skipRefused;
    jet::Translation tr = jet::translate(p, *this, o);
    if (m_translations.size() > 2000) m_translations.clear();
    return *m_translations.insert(key, tr);
}

static DataError designInTransaction()
{
    return DataError(dataerr::InvalidOperation,
                     QStringLiteral("Tables and queries cannot be made or removed inside a transaction over several files."), kSource);
}

static bool isDml(const QString& sql)
{
    return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) || sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) ||
           sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
}

qint64 Connection::runSteps(const jet::Translation& tr, const QVariantList& params)
{
    const bool several = tr.steps.size() > 1;
    // Several steps (SELECT ... INTO) stand or fall together.
    if (several) exec(QStringLiteral("SAVEPOINT cw_steps"));
    qint64 affected = 0;
    try {
        for (const QString& step : tr.steps) {
            Stmt s = prepare(step);
            s.bind(params);
            while (s.step()) {}
            if (isDml(step)) affected += sqlite3_changes64(m_db);
        }
    } catch (...) {
        if (several) {
            sqlite3_exec(m_db, "ROLLBACK TO cw_steps", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE cw_steps", nullptr, nullptr, nullptr);
        }
        throw;
    }
    if (several) exec(QStringLiteral("RELEASE cw_steps"));
    return affected;
}

Result Connection::query(const QString& jetText, int maxRows)
{
    jet::Parameterized p = jet::parameterize(jetText);
    if (p.kind == jet::Kind::Other && p.tokens.size() == 1 &&
        (p.tokens[0].kind == jet::Token::Word || p.tokens[0].kind == jet::Token::QuotedIdent)) {
        // A table or saved query named on its own.
        p = jet::parameterize(QStringLiteral("SELECT * FROM [%1]").arg(p.tokens[0].text));
    }
    if (p.kind != jet::Kind::Select)
        throw DataError(dataerr::InvalidOperation, QStringLiteral("Invalid operation: not a query that returns rows."), kSource);
    const jet::Translation& tr = translation(p, false);
    return read(tr.steps.value(0), p.params, false, maxRows);
}

void FieldSet::build()
{
    lookup.clear();
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        lookup.insert(columns[i].name, i);
        lookup.insert(columns[i].name.toLower(), i);
    }
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (columns[i].table.isEmpty() || columns[i].origin.isEmpty()) continue;
        const QString q = (columns[i].table + u'.' + columns[i].origin).toLower();
        if (!lookup.contains(q)) lookup.insert(q, i);
    }
}

int FieldSet::indexOf(const QString& name) const
{
    auto it = lookup.constFind(name);
    if (it != lookup.constEnd()) return *it;
    return lookup.value(name.trimmed().toLower(), -1);
}

Result Connection::read(const QString& sql, const QVariantList& params, bool withRowid, int maxRows)
{
    Result r;
    Stmt s = prepare(sql);
    s.bind(params);
    // A cached statement is prepared again at its first step after the table changed (a column
    // added, here or through another connection to the file): only then do its column count and
    // names tell the table as it is now, and a column list kept from before no longer fits.
    bool more = s.step();
    const int n = s.columnCount();
    const int first = withRowid ? 1 : 0;
    std::shared_ptr<const FieldSet>& cached = m_fieldSets[s.get()];
    if (!cached || cached->columns.size() != n - first) {
        auto fs = std::make_shared<FieldSet>();
        for (int i = first; i < n; ++i) {
            Column c;
            c.name = QString::fromUtf8(sqlite3_column_name(s.get(), i));
            c.table = QString::fromUtf8(sqlite3_column_table_name(s.get(), i));
            c.origin = QString::fromUtf8(sqlite3_column_origin_name(s.get(), i));
            c.decl = QString::fromUtf8(sqlite3_column_decltype(s.get(), i));
            c.daoType = jet::daoTypeOfDecl(c.decl);
            c.size = jet::textSizeOfDecl(c.decl);
            fs->columns.append(c);
        }
        fs->build();
        cached = fs;
    }
    r.fields = cached;
    r.columns = cached->columns;
    for (; more; more = s.step()) {
        if (maxRows > 0 && r.rows.size() >= maxRows) {
            r.complete = false;
            break;
        }
        Row row(n - first);
        for (int i = first; i < n; ++i) row[i - first] = s.value(i, r.columns[i - first].daoType);
        if (withRowid) r.rowids.append(s.int64(0));
        r.rows.append(std::move(row));
    }
    return r;
}

qint64 Connection::execute(const QString& jetText, bool skipRefusedRows)
{
    if (!m_db) throw lastError();
    jet::Parameterized p = jet::parameterize(jetText);
    const jet::Translation tr = translation(p, skipRefusedRows);
    switch (tr.kind) {
    case jet::Kind::Select:
        throw DataError(3065, QStringLiteral("Cannot execute a select query."), kSource);
    case jet::Kind::Insert:
    case jet::Kind::Update:
    case jet::Kind::Delete: {
        Stmt first = prepare(tr.steps.value(0));
        const QSet<QString> files = filesWrittenBy(first.get());
        if (Connection* holder = writeHolder(files)) return holder->execute(jetText, skipRefusedRows);
        countWrite();
        return runSteps(tr, p.params);
    }
    case jet::Kind::SelectInto: {
        if (m_carrier) throw designInTransaction();
        if (objectExists(tr.objectName))
            throw DataError(dataerr::AlreadyExists, QStringLiteral("Table '%1' already exists.").arg(tr.objectName), kSource);
        countWrite();
        const qint64 n = runSteps(tr, p.params);
        touchTable(tr.objectName, true);
        invalidateSchema();
        return n;
    }
    case jet::Kind::DropTable:
        if (m_carrier) throw designInTransaction();
        if (isLinked(tr.objectName, Qt::CaseInsensitive)) {
            unlink(tr.objectName);
            return 0;
        }
        [[fallthrough]];
    default:
        break;
    }
    // The dialect writes a new object into the handle's own file: the carrier's, while joined.
    if (m_carrier) throw designInTransaction();
    if (tr.kind == jet::Kind::DropView) {
        const QString name = tr.objectName;
        bool found = false;
        for (const char* schema : {"main", "temp"}) {
            const QVariant t = scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE")
                                          .arg(QLatin1String(schema)), {name});
            if (t.isValid()) {
                exec(QStringLiteral("DROP VIEW %1.%2").arg(QLatin1String(schema), jet::quoteIdent(t.toString())));
                found = true;
            }
        }
        const QVariant def = scalar(QStringLiteral("SELECT name FROM cw_querydef WHERE name = ?1"), {name});
        if (def.isValid()) {
            exec(QStringLiteral("DELETE FROM cw_querydef WHERE name = ?1"), {name});
            found = true;
        }
        invalidateSchema();
        if (!found) throw DataError(dataerr::NoSuchTable, QStringLiteral("Cannot find the query '%1'.").arg(name), kSource);
        return 0;
    }
    if (tr.kind == jet::Kind::CreateView) {
        if (objectExists(tr.objectName))
            throw DataError(dataerr::AlreadyExists, QStringLiteral("Object '%1' already exists.").arg(tr.objectName), kSource);
        exec(QStringLiteral("INSERT OR REPLACE INTO cw_querydef (name, jet) VALUES (?1, ?2)"), {tr.objectName, tr.viewJet});
        try {
            runSteps(tr, {});
        } catch (const DataError&) {
            // A query over linked tables lives as a TEMP view, re-made whenever links are attached.
            QString temp = tr.steps.value(0);
            temp.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("CREATE TEMP VIEW"));
            try {
                exec(temp);
            } catch (const DataError&) {
            }
        }
        invalidateSchema();
        return 0;
    }
    if (tr.kind == jet::Kind::CreateTable && objectExists(tr.objectName))
        throw DataError(dataerr::AlreadyExists, QStringLiteral("Table '%1' already exists.").arg(tr.objectName), kSource);
    runSteps(tr, p.params);
    runDdlTail(tr);
    return 0;
}

void Connection::runDdlTail(const jet::Translation& tr)
{
    switch (tr.kind) {
    case jet::Kind::CreateTable:
        touchTable(tr.objectName, true);
        if (!tr.primaryKeyName.isEmpty()) setPrimaryKeyName(tr.objectName, tr.primaryKeyName);
        break;
    case jet::Kind::CreateIndex:
    case jet::Kind::Alter:
    case jet::Kind::DropIndex:
        touchTable(tr.objectName, false);
        if (!tr.primaryKeyName.isEmpty()) setPrimaryKeyName(tr.objectName, tr.primaryKeyName);
        break;
    case jet::Kind::DropTable: dropTableMeta(tr.objectName); break;
    default: break;
    }
    invalidateSchema();
}

qint64 Connection::write(const QString& table, const std::function<QString(Connection&)>& buildSql, const QVariantList& params,
                         qint64* lastRowid)
{
    if (!m_db) throw lastError();
    const QString sql = buildSql(*this);
    Stmt s = prepare(sql);
    const QSet<QString> files = filesWrittenBy(s.get());
    if (Connection* holder = writeHolder(files)) {
        if (!holder->objectExists(table))
            throw DataError(dataerr::DatabaseLocked,
                            QStringLiteral("Could not update '%1'; the file is held by another transaction.").arg(table), kSource);
        return holder->write(table, buildSql, params, lastRowid);
    }
    countWrite();
    s.bind(params);
    while (s.step()) {}
    if (lastRowid) *lastRowid = sqlite3_last_insert_rowid(m_db);
    return sqlite3_changes64(m_db);
}

namespace {

// A row's values bound to a statement's parameters ?1, ?2, ... by column. Its texts are encoded
// into buffers of its own, one per column, reused from row to row and kept until the statement
// has been stepped.
class StatementRow final : public RowValues {
public:
    explicit StatementRow(Stmt& stmt)
        : m_stmt(stmt), m_count(sqlite3_bind_parameter_count(stmt.get())), m_texts(size_t(std::max(m_count, 0)))
    {
    }
    void null(int column) override
    {
        if (column >= 0 && column < m_count)
            m_stmt.bindNull(column + 1);
    }
    void number(int column, double value) override
    {
        if (column >= 0 && column < m_count)
            m_stmt.bindNumber(column + 1, value);
    }
    void integer(int column, qint64 value) override
    {
        if (column >= 0 && column < m_count)
            m_stmt.bindInteger(column + 1, value);
    }
    void text(int column, QStringView value) override
    {
        if (column >= 0 && column < m_count)
            m_stmt.bindText(column + 1, value, m_texts[size_t(column)]);
    }
    void value(int column, const QVariant& value) override
    {
        if (column < 0 || column >= m_count)
            return;
        if (value.typeId() == QMetaType::QString)
            text(column, *static_cast<const QString*>(value.constData()));
        else
            m_stmt.bindAt(column + 1, value);
    }

private:
    Stmt& m_stmt;
    int m_count;
    std::vector<QByteArray> m_texts;
};

} // namespace

qint64 Connection::writeRows(const QString& table, const std::function<QString(Connection&)>& buildSql, qsizetype count,
                             const std::function<void(qsizetype row, RowValues& values)>& fill)
{
    if (!m_db) throw lastError();
    if (count <= 0) return 0;
    Stmt s = prepare(buildSql(*this));
    if (Connection* holder = writeHolder(filesWrittenBy(s.get()))) {
        if (!holder->objectExists(table))
            throw DataError(dataerr::DatabaseLocked,
                            QStringLiteral("Could not update '%1'; the file is held by another transaction.").arg(table), kSource);
        return holder->writeRows(table, buildSql, count, fill);
    }
    // The row's text buffers go with it, after the bindings into them are cleared (after a
    // failure, by the statement's own end, which reads none of them).
    qint64 changed = 0;
    StatementRow row(s);
    for (qsizetype i = 0; i < count; ++i) {
        countWrite();
        s.reset();
        fill(i, row);
        while (s.step()) {}
        changed += sqlite3_changes64(m_db);
    }
    sqlite3_clear_bindings(s.get());
    return changed;
}

void Connection::begin()
{
    if (!m_db) throw lastError();
    if (m_carrier) return m_carrier->begin();
    if (m_level == 0) m_refusal.reset();
    if (m_level == 0) exec(QStringLiteral("BEGIN"));
    else exec(QStringLiteral("SAVEPOINT cw_level_%1").arg(m_level));
    ++m_level;
}

std::optional<DataError> Connection::lastRefusal() const
{
    return (m_carrier ? m_carrier : this)->m_refusal;
}

bool Connection::transactionUndone() const
{
    const Connection* root = m_carrier ? m_carrier : this;
    return root->m_level == 0 || (root->m_db && sqlite3_get_autocommit(root->m_db));
}

void Connection::commit()
{
    if (!m_db) throw lastError();
    if (m_carrier) return m_carrier->commit();
    if (m_level == 0)
        throw DataError(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."), kSource);
    if (sqlite3_get_autocommit(m_db)) {
        // The engine already undid the transaction after a failure (disk full, I/O): committing
        // now would report as saved what is gone. The failure says why, when it was the disk's.
        m_level = 0;
        if (m_refusal) throw *m_refusal;
        throw DataError(dataerr::Engine, QStringLiteral("The transaction was rolled back by the engine after a failure."), kSource);
    }
    if (m_level == 1) exec(QStringLiteral("COMMIT"));
    else exec(QStringLiteral("RELEASE cw_level_%1").arg(m_level - 1));
    --m_level;
}

void Connection::rollback()
{
    if (!m_db) throw lastError();
    if (m_carrier) return m_carrier->rollback();
    if (m_level == 0)
        throw DataError(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."), kSource);
    if (sqlite3_get_autocommit(m_db)) {
        m_level = 0;
        return;
    }
    if (m_level == 1) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO cw_level_%1").arg(m_level - 1));
        exec(QStringLiteral("RELEASE cw_level_%1").arg(m_level - 1));
    }
    --m_level;
    // Schema may have changed inside the transaction (SELECT ... INTO).
    invalidateSchema();
}

// ---------------------------------------------------------------------------------------------
// Schema

bool Connection::tableExists(const QString& name, Qt::CaseSensitivity cs)
{
    if (isHidden(name)) return false;
    const QVariant t = scalar(QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(meta("sqlite_master")), {name});
    if (t.isValid() && (cs == Qt::CaseInsensitive || t.toString() == name)) return true;
    return isLinked(name, cs);
}

bool Connection::objectExists(const QString& name) { return !exactObjectName(name).isEmpty(); }

QString Connection::exactObjectName(const QString& name)
{
    if (isHidden(name)) return QString();
    // A joined connection sees its own file only: the carrier's temporary views are not its own.
    const QStringList schemas = m_carrier ? QStringList{m_home} : QStringList{QStringLiteral("main"), QStringLiteral("temp")};
    for (const QString& schema : schemas) {
        const QVariant t = scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE")
                                      .arg(jet::quoteIdent(schema)), {name});
        if (t.isValid()) return t.toString();
    }
    const QVariant l = scalar(QStringLiteral("SELECT name FROM %1 WHERE name = ?1 COLLATE NOCASE").arg(meta("cw_link")), {name});
    if (l.isValid()) return l.toString();
    const QVariant q = scalar(QStringLiteral("SELECT name FROM %1 WHERE name = ?1").arg(meta("cw_querydef")), {name});
    return q.isValid() ? q.toString() : QString();
}

QList<Column> Connection::tableColumns(const QString& name)
{
    const QString key = name.toLower();
    auto it = m_tableColumns.constFind(key);
    if (it != m_tableColumns.constEnd()) return *it;
    QString schema = m_home;
    if (const QString alias = m_linkSchema.value(key); !alias.isEmpty()) schema = alias;
    QList<Column> cols;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, ?2) ORDER BY cid"));
        s.bind({name, schema});
        int pkCount = 0;
        while (s.step()) {
            Column c;
            c.name = s.value(0, 10).toString();
            c.decl = s.value(1, 10).toString();
            c.table = name;
            c.origin = c.name;
            c.daoType = jet::daoTypeOfDecl(c.decl);
            c.size = jet::textSizeOfDecl(c.decl);
            c.primary = s.int64(2) > 0;
            if (c.primary) ++pkCount;
            cols.append(c);
        }
        for (Column& c : cols) c.counter = c.primary && pkCount == 1 && c.decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    if (cols.isEmpty()) {
        // A view: its columns as a select reports them.
        try {
            Result r = read(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqlName(name)), {}, false);
            cols = r.columns;
        } catch (const DataError&) {
        }
    }
    m_tableColumns.insert(key, cols);
    return cols;
}

QString Connection::sqlName(const QString& table)
{
    const QString linked = linkedTable(table);
    return linked.isEmpty() ? jet::quoteIdent(table) : linked;
}

QString Connection::lookupSql(const QString& table, const QString& column, bool text)
{
    QString key = table;
    key += u'\x1f';
    key += column;
    key += text ? u'T' : u'N';
    QString& sql = m_lookupSql[key];
    if (sql.isEmpty())
        sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1%3")
                  .arg(sqlName(table), jet::quoteIdent(column), text ? QStringLiteral(" COLLATE JETNOCASE") : QString());
    return sql;
}

QStringList Connection::keyColumns(const QString& table, const QString& indexName)
{
    const QString cacheKey = table.toLower() + u'\x1f' + indexName.toLower();
    auto hit = m_keyColumns.constFind(cacheKey);
    if (hit != m_keyColumns.constEnd()) return *hit;
    const QStringList found = keyColumnsUncached(table, indexName);
    if (!found.isEmpty()) m_keyColumns.insert(cacheKey, found);
    return found;
}

QStringList Connection::keyColumnsUncached(const QString& table, const QString& indexName)
{
    const QString alias = m_linkSchema.value(table.toLower());
    const QString schema = alias.isEmpty() ? m_home : alias;
    QString pkName = QStringLiteral("PrimaryKey");
    try {
        const QVariant v = scalar(QStringLiteral("SELECT pkname FROM %1.cw_tabledef WHERE name = ?1").arg(jet::quoteIdent(schema)), {table});
        if (v.isValid() && !v.toString().isEmpty()) pkName = v.toString();
    } catch (const DataError&) {
    }
    QStringList cols;
    if (indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 || indexName.compare(pkName, Qt::CaseInsensitive) == 0) {
        Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"));
        s.bind({table, schema});
        while (s.step()) cols.append(s.value(0, 10).toString());
        if (!cols.isEmpty()) return cols;
    }
    const QString sqliteIndex = table + u'$' + (cols.isEmpty() && indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 ? pkName : indexName);
    Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
    s.bind({sqliteIndex, schema});
    while (s.step()) cols.append(s.value(0, 10).toString());
    return cols;
}

QVariant Connection::tableDate(const QString& table, bool created)
{
    const QString alias = m_linkSchema.value(table.toLower());
    const QString schema = alias.isEmpty() ? m_home : alias;
    QVariant v;
    try {
        v = scalar(QStringLiteral("SELECT %1 FROM %2.cw_tabledef WHERE name = ?1")
                       .arg(created ? QStringLiteral("created") : QStringLiteral("updated"), jet::quoteIdent(schema)),
                   {table});
    } catch (const DataError&) {
    }
    if (!v.isValid()) {
        if (!objectExists(table) || isView(table))
            throw DataError(dataerr::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(table), kSource);
        return QVariant();
    }
    return jet::dateFromStorage(v.toString());
}

void Connection::touchTable(const QString& table, bool created)
{
    const QString now = nowText();
    if (created)
        exec(QStringLiteral("INSERT OR REPLACE INTO %1 (name, created, updated) VALUES (?1, ?2, ?2)").arg(meta("cw_tabledef")), {table, now});
    else
        exec(QStringLiteral("UPDATE %1 SET updated = ?2 WHERE name = ?1").arg(meta("cw_tabledef")), {table, now});
}

void Connection::setPrimaryKeyName(const QString& table, const QString& name)
{
    exec(QStringLiteral("UPDATE %1 SET pkname = ?2 WHERE name = ?1").arg(meta("cw_tabledef")), {table, name});
}

void Connection::dropTableMeta(const QString& table) { exec(QStringLiteral("DELETE FROM %1 WHERE name = ?1").arg(meta("cw_tabledef")), {table}); }

QStringList Connection::columnsOf(const QString& name)
{
    QStringList out;
    for (const Column& c : tableColumns(name)) out.append(c.name);
    return out;
}

namespace {

// "table" or "view" for `name` in the catalogue of one attached file; nothing when it holds neither.
// Read from the catalogue itself: the table-list pragma works out the columns of every view it
// lists, and a statement's translation asks this for every table it names (the saved queries made
// again on opening a file took a fifth of the start).
QVariant catalogueType(Connection& c, const QString& schema, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN ('table', 'view')")
                        .arg(jet::quoteIdent(schema)),
                    {name});
}

} // namespace

bool Connection::isView(const QString& name)
{
    const auto typeIn = [this, &name](const QString& schema) { return catalogueType(*this, schema, name); };
    QVariant t;
    if (m_carrier) {
        t = typeIn(m_home);
    } else {
        t = typeIn(QStringLiteral("temp"));
        if (!t.isValid()) t = typeIn(QStringLiteral("main"));
    }
    if (t.isValid()) return t.toString() == u"view";
    const QString alias = m_linkSchema.value(name.toLower());
    if (alias.isEmpty()) return false;
    return typeIn(alias).toString() == u"view";
}

QList<jet::ColumnOrigin> Connection::viewColumns(const QString& name)
{
    const QString key = name.toLower();
    auto it = m_viewColumns.constFind(key);
    if (it != m_viewColumns.constEnd()) return *it;
    QList<jet::ColumnOrigin> cols;
    try {
        cols = resultColumns(QStringLiteral("SELECT * FROM %1").arg(sqlName(name)), {});
    } catch (const DataError&) {
    }
    m_viewColumns.insert(key, cols);
    return cols;
}

QList<jet::ColumnOrigin> Connection::resultColumns(const QString& sql, const QVariantList&)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK) {
        DataError e = lastError();
        sqlite3_finalize(s);
        throw e;
    }
    QList<jet::ColumnOrigin> cols;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        jet::ColumnOrigin c;
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        c.table = QString::fromUtf8(sqlite3_column_table_name(s, i));
        c.column = QString::fromUtf8(sqlite3_column_origin_name(s, i));
        c.declType = QString::fromUtf8(sqlite3_column_decltype(s, i));
        cols.append(c);
    }
    sqlite3_finalize(s);
    return cols;
}

QString Connection::linkedTable(const QString& name)
{
    QString alias = m_linkSchema.value(name.toLower());
    // A joined connection names every table of its own file by the file's schema, since the
    // carrier's own tables (System, Summary) share their names.
    if (alias.isEmpty() && m_carrier) alias = m_home;
    if (alias.isEmpty()) return QString();
    return jet::quoteIdent(alias) + u'.' + jet::quoteIdent(name);
}

// ---------------------------------------------------------------------------------------------
// Links

bool Connection::isLinked(const QString& name, Qt::CaseSensitivity cs)
{
    const QVariant l = scalar(QStringLiteral("SELECT name FROM %1 WHERE name = ?1 COLLATE NOCASE").arg(meta("cw_link")), {name});
    return l.isValid() && (cs == Qt::CaseInsensitive || l.toString() == name);
}

// True when `name` is linked under that very name to the file at `path` and the file is attached
// now: linking it again would change nothing. The start links the same tables on every run, and
// detaching, attaching and making every saved query over the links again after each of them
// took a third of the start. The password and the table are still proven, as a new link proves
// them.
bool Connection::isLinkedTo(const QString& name, const QString& path, const QString& canonical, const QString& password)
{
    const QString alias = m_linkSchema.value(name.toLower());
    if (alias.isEmpty() || m_parkedAliases.contains(alias) || m_schemaPath.value(alias) != canonical) return false;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, path FROM cw_link WHERE name = ?1 COLLATE NOCASE"));
        s.bind({name});
        if (!s.step() || s.value(0, 10).toString() != name || s.value(1, 10).toString() != QFileInfo(path).absoluteFilePath())
            return false;
    }
    if (!checkVerifier(alias, password)) throw DataError(dataerr::NotValidPassword, QStringLiteral("Not a valid password."), kSource);
    return catalogueType(*this, alias, name).isValid();
}

void Connection::link(const QString& path, const QString& name, const QString& password)
{
    if (transactionLevel() > 0 || m_carrier)
        throw DataError(dataerr::InvalidOperation, QStringLiteral("Cannot link a table inside a transaction."), kSource);
    const QString canonical = canonicalFile(path);
    if (!QFileInfo::exists(path)) throw DataError(dataerr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), kSource);
    if (isLinkedTo(name, path, canonical, password)) return;
    // An older definition of exactly this name goes, whatever it is; one differing only in case
    // is not found and makes the new one collide.
    if (isLinked(name, Qt::CaseSensitive)) {
        unlink(name);
    } else {
        const QVariant local = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE"), {name});
        if (local.isValid() && local.toString() == name) {
            const QVariant type = scalar(QStringLiteral("SELECT type FROM main.sqlite_master WHERE name = ?1"), {name});
            exec(QStringLiteral("DROP %1 main.%2").arg(type.toString() == u"view" ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
                                                      jet::quoteIdent(name)));
            dropTableMeta(name);
            invalidateSchema();
        } else if (local.isValid() || isLinked(name, Qt::CaseInsensitive)) {
            throw DataError(dataerr::AlreadyExists, QStringLiteral("Table '%1' already exists.").arg(name), kSource);
        }
    }
    QString alias;
    for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
        if (it.value() == canonical) alias = it.key();
    }
    // A file kept attached for transactions serves the link from now on.
    m_parkedAliases.remove(alias);
    bool attachedNow = false;
    if (alias.isEmpty()) {
        alias = QStringLiteral("cwlink%1").arg(++m_attachCounter);
        exec(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(jet::quoteIdent(alias)), {path});
        m_schemaPath.insert(alias, canonical);
        attachedNow = true;
    }
    auto detachNow = [&]() {
        if (!attachedNow) return;
        sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(jet::quoteIdent(alias)).toUtf8().constData(), nullptr, nullptr, nullptr);
        m_schemaPath.remove(alias);
    };
    try {
        if (!checkVerifier(alias, password))
            throw DataError(dataerr::NotValidPassword, QStringLiteral("Not a valid password."), kSource);
        const QVariant found = scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE")
                                          .arg(jet::quoteIdent(alias)),
                                      {name});
        if (!found.isValid())
            throw DataError(3011, QStringLiteral("Could not find the object '%1' in '%2'.").arg(name, path), kSource);
    } catch (...) {
        detachNow();
        throw;
    }
    exec(QStringLiteral("INSERT OR REPLACE INTO cw_link (name, path) VALUES (?1, ?2)"), {name, QFileInfo(path).absoluteFilePath()});
    m_linkSchema.insert(name.toLower(), alias);
    invalidateSchema();
    refreshViews();
}

void Connection::unlink(const QString& name)
{
    exec(QStringLiteral("DELETE FROM cw_link WHERE name = ?1"), {name});
    const QString alias = m_linkSchema.take(name.toLower());
    invalidateSchema();
    if (alias.isEmpty() || m_linkSchema.values().contains(alias)) return;
    // Nothing links to the file any more: let it go, so it can be replaced or moved.
    for (sqlite3_stmt* s : std::as_const(m_stmts)) sqlite3_finalize(s);
    m_stmts.clear();
    m_writes.clear();
    m_fieldSets.clear();
    detachAlias(alias);
}

void Connection::reattachLinks(const QString& password)
{
    QList<QPair<QString, QString>> links;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, path FROM cw_link ORDER BY rowid"));
        while (s.step()) links.append({s.value(0, 10).toString(), s.value(1, 10).toString()});
    }
    for (const auto& l : links) {
        const QString canonical = canonicalFile(l.second);
        if (!QFileInfo::exists(l.second)) continue;  // the link stays; using it reports the missing file
        QString alias;
        for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
            if (it.value() == canonical) alias = it.key();
        }
        m_parkedAliases.remove(alias);
        if (alias.isEmpty()) {
            alias = QStringLiteral("cwlink%1").arg(++m_attachCounter);
            try {
                exec(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(jet::quoteIdent(alias)), {l.second});
            } catch (const DataError&) {
                continue;
            }
            m_schemaPath.insert(alias, canonical);
        }
        m_linkSchema.insert(l.first.toLower(), alias);
    }
    Q_UNUSED(password);
    invalidateSchema();
    refreshViews();
}

void Connection::refreshViews()
{
    QList<QPair<QString, QString>> defs;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, jet FROM cw_querydef"));
        while (s.step()) defs.append({s.value(0, 10).toString(), s.value(1, 10).toString()});
    }
    for (const auto& d : defs) {
        const QString& name = d.first;
        const QVariant inMain = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"), {name});
        if (inMain.isValid()) {
            sqlite3_stmt* s = nullptr;
            const QByteArray sql = QStringLiteral("SELECT * FROM main.%1").arg(jet::quoteIdent(name)).toUtf8();
            const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr);
            sqlite3_finalize(s);
            if (rc == SQLITE_OK) continue;
            exec(QStringLiteral("DROP VIEW main.%1").arg(jet::quoteIdent(name)));
        }
        sqlite3_exec(m_db, QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(jet::quoteIdent(name)).toUtf8().constData(), nullptr, nullptr, nullptr);
        invalidateSchema();
        try {
            jet::Parameterized p = jet::parameterize(QStringLiteral("CREATE VIEW [%1] AS %2").arg(name, d.second));
            jet::Translation tr = jet::translate(p, *this, {});
            QString sql = tr.steps.value(0);
            sql.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("CREATE TEMP VIEW"));
            exec(sql);
        } catch (const DataError&) {
            // Its tables are not linked yet; the next link makes it again.
        }
    }
    invalidateSchema();
}

// ---------------------------------------------------------------------------------------------
// Password verifier
//
// Every file carries PBKDF2(password, salt, iterations) as its verifier. The files of a
// household share one salt, so one derivation per run checks them all: the derived key stays
// in this process's memory (never on disk), and a file, link or reopen with the household's
// salt costs a comparison. A file made by an earlier version has a salt of its own; it still
// opens, and once its password is proven on opening it in its own right its verifier is
// rewritten with the household's salt (never with fewer rounds than it had).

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
