#pragma once

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

// The database object: the one gateway to a database file. One object per file, one SQLite
// connection per object (its workspace).
//
// Guarantees:
// - OpenTheDatabase checks the password against a salted PBKDF2 verifier stored in the file and
//   fails like a wrong password of the old engine (3031 "Not a valid password."), also for a file
//   without a verifier. The files of a household share one salt, so one key derivation per run
//   checks every file, link and reopen; the key stays in memory. The password is never written
//   into SQL, boxes, links or files; files are made owner-only (0600).
// - Execute with option 0 skips, without an error, the rows that a key, unique index or rule
//   refuses; RecordsAffected counts the rows written. A statement that fails leaves nothing.
// - A statement or a committed transaction is on disk when the call returns. BeginTrans levels
//   nest. A transaction covers this object's file and every file linked into it: money writes
//   that span files are made all-or-nothing by writing the other file's tables through links of
//   one database object inside one transaction (see also cw::Transaction).
// - Members that the callers expect to pass failures on (BeginTrans, CommitTrans, RollBack,
//   DeleteTable, LastUpdated, DateCreated, CreateBufferDef, CreateTableDef and the links) throw
//   DataError; the others show the error box and return false.

namespace cw {

namespace engine {
class Connection;
}

class clsDatabase {
public:
    clsDatabase();
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    QString DatabaseName() const { return m_databaseName; }
    void DatabaseName(const QString& vData) { m_databaseName = vData; }
    // The full path of the open file.
    QString DatabaseLongName() const;

    bool OpenTheDatabase(const QString& sDBName, const QString& sUser, const QString& sPassword);
    // The same for a reader of the file's own tables alone: the files it links are not attached
    // and the saved queries over them not made, so the open costs the password check only.
    bool OpenOwnTables(const QString& sDBName, const QString& sPassword);
    bool CloseDatabase();

    // A table name, saved-query name or SQL text. Zero type, option and lock become 4 (snapshot),
    // 32 and 3 in the caller's variables. True when the new set has a row; an empty set is
    // handed back all the same. On failure the box "OpenRecordset" and aRecordSet keeps what it held.
    bool OpenRecordSet(const QString& sName, std::unique_ptr<Recordset>& aRecordSet, qint16& iType, qint16& iOption, qint16& iEditLock);
    bool OpenRecordSet(const QString& sName, std::unique_ptr<Recordset>& aRecordSet, qint16 iType = 0);
    // The same without a box: the failure is thrown (types 0 and 1, 2, 4 as above).
    // firstRows > 0 reads only that many rows of a snapshot at once and the rest on the first move
    // past them (lookups that read their first row of a long, ordered query).
    std::unique_ptr<Recordset> OpenRecordSetOrThrow(const QString& sName, qint16 iType = 0, int firstRows = 0);
    // A snapshot of the rows of a table or saved query whose column equals the value, the value
    // bound (a text compares without regard to case); throws on failure. The name and key
    // lookups of the table object use it, so a typed name is only ever compared.
    std::unique_ptr<Recordset> OpenLookup(const QString& table, const QString& column, const QVariant& value);

    // The size of each text field of a table or saved query, by field name (any letter case);
    // no row is read. Throws when it cannot be read. The boxes and grid cells bound to a field
    // take no more than this, so a save never meets a field too small for what was typed.
    QHash<QString, int> TextFieldSizes(const QString& table);

    void BeginTrans();
    void CommitTrans();
    void RollBack();
    int TransactionLevel() const;

    [[nodiscard]] bool ExecuteNoMsg(const QString& sSql, qint16& iOption);
    [[nodiscard]] bool ExecuteNoMsg(const QString& sSql, int iOption = 0);
    [[nodiscard]] bool Execute(const QString& sSql, qint16& iOption);
    [[nodiscard]] bool Execute(const QString& sSql, int iOption = 0);
    qint32 RecordsAffected() const { return m_recordsAffected; }
    // Rows appended to a table through one statement with bound values, prepared once for them
    // all: thousands of rows cost one parse instead of one per row. Each row is one write for the
    // test hook. Throws DataError at the first row that fails; a transaction around the call
    // takes back the rows written before it.
    void InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
    // One condition of UpdateRowWhere: the column holds `value` (compared as SQLite's IS does, so
    // a Null matches a Null), or, with `emptyIsNone`, holds no text at all: Null or ''.
    struct RowCondition {
        QString column;
        QVariant value;
        bool emptyIsNone = false;
    };
    // The columns of `set` written with bound values in the rows of `table` that meet every one
    // of `where` (UPDATE T SET a=? WHERE TID=? AND a IS ?): a save that writes only where the row
    // still holds what it read. The rows written, 0 when none met the conditions. One write for
    // the test hook; throws DataError when it fails.
    qint64 UpdateRowWhere(const QString& table, const QList<QPair<QString, QVariant>>& set,
                          const QList<RowCondition>& where);

    bool DeleteTable(const QString& sTable);  // always false, as before; failures throw
    bool TableExists(const QString& sTableName);
    QVariant LastUpdated(const QString& sTable);
    QVariant DateCreated(const QString& sTable);
    bool CreateBufferDef(const QString& sTableName, const QStringList& sFieldNames);  // elements from 0
    // Elements from 1; types are field-type numbers written as text ("10" text, "4" long ...).
    bool CreateTableDef(const QString& sTableName, const QStringList& sFieldNames, const QStringList& sTypes, const QList<qint16>& iSizes);
    // The table (or saved query) of that name in the other file becomes usable here by name, for
    // reading and writing, replacing a local table or older link of exactly that name.
    QVariant LinkExternalDatabase(const QString& sLinkDatabase, const QString& sTableName);
    QVariant LinkExternalQueryDatabase(const QString& sLinkDatabase, const QString& sQueryName);

    // A new, empty database file protected by `password` (folders made 0700, the file 0600).
    static bool CreateNewDatabase(const QString& path, const QString& password, QString* error = nullptr);
    // PBKDF2 rounds for files made from now on (the stored count is used to check a file). Tests
    // lower it to keep their many new files cheap.
    static void SetVerifierIterations(int iterations);
    static int VerifierIterations();

    // A complete, consistent copy of the open file at `path`, written while the file stays open
    // (backup sets). False, with the reason in `error`, when it could not be written.
    bool CopyTo(const QString& path, QString* error = nullptr);
    // The same of a file that no database object has open.
    static bool CopyClosedFile(const QString& from, const QString& to, QString* error = nullptr);
    // Why the file is no good copy of a household file (damaged, no password verifier, or one the
    // password does not match); empty when it is good. The file is only read.
    static QString CheckCopy(const QString& path, const QString& password);
    // The same of a household file the program has open, from a thread of its own while the
    // program works on: the reading gives way to the program's writes and reads the file again
    // after them, so no save waits for it. Nothing once `stop` is set (it ends at its next pages).
    static std::optional<QString> CheckBeside(const QString& path, const QString& password, const std::atomic<bool>& stop);
    // Flushes a file, or a folder after a rename in it, to the disk.
    static bool SyncToDisk(const QString& path);

    bool IsOpen() const;
    // Test hook: the Nth write from now (a statement or a record-set row) fails with error 3999,
    // as a full disk would; 0 turns it off. Later layers use it to prove their rollbacks.
    void SetFailOnNthWrite(int n);
    std::shared_ptr<engine::Connection> Connection() const { return m_conn; }

private:
    bool open(const QString& path, const QString& password, bool withLinks);

    bool execute(const QString& sSql, int iOption, bool showBox);

    std::shared_ptr<engine::Connection> m_conn;
    QString m_databaseName;
    QString m_password;   // kept only to check the files that links attach
    qint32 m_recordsAffected = 0;
};

// The one transaction type: a write over one or several database objects that is all or nothing,
// also under a crash. The objects after the first join the first one's connection (their files
// attached there) for the transaction's life, so one COMMIT covers every file; their record sets
// and statements run inside it. The files stay attached there, closed to the first object's own
// statements, and the joined objects' statements stay prepared for the next such transaction. Rolled back when it goes out of scope uncommitted. Begun inside
// an open transaction of the same files it is a savepoint of it: its commit keeps its writes for
// the outer one, its rollback takes back only its own.
//
// Throw mode passes a failed begin, commit or rollback on as DataError. Report mode, for the
// money writers, shows the data layer's error box instead and answers with begun() and the
// result of commit().
class Transaction {
public:
    enum Failures { Throw, Report };
    explicit Transaction(std::initializer_list<clsDatabase*> databases, Failures failures = Throw);
    explicit Transaction(const QList<clsDatabase*>& databases, Failures failures = Throw);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when every write since the begin is kept (committed, or released into the outer
    // transaction); false, in report mode, when the commit failed and nothing was kept.
    bool commit();
    void rollback();
    bool active() const { return m_open; }
    bool begun() const { return m_begun; }

private:
    void begin(const QList<clsDatabase*>& databases);
    void end();
    bool fail(const DataError& error, const QString& procedure);

    std::shared_ptr<engine::Connection> m_root;
    QList<std::shared_ptr<engine::Connection>> m_joined;   // joined by this transaction, left at its end
    Failures m_failures;
    bool m_open = false;
    bool m_begun = false;
};

} // namespace cw
