#pragma once

#include "data/DataError.h"
#include "data/JetSql.h"
#include "data/RowValues.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The engine: one SQLite connection per database object (its workspace), with the dialect
// adapter in front of it.
//
// Guarantees:
// - No statement stays open between two calls: every read is stepped to its end (or reset) before
//   the call returns, so the only locks a connection holds between calls are those of an open
//   transaction. Record sets hold rows, never cursors.
// - Files are in rollback-journal mode (journal_mode=DELETE) with synchronous=FULL, files of
//   earlier versions (write-ahead log) are switched at open: a statement outside a transaction,
//   and a transaction at CommitTrans, is durable when the call returns; a failed statement or a
//   RollBack leaves nothing of itself behind, in the file and in every attached file. In this mode
//   the engine writes a super-journal when one COMMIT changes several attached files, so after a
//   crash every one of them holds the whole transaction or none of it (the write-ahead log commits
//   attached files one by one).
// - A connection joined to a carrier (join) runs every statement on the carrier's handle, against
//   its own file attached there: the files of a cross-file transaction are written by one
//   connection and committed by one COMMIT.
// - A write to a file that another connection of this process is writing inside its open
//   transaction is run by that connection, inside that transaction, instead of waiting for a
//   lock only this thread could release (one user-interface thread: waiting would never end).
//   For the same reason the busy wait gives up at once while another connection of this process
//   holds a transaction or a running statement; it waits (3 s at most) only for other programs.
// - The database password is never part of any SQL text; it only derives a verifier key.

namespace cw::engine {

struct Column {
    QString name;       // as the result names it
    QString table;      // base table, empty for an expression
    QString origin;     // base column
    QString decl;       // declared type of the base column
    qint16 daoType = 0; // 1 Boolean ... 12 Memo; 0 unknown (an expression)
    int size = 0;       // maximum characters of a text column
    bool primary = false;
    bool counter = false;
};
using Row = QVector<QVariant>;

// The columns of a result with their lookup by name, shared by every record set read through
// the same prepared statement.
struct FieldSet {
    QList<Column> columns;
    QHash<QString, int> lookup;   // exact names, lower-case names and lower-case Table.Column
    void build();
    int indexOf(const QString& name) const;
};

struct Result {
    QList<Column> columns;
    std::shared_ptr<const FieldSet> fields;
    QVector<Row> rows;
    QVector<qint64> rowids;    // filled when the result was read with the base table's rowid
    bool complete = true;      // false when a row limit left rows unread
};

class Connection;

// A prepared statement from the connection's cache; reset when it goes out of scope.
class Stmt {
public:
    Stmt(Connection* c, sqlite3_stmt* s) : m_conn(c), m_stmt(s) {}
    Stmt(Stmt&& o) noexcept : m_conn(o.m_conn), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt();
    sqlite3_stmt* get() const { return m_stmt; }
    void bind(const QVariantList& params);
    void bindAt(int index, const QVariant& v);
    void bindNull(int index);
    void bindNumber(int index, double value);
    void bindInteger(int index, qint64 value);
    // A text bound from `buffer`, where it is encoded (plain ASCII copied as it stands) and which
    // the caller keeps unchanged until the statement is stepped: the engine makes no copy of it.
    void bindText(int index, QStringView text, QByteArray& buffer);
    bool step();   // true while a row is there; throws DataError on failure
    void reset();  // ready to step again with the same bindings
    int columnCount() const;
    QVariant value(int col, qint16 daoType) const;
    qint64 int64(int col) const;

private:
    Connection* m_conn;
    sqlite3_stmt* m_stmt;
};

class Connection final : public jet::SchemaInfo {
public:
    // Opens an existing file (DataError 3024 when it is missing) or creates one when `create`.
    static std::shared_ptr<Connection> open(const QString& path, bool create);
    ~Connection() override;
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    Stmt prepare(const QString& sqliteSql);
    // Runs a statement of our own (no dialect) to its end.
    void exec(const QString& sqliteSql, const QVariantList& params = {});
    QVariant scalar(const QString& sqliteSql, const QVariantList& params = {});
    // A complete copy of this connection's own file at `path` (replaced when it exists), made by
    // the engine's online backup: it holds every commit, also those still in the write-ahead log.
    void copyTo(const QString& path);

    // The dialect entry points.
    // At most maxRows rows when maxRows > 0; Result::complete tells whether that was all.
    Result query(const QString& jet, int maxRows = 0);
    // Runs a statement that changes data or the schema; the rows it wrote.
    qint64 execute(const QString& jet, bool skipRefusedRows);

    // Reads an SQLite select of our own into rows, with column metadata.
    Result read(const QString& sqliteSql, const QVariantList& params, bool withRowid = false, int maxRows = 0);

    // A write of our own (record sets): counted by the test hook, routed like a statement.
    qint64 write(const QString& table, const std::function<QString(Connection&)>& buildSql, const QVariantList& params,
                 qint64* lastRowid = nullptr);
    // The same statement written once for each of `count` rows, whose values `fill` gives row by
    // row, by column (?1 the first); each row one write for the test hook. The statement is built,
    // prepared and routed once and the values bound without a QVariant or a copy of a text each,
    // so a long run of rows costs its steps.
    qint64 writeRows(const QString& table, const std::function<QString(Connection&)>& buildSql, qsizetype count,
                     const std::function<void(qsizetype row, RowValues& values)>& fill);

    // Transactions of this workspace; levels nest.
    void begin();
    void commit();
    void rollback();
    int transactionLevel() const { return m_carrier ? m_carrier->m_level : m_level; }
    // A transaction was begun and the engine has undone it since, after a failed write (a full
    // disk): what is left of it is nothing to commit or roll back.
    bool transactionUndone() const;
    // The failure of the household's disk or folder (HouseholdRefusal) that the engine met last
    // within the open transaction: the cause of a transaction it undid.
    std::optional<DataError> lastRefusal() const;

    // Test hook: the Nth write from now (a statement or a record-set row) fails; 0 turns it off.
    void setFailOnWrite(int n) { m_failOnWrite = n; }

    // Cross-file transactions. While joined, this connection's statements, record sets and
    // transaction levels run on the carrier's handle, with its own file attached there; the
    // carrier must not be inside a transaction unless that file is attached already. leave()
    // gives the own handle back (outside a transaction only).
    void join(Connection& carrier);
    void leave();
    Connection* carrier() const { return m_carrier; }
    // The connection whose handle this one's statements run on.
    Connection* root() { return m_carrier ? m_carrier : this; }
    // Once no connection is joined any more, keeps the files attached for joined connections
    // attached for the next transaction over them, closed to this connection's own statements
    // (a name of its own never reaches another file). Attaching a file, reading its schema and
    // preparing the joined connections' statements anew cost a money write more than its rows.
    void parkGuestFiles();
    // Detaches a file kept attached for joined connections (it is being closed).
    void releaseGuestFile(const QString& canonicalPath);
    // The journal mode of the own file ("delete" after open).
    QString journalMode();

    // Schema.
    bool tableExists(const QString& name, Qt::CaseSensitivity cs);  // tables and links, not views
    bool objectExists(const QString& name);  // table, link or view, any letter case
    QString exactObjectName(const QString& name);  // the stored spelling, empty when none
    QList<Column> tableColumns(const QString& name);
    QStringList keyColumns(const QString& table, const QString& indexName);  // empty when no such index
    QStringList keyColumnsUncached(const QString& table, const QString& indexName);
    QString sqlName(const QString& table);   // "T" or "lnk1"."T"
    // SELECT * FROM <table> WHERE <column> = ?1, made once per table, column and kind of value.
    QString lookupSql(const QString& table, const QString& column, bool text);
    QVariant tableDate(const QString& table, bool created);
    void touchTable(const QString& table, bool created);
    void setPrimaryKeyName(const QString& table, const QString& name);
    void dropTableMeta(const QString& table);

    // Links (attached files).
    void link(const QString& path, const QString& name, const QString& password);
    void unlink(const QString& name);
    bool isLinked(const QString& name, Qt::CaseSensitivity cs);
    bool isLinkedTo(const QString& name, const QString& path, const QString& canonical, const QString& password);
    void reattachLinks(const QString& password);
    void refreshViews();

    // jet::SchemaInfo
    QStringList columnsOf(const QString& name) override;
    bool isView(const QString& name) override;
    QList<jet::ColumnOrigin> viewColumns(const QString& name) override;
    QList<jet::ColumnOrigin> resultColumns(const QString& sqliteSelect, const QVariantList& params) override;
    QString linkedTable(const QString& name) override;

    // Password verifier stored in the file. A file without one fails like a wrong password.
    bool hasVerifier();
    bool verify(const QString& password);
    void writeVerifier(const QString& password, int iterations);

    void invalidateSchema();
    DataError lastError(const QString& context = QString()) const;

    // True when this connection holds an open transaction that has read or written the file.
    bool writingFile(const QString& canonicalPath);

private:
    explicit Connection(sqlite3* db, const QString& path);
    void registerFunctions();
    void ensureMeta();
    void countWrite();
    Connection* writeHolder(const QSet<QString>& files);
    QSet<QString> filesWrittenBy(sqlite3_stmt* s);
    const jet::Translation& translation(const jet::Parameterized& p, bool skipRefused);
    qint64 runSteps(const jet::Translation& tr, const QVariantList& params);
    QString schemaFile(const QString& schema);
    void runDdlTail(const jet::Translation& tr);
    // The verifier of the main file or of an attached one (its schema alias).
    bool checkVerifier(const QString& schema, const QString& password);

    void setFileMode(const QString& schema);
    QString attachForGuest(const QString& path);
    // Finalizes the statements this connection kept on a carrier's handle from its last join.
    void dropKept();
    // Moves the statement and schema caches out into a store, and back from it.
    struct Saved;
    void stashCaches(Saved& into);
    void restoreCaches(Saved& from);
    void detachAlias(const QString& alias);
    QString meta(const char* table) const;
    bool holdsLocks() const;
    QString canonicalPath() const;
    friend int busyWait(void*, int);

    sqlite3* m_db = nullptr;    // the handle statements run on: the own one, or the carrier's while joined
    sqlite3* m_own = nullptr;   // this connection's own handle
    QString m_path;
    // The canonical form of m_path, taken once the file exists: every write asks it of each open
    // connection, and resolving it is a system call per path component.
    mutable QString m_canonicalPath;
    mutable std::optional<DataError> m_refusal;
    QString m_home = QStringLiteral("main");   // the schema name of the own file on m_db
    Connection* m_carrier = nullptr;
    QList<Connection*> m_guests;
    QStringList m_guestAliases;   // attached by attachForGuest, kept between transactions
    QSet<QString> m_parkedAliases;   // of those, the ones no transaction uses now
    std::unique_ptr<Saved> m_saved;   // the own handle's caches while joined
    // The caches of the last join (statements on the carrier's handle), kept for the next join to
    // the same carrier while the file stays attached there.
    std::unique_ptr<Saved> m_kept;
    Connection* m_keptOn = nullptr;
    QString m_keptHome;
    QList<Connection*> m_keptGuests;   // connections keeping statements on this handle
    QHash<QString, sqlite3_stmt*> m_stmts;
    QHash<sqlite3_stmt*, QSet<QString>> m_writes;  // files each cached write statement writes
    QHash<sqlite3_stmt*, std::shared_ptr<const FieldSet>> m_fieldSets;
    QHash<QString, QStringList> m_keyColumns;
    QHash<QString, QString> m_lookupSql;
    QHash<QString, jet::Translation> m_translations;
    QHash<QString, QList<jet::ColumnOrigin>> m_viewColumns;
    QHash<QString, QList<Column>> m_tableColumns;
    QHash<QString, QString> m_linkSchema;  // lower-case link name -> attached schema alias
    QHash<QString, QString> m_schemaPath;  // attached alias -> canonical file path
    int m_level = 0;
    int m_failOnWrite = 0;
    int m_attachCounter = 0;
    QSet<QString>* m_collectWrites = nullptr;
    friend int authorizer(void*, int, const char*, const char*, const char*, const char*);
    friend class Stmt;
};

// Test hooks in the file layer under every connection, so a test stops a write at an exact
// moment: the process kills itself with SIGKILL at the Nth page write or Nth sync from now, or
// just after the Nth file deletion (a journal: the commit point), as a power cut would; or the
// Nth page write and every one after it fail as on a full disk. Zero turns a hook off.
struct FileFault {
    int killAtWrite = 0;
    int killAtSync = 0;
    int killAfterDelete = 0;
    int failAtWrite = 0;
    // What a failing write answers: the engine's code of a full disk unless told (a file that
    // cannot be written, an I/O error).
    int failCode = 0;
};
void setFileFault(const FileFault& fault);
// The engine's failure `code` on the database file at `path` said in the person's words when it
// is theirs to mend (the household's folder gone, its disk full, it or the file read-only), with
// the folder, the cause and what to do; nothing for any other failure.
std::optional<DataError> HouseholdRefusal(const QString& path, int code);
// The same for a plain file of the household whose write the system refused with `systemError`
// (an errno value: no space or quota left, a read-only file system or file, the folder gone).
std::optional<DataError> HouseholdRefusalOfFile(const QString& path, int systemError);
// Page writes and syncs (database, journal and super-journal files) since the last setFileFault.
int fileWrites();
int fileSyncs();
int fileDeletes();

// A complete, consistent copy of a database file that no connection of this program has open
// (it may hold a journal or write-ahead log of an interrupted run, which the copy takes in).
// `progressed`, when given, is told the pages copied and the pages of the whole as the copy goes
// on. When the copy fails because the disk or folder refused it, `refusal` (when given) gets that
// in the person's words (HouseholdRefusal of `to`) before the failure is thrown.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;
void copyFile(const QString& from, const QString& to, const CopyProgress& progressed = {},
              std::optional<DataError>* refusal = nullptr);
// Why the file at `path` is no good copy of a household file: damaged (the integrity check), no
// password verifier, or one that `password` does not match. Empty when it is good. Read only, on
// a connection of its own.
QString checkFile(const QString& path, const QString& password);
// The tables of `names` the file lacks (any letter case), read on a read-only connection of its
// own; every name when the file cannot be read.
QStringList missingTables(const QString& path, const QStringList& names);
// The columns of each table of `tables` the file holds, by the table's name in lower case, read
// on a read-only connection of its own; a table the file lacks (or a file that cannot be read)
// has no entry.
QHash<QString, QStringList> tableColumns(const QString& path, const QStringList& tables);
// The same of a file this program has open, read in a thread of its own while the program works
// on: the reading gives way to the program's writes (it ends and reads the file again once they
// pause), waits while a write holds the file, and reads again a file put in its place meanwhile.
// Nothing once `stop` is set: the reading ends at its next pages.
std::optional<QString> checkFileBeside(const QString& path, const QString& password, const std::atomic<bool>& stop);
// Flushes a file or folder (a rename in it) to the disk. Counted as a sync by the test hooks.
bool syncPath(const QString& path);
// Slow key derivations run by this process so far (a test and benchmark probe).
int keyDerivationCount();

// The canonical form of a file path, used to find a file among the attached ones.
QString canonicalFile(const QString& path);

// Registers the engine's functions, the text collation and the pattern matcher on a connection.
void registerJetFunctions(sqlite3* db);
// The case-insensitive, Unicode-aware comparison behind the JETNOCASE collation.
int compareNoCase(const QString& a, const QString& b);
// The engine's LIKE: * or % any run, ? or _ one character, # a digit, [a-z] and [!a-z] classes.
bool jetLike(const QString& pattern, const QString& value);

} // namespace cw::engine
