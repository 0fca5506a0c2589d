#pragma once

#include "data/DataError.h"
#include "data/JetSql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The engine: one SQLite connection per database object (its workspace), with the dialect
// adapter in front of it.
//
// Guarantees:
// - No statement stays open between two calls: every read is stepped to its end (or reset) before
//   the call returns, so the only locks a connection holds between calls are those of an open
//   transaction. Record sets hold rows, never cursors.
// - Files are in WAL mode with synchronous=FULL: a statement outside a transaction, and a
//   transaction at CommitTrans, is durable when the call returns; a failed statement or a
//   RollBack leaves nothing of itself behind, in the file and in every linked (attached) file.
// - A write to a file that another connection of this process is writing inside its open
//   transaction is run by that connection, inside that transaction, instead of waiting for a
//   lock only this thread could release (one user-interface thread: waiting would never end).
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

    // Transactions of this workspace; levels nest.
    void begin();
    void commit();
    void rollback();
    int transactionLevel() const { return m_level; }

    // Test hook: the Nth write from now (a statement or a record-set row) fails; 0 turns it off.
    void setFailOnWrite(int n) { m_failOnWrite = n; }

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
    void reattachLinks(const QString& password);
    void refreshViews();

    // jet::SchemaInfo
    QStringList columnsOf(const QString& name) override;
    bool isView(const QString& name) override;
    QList<jet::ColumnOrigin> viewColumns(const QString& name) override;
    QList<jet::ColumnOrigin> resultColumns(const QString& sqliteSelect, const QVariantList& params) override;
    QString linkedTable(const QString& name) override;

    // Password verifier stored in the file.
    bool hasVerifier();
    bool verify(const QString& password);
    void writeVerifier(const QString& password, int iterations);

    void invalidateSchema();
    DataError lastError(const QString& context = QString()) const;

    // True when this connection holds an open write transaction on the file at `path`.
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

    sqlite3* m_db = nullptr;
    QString m_path;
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

// The canonical form of a file path, used to find a file among the attached ones.
QString canonicalFile(const QString& path);

// Registers the engine's functions, the text collation and the pattern matcher on a connection.
void registerJetFunctions(sqlite3* db);
// The case-insensitive, Unicode-aware comparison behind the JETNOCASE collation.
int compareNoCase(const QString& a, const QString& b);
// The engine's LIKE: * or % any run, ? or _ one character, # a digit, [a-z] and [!a-z] classes.
bool jetLike(const QString& pattern, const QString& value);

} // namespace cw::engine
