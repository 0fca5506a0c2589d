/*
 * Gives callers a record cursor over SQLite in two modes. A table-type set keeps one row in
 * memory, fetches the others by rowid, and walks a list of rowids in key order once an index is
 * chosen. The other types hold their rows in memory and treat the position as an index into them,
 * with -1 as BOF and the row count as EOF. Edits gather in a buffer between AddNew or Edit and
 * Update, which writes the touched fields; moving, seeking, finding or jumping to a bookmark drops
 * a pending edit. Rows are reached through the open functions, which set the connection and fields
 * the other methods rely on.
 */
#include "data/Recordset.h"

#include "data/Engine.h"
#include "data/JetSql.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <cmath>
#include <limits>

namespace cw {

namespace {

const QString kSource = QStringLiteral("Cartwise data engine");

DataError noCurrent() { return DataError(dataerr::NoCurrentRecord, QStringLiteral("No current record."), kSource); }

} // namespace

Recordset::~Recordset() = default;

// Methods that need the database after opening fetch the connection here, so a closed set, or one
// whose connection was closed beneath it, fails with ObjectClosed instead of dereferencing a null
// pointer. Close() resets m_conn, hence the null test before isOpen().
engine::Connection& Recordset::conn() const
{
    if (m_closed || !m_conn || !m_conn->isOpen())
        throw DataError(dataerr::ObjectClosed, QStringLiteral("Object invalid or no longer set."), kSource);
    return *m_conn;
}

const QList<engine::Column>& Recordset::cols() const { return m_fields->columns; }

// The name is first resolved to the spelling the database uses, which is then kept as m_table for
// building later statements. A view or unknown name is refused, since this mode depends on stored
// rows with a rowid.
std::unique_ptr<Recordset> Recordset::openTable(const std::shared_ptr<engine::Connection>& c, const QString& table)
{
    const QString exact = c->exactObjectName(table);
    if (exact.isEmpty() || !c->tableExists(exact, Qt::CaseInsensitive))
        throw DataError(dataerr::InvalidOperation, QStringLiteral("Invalid operation: '%1' is not a table.").arg(table), kSource);
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_conn = c;
    rs->m_type = dbOpenTable;
    rs->m_name = exact;
    rs->m_table = exact;
    rs->m_updatable = true;
    auto fs = std::make_shared<engine::FieldSet>();
    fs->columns = c->tableColumns(exact);
    fs->build();
    // The fields must be in place before the first row is loaded, because readCurrent sizes the
    // row and picks the value types from cols().
    rs->m_fields = fs;
    // A table-type set stands on its first row (in stored order) when it has one.
    rs->loadTableRow(QString(), {}, QStringLiteral("rowid"));
    // An empty table stands at both ends at once, so a loop testing either flag does not start.
    rs->m_bof = rs->m_eof = !rs->m_hasCurrent;
    return rs;
}

// A dynaset whose text is just a table name is read with rowids and can be edited; other texts run
// as a query, which may stop after firstRows rows and leave m_complete false. ensureComplete then
// reads the rest when somebody walks on.
std::unique_ptr<Recordset> Recordset::openQuery(const std::shared_ptr<engine::Connection>& c, const QString& sql, qint16 type,
                                                int firstRows)
{
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_conn = c;
    rs->m_type = type;
    rs->m_name = sql;
    engine::Result r;
    const QString trimmed = sql.trimmed();
    const bool bareName = !trimmed.contains(u' ');
    const QString exact = type == dbOpenDynaset && bareName ? c->exactObjectName(trimmed) : QString();
    if (!exact.isEmpty() && c->tableExists(exact, Qt::CaseInsensitive)) {
        // A dynaset over a whole table can write its rows back.
        r = c->read(QStringLiteral("SELECT rowid, * FROM %1").arg(c->sqlName(exact)), {}, true);
        rs->m_table = exact;
        rs->m_updatable = true;
        const QList<engine::Column> tc = c->tableColumns(exact);
        auto fs = std::make_shared<engine::FieldSet>(*r.fields);
        // The counter flag is copied by position from the table's own column list. SetField relies
        // on it to refuse changes to a counter during an edit.
        for (int i = 0; i < fs->columns.size() && i < tc.size(); ++i) fs->columns[i].counter = tc[i].counter;
        r.fields = fs;
    } else {
        r = c->query(sql, firstRows);
    }
    rs->m_complete = r.complete;
    rs->m_fields = r.fields;
    // An expression's type is read from its values; an all-Null aggregate (a Sum over no rows)
    // counts as a number, so the Null rule reads it as 0.
    std::shared_ptr<engine::FieldSet> typed;
    // Only columns without a declared type are examined, and the first value that is not Null
    // decides. Values Null, Null, 5 give dbLong, a leading text gives dbText, and a column of
    // Nulls keeps dbDouble.
    for (int i = 0; i < r.fields->columns.size(); ++i) {
        if (r.fields->columns[i].daoType != 0) continue;
        // The field set is shared through a pointer, so it is copied before being changed, and
        // only once, when the first untyped column turns up.
        if (!typed) typed = std::make_shared<engine::FieldSet>(*r.fields);
        engine::Column& col = typed->columns[i];
        col.daoType = dbDouble;
        for (const auto& row : std::as_const(r.rows)) {
            const QVariant& v = row[i];
            if (v.isNull()) continue;
            if (v.typeId() == QMetaType::QString) col.daoType = dbText;
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) col.daoType = dbLong;
            break;
        }
    }
    if (typed) rs->m_fields = typed;
    rs->m_rows = std::move(r.rows);
    rs->m_rowids = std::move(r.rowids);
    // One flag per row, parallel to m_rows. Deleted rows are flagged rather than removed, so the
    // two must keep the same length.
    rs->m_deletedRows = QVector<bool>(rs->m_rows.size(), false);
    rs->m_pos = rs->m_rows.isEmpty() ? 0 : 0;
    // This is the highest row index reached so far. With no rows it is -1, so RecordCount computes
    // -1 + 1 = 0.
    rs->m_maxVisited = rs->m_rows.isEmpty() ? -1 : 0;
    return rs;
}

// The value travels as a bound parameter and needs no quoting; lookupSql is told whether it is a
// string. No rowids or table name are kept, so the set has nothing to write a row back with.
std::unique_ptr<Recordset> Recordset::openLookup(const std::shared_ptr<engine::Connection>& c, const QString& table,
                                                 const QString& column, const QVariant& value)
{
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_conn = c;
    rs->m_type = dbOpenSnapshot;
    rs->m_name = QStringLiteral("select * from %1 where %2 = ?").arg(table, column);
    engine::Result r = c->read(c->lookupSql(table, column, value.typeId() == QMetaType::QString), {value}, false);
    rs->m_fields = r.fields;
    rs->m_rows = std::move(r.rows);
    rs->m_deletedRows = QVector<bool>(rs->m_rows.size(), false);
    rs->m_pos = 0;
    rs->m_maxVisited = rs->m_rows.isEmpty() ? -1 : 0;
    return rs;
}

// Replaces the partial rows with the full result but leaves m_pos alone, so the current row is
// then found at the same index in the new list. Callers must run this before relying on
// m_rows.size() as the end of the set.
void Recordset::ensureComplete()
{
    if (m_complete) return;
    // Read again, whole: a lookup that wanted its first row only is now being walked.
    engine::Result r = conn().query(m_name);
    m_rows = std::move(r.rows);
    m_deletedRows = QVector<bool>(m_rows.size(), false);
    m_complete = true;
}

int Recordset::FieldCount() const { return int(cols().size()); }
// QList::value returns a default-constructed column for an index out of range, so the name, type
// and size getters do not throw there, while Field(int) does.
QString Recordset::FieldName(int i) const { return cols().value(i).name; }
qint16 Recordset::FieldType(int i) const { return cols().value(i).daoType; }
int Recordset::FieldSize(int i) const { return cols().value(i).size; }

int Recordset::FieldIndex(const QString& name) const { return m_fields->indexOf(name); }

// The deleted test comes before the position test because a deleted row still occupies its place:
// m_pos stays in range and m_hasCurrent stays true, so the later checks alone would accept it.
void Recordset::requireCurrent() const
{
    if (m_closed) throw DataError(dataerr::ObjectClosed, QStringLiteral("Object invalid or no longer set."), kSource);
    if (m_currentDeleted) throw DataError(dataerr::RecordDeleted, QStringLiteral("Record is deleted."), kSource);
    if (m_type == dbOpenTable) {
        if (!m_hasCurrent) throw noCurrent();
    } else if (m_pos < 0 || m_pos >= m_rows.size()) {
        throw noCurrent();
    }
}

QVariant Recordset::Field(int i) const
{
    if (i < 0 || i >= cols().size()) throw DataError(dataerr::ItemNotFound, QStringLiteral("Item not found in this collection."), kSource);
    // The buffer is answered before a current row is demanded, because AddNew works without one.
    // Fields not yet set in a new row read as an invalid QVariant.
    if (m_editMode != dbEditNone) return m_buffer.value(i);
    requireCurrent();
    return m_type == dbOpenTable ? m_current.value(i) : m_rows[m_pos].value(i);
}

QVariant Recordset::Field(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0) throw DataError(dataerr::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(name), kSource);
    return Field(i);
}

// Turns a caller's value into the form the column stores, throwing when it does not fit. Null and
// invalid values pass for every type; whether the column accepts Null is left to the database.
QVariant Recordset::convertForField(int i, const QVariant& v) const
{
    const engine::Column& c = cols()[i];
    if (!v.isValid() || v.isNull()) return QVariant();
    auto mismatch = [&]() {
        return DataError(dataerr::ConversionError, QStringLiteral("Data type conversion error (%1).").arg(c.name), kSource);
    };
    // Shared by the numeric cases, booleans and date serials. Text must be a number as a whole
    // after trimming, so "12 kg" is a mismatch, and True counts as -1, the engine's own
    // convention.
    auto number = [&](double& d) {
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok) throw mismatch();
        } else if (v.typeId() == QMetaType::Bool) {
            d = v.toBool() ? -1 : 0;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok) throw mismatch();
        }
    };
    switch (c.daoType) {
    case dbBoolean: {
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
        double d = 0;
        number(d);
        return d != 0 ? -1 : 0;
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        double d = 0;
        number(d);
        // Rounding comes before the range test, so for a Byte 255.4 becomes 255 and is accepted,
        // while 255.5 goes to the even 256 and overflows. In the same way 2.5 is stored as 2 and
        // 3.5 as 4.
        const double r = jet::roundHalfEven(d);
        const double lo = c.daoType == dbByte ? 0 : (c.daoType == dbInteger ? -32768 : -2147483648.0);
        const double hi = c.daoType == dbByte ? 255 : (c.daoType == dbInteger ? 32767 : 2147483647.0);
        if (r < lo || r > hi) throw DataError(3349, QStringLiteral("Numeric field overflow (%1).").arg(c.name), kSource);
        return int(r);
    }
    case dbCurrency: {
        double d = 0;
        number(d);
        // Currency keeps four decimals: 1.23456 is scaled to 12345.6, rounded to 12346 and stored
        // as 1.2346.
        return jet::roundHalfEven(d * 10000.0) / 10000.0;
    }
    case dbSingle: {
        double d = 0;
        number(d);
        // The trip through float drops the digits a Single cannot hold, so the buffer shows the
        // reduced precision before the row is saved.
        return double(float(d));
    }
    case dbDouble: {
        double d = 0;
        number(d);
        return d;
    }
    case dbDate: {
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const QDateTime d = jet::parseDateText(v.toString(), &ok);
            if (!ok) throw mismatch();
            return d;
        }
        double d = 0;
        number(d);
        // A number is read as days since 1899-12-30 with the time as its fraction: 2.5 gives
        // 1900-01-01 at 12:00, since 0.5 * 86400 is 43200 seconds. llround absorbs the small error
        // of the binary fraction.
        const double days = std::floor(d);
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addSecs(qint64(std::llround((d - days) * 86400)));
    }
    case dbText:
    case dbMemo: {
        QString s;
        if (v.typeId() == QMetaType::QDateTime) s = v.toDateTime().toString(QStringLiteral("M/d/yyyy"));
        else if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            // Whole numbers are written without an exponent, and the 1e15 bound keeps the cast to
            // qint64 in range. Others get 15 significant digits, so 0.30000000000000004 is written
            // as 0.3.
            s = (d == std::floor(d) && std::fabs(d) < 1e15) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
        } else s = v.toString();
        // A size of 0 means no limit, and memo fields are not checked. QString::size counts UTF-16
        // units, so a character outside the basic plane uses two of the allowed ones.
        if (c.daoType == dbText && c.size > 0 && s.size() > c.size)
            throw DataError(dataerr::FieldTooSmall,
                            QStringLiteral("The field '%1' is too small to accept the amount of data you attempted to add: "
                                           "it holds at most %2 characters, and the text has %3. Shorten it, then save again.")
                                .arg(c.name)
                                .arg(c.size)
                                .arg(s.size()),
                            kSource);
        return s;
    }
    default: return v;
    }
}

void Recordset::SetField(const QString& name, const QVariant& value)
{
    const int i = FieldIndex(name);
    if (i < 0) throw DataError(dataerr::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(name), kSource);
    if (m_editMode == dbEditNone)
        throw DataError(dataerr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."), kSource);
    // An existing row's counter cannot change, but assigning the value it already has is accepted,
    // so code that copies every field back still works. During AddNew a counter may be given
    // explicitly.
    if (cols()[i].counter && m_editMode == dbEditInProgress) {
        if (value == m_buffer[i]) return;
        throw DataError(3164, QStringLiteral("Field '%1' cannot be updated.").arg(name), kSource);
    }
    // The conversion may throw, and the flag is set only after it succeeds, so a refused value
    // leaves both the buffer and the set of fields to write as they were.
    m_buffer[i] = convertForField(i, value);
    m_dirty[i] = true;
}

bool Recordset::IsBOF() const
{
    if (m_type == dbOpenTable) return m_bof;
    return m_rows.isEmpty() || m_pos < 0;
}

bool Recordset::IsEOF() const
{
    if (m_type == dbOpenTable) return m_eof;
    return m_rows.isEmpty() || m_pos >= m_rows.size();
}

// ---------------------------------------------------------------------------------------------
// Table type

QString Recordset::orderBy(bool descending) const
{
    // The rowid closes the list as a tie-breaker, so rows with equal keys have a fixed order and
    // the descending form is the exact reverse of the ascending one. Seek and ensureOrder must
    // both use this order to agree on neighbours.
    QStringList parts;
    for (const QString& c : m_indexCols) parts.append(jet::quoteIdent(c) + (descending ? QStringLiteral(" DESC") : QString()));
    parts.append(descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return parts.join(QStringLiteral(", "));
}

// The condition numbers its placeholders from ?1 to match params. Only one row is fetched, so the
// order decides which of the matching rows becomes current.
void Recordset::loadTableRow(const QString& whereSql, const QVariantList& params, const QString& order)
{
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(conn().sqlName(m_table));
    if (!whereSql.isEmpty()) sql += QStringLiteral(" WHERE ") + whereSql;
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 1");
    readCurrent(sql, params);
}

// The statement must select the rowid first and then the table's columns in the order of cols().
// The end flags are left to the caller. When no row is found m_currentRowid keeps its old value,
// so m_hasCurrent has to be checked before trusting it.
void Recordset::readCurrent(const QString& sql, const QVariantList& params)
{
    engine::Connection& c = conn();
    engine::Stmt s = c.prepare(sql);
    s.bind(params);
    m_currentDeleted = false;
    if (s.step()) {
        m_currentRowid = s.int64(0);
        m_current.resize(cols().size());
        // Column 0 is the rowid, so field i sits at result column i + 1.
        for (int i = 0; i < cols().size(); ++i) m_current[i] = s.value(i + 1, cols()[i].daoType);
        m_hasCurrent = true;
    } else {
        m_hasCurrent = false;
        m_current.clear();
    }
}

bool Recordset::readRowById(qint64 rowid)
{
    loadTableRow(QStringLiteral("rowid = ?1"), {rowid}, QStringLiteral("rowid"));
    return m_hasCurrent;
}

// Reads the rowids of the whole table in index order, without the row contents, and finds the
// current row in that list. m_orderPos becomes -1 when there is no current row or it is not in the
// list. Clearing m_orderLoaded forces a fresh read.
void Recordset::ensureOrder()
{
    if (m_orderLoaded) return;
    engine::Connection& c = conn();
    m_order.clear();
    engine::Stmt s = c.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(c.sqlName(m_table), orderBy(false)));
    while (s.step()) m_order.append(s.int64(0));
    m_orderLoaded = true;
    m_orderPos = m_hasCurrent ? int(m_order.indexOf(m_currentRowid)) : -1;
}

// Accepts an index one step past either end: -1 means BOF and m_order.size() means EOF, both
// leaving no current row. Callers can therefore pass position plus or minus one without checking.
void Recordset::positionTable(int index)
{
    m_orderPos = index;
    m_bof = index < 0;
    m_eof = index >= m_order.size();
    if (m_bof || m_eof) {
        m_hasCurrent = false;
        m_currentDeleted = false;
        if (m_order.isEmpty()) m_bof = m_eof = true;
        return;
    }
    if (!readRowById(m_order[index])) {
        // Removed meanwhile by another writer: drop it from the order and try the same place.
        m_order.removeAt(index);
        // Removing the entry moves its successor into the same index. Each round shortens the
        // list, so the recursion ends on a readable row or at EOF.
        positionTable(index);
    }
}

void Recordset::requireTable(const char* what) const
{
    if (m_type != dbOpenTable)
        throw DataError(dataerr::NotSupported, QStringLiteral("Operation is not supported for this type of object (%1).").arg(QLatin1String(what)), kSource);
}

// Choosing the index already in use returns at once and keeps the loaded order and cached seek
// texts. A new one discards both, because they were built from the old key columns. The current
// row is not moved.
void Recordset::SetIndex(const QString& indexName)
{
    requireTable("Index");
    if (indexName == m_index && !m_indexCols.isEmpty()) return;
    const QStringList cols = conn().keyColumns(m_table, indexName);
    if (cols.isEmpty())
        throw DataError(dataerr::NoIndex, QStringLiteral("'%1' isn't an index in this table.").arg(indexName), kSource);
    m_index = indexName;
    m_indexCols = cols;
    m_orderLoaded = false;
    m_seekSql.clear();
}

void Recordset::Seek(const QString& comparison, const QVariantList& keys)
{
    requireTable("Seek");
    if (m_indexCols.isEmpty()) throw DataError(3019, QStringLiteral("Operation invalid without a current index."), kSource);
    // Fewer keys than index columns are allowed; the search then compares only the leading
    // columns.
    if (keys.isEmpty() || keys.size() > m_indexCols.size())
        throw DataError(3063, QStringLiteral("Duplicate output destination or wrong number of keys."), kSource);
    const QString op = comparison.trimmed();
    if (op != u"=" && op != u">=" && op != u">" && op != u"<=" && op != u"<")
        throw DataError(3001, QStringLiteral("Invalid argument: Seek comparison '%1'.").arg(comparison), kSource);
    if (m_editMode != dbEditNone) CancelUpdate();
    // One indexed statement: the key columns compared with the bound keys. Its text is made once
    // per comparison and key count, so a repeated seek costs a bind and a step.
    const QString cacheKey = op + QString::number(keys.size());
    // The reference points into the cache, so filling sql below stores it there. The key joins
    // operator and key count, as in ">=2", and SetIndex empties the cache when the columns change.
    QString& sql = m_seekSql[cacheKey];
    if (sql.isEmpty()) {
        QString where;
        if (op == u"=") {
            QStringList parts;
            for (int i = 0; i < keys.size(); ++i) parts.append(QStringLiteral("%1 = ?%2").arg(jet::quoteIdent(m_indexCols[i])).arg(i + 1));
            where = parts.join(QStringLiteral(" AND "));
        } else {
            // Inequalities compare the keys as one row value, column by column from the left. With
            // >= and keys 5, 20 the rows (5,20) and (6,1) match but (5,19) does not, which
            // separate conditions joined by AND would get wrong for (6,1).
            QStringList lhs, rhs;
            for (int i = 0; i < keys.size(); ++i) {
                lhs.append(jet::quoteIdent(m_indexCols[i]));
                rhs.append(QStringLiteral("?%1").arg(i + 1));
            }
            where = QStringLiteral("(%1) %2 (%3)").arg(lhs.join(u','), op, rhs.join(u','));
        }
        // For < and <= the order is reversed so that LIMIT 1 takes the nearest row below: with
        // keys 1, 3 and 7, seeking < 5 finds 3, not 1.
        sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                  .arg(conn().sqlName(m_table), where, orderBy(op.startsWith(u'<')));
    }
    readCurrent(sql, keys);
    m_noMatch = !m_hasCurrent;
    // A missed seek leaves no current row yet raises neither end flag; m_noMatch is what reports
    // it.
    m_bof = m_eof = false;
    if (m_orderLoaded) m_orderPos = m_hasCurrent ? int(m_order.indexOf(m_currentRowid)) : -1;
}

// ---------------------------------------------------------------------------------------------
// Moves

int Recordset::materializedNext(int from, int step) const
{
    // The starting row itself is returned when it is not deleted. With rows 1 and 2 of four
    // deleted, going up from 1 gives 3 and going down from 2 gives 0. Running off an end returns
    // -1 or the row count, which serve as BOF and EOF.
    int i = from;
    while (i >= 0 && i < m_rows.size() && m_deletedRows.value(i)) i += step;
    return i;
}

void Recordset::MoveFirst()
{
    if (m_editMode != dbEditNone) CancelUpdate();
    m_currentDeleted = false;
    if (m_type == dbOpenTable) {
        if (m_indexCols.isEmpty()) {
            loadTableRow(QString(), {}, QStringLiteral("rowid"));
            m_bof = m_eof = !m_hasCurrent;
            if (!m_hasCurrent) throw noCurrent();
            return;
        }
        // The order is read again on each return to the start, so rows added or removed by other
        // writers since then are taken into account.
        m_orderLoaded = false;
        ensureOrder();
        // positionTable sets both end flags for the empty list before the error leaves, so the
        // set's state is right for a caller that catches it.
        if (m_order.isEmpty()) { positionTable(0); throw noCurrent(); }
        positionTable(0);
        return;
    }
    if (m_rows.isEmpty()) throw noCurrent();
    m_pos = materializedNext(0, 1);
    m_maxVisited = std::max(m_maxVisited, m_pos);
}

void Recordset::MoveLast()
{
    // A partial result does not contain the true last row, so the full set is needed before its
    // size is used.
    if (m_type != dbOpenTable) ensureComplete();
    if (m_editMode != dbEditNone) CancelUpdate();
    m_currentDeleted = false;
    if (m_type == dbOpenTable) {
        if (m_indexCols.isEmpty()) {
            loadTableRow(QString(), {}, QStringLiteral("rowid DESC"));
            m_bof = m_eof = !m_hasCurrent;
            if (!m_hasCurrent) throw noCurrent();
            return;
        }
        m_orderLoaded = false;
        ensureOrder();
        if (m_order.isEmpty()) { positionTable(0); throw noCurrent(); }
        positionTable(int(m_order.size()) - 1);
        return;
    }
    if (m_rows.isEmpty()) throw noCurrent();
    m_pos = materializedNext(int(m_rows.size()) - 1, -1);
    // The whole set now counts as visited, even if trailing rows are deleted, so RecordCount gives
    // the full number from here on.
    m_maxVisited = int(m_rows.size()) - 1;
}

void Recordset::MoveNext()
{
    if (m_type != dbOpenTable) ensureComplete();
    if (m_editMode != dbEditNone) CancelUpdate();
    if (m_type == dbOpenTable) {
        if (m_eof) throw noCurrent();
        if (m_indexCols.isEmpty()) {
            // From BOF the smallest 64-bit value stands in for the current rowid. Otherwise the
            // step needs only the old rowid, not the row, so it works even when that row has just
            // been deleted.
            const qint64 after = m_bof ? std::numeric_limits<qint64>::min() : m_currentRowid;
            loadTableRow(QStringLiteral("rowid > ?1"), {after}, QStringLiteral("rowid"));
            m_bof = false;
            m_eof = !m_hasCurrent;
            return;
        }
        ensureOrder();
        int next = m_orderPos + 1;
        // When the deleted row is still in the list, taking it out brings its successor into its
        // slot. In the order 4, 7, 9 with 7 deleted at index 1, the list becomes 4, 9 and index 1
        // is now 9; adding one would skip it.
        if (m_currentDeleted && m_orderPos >= 0 && m_orderPos < m_order.size() && m_order[m_orderPos] == m_currentRowid) {
            m_order.removeAt(m_orderPos);
            next = m_orderPos;
        }
        m_currentDeleted = false;
        positionTable(next);
        return;
    }
    if (m_rows.isEmpty() || m_pos >= m_rows.size()) throw noCurrent();
    m_pos = materializedNext(m_pos + 1, 1);
    // At EOF m_pos equals the row count, so it is capped: moving past the last of three rows
    // leaves m_maxVisited at 2 and RecordCount at 3.
    m_maxVisited = std::max(m_maxVisited, std::min(m_pos, int(m_rows.size()) - 1));
}

void Recordset::MovePrevious()
{
    if (m_editMode != dbEditNone) CancelUpdate();
    if (m_type == dbOpenTable) {
        if (m_bof) throw noCurrent();
        if (m_indexCols.isEmpty()) {
            const qint64 before = m_eof ? std::numeric_limits<qint64>::max() : m_currentRowid;
            loadTableRow(QStringLiteral("rowid < ?1"), {before}, QStringLiteral("rowid DESC"));
            m_eof = false;
            m_bof = !m_hasCurrent;
            return;
        }
        ensureOrder();
        // ensureOrder sets m_orderPos to -1 when there is no current row, so at EOF the last index
        // is taken from the list's length instead.
        const int prev = m_eof ? int(m_order.size()) - 1 : m_orderPos - 1;
        m_currentDeleted = false;
        positionTable(prev);
        return;
    }
    if (m_rows.isEmpty() || m_pos < 0) throw noCurrent();
    m_pos = materializedNext(m_pos - 1, -1);
}

// A table-type set asks the database for the real count. The other types count the rows visited so
// far less the deleted ones among them: reaching index 3 with one deletion gives 3 + 1 - 1 = 3. A
// caller wanting the total must call MoveLast first.
qint32 Recordset::RecordCount()
{
    if (m_type == dbOpenTable) {
        engine::Connection& c = conn();
        return qint32(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.sqlName(m_table))).toLongLong());
    }
    int deleted = 0;
    for (int i = 0; i <= m_maxVisited && i < m_deletedRows.size(); ++i) {
        if (m_deletedRows[i]) ++deleted;
    }
    return qint32(m_maxVisited + 1 - deleted);
}

qint32 Recordset::AbsolutePosition() const
{
    if (m_type == dbOpenTable) throw DataError(dataerr::NotSupported, QStringLiteral("Operation is not supported for this type of object."), kSource);
    if (m_pos < 0 || m_pos >= m_rows.size()) return -1;
    return m_pos;
}

// For a table the figure needs the loaded index order and is 0 without it, rather than triggering
// the read. Otherwise it is relative to the visited rows: index 2 with five visited gives 40.
float Recordset::PercentPosition() const
{
    if (m_type == dbOpenTable) {
        if (!m_hasCurrent || !m_orderLoaded || m_order.isEmpty()) return 0.0f;
        return float(m_orderPos) * 100.0f / float(m_order.size());
    }
    if (m_rows.isEmpty() || m_pos < 0) return 0.0f;
    if (m_pos >= m_rows.size()) return 100.0f;
    const int visited = std::max(1, m_maxVisited + 1);
    return float(m_pos) * 100.0f / float(visited);
}

// ---------------------------------------------------------------------------------------------
// Find

void Recordset::find(const QString& criteria, int start, int step)
{
    if (m_type != dbOpenTable) ensureComplete();
    if (m_type == dbOpenTable) throw DataError(dataerr::NotSupported, QStringLiteral("Operation is not supported for this type of object (Find)."), kSource);
    if (m_editMode != dbEditNone) CancelUpdate();
    // The criteria become one SQLite expression whose field names are parameters bound per row.
    QList<jet::Token> tokens = jet::tokenize(criteria);
    // These words stay part of the expression instead of being looked up as fields. The test
    // applies to plain words only, so a field with such a name can still be reached as a quoted
    // identifier.
    static const QSet<QString> keywords = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("like"),
                                           QStringLiteral("is"), QStringLiteral("null"), QStringLiteral("in"), QStringLiteral("between"),
                                           QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("mod")};
    jet::Parameterized p;
    // Parallel to p.params: entry k says which field supplies the value of ?k+1 for each row.
    QList<int> fieldOfParam;  // -1 for a literal
    QList<jet::Token> out;
    // The criteria are wrapped as SELECT ( ... ) so the translator receives a complete statement.
    // Qty > 5 becomes SELECT ( ?1 > 5 ), with ?1 filled from the Qty field row by row.
    jet::Token sel;
    sel.kind = jet::Token::Word;
    sel.text = QStringLiteral("SELECT");
    out.append(sel);
    jet::Token open;
    open.kind = jet::Token::Punct;
    open.text = QStringLiteral("(");
    out.append(open);
    auto param = [&](const QVariant& v, int field, bool text) {
        p.params.append(v);
        fieldOfParam.append(field);
        jet::Token t;
        t.kind = jet::Token::Param;
        t.text = QStringLiteral("?%1").arg(p.params.size());
        // In these tokens value tells whether the parameter stands for a text; the actual value
        // lives in p.params. A field's parameter is still empty at this point, so its type has to
        // be passed separately.
        t.value = text;
        out.append(t);
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const jet::Token& t = tokens[i];
        if (t.kind == jet::Token::String) { param(t.value, -1, true); continue; }
        if (t.kind == jet::Token::Date) { param(t.value, -1, false); continue; }
        if (t.kind == jet::Token::Word || t.kind == jet::Token::QuotedIdent) {
            // A word directly followed by an opening parenthesis is taken as a function name, even
            // if a field has the same name.
            const bool call = i + 1 < tokens.size() && tokens[i + 1].isPunct("(");
            if (t.kind == jet::Token::Word && (call || keywords.contains(t.text.toLower()))) { out.append(t); continue; }
            QString name = t.text;
            int consumed = 0;
            // A qualified name such as Product.Name is looked up as one field name including the
            // dot, and the two extra tokens are skipped.
            if (i + 2 < tokens.size() && tokens[i + 1].isPunct(".")) {
                name += u'.' + tokens[i + 2].text;
                consumed = 2;
            }
            const int f = FieldIndex(name);
            if (f < 0) throw DataError(3070, QStringLiteral("The engine does not recognize '%1' as a valid field name or expression.").arg(name), kSource);
            const qint16 ft = cols()[f].daoType;
            param(QVariant(), f, ft == dbText || ft == dbMemo);
            i += consumed;
            continue;
        }
        out.append(t);
    }
    jet::Token close;
    close.kind = jet::Token::Punct;
    close.text = QStringLiteral(")");
    out.append(close);
    p.tokens = out;
    p.kind = jet::Kind::Select;
    engine::Connection& c = conn();
    const jet::Translation tr = jet::translate(p, c, {});
    engine::Stmt s = c.prepare(tr.steps.value(0));
    // The statement is prepared once and only bound again for each row, so the criteria are
    // evaluated against the rows in memory, not the table's present contents.
    for (int r = start; r >= 0 && r < m_rows.size(); r += step) {
        if (m_deletedRows.value(r)) continue;
        for (int k = 0; k < p.params.size(); ++k) {
            QVariant v = fieldOfParam[k] < 0 ? p.params[k] : m_rows[r][fieldOfParam[k]];
            s.bindAt(k + 1, v);
        }
        const bool row = s.step();
        const bool match = row && s.int64(0) != 0;
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must come before the next row.
        s.reset();
        if (match) {
            m_pos = r;
            m_maxVisited = std::max(m_maxVisited, r);
            m_noMatch = false;
            return;
        }
    }
    // m_pos is untouched, so a failed search leaves the set on the row it started from.
    m_noMatch = true;
}

void Recordset::FindFirst(const QString& criteria) { find(criteria, 0, 1); }
void Recordset::FindLast(const QString& criteria)
{
    // The starting index depends on the row count, so the set must be complete before find is
    // called; the same check inside find would come too late.
    ensureComplete();
    m_maxVisited = int(m_rows.size()) - 1;
    find(criteria, int(m_rows.size()) - 1, -1);
}
// Starts after the current row. From BOF, or in a new clone where m_pos is -1, the search begins
// at row 0.
void Recordset::FindNext(const QString& criteria) { find(criteria, std::max(0, m_pos + 1), 1); }
void Recordset::FindPrevious(const QString& criteria) { find(criteria, std::min(int(m_rows.size()) - 1, m_pos - 1), -1); }

// ---------------------------------------------------------------------------------------------
// Editing

void Recordset::AddNew()
{
    if (!m_updatable) throw DataError(dataerr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."), kSource);
    if (m_editMode != dbEditNone) CancelUpdate();
    // A new row starts with no values and no marks. Fields left unset are omitted from the INSERT,
    // so the table's defaults apply to them.
    m_buffer = QVector<QVariant>(cols().size());
    m_dirty = QVector<bool>(cols().size(), false);
    m_editMode = dbEditAdd;
}

void Recordset::Edit()
{
    if (!m_updatable) throw DataError(dataerr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."), kSource);
    requireCurrent();
    // The edit works on a copy, so the current row keeps its old values until Update, and
    // CancelUpdate has nothing to restore.
    m_buffer = m_type == dbOpenTable ? m_current : m_rows[m_pos];
    m_dirty = QVector<bool>(cols().size(), false);
    m_editMode = dbEditInProgress;
}

void Recordset::CancelUpdate()
{
    m_editMode = dbEditNone;
    m_buffer.clear();
    m_dirty.clear();
}

// The edit is ended only after the write succeeds. If the database refuses the row, the mode and
// buffer are kept, so the caller can correct a field and call Update again.
void Recordset::Update()
{
    if (m_editMode == dbEditNone)
        throw DataError(dataerr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."), kSource);
    engine::Connection& c = conn();
    const QList<engine::Column>& cols = this->cols();
    const QString table = m_table;
    if (m_editMode == dbEditAdd) {
        QStringList names, marks;
        QVariantList params;
        for (int i = 0; i < cols.size(); ++i) {
            if (!m_dirty[i]) continue;
            names.append(jet::quoteIdent(cols[i].name));
            params.append(m_buffer[i]);
            marks.append(QStringLiteral("?%1").arg(params.size()));
        }
        const QString cols_ = names.join(QStringLiteral(", "));
        const QString marks_ = marks.join(QStringLiteral(", "));
        qint64 rowid = 0;
        // The text is built inside the callback because the table's qualified name is asked of the
        // connection that is handed in, which need not be this set's own. The values are captured
        // by copy.
        c.write(table, [=](engine::Connection& on) {
            // SQLite has no INSERT with an empty column list, so a new row without any field set
            // uses DEFAULT VALUES.
            return names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(on.sqlName(table))
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(on.sqlName(table), cols_, marks_);
        }, params, &rowid);
        CancelUpdate();
        if (m_type == dbOpenTable) {
            // Adding a row does not move the set to it; a caller goes there with
            // SetBookmark(LastModified()). The order is dropped because the new key belongs
            // somewhere inside it.
            m_lastModified = rowid;
            m_orderLoaded = false;
        } else {
            // A dynaset shows its added rows at its end.
            engine::Result r = c.read(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(c.sqlName(table)), {rowid}, true);
            if (!r.rows.isEmpty()) {
                // The three lists grow together, as one index must name the same row in each. The
                // row was read back from the table, so generated values and defaults are included.
                m_rows.append(r.rows[0]);
                m_rowids.append(rowid);
                m_deletedRows.append(false);
                m_lastModified = int(m_rows.size()) - 1;
            }
        }
        return;
    }
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < cols.size(); ++i) {
        // Writing only the touched fields means that two writers changing different fields of the
        // same row do not overwrite each other.
        if (!m_dirty[i]) continue;
        params.append(m_buffer[i]);
        sets.append(QStringLiteral("%1 = ?%2").arg(jet::quoteIdent(cols[i].name)).arg(params.size()));
    }
    const qint64 rowid = m_type == dbOpenTable ? m_currentRowid : m_rowids.value(m_pos);
    if (!sets.isEmpty()) {
        params.append(rowid);
        const QString setText = sets.join(QStringLiteral(", "));
        // The rowid is the last parameter: with two changed fields they are ?1 and ?2 and the
        // rowid is ?3.
        const int idMark = int(params.size());
        c.write(table, [=](engine::Connection& on) {
            return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(on.sqlName(table), setText).arg(idMark);
        }, params);
    }
    CancelUpdate();
    if (m_type == dbOpenTable) {
        // Reading the row again shows what was really stored.
        readRowById(rowid);
        m_lastModified = rowid;
    } else {
        engine::Result r = c.read(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(c.sqlName(table)), {rowid}, true);
        if (!r.rows.isEmpty()) m_rows[m_pos] = r.rows[0];
        m_lastModified = m_pos;
    }
}

void Recordset::Delete()
{
    if (!m_updatable) throw DataError(dataerr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."), kSource);
    if (m_editMode != dbEditNone) CancelUpdate();
    requireCurrent();
    engine::Connection& c = conn();
    const QString table = m_table;
    const qint64 rowid = m_type == dbOpenTable ? m_currentRowid : m_rowids.value(m_pos);
    c.write(table, [=](engine::Connection& on) { return QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(on.sqlName(table)); }, {rowid});
    // The row stays in memory so the indexes of later rows, and bookmarks made from them, remain
    // valid.
    if (m_type != dbOpenTable) m_deletedRows[m_pos] = true;
    m_currentDeleted = true;
}

// A table's bookmark is the rowid; for the other types it is the index in memory, so it has
// meaning only within this set and clones that share its rows.
QVariant Recordset::Bookmark() const
{
    requireCurrent();
    return m_type == dbOpenTable ? QVariant(m_currentRowid) : QVariant(m_pos);
}

void Recordset::SetBookmark(const QVariant& bookmark)
{
    if (!bookmark.isValid()) throw DataError(3159, QStringLiteral("Not a valid bookmark."), kSource);
    if (m_editMode != dbEditNone) CancelUpdate();
    m_noMatch = false;
    if (m_type == dbOpenTable) {
        // A failed lookup here has already cleared the current row, whereas the in-memory branch
        // below checks the index first and keeps its position on failure.
        if (!readRowById(bookmark.toLongLong())) throw DataError(3159, QStringLiteral("Not a valid bookmark."), kSource);
        m_bof = m_eof = false;
        if (m_orderLoaded) m_orderPos = int(m_order.indexOf(m_currentRowid));
        return;
    }
    const int p = bookmark.toInt();
    if (p < 0 || p >= m_rows.size() || m_deletedRows.value(p)) throw DataError(3159, QStringLiteral("Not a valid bookmark."), kSource);
    m_pos = p;
    m_currentDeleted = false;
    m_maxVisited = std::max(m_maxVisited, p);
}

// The value has the same form as Bookmark(), a rowid or a row index, so it can be passed straight
// to SetBookmark.
QVariant Recordset::LastModified() const
{
    if (!m_lastModified.isValid()) throw noCurrent();
    return m_lastModified;
}

std::unique_ptr<Recordset> Recordset::Clone() const
{
    // Completing the rows changes what is held in memory, not what the set represents, hence the
    // cast in a const method. The clone then receives the full list.
    const_cast<Recordset*>(this)->ensureComplete();
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_conn = m_conn;
    rs->m_type = m_type;
    rs->m_name = m_name;
    rs->m_table = m_table;
    rs->m_updatable = m_updatable;
    // Qt containers share their data until one side changes it, so these copies are cheap. The
    // chosen index is not carried over: a table clone needs its own SetIndex before Seek.
    rs->m_fields = m_fields;
    rs->m_rows = m_rows;
    rs->m_rowids = m_rowids;
    rs->m_deletedRows = m_deletedRows;
    rs->m_maxVisited = m_maxVisited;
    // A clone has no current row until it is moved or seeks.
    rs->m_pos = -1;
    rs->m_hasCurrent = false;
    rs->m_bof = rs->m_eof = false;
    return rs;
}

// The result is arranged by field first, then row: with 3 fields and 4 rows left, asking for 10
// gives three lists of 4. The set ends up after the last row returned, so the next call continues
// from there.
QVector<QVector<QVariant>> Recordset::GetRows(int n)
{
    if (m_type != dbOpenTable) ensureComplete();
    QVector<QVector<QVariant>> out(FieldCount());
    for (int r = 0; r < n; ++r) {
        // A missed Seek or a new clone has no current row without being at EOF, so a table-type
        // set needs the second test to stop before Field throws.
        if (IsEOF() || (m_type == dbOpenTable && !m_hasCurrent)) break;
        for (int f = 0; f < FieldCount(); ++f) out[f].append(Field(f));
        MoveNext();
    }
    return out;
}

// Releases this set's share of the connection and its rows. The field list stays, so names and
// types can still be read, and a second call does no harm.
void Recordset::Close()
{
    m_closed = true;
    m_rows.clear();
    m_current.clear();
    m_conn.reset();
}

} // namespace cw
