#include "data/Engine.h"
#include "data/EngineShared.h"

#include "data/HouseholdChanges.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>

// Connections: one per open file, with the transactions of its workspace and the joins that let
// one connection carry the files of a cross-file transaction (the guarantees are in Engine.h).
// A connection closed lets go of its statements, rolls back what it left open and detaches its
// file from every handle that kept it attached.

namespace cw::engine {

namespace {

QList<Connection*>& registry()
{
    static QList<Connection*> r;
    return r;
}

} // namespace

const QString kSource = QStringLiteral("Cartwise data engine");

std::atomic<unsigned> gLockWaits{0};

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

QString canonicalFile(const QString& path)
{
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Every row a statement writes, in this file or one attached to it, is counted for the windows
// that show the household (data/HouseholdChanges.h).
void rowChanged(void*, int, const char*, const char* table, sqlite3_int64)
{
    data::NoteRowChange(table);
}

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

} // namespace cw::engine
