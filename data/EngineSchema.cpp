#include "data/Engine.h"
#include "data/EngineShared.h"

#include <sqlite3.h>

// The schema as the dialect sees it: tables, views, saved queries and links by name (any letter
// case, the engine's own tables hidden), their columns and keys, cached per connection until the
// schema changes, and each table's dates and primary key name in the file's own catalogue.

namespace cw::engine {

namespace {

// Both prefixes are matched in any letter case, so "CW_Link" is hidden as well, and the existence
// checks answer for such a name as if nothing were there.
bool isHidden(const QString& name)
{
    return name.startsWith(QLatin1String("cw_"), Qt::CaseInsensitive) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QString nowText() { return jet::dateToStorage(QDateTime::currentDateTime()); }

} // namespace

// The catalogue is searched ignoring case and the spelling found is compared afterwards: with
// "Orders" stored, "orders" exists for a case-insensitive question and not for a case-sensitive
// one. A view in the connection's own file does not count, while a link counts by its name alone.
bool Connection::tableExists(const QString& name, Qt::CaseSensitivity cs)
{
    if (isHidden(name)) return false;
    const QVariant t = scalar(QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(meta("sqlite_master")), {name});
    if (t.isValid() && (cs == Qt::CaseInsensitive || t.toString() == name)) return true;
    return isLinked(name, cs);
}

bool Connection::objectExists(const QString& name) { return !exactObjectName(name).isEmpty(); }

// Returns the name as it is stored, or an empty string when nothing carries it. Tables and views
// come first, then links, then saved queries.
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
    // A saved query whose view could not be made has nothing but its row here, and it must still
    // count as an existing object or its name could be taken twice.
    const QVariant q = scalar(QStringLiteral("SELECT name FROM %1 WHERE name = ?1").arg(meta("cw_querydef")), {name});
    return q.isValid() ? q.toString() : QString();
}

// The list is cached under the lower-case name, while each column's table field keeps the spelling
// of the call that filled the cache.
QList<Column> Connection::tableColumns(const QString& name)
{
    const QString key = name.toLower();
    auto it = m_tableColumns.constFind(key);
    if (it != m_tableColumns.constEnd()) return *it;
    // A link wins over the home schema, so a linked name is described from the file it is linked
    // to.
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
        // This waits for the loop to end because it needs the number of key columns. SQLite
        // numbers rows by itself only for a single key column declared exactly INTEGER: one such
        // column is a counter, two of them in one key are not.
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
    // An empty list is stored too, so a name that could not be read is not tried again until the
    // cache is dropped.
    m_tableColumns.insert(key, cols);
    return cols;
}

// A name that needs no schema stays unqualified, which lets SQLite find a temporary view before an
// object of the main file.
QString Connection::sqlName(const QString& table)
{
    const QString linked = linkedTable(table);
    return linked.isEmpty() ? jet::quoteIdent(table) : linked;
}

// Builds the text of a one-column equality search once per table, column and kind of comparison.
// Text is compared under JETNOCASE, other values by the column's own rules.
QString Connection::lookupSql(const QString& table, const QString& column, bool text)
{
    // The separator keeps "ab" with "c" apart from "a" with "bc", and the last letter keeps the
    // text and non-text forms of one column apart.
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

// Only a list with columns in it is cached, so an index that is not there yet is looked for again
// on the next call.
QStringList Connection::keyColumns(const QString& table, const QString& indexName)
{
    const QString cacheKey = table.toLower() + u'\x1f' + indexName.toLower();
    auto hit = m_keyColumns.constFind(cacheKey);
    if (hit != m_keyColumns.constEnd()) return *hit;
    const QStringList found = keyColumnsUncached(table, indexName);
    if (!found.isEmpty()) m_keyColumns.insert(cacheKey, found);
    return found;
}

// The key answers to "PrimaryKey" and to the name stored for the table; other names are looked up
// as SQLite indexes.
QStringList Connection::keyColumnsUncached(const QString& table, const QString& indexName)
{
    const QString alias = m_linkSchema.value(table.toLower());
    const QString schema = alias.isEmpty() ? m_home : alias;
    QString pkName = QStringLiteral("PrimaryKey");
    // A file without the catalogue table or the row leaves the default name in place instead of
    // failing the lookup.
    try {
        const QVariant v = scalar(QStringLiteral("SELECT pkname FROM %1.cw_tabledef WHERE name = ?1").arg(jet::quoteIdent(schema)), {table});
        if (v.isValid() && !v.toString().isEmpty()) pkName = v.toString();
    } catch (const DataError&) {
    }
    QStringList cols;
    if (indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 || indexName.compare(pkName, Qt::CaseInsensitive) == 0) {
        // Ordered by place in the key, not in the table: a key declared over (B, A) gives B, A.
        Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"));
        s.bind({table, schema});
        while (s.step()) cols.append(s.value(0, 10).toString());
        if (!cols.isEmpty()) return cols;
    }
    // Indexes are stored as table, dollar sign, index name, as in Orders$ByDate. When "PrimaryKey"
    // was asked for and the table declares no key columns, the stored key name is tried as an
    // index.
    const QString sqliteIndex = table + u'$' + (cols.isEmpty() && indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 ? pkName : indexName);
    Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
    s.bind({sqliteIndex, schema});
    while (s.step()) cols.append(s.value(0, 10).toString());
    return cols;
}

// A real table without a recorded date gives an invalid value; a view or an unknown name throws.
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

// A new table gets the same moment for both dates. An existing one is only updated, so nothing
// happens when it has no row.
void Connection::touchTable(const QString& table, bool created)
{
    const QString now = nowText();
    if (created)
        exec(QStringLiteral("INSERT OR REPLACE INTO %1 (name, created, updated) VALUES (?1, ?2, ?2)").arg(meta("cw_tabledef")), {table, now});
    else
        exec(QStringLiteral("UPDATE %1 SET updated = ?2 WHERE name = ?1").arg(meta("cw_tabledef")), {table, now});
}

// This is an update, so the row from touchTable has to exist already or the name is lost without
// an error.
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

// The connection's own catalogue decides before the links do, and a name found nowhere is reported
// as not a view.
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

// A view that cannot be compiled is cached with no columns, so the failed compile is not repeated
// for each question about it.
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

// The statement is compiled and never stepped, which is enough for names and origins and makes
// parameter values unnecessary. It stays out of the statement cache and is finalized here.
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
        // An expression has no origin, so SQLite gives a null pointer for table, column and type,
        // which becomes an empty string.
        c.column = QString::fromUtf8(sqlite3_column_origin_name(s, i));
        c.declType = QString::fromUtf8(sqlite3_column_decltype(s, i));
        cols.append(c);
    }
    sqlite3_finalize(s);
    return cols;
}

// An empty result means that the bare name will do. A link under alias cwlink3 gives
// cwlink3.Orders, each part quoted on its own.
QString Connection::linkedTable(const QString& name)
{
    QString alias = m_linkSchema.value(name.toLower());
    // A joined connection names every table of its own file by the file's schema, since the
    // carrier's own tables (System, Summary) share their names.
    if (alias.isEmpty() && m_carrier) alias = m_home;
    if (alias.isEmpty()) return QString();
    return jet::quoteIdent(alias) + u'.' + jet::quoteIdent(name);
}

} // namespace cw::engine
