/*
 * Implements the database object and the transaction scope over engine::Connection. An open puts a
 * connection in m_conn once its password is verified, and later calls run through it: record sets
 * are built on it, SQL text goes to its execute, and row inserts and conditional updates go out
 * with bound values. Failures travel as DataError; some members turn them into an error box or
 * text and a false, others let them through. Transaction joins the connections of several
 * databases to one root, begins there, and releases them when the outermost level is over.
 */
#include "data/clsDatabase.h"

#include "data/DataMessages.h"
#include "data/Engine.h"
#include "data/JetSql.h"
#include "data/RowValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cw {

namespace {

// 60,000 rounds of PBKDF2-SHA256: slow enough for guessing. The files of a household share one
// salt, so a start derives the key once whatever the number of files and links.
int gIterations = 60000;

// The type word for a column in CREATE TABLE. Only text uses the size: 30 gives TEXT(30), while 0
// or less gives TEXT(255). dbText shares the default branch, so a number not listed becomes a text
// column instead of a failure.
QString typeWord(int daoType, int size)
{
    switch (daoType) {
    case dbBoolean: return QStringLiteral("BIT");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SHORT");
    case dbLong: return QStringLiteral("LONG");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbMemo: return QStringLiteral("MEMO");
    case dbLongBinary: return QStringLiteral("LONGBINARY");
    case dbText:
    default: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    }
}

// Returns the error instead of throwing it, so the throw stands at the call site and the compiler
// sees that the path ends there.
DataError notOpen() { return DataError(dataerr::ObjectClosed, QStringLiteral("Object invalid or no longer set."), QStringLiteral("Cartwise data engine")); }

} // namespace

clsDatabase::clsDatabase() = default;

clsDatabase::~clsDatabase()
{
    // Closed explicitly because Connection() hands out shared pointers: someone else may still
    // hold the connection, and dropping m_conn alone would then leave the file open.
    if (m_conn) m_conn->close();
}

// Empty while closed, whereas DatabaseName() keeps the last name after a close.
QString clsDatabase::DatabaseLongName() const { return m_conn && m_conn->isOpen() ? m_conn->path() : QString(); }

// Both tests are needed: CloseDatabase leaves m_conn set, so a pointer that is not null does not
// yet mean an open file.
bool clsDatabase::IsOpen() const { return m_conn && m_conn->isOpen(); }

bool clsDatabase::CopyTo(const QString& path, QString* error)
{
    try {
        if (!IsOpen())
            throw DataError(dataerr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
        m_conn->copyTo(path);
        // Set after the copy, since the file has to exist before its permissions can be changed.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    } catch (const DataError& e) {
        if (error)
            *error = e.description;
        return false;
    }
}

bool clsDatabase::CopyClosedFile(const QString& from, const QString& to, QString* error)
{
    try {
        engine::copyFile(from, to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    } catch (const DataError& e) {
        if (error)
            *error = e.description;
        return false;
    }
}

QString clsDatabase::CheckCopy(const QString& path, const QString& password) { return engine::checkFile(path, password); }

std::optional<QString> clsDatabase::CheckBeside(const QString& path, const QString& password, const std::atomic<bool>& stop)
{
    return engine::checkFileBeside(path, password, stop);
}

// The condition 1 = 0 matches no row, so the set carries the column descriptions alone. The keys
// are stored in lower case, so callers must lower the name they look up. Fields that are not text,
// or report no size, are left out; a lookup with QHash::value gives 0 for them.
QHash<QString, int> clsDatabase::TextFieldSizes(const QString& table)
{
    QHash<QString, int> sizes;
    const std::unique_ptr<Recordset> columns =
        OpenRecordSetOrThrow(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table), dbOpenSnapshot);
    for (int i = 0; i < columns->FieldCount(); ++i)
        if (columns->FieldType(i) == dbText && columns->FieldSize(i) > 0)
            sizes.insert(columns->FieldName(i).toLower(), columns->FieldSize(i));
    return sizes;
}

bool clsDatabase::SyncToDisk(const QString& path) { return engine::syncPath(path); }

// One setting for the whole process, read when CreateNewDatabase writes a verifier. Anything below
// 1 is raised to 1.
void clsDatabase::SetVerifierIterations(int iterations) { gIterations = std::max(1, iterations); }
int clsDatabase::VerifierIterations() { return gIterations; }

// The count goes to the present connection and is not kept here. Set it after the open; without a
// connection the call does nothing, and a reopen works with a new connection.
void clsDatabase::SetFailOnNthWrite(int n)
{
    if (m_conn) m_conn->setFailOnWrite(n);
}

bool clsDatabase::CreateNewDatabase(const QString& path, const QString& password, QString* error)
{
    try {
        const QFileInfo fi(path);
        // Checked before any folder or file is made, because a new verifier must not be written
        // into an existing database.
        if (fi.exists()) throw DataError(dataerr::AlreadyExists, QStringLiteral("Database '%1' already exists.").arg(path));
        QDir dir = fi.absoluteDir();
        if (!dir.exists()) {
            // Every folder made on the way is the owner's alone.
            QStringList missing;
            QDir d = dir;
            while (!d.exists()) {
                missing.prepend(d.absolutePath());
                if (!d.cdUp()) break;
            }
            for (const QString& m : std::as_const(missing)) {
                if (!QDir().mkdir(m)) throw DataError(dataerr::FileNotFound, QStringLiteral("Could not create the folder '%1'.").arg(m));
                QFile::setPermissions(m, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        // The flag true asks for a new file. It is closed again once the verifier is in, so the
        // caller still has to open it through a database object.
        std::shared_ptr<engine::Connection> c = engine::Connection::open(path, true);
        c->writeVerifier(password, gIterations);
        c->close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    } catch (const DataError& e) {
        if (error) *error = e.description;
        return false;
    }
}

bool clsDatabase::OpenTheDatabase(const QString& sDBName, const QString& sUser, const QString& sPassword)
{
    Q_UNUSED(sUser);  // one user of the files; the name is kept for the callers' interface
    return open(sDBName, sPassword, true);
}

bool clsDatabase::OpenOwnTables(const QString& sDBName, const QString& sPassword)
{
    return open(sDBName, sPassword, false);
}

// Shared by both public opens. The former connection is dropped first, so a failed open leaves the
// object closed rather than on its old file, and DatabaseName() keeps the previous name. The box
// says OpenTheDatabase for OpenOwnTables too.
bool clsDatabase::open(const QString& path, const QString& password, bool withLinks)
{
    try {
        if (m_conn) m_conn->close();
        m_conn.reset();
        std::shared_ptr<engine::Connection> c = engine::Connection::open(path, false);
        // Comes before the password is stored and the links are attached, so a wrong password
        // changes neither.
        if (!c->verify(password)) {
            c->close();
            throw DataError(dataerr::NotValidPassword, QStringLiteral("Not a valid password."), QStringLiteral("Cartwise data engine"));
        }
        m_password = password;
        if (withLinks)
            c->reattachLinks(password);
        // Published only after the password and the links have passed. If reattachLinks throws,
        // m_conn is still null and IsOpen() answers false.
        m_conn = c;
        m_databaseName = path;
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("OpenTheDatabase"), QString());
        return false;
    }
}

// With nothing open this succeeds as well. The connection object stays in m_conn but reports
// itself closed, and the password is forgotten, so linking needs a new open.
bool clsDatabase::CloseDatabase()
{
    try {
        if (m_conn) m_conn->close();
        m_password.clear();
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("CloseDatabase"), QString());
        return false;
    }
}

// False has two meanings: the set is empty, and aRecordSet then holds it, or the open failed, and
// aRecordSet is untouched. The defaults are written to the caller's variables before the open, so
// they stay there after a failure too.
bool clsDatabase::OpenRecordSet(const QString& sName, std::unique_ptr<Recordset>& aRecordSet, qint16& iType, qint16& iOption, qint16& iEditLock)
{
    if (iType == 0) iType = dbOpenSnapshot;
    if (iOption == 0) iOption = dbConsistent;
    if (iEditLock == 0) iEditLock = dbOptimistic;
    try {
        std::unique_ptr<Recordset> rs = OpenRecordSetOrThrow(sName, iType);
        // Asked before the hand-over: after the move rs is null, and if the question itself
        // throws, the caller keeps the old set.
        const bool hasRows = !rs->IsEOF();
        aRecordSet = std::move(rs);
        return hasRows;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("OpenRecordset"), QString());
        return false;
    }
}

// With dbOpenTable the name is taken as a table and firstRows is not used. Otherwise it goes to
// openQuery, where any type but dbOpenDynaset, 0 included, becomes a snapshot.
std::unique_ptr<Recordset> clsDatabase::OpenRecordSetOrThrow(const QString& sName, qint16 iType, int firstRows)
{
    if (!IsOpen()) throw notOpen();
    if (iType == dbOpenTable) return Recordset::openTable(m_conn, sName);
    return Recordset::openQuery(m_conn, sName, iType == dbOpenDynaset ? dbOpenDynaset : dbOpenSnapshot, firstRows);
}

std::unique_ptr<Recordset> clsDatabase::OpenLookup(const QString& table, const QString& column, const QVariant& value)
{
    if (!IsOpen()) throw notOpen();
    return Recordset::openLookup(m_conn, table, column, value);
}

bool clsDatabase::OpenRecordSet(const QString& sName, std::unique_ptr<Recordset>& aRecordSet, qint16 iType)
{
    qint16 option = 0, lock = 0;
    return OpenRecordSet(sName, aRecordSet, iType, option, lock);
}

void clsDatabase::BeginTrans()
{
    if (!IsOpen()) throw notOpen();
    m_conn->begin();
}

void clsDatabase::CommitTrans()
{
    if (!IsOpen()) throw notOpen();
    m_conn->commit();
}

void clsDatabase::RollBack()
{
    if (!IsOpen()) throw notOpen();
    m_conn->rollback();
}

// Also 0 when the database is closed, so 0 alone does not tell that a transaction could be begun.
int clsDatabase::TransactionLevel() const { return IsOpen() ? m_conn->transactionLevel() : 0; }

// The common body of the four Execute forms, which differ in the option's type and in showBox.
// Only the dbFailOnError bit is looked at: option 0 passes true and refused rows are skipped,
// while an option containing that bit passes false and a refused row fails the statement.
bool clsDatabase::execute(const QString& sSql, int iOption, bool showBox)
{
    try {
        if (!IsOpen()) throw notOpen();
        // Cleared before the run, so a statement that throws leaves 0 and not the count of the one
        // before it.
        m_recordsAffected = 0;
        // Without the fail-on-error option the engine skips refused rows and goes on.
        m_recordsAffected = qint32(m_conn->execute(sSql, (iOption & dbFailOnError) == 0));
        return true;
    } catch (const DataError& e) {
        if (showBox) data::ShowError(&e, QStringLiteral("ExecuteSQL=") + sSql, QString());
        return false;
    }
}

// Hands the rows to InsertRowValues by position: value c of a row belongs to columns[c]. After a
// throw RecordsAffected is 0, even if rows ahead of the failing one were written.
void clsDatabase::InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    m_recordsAffected = 0;
    m_recordsAffected = qint32(InsertRowValues(*this, table, columns, rows.size(), [&rows](qsizetype i, RowValues& values) {
        const QVariantList& row = rows[i];
        for (int c = 0; c < row.size(); ++c)
            values.value(c, row[c]);
    }));
}

// Builds one INSERT for all rows and lets the connection run it with the values that fill
// supplies. The markers count from 1 while the columns count from 0: two columns give VALUES (?1,
// ?2). RecordsAffected is left to the caller, as InsertRows does it.
qint64 InsertRowValues(clsDatabase& db, const QString& table, const QStringList& columns, qsizetype count,
                       const std::function<void(qsizetype row, RowValues& values)>& fill)
{
    if (!db.IsOpen()) throw notOpen();
    // Without a column the statement would have empty brackets, which SQLite does not parse;
    // without a row there is nothing to write.
    if (count <= 0 || columns.isEmpty())
        return 0;
    QStringList names, marks;
    for (int i = 0; i < columns.size(); ++i) {
        names.append(jet::quoteIdent(columns[i]));
        marks.append(QStringLiteral("?%1").arg(i + 1));
    }
    const QString tail = QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                         + marks.join(QStringLiteral(", ")) + u')';
    // The statement names the table as the connection that runs it reaches it (its own or a link).
    const auto build = [&tail, &table](engine::Connection& on) { return QStringLiteral("INSERT INTO ") + on.sqlName(table) + tail; };
    // build holds references to tail and table, which live in this call, so it must not be kept
    // beyond it.
    return db.Connection()->writeRows(table, build, count, fill);
}

// SET and WHERE share one parameter list. Setting A and B where K equals 7 and N is none gives SET
// A = ?1, B = ?2 WHERE K IS ?3 AND (N IS NULL OR N = ''), each name quoted. An empty `where`
// leaves the clause out and the update reaches all rows of the table, so callers must pass the
// key.
qint64 clsDatabase::UpdateRowWhere(const QString& table, const QList<QPair<QString, QVariant>>& set,
                                   const QList<RowCondition>& where)
{
    if (!IsOpen()) throw notOpen();
    m_recordsAffected = 0;
    if (set.isEmpty())
        return 0;
    QVariantList params;
    QStringList assignments, conditions;
    for (const auto& [column, value] : set) {
        params.append(value);
        // The value is appended first, so the size of the list is already its marker number,
        // counted from 1.
        assignments.append(jet::quoteIdent(column) + QStringLiteral(" = ?%1").arg(params.size()));
    }
    for (const RowCondition& c : where) {
        const QString name = jet::quoteIdent(c.column);
        // Binds nothing and appends nothing, which keeps the numbers of later conditions in step
        // with params.
        if (c.emptyIsNone) {
            conditions.append(QStringLiteral("(") + name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" = '')"));
        } else {
            params.append(c.value);
            conditions.append(name + QStringLiteral(" IS ?%1").arg(params.size()));
        }
    }
    const QString tail = QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "))
                         + (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
    // The statement names the table as the connection that runs it reaches it (its own or a link).
    const auto build = [&tail, &table](engine::Connection& on) { return QStringLiteral("UPDATE ") + on.sqlName(table) + tail; };
    const qint64 written = m_conn->write(table, build, params);
    // The return value is the full 64-bit count; RecordsAffected holds it as 32 bits.
    m_recordsAffected = qint32(written);
    return written;
}

// A failure here is told by the result alone, with neither box nor text. The forms with a qint16&
// read the caller's variable and leave it unchanged.
bool clsDatabase::ExecuteNoMsg(const QString& sSql, qint16& iOption) { return execute(sSql, iOption, false); }
bool clsDatabase::ExecuteNoMsg(const QString& sSql, int iOption) { return execute(sSql, iOption, false); }
bool clsDatabase::Execute(const QString& sSql, qint16& iOption) { return execute(sSql, iOption, true); }
bool clsDatabase::Execute(const QString& sSql, int iOption) { return execute(sSql, iOption, true); }

bool clsDatabase::DeleteTable(const QString& sTable)
{
    if (!IsOpen()) throw notOpen();
    // The name goes in as given, whereas the Create members add brackets themselves. The count of
    // this statement does not reach RecordsAffected.
    m_conn->execute(QStringLiteral("Drop table ") + sTable, false);
    return false;
}

// Ignores outer blanks and letter case. A closed database or a failing lookup also gives false, so
// false does not prove that the table is absent.
bool clsDatabase::TableExists(const QString& sTableName)
{
    try {
        return IsOpen() && m_conn->tableExists(sTableName.trimmed(), Qt::CaseInsensitive);
    } catch (const DataError&) {
        return false;
    }
}

QVariant clsDatabase::LastUpdated(const QString& sTable)
{
    if (!IsOpen()) throw notOpen();
    // The flag picks the date: false for the last update, true for the creation.
    return m_conn->tableDate(sTable, false);
}

QVariant clsDatabase::DateCreated(const QString& sTable)
{
    if (!IsOpen()) throw notOpen();
    return m_conn->tableDate(sTable, true);
}

// Replaces a table of exactly this name, rows included; a name in other letter case does not
// trigger the drop. Drop and create are separate statements, so a caller who needs the old table
// back after a failed create must hold a transaction around both.
bool clsDatabase::CreateBufferDef(const QString& sTableName, const QStringList& sFieldNames)
{
    if (!IsOpen()) throw notOpen();
    if (m_conn->tableExists(sTableName, Qt::CaseSensitive)) m_conn->execute(QStringLiteral("DROP TABLE [%1]").arg(sTableName), false);
    QStringList cols;
    for (const QString& f : sFieldNames) {
        if (!f.isEmpty()) cols.append(QStringLiteral("[%1] TEXT(255)").arg(f));
    }
    m_conn->execute(QStringLiteral("CREATE TABLE [%1] (%2)").arg(sTableName, cols.join(QStringLiteral(", "))), false);
    return false;
}

// The three lists run in parallel and element 0 is ignored. Names {"", "Name", "Total"} with types
// {"", "10", "4"} and sizes {0, 30, 0} give [Name] TEXT(30), [Total] LONG. An empty name is
// skipped without shifting the others.
bool clsDatabase::CreateTableDef(const QString& sTableName, const QStringList& sFieldNames, const QStringList& sTypes, const QList<qint16>& iSizes)
{
    if (!IsOpen()) throw notOpen();
    if (m_conn->tableExists(sTableName, Qt::CaseSensitive)) m_conn->execute(QStringLiteral("DROP TABLE [%1]").arg(sTableName), false);
    QStringList cols;
    for (int i = 1; i < sFieldNames.size(); ++i) {
        if (sFieldNames[i].isEmpty()) continue;
        // value(i) gives a default past the end of a list, so a missing type ends as text and a
        // missing size as 255.
        cols.append(QStringLiteral("[%1] %2").arg(sFieldNames[i], typeWord(sTypes.value(i).toInt(), iSizes.value(i))));
    }
    m_conn->execute(QStringLiteral("CREATE TABLE [%1] (%2)").arg(sTableName, cols.join(QStringLiteral(", "))), false);
    return false;
}

QVariant clsDatabase::LinkExternalDatabase(const QString& sLinkDatabase, const QString& sTableName)
{
    if (!IsOpen()) throw notOpen();
    // The other file is opened with this file's password, so both must share it.
    m_conn->link(sLinkDatabase, sTableName, m_password);
    return QVariant();
}

QVariant clsDatabase::LinkExternalQueryDatabase(const QString& sLinkDatabase, const QString& sQueryName)
{
    return LinkExternalDatabase(sLinkDatabase, sQueryName);
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(std::initializer_list<clsDatabase*> databases, Failures failures) : m_failures(failures)
{
    begin(QList<clsDatabase*>(databases));
}

Transaction::Transaction(const QList<clsDatabase*>& databases, Failures failures) : m_failures(failures)
{
    begin(databases);
}

void Transaction::begin(const QList<clsDatabase*>& databases)
{
    try {
        QList<std::shared_ptr<engine::Connection>> connections;
        for (clsDatabase* db : databases) {
            if (!db || !db->IsOpen()) throw notOpen();
            // A database passed twice, or two objects on one connection, counts once.
            if (!connections.contains(db->Connection())) connections.append(db->Connection());
        }
        if (connections.isEmpty()) throw notOpen();
        m_root = connections.first();
        // The first connection may itself be joined to another by an outer transaction; root() is
        // the one at the top.
        engine::Connection* root = m_root->root();
        try {
            for (const auto& c : std::as_const(connections)) {
                // Already on this root: the first one itself, or one joined earlier. It stays out
                // of m_joined, so this transaction does not release what it did not join.
                if (c->root() == root) continue;
                c->join(*root);
                m_joined.append(c);
            }
            m_root->begin();
        } catch (...) {
            // Releases just the connections joined before the failure. It has to happen here: in
            // Throw mode the exception leaves the constructor, and the destructor of an object
            // that was never completed does not run.
            for (const auto& c : std::as_const(m_joined)) c->leave();
            m_joined.clear();
            root->parkGuestFiles();
            throw;
        }
        m_open = true;
        // Stays true after the end, unlike m_open, so a caller in report mode can still ask
        // whether the begin worked.
        m_begun = true;
    } catch (const DataError& e) {
        m_root.reset();
        fail(e, QStringLiteral("BeginTrans"));
    }
}

Transaction::~Transaction()
{
    if (!m_open) return;
    // Rollback can throw in Throw mode, and an exception leaving a destructor ends the program, so
    // it stops here.
    try {
        rollback();
    } catch (...) {
    }
}

// In Throw mode this does not return, so callers must finish their clean-up first. The false lets
// commit() return the call directly.
bool Transaction::fail(const DataError& error, const QString& procedure)
{
    if (m_failures == Throw) throw error;
    data::ShowError(&error, procedure, QStringLiteral("Transaction"));
    return false;
}

// Call it after the commit or rollback, because it reads the level that they have lowered.
// Clearing m_open turns later calls and the destructor into no-ops.
void Transaction::end()
{
    m_open = false;
    if (!m_root) return;
    engine::Connection* root = m_root->root();
    // The joined connections go back to their own handles once the outermost level is done;
    // a savepoint keeps them joined for the transaction around it.
    if (root->transactionLevel() == 0) {
        for (const auto& c : std::as_const(m_joined)) c->leave();
        root->parkGuestFiles();
    }
    m_joined.clear();
}

bool Transaction::commit()
{
    // A second commit, or one after a begin that failed in report mode, ends here.
    if (!m_open) return false;
    // A write that failed inside (a full disk) made the engine undo the whole transaction, the
    // savepoints of the levels around this one with it. That write told its failure; nothing is
    // left to commit, and a second box about the missing transaction would only repeat it.
    if (m_root && m_root->transactionUndone()) {
        // Taken before the rollback touches the connection, so that the error thrown below is the
        // one of the failed write.
        const std::optional<DataError> cause = m_root->lastRefusal();
        if (m_root->transactionLevel() > 0)
            m_root->rollback();
        end();
        if (m_failures == Throw)
            throw cause.value_or(DataError(dataerr::Engine, QStringLiteral("The transaction was rolled back by the engine "
                                                                           "after a failure."),
                                           QStringLiteral("Cartwise data engine")));
        return false;
    }
    try {
        m_root->commit();
    } catch (const DataError& e) {
        // A COMMIT that failed (disk full) leaves the transaction open on the engine's side, or
        // already rolled back: either way nothing of it may stay.
        try {
            // The level may already be 0 after the failed commit, and then there is nothing to
            // roll back. An error from this rollback is swallowed so that the commit's own error
            // is the one reported.
            if (m_root->transactionLevel() > 0) m_root->rollback();
        } catch (const DataError&) {
        }
        end();
        return fail(e, QStringLiteral("CommitTrans"));
    }
    end();
    return true;
}

void Transaction::rollback()
{
    if (!m_open) return;
    // Undone already by the engine after a failed write: nothing is left to roll back (the
    // connection only forgets its levels).
    if (m_root && m_root->transactionUndone()) {
        if (m_root->transactionLevel() > 0)
            m_root->rollback();
        end();
        return;
    }
    try {
        m_root->rollback();
    } catch (const DataError& e) {
        // Ended before the failure is passed on, since fail() may throw and the joined connections
        // would otherwise stay joined.
        end();
        fail(e, QStringLiteral("RollBack"));
        return;
    }
    end();
}

} // namespace cw
