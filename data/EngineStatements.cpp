/*
 * Takes dialect text through query or execute, has it translated, and runs the resulting steps on
 * cached SQLite statements. While prepare compiles a statement, SQLite calls authorizer, which
 * notes the schemas it writes; the writing methods turn these into files and hand the whole call
 * to another connection if that one holds them. The handover comes before anything is counted,
 * bound or stepped, so a write happens once. Statements that change the design end by updating the
 * table records and dropping the cached schema. Handles belong to the connection's cache, and a
 * Stmt only borrows one.
 */
#include "data/Engine.h"
#include "data/EngineShared.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

// Statements: prepared once per connection and kept, bound, stepped to their end and reset, so no
// statement holds a cursor between two calls. A write is routed to the connection whose open
// transaction holds its file, counted by the test hook, and several steps of one translated
// statement stand or fall together.

namespace cw::engine {

// The table a statement was refused because it named a file kept attached for other
// connections' transactions: such a statement fails as one naming a missing table.
QString& refusedTable()
{
    // One name shared by all connections: prepare clears it before compiling, so it tells of the
    // latest refusal only.
    static QString name;
    return name;
}

// Picks the actions whose database argument says where a table, index, view or trigger lives.
// SQLITE_DETACH is not among them, so a parked file can still be detached.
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

// SQLite calls this for each access while it compiles a statement. It refuses statements that
// touch a parked file, and it collects the schemas written to for prepare.
int authorizer(void* ud, int action, const char* name, const char*, const char* dbName, const char*)
{
    auto* c = static_cast<Connection*>(ud);
    // The cheap tests stand first, so that with nothing parked no string is built for the many
    // calls one compile makes.
    if (dbName && !c->m_parkedAliases.isEmpty() && namesTable(action) && c->m_parkedAliases.contains(QString::fromUtf8(dbName))) {
        refusedTable() = QString::fromUtf8(name);
        return SQLITE_DENY;
    }
    // SQLite may compile a cached statement again during a step; no set is waiting then, and the
    // refusal above is all that applies.
    if (!c->m_collectWrites || !dbName) return SQLITE_OK;
    // Temporary objects belong to no database file, so writing them must not send a statement to
    // another connection.
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && std::strcmp(dbName, "temp") != 0)
        c->m_collectWrites->insert(QString::fromUtf8(dbName));
    return SQLITE_OK;
}

// The handle stays in the cache, so it is reset and not finalized. The reset ends its cursor, and
// clearing the bindings drops pointers into buffers that may be about to go.
Stmt::~Stmt()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

// Chooses the storage form by the type inside the variant; parameter numbers start at 1. An
// invalid or null variant becomes NULL.
void Stmt::bindAt(int i, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (v.typeId()) {
        // True is stored as -1, so SQL that compares such a column with 1 does not find it.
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
        // Dates are stored as text. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
        // because the buffer ends with this block.
        case QMetaType::QDateTime: {
            const QByteArray b = jet::dateToStorage(v.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // A date without a time is stored as midnight of that day, in the same form as a full date
        // and time.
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
        // Types not named above go in as their text form, and one that has no text form goes in as
        // an empty string.
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) throw m_conn->lastError();
}

// One list can serve several statements: ?3 takes the third value, values no parameter asks for
// are passed over, and a parameter beyond the end of the list stays unbound, which SQLite reads as
// NULL.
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

// This and the two binds after it take a plain value and so skip the type switch of bindAt, which
// counts when many rows are written.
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

// SQLite is given the buffer itself and no copy, so the caller must keep it alive and unchanged
// until the statement has been stepped and the binding replaced or cleared.
void Stmt::bindText(int i, QStringView text, QByteArray& buffer)
{
    const qsizetype size = text.size();
    const char16_t* from = text.utf16();
    buffer.resize(size);
    char* to = buffer.data();
    qsizetype k = 0;
    bool nul = false;
    // Characters below 0x80 are the same single byte in UTF-8, so plain ASCII is copied without
    // the converter. In "naïve" the loop stops at k = 2 and the whole text is encoded again below.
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

// True means a row is ready to read and false means the end; a lock, a broken constraint or
// another failure throws.
bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw m_conn->lastError();
}

// Ends the run and keeps the bound values.
void Stmt::reset() { sqlite3_reset(m_stmt); }

int Stmt::columnCount() const { return sqlite3_column_count(m_stmt); }

qint64 Stmt::int64(int col) const { return sqlite3_column_int64(m_stmt, col); }

// The declared type decides first, but only where the stored value suits it; otherwise the value
// comes back by its storage class, so text in an integer column is returned as text and not as 0.
QVariant Stmt::value(int col, qint16 daoType) const
{
    const int t = sqlite3_column_type(m_stmt, col);
    if (t == SQLITE_NULL) return QVariant();
    switch (daoType) {
    case 1: case 2: case 3: case 4:
        if (t == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(m_stmt, col);
            // Numbers that fit 32 bits come back as int and larger ones as a 64-bit value, so 7
            // and 3000000000 from one column have different variant types.
            if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        break;
    case 5: case 6: case 7:
        // A whole number stored as an integer still comes back as a double here, so such a column
        // does not change type from row to row.
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return QVariant(sqlite3_column_double(m_stmt, col));
        break;
    case 8:
        if (t == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
            // The length is asked for after the text, since it counts the bytes of the form the
            // text call produced.
            const int size = sqlite3_column_bytes(m_stmt, col);
            const QDateTime d = jet::dateFromStorage(text, size);
            // Text that does not parse as a date is returned as it stands, so the content is not
            // lost.
            return d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(text, size));
        }
        break;
    case 10: case 12:
        // Here SQLite converts whatever is stored, so an integer 7 is returned as "7".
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

// Statements are cached by their exact text. Two Stmt objects made from the same text share one
// handle, so stepping or ending one also moves the other.
Stmt Connection::prepare(const QString& sql)
{
    if (!m_db) throw lastError();
    auto it = m_stmts.constFind(sql);
    if (it != m_stmts.constEnd()) return Stmt(this, *it);
    sqlite3_stmt* s = nullptr;
    QSet<QString> writes;
    // The authorizer writes into this local set during the compile, so the pointer has to be
    // cleared right after it, on success and failure alike.
    m_collectWrites = &writes;
    refusedTable().clear();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    m_collectWrites = nullptr;
    if (rc != SQLITE_OK) {
        // The error is taken before the next SQLite call on this handle.
        DataError e = lastError();
        sqlite3_finalize(s);
        throw e;
    }
    // SQLite accepts text holding only blanks or comments and returns no statement for it.
    if (!s) throw DataError(dataerr::SyntaxError, QStringLiteral("Empty statement."), kSource);
    m_stmts.insert(sql, s);
    // Only writing statements are recorded; for the rest the lookup gives an empty set, which
    // means no file is written.
    if (!writes.isEmpty()) m_writes.insert(s, writes);
    return Stmt(this, s);
}

void Connection::exec(const QString& sql, const QVariantList& params)
{
    Stmt s = prepare(sql);
    s.bind(params);
    while (s.step()) {}
}

// Gives the first column of the first row. No row and a NULL both come back invalid, so callers
// cannot tell them apart. The type argument 0 selects the value by its storage class.
QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Stmt s = prepare(sql);
    s.bind(params);
    if (!s.step()) return QVariant();
    return s.value(0, 0);
}

// The hook counts down: set to 2, the first write lowers it to 1 and the second reaches 0 and
// throws before touching the file. At 0 it is off.
void Connection::countWrite()
{
    if (m_failOnWrite > 0 && --m_failOnWrite == 0)
        throw DataError(dataerr::InjectedFailure, QStringLiteral("Write refused by the test hook."), kSource);
}

// Schema names are turned into files because two connections may know one file under different
// aliases. A schema that has no file is left out.
QSet<QString> Connection::filesWrittenBy(sqlite3_stmt* s)
{
    QSet<QString> files;
    for (const QString& schema : m_writes.value(s)) files.insert(schemaFile(schema));
    files.remove(QString());
    return files;
}

// The result is a reference into the cache, good only until the cache is changed, so a caller that
// goes on to run other statements needs a copy.
const jet::Translation& Connection::translation(const jet::Parameterized& p, bool skipRefused)
{
    // The suffix keeps the form that skips refused rows apart from the ordinary translation of the
    // same text.
    const QString key = skipRefused ? p.key + QLatin1String("\x02I") : p.key;
    auto it = m_translations.constFind(key);
    if (it != m_translations.constEnd()) return *it;
    jet::Options o;
    o.skipRefusedRows = skipRefused;
    jet::Translation tr = jet::translate(p, *this, o);
    // The whole cache goes at once when it has outgrown the limit, which bounds the memory used by
    // programs that build their statements with ever new text.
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

// All steps receive the same parameter list, and each binds the values it refers to. The result is
// the sum of the rows changed.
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
            // SQLite's change count survives statements that change no rows, such as CREATE TABLE.
            // Adding it after one would count an earlier write again; a create followed by an
            // insert of 5 rows must give 5.
            if (isDml(step)) affected += sqlite3_changes64(m_db);
        }
    } catch (...) {
        if (several) {
            // Rolling back to a savepoint leaves it open, so it has to be released as well. Both
            // calls ignore their result so that the first error is the one passed on.
            sqlite3_exec(m_db, "ROLLBACK TO cw_steps", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE cw_steps", nullptr, nullptr, nullptr);
        }
        throw;
    }
    if (several) exec(QStringLiteral("RELEASE cw_steps"));
    return affected;
}

// Returns rows only; anything that is not a select after the rewrite below is refused. A positive
// maxRows limits the rows read.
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

// Running backwards lets the first of several columns with one name win: with Id at 0 and again at
// 3, the insert for 0 comes last and replaces the 3.
void FieldSet::build()
{
    lookup.clear();
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        lookup.insert(columns[i].name, i);
        lookup.insert(columns[i].name.toLower(), i);
    }
    // The table.column form is added second and only where the key is free, so it cannot hide a
    // column whose own name reads like that.
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (columns[i].table.isEmpty() || columns[i].origin.isEmpty()) continue;
        const QString q = (columns[i].table + u'.' + columns[i].origin).toLower();
        if (!lookup.contains(q)) lookup.insert(q, i);
    }
}

// The exact spelling is tried first, which spares the usual call a lower-case copy. After that "
// ID " finds "id", and an unknown name gives -1.
int FieldSet::indexOf(const QString& name) const
{
    auto it = lookup.constFind(name);
    if (it != lookup.constEnd()) return *it;
    return lookup.value(name.trimmed().toLower(), -1);
}

// With withRowid the statement's first column is taken as the row id: it goes to rowids and is
// left out of the column list and the rows.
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
    // The column list is kept per statement handle, so it must be cleared together with the
    // statements; a later statement could get the same address.
    std::shared_ptr<const FieldSet>& cached = m_fieldSets[s.get()];
    // A row id column is not part of the list: a statement giving 4 columns with a row id matches
    // a list of 3.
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
    // The result shares ownership of the list, so it stays valid after the connection drops its
    // cache.
    r.fields = cached;
    r.columns = cached->columns;
    for (; more; more = s.step()) {
        // The test comes after a further row has been found, so with a limit of 10 a result of
        // exactly 10 rows is not marked as cut off, and one of 11 is.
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

// Gives the number of rows changed for inserts, updates, deletes and SELECT INTO, and 0 for
// statements that change the design.
qint64 Connection::execute(const QString& jetText, bool skipRefusedRows)
{
    if (!m_db) throw lastError();
    jet::Parameterized p = jet::parameterize(jetText);
    // Taken as a copy, since the work below may drop or refill the cache of translations.
    const jet::Translation tr = translation(p, skipRefusedRows);
    switch (tr.kind) {
    case jet::Kind::Select:
        throw DataError(3065, QStringLiteral("Cannot execute a select query."), kSource);
    case jet::Kind::Insert:
    case jet::Kind::Update:
    case jet::Kind::Delete: {
        // Compiled here only to learn which files it writes; runSteps finds the same statement in
        // the cache.
        Stmt first = prepare(tr.steps.value(0));
        const QSet<QString> files = filesWrittenBy(first.get());
        // The holder gets the dialect text and not the SQL, because the same file can have another
        // schema name there.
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
        // The table is recorded only after its steps succeeded, so a failed SELECT INTO leaves no
        // record behind.
        touchTable(tr.objectName, true);
        invalidateSchema();
        return n;
    }
    case jet::Kind::DropTable:
        if (m_carrier) throw designInTransaction();
        // Dropping a linked name removes the link only; the table in the other file stays.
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
    // A saved query can exist as a view in the main file, as a temporary view and as a stored
    // definition. All that exist are removed, and finding one of them is enough for success.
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
        // The definition is stored before the view is tried, so a query whose tables are not
        // linked yet is kept and refreshViews can make it later.
        exec(QStringLiteral("INSERT OR REPLACE INTO cw_querydef (name, jet) VALUES (?1, ?2)"), {tr.objectName, tr.viewJet});
        try {
            runSteps(tr, {});
        } catch (const DataError&) {
            // A query over linked tables lives as a TEMP view, re-made whenever links are attached.
            QString temp = tr.steps.value(0);
            // Only the opening words are replaced, so the same words further on in the query stay
            // as they are.
            temp.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("CREATE TEMP VIEW"));
            // If this fails too, the call still succeeds with just the stored definition.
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

// Records what a finished design statement changed. The date comes before the key name because
// making a new table's row replaces the old one, and the key name is an update of that row.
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
    // Runs for kinds that record nothing as well, since their statement may still have changed
    // what the caches describe.
    invalidateSchema();
}

// The SQL comes from a function and not as text because schema names differ between connections;
// the holder builds its own from the same function.
qint64 Connection::write(const QString& table, const std::function<QString(Connection&)>& buildSql, const QVariantList& params,
                         qint64* lastRowid)
{
    if (!m_db) throw lastError();
    const QString sql = buildSql(*this);
    Stmt s = prepare(sql);
    const QSet<QString> files = filesWrittenBy(s.get());
    if (Connection* holder = writeHolder(files)) {
        // The holder has the file but may not know the table by this name; without this test its
        // statement would fail as if the table were missing, not as locked.
        if (!holder->objectExists(table))
            throw DataError(dataerr::DatabaseLocked,
                            QStringLiteral("Could not update '%1'; the file is held by another transaction.").arg(table), kSource);
        return holder->write(table, buildSql, params, lastRowid);
    }
    countWrite();
    s.bind(params);
    while (s.step()) {}
    // Read straight after the step, before another insert on this connection can replace it.
    if (lastRowid) *lastRowid = sqlite3_last_insert_rowid(m_db);
    return sqlite3_changes64(m_db);
}

namespace {

// A row's values bound to a statement's parameters ?1, ?2, ... by column. Its texts are encoded
// into buffers of its own, one per column, reused from row to row and kept until the statement
// has been stepped.
class StatementRow final : public RowValues {
public:
    // There is one buffer per parameter, since all texts of a row are bound at the same time and
    // none may overwrite another.
    explicit StatementRow(Stmt& stmt)
        : m_stmt(stmt), m_count(sqlite3_bind_parameter_count(stmt.get())), m_texts(size_t(std::max(m_count, 0)))
    {
    }
    // Columns count from 0 and parameters from 1, so column 2 goes to ?3. A column the statement
    // has no parameter for is ignored, here and in the methods below.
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
    // Strings go through the row's own buffers and so avoid the copy bindAt makes; an empty one is
    // bound as empty text and not as NULL.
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
    // Only a reference, so the statement must outlive the row.
    Stmt& m_stmt;
    int m_count;
    std::vector<QByteArray> m_texts;
};

} // namespace

// Runs one statement for all rows and returns the total changed. It opens no transaction: if the
// third row fails, the first two stay written unless the caller rolls back.
qint64 Connection::writeRows(const QString& table, const std::function<QString(Connection&)>& buildSql, qsizetype count,
                             const std::function<void(qsizetype row, RowValues& values)>& fill)
{
    if (!m_db) throw lastError();
    if (count <= 0) return 0;
    Stmt s = prepare(buildSql(*this));
    // The handover comes before the first call of fill, so fill is called by one connection only.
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
        // Each row counts as a write of its own, so the test hook can stop in the middle of a
        // batch.
        countWrite();
        // SQLite refuses new values on a statement that has been stepped and not reset. The old
        // values survive the reset, so a column that fill leaves out repeats the value of the row
        // before.
        s.reset();
        fill(i, row);
        while (s.step()) {}
        changed += sqlite3_changes64(m_db);
    }
    sqlite3_clear_bindings(s.get());
    return changed;
}

} // namespace cw::engine
