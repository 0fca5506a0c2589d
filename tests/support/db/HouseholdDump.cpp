/*
 * Takes snapshots of SQLite files and works out which rows differ between two of them. readFile
 * keeps a file's bytes and hashes each table from its pages, without reading rows. compare pairs
 * databases and tables by name, passes over tables with equal hashes, and has readRows fetch the
 * others from a temporary copy of the kept bytes. The RowChange lists that come out can then be
 * thinned by unexpected, matchRewrittenRows and the two take functions, and turned into text by
 * describe. Rows are filled in lazily even through a const dump, without a lock, so one dump must
 * stay on one thread.
 */
#include "tests/support/db/HouseholdDump.h"

#include "data/DatabaseGlobals.h"
#include "data/Engine.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cw::testdb {

// A file's bytes as a dump read them, and, once rows are needed, a copy of them opened.
struct DumpedFile {
    QString path;                 // the file dumped, for messages
    QByteArray bytes;
    // Declared before the connection, so it is destroyed after it: the folder is deleted once the
    // copy in it has been let go.
    std::unique_ptr<QTemporaryDir> copyFolder;
    std::shared_ptr<engine::Connection> copy;
    // Remembers a copy that could not be made, so the failure is reported once and not again for
    // each table.
    bool failed = false;

    // Closes the connection before the members go, because a file still open cannot be deleted
    // with its folder on Windows.
    ~DumpedFile()
    {
        if (copy)
            copy->close();
    }

    // The copy of the bytes opened, made on first use; nullptr (and a failure) when it cannot be.
    engine::Connection* opened()
    {
        if (copy || failed)
            return copy.get();
        try {
            copyFolder = std::make_unique<QTemporaryDir>();
            QFile out(copyFolder->filePath(QFileInfo(path).fileName()));
            // A short write counts as a failure too, since half a database could still open and
            // show wrong rows.
            if (!copyFolder->isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                throw std::runtime_error("its copy cannot be written");
            // Closing flushes the buffered bytes, which the engine needs on disk before it opens
            // the file by name.
            out.close();
            copy = engine::Connection::open(out.fileName(), false);
        } catch (const std::exception& e) {
            failed = true;
            ADD_FAILURE() << "The household file cannot be dumped: " << path.toStdString() << ": " << e.what();
        }
        return copy.get();
    }
};

namespace {

// A name made ready for SQL text, where it cannot be bound as a parameter: a"b becomes "a""b", so
// spaces, keywords and quotes in names do no harm.
QString identifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString textOf(const QVariant& value)
{
    return value.toString();
}

// The engine's own bookkeeping: its key counters and statistics, which every insert moves. The
// program's tables of table dates, saved queries, links and the password (cw_*) are dumped: a save
// that changes them changes the household.
bool isBookkeeping(const QString& table)
{
    return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Reads the table's columns and rows from the dump's copy of its file, once.
void readRows(DumpedDatabase& d, DumpedTable& t)
{
    if (t.read)
        return;
    // Set before the work, so a table whose reading fails keeps what it has and is not tried again
    // at each look.
    t.read = true;
    engine::Connection* copy = d.file ? d.file->opened() : nullptr;
    if (!copy)
        return;
    try {
        QList<std::pair<int, QString>> key;
        // In each row of table_info, value 1 is the column's name and value 5 its place in the
        // primary key, counted from 1, or 0 when it is not part of it.
        const engine::Result info = copy->read(QStringLiteral("PRAGMA table_info(%1)").arg(identifier(t.name)), {});
        for (const engine::Row& row : info.rows) {
            t.columns << textOf(row.value(1));
            if (const int pk = row.value(5).toInt(); pk > 0)
                key.append({pk, textOf(row.value(1))});
        }
        // The key's own order can differ from the column order: for PRIMARY KEY (b, a) on columns
        // a, b the places are b=1 and a=2, so the key reads b, a.
        std::sort(key.begin(), key.end());
        for (const auto& k : key)
            t.keyColumns << k.second;
        // A table without a primary key always has a row id in SQLite, so there is something to
        // name its rows by.
        if (t.keyColumns.isEmpty())
            t.keyColumns << QStringLiteral("rowid");

        // The key values are selected first and the whole row after them, so a key column comes
        // twice. With 2 key columns and 5 columns in all, values 0 and 1 make the key and 2 to 6
        // the row.
        QStringList selected, order;
        for (const QString& k : t.keyColumns) {
            selected << QStringLiteral("quote(%1)").arg(k == QLatin1String("rowid") ? k : identifier(k));
            // Ordered by the column itself and not by its quoted text, so the number 9 comes
            // before 10.
            order << (k == QLatin1String("rowid") ? k : identifier(k));
        }
        for (const QString& column : t.columns)
            selected << QStringLiteral("quote(%1)").arg(identifier(column));
        const engine::Result r = copy->read(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                .arg(selected.join(QStringLiteral(", ")), identifier(t.name), order.join(QStringLiteral(", "))),
                                            {});
        const int keys = t.keyColumns.size();
        t.keys.reserve(r.rows.size());
        t.rows.reserve(r.rows.size());
        QStringList values;
        for (const engine::Row& row : r.rows) {
            values.clear();
            for (int i = 0; i < keys; ++i)
                values << textOf(row.value(i));
            const QString keyText = values.join(QLatin1Char(','));
            values.clear();
            for (int i = keys; i < row.size(); ++i)
                values << textOf(row.value(i));
            // The index is taken before the key is appended, so it is the place this row gets in
            // both keys and rows.
            t.byKey.insert(keyText, int(t.keys.size()));
            t.keys << keyText;
            t.rows << values.join(QLatin1Char(','));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "The household file cannot be dumped: " << d.file->path.toStdString() << ": " << e.what();
    }
}

// The page size the file's header gives (bytes 16 and 17, big-endian; 1 stands for 65536).
qsizetype pageSizeOf(const QByteArray& bytes)
{
    // A database header is 100 bytes long. A shorter file, such as an empty one, gives 0, and
    // readFile then leaves the hashes empty.
    if (bytes.size() < 100)
        return 0;
    // The bytes go through unsigned char because a plain char may be signed, and 0x80 would turn
    // negative. The bytes 0x10 and 0x00 give 4096.
    const int size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

// Gathers the table list, the page numbers and the bytes under one transaction, then hashes the
// tables from memory. An error fails the running test, and the dump comes back with the tables
// reached so far.
DumpedDatabase readFile(const QString& path)
{
    DumpedDatabase d;
    d.name = QFileInfo(path).fileName();
    d.file = std::make_shared<DumpedFile>();
    d.file->path = path;
    try {
        // A connection of its own reads the file as committed, whatever the program's objects hold
        // open or cached; while its read transaction stands no writer can change the file, so the
        // bytes read beside it are what it reads.
        std::shared_ptr<engine::Connection> c = engine::Connection::open(path, false);
        c->begin();
        const engine::Result names = c->read(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                                            "ORDER BY name COLLATE NOCASE, name"),
                                             {});
        // The pages of every table, overflow pages included, in the order of its tree.
        QHash<QString, QList<qint64>> pages;
        bool pagesKnown = true;
        try {
            // dbstat lists an index under the index's own name, so a table's list holds its own
            // pages and not those of its indexes.
            for (const engine::Row& row : c->read(QStringLiteral("SELECT name, pageno FROM dbstat"), {}).rows)
                pages[textOf(row.value(0))].append(row.value(1).toLongLong());
        } catch (const std::exception&) {
            pagesKnown = false;   // an engine without the page statistics: every table is read
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        d.file->bytes = file.readAll();
        // Ends the read transaction, which wrote nothing. It has to stand until the bytes are in
        // memory, or a writer could come between the page list and the bytes.
        c->rollback();
        c->close();

        const QByteArray& bytes = d.file->bytes;
        const qsizetype pageSize = pageSizeOf(bytes);
        for (const engine::Row& row : names.rows) {
            const QString name = textOf(row.value(0));
            if (isBookkeeping(name))
                continue;
            DumpedTable t;
            t.name = name;
            if (pagesKnown && pageSize > 0) {
                QCryptographicHash hash(QCryptographicHash::Sha1);
                // The definition is hashed as well because adding a column changes the schema and
                // can leave the table's own pages untouched.
                hash.addData(textOf(row.value(1)).toUtf8());
                bool whole = true;
                for (const qint64 page : pages.value(name)) {
                    // Pages are numbered from 1: with pages of 4096 bytes, page 3 starts at byte
                    // 8192.
                    const qsizetype at = (page - 1) * pageSize;
                    // A page outside the bytes means the list and the file do not fit together.
                    // The hash then stays empty, and the table is compared row by row.
                    if (page < 1 || at + pageSize > bytes.size()) {
                        whole = false;
                        break;
                    }
                    hash.addData(QByteArrayView(bytes.constData() + at, pageSize));
                }
                if (whole)
                    t.hash = hash.result();
            }
            d.tables.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "The household file cannot be dumped: " << path.toStdString() << ": " << e.what();
    }
    return d;
}

// The pointer leads into the vector and holds only until the vector grows or goes.
DumpedDatabase* findDatabase(std::vector<DumpedDatabase>& databases, const QString& name)
{
    for (DumpedDatabase& d : databases)
        if (d.name == name)
            return &d;
    return nullptr;
}

// Takes nullptr for a database that one of the dumps does not have, so compare need not tell the
// cases apart.
DumpedTable* findIn(DumpedDatabase* d, const QString& name)
{
    if (!d)
        return nullptr;
    for (DumpedTable& t : d->tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// A change for a whole row added or removed. Only the side `before` picks is filled; the other
// stays an empty list, whose value(i) is an empty string, so every column lands in `changed` with
// one side blank.
RowChange rowChange(RowChange::Kind kind, const QString& database, const DumpedTable& table, int index, bool before)
{
    RowChange c;
    c.kind = kind;
    c.database = database;
    c.table = table.name;
    c.keyColumns = table.keyColumns;
    c.keyValues = splitQuoted(table.keys[index]);
    c.columns = table.columns;
    (before ? c.before : c.after) = splitQuoted(table.rows[index]);
    for (int i = 0; i < c.columns.size(); ++i)
        c.changed.append({c.columns[i], c.before.value(i), c.after.value(i)});
    return c;
}

// Appends the differences of one table to `out`. Either table may be nullptr, when only one dump
// has it, but a table that is given needs its database given too, since its rows are read through
// that.
void compareTables(const QString& database, DumpedDatabase* beforeFile, DumpedTable* before, DumpedDatabase* afterFile,
                   DumpedTable* after, QList<RowChange>& out)
{
    // Different hashes prove no change: the same rows may lie on other pages. They only lead to
    // the rows being read and compared.
    if (before && after && !before->hash.isEmpty() && before->hash == after->hash)
        return;
    if (before)
        readRows(*beforeFile, *before);
    if (after)
        readRows(*afterFile, *after);
    // Stands in for the table that is missing, so all rows of the other one come out as added or
    // removed.
    static const DumpedTable none;
    const DumpedTable& b = before ? *before : none;
    const DumpedTable& a = after ? *after : none;
    QList<RowChange> added;
    for (int i = 0; i < b.keys.size(); ++i) {
        const auto it = a.byKey.constFind(b.keys[i]);
        if (it == a.byKey.constEnd()) {
            out.append(rowChange(RowChange::Kind::Removed, database, b, i, true));
            continue;
        }
        const QString& now = a.rows[*it];
        // Comparing the joined texts first spares the splitting of rows that did not change. The
        // columns must agree too, as equal texts under other columns mean something else.
        if (now == b.rows[i] && a.columns == b.columns)
            continue;
        // The kind is left at its default, Changed.
        RowChange c;
        c.database = database;
        c.table = a.name;
        c.keyColumns = a.keyColumns;
        c.keyValues = splitQuoted(b.keys[i]);
        c.columns = a.columns;
        c.before = splitQuoted(b.rows[i]);
        c.after = splitQuoted(now);
        // Columns are matched by name: a column added by an update step reads as changed from nothing.
        for (int col = 0; col < a.columns.size(); ++col) {
            // A new column that holds Null reads as a change from an empty string to NULL, since a
            // stored Null is the text NULL here and not an empty string.
            const int was = b.columns.indexOf(a.columns[col]);
            const QString old = was >= 0 ? c.before.value(was) : QString();
            if (old != c.after.value(col))
                c.changed.append({a.columns[col], old, c.after.value(col)});
        }
        // The row texts can differ with no column changed, as when the same columns come in
        // another order. Such a row is not reported.
        if (!c.changed.isEmpty())
            out.append(c);
    }
    // Added rows are collected apart and appended last, which puts them behind the table's removed
    // and changed rows.
    for (int i = 0; i < a.keys.size(); ++i)
        if (!b.byKey.contains(a.keys[i]))
            added.append(rowChange(RowChange::Kind::Added, database, a, i, false));
    out.append(added);
}

// For messages only: 80 characters stay whole, while 81 become the first 77 and three dots, 80
// again.
QString shortened(const QString& value)
{
    return value.size() > 80 ? value.left(77) + QStringLiteral("...") : value;
}

} // namespace

HouseholdDump HouseholdDump::ofFiles(const QStringList& paths)
{
    HouseholdDump dump;
    for (const QString& path : paths)
        dump.m_databases.push_back(readFile(path));
    return dump;
}

// A database that is not open fails the running test, but the others are still dumped.
HouseholdDump HouseholdDump::ofHousehold()
{
    QStringList paths;
    for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase, gRecipeDatabase}) {
        if (db && db->IsOpen() && db->Connection())
            paths << QFileInfo(db->Connection()->path()).absoluteFilePath();
        else
            ADD_FAILURE() << "A household database is not open to be dumped";
    }
    HouseholdDump dump = ofFiles(paths);
    if (paths.isEmpty())
        return dump;
    // Every other recipe book of the household, and the template new books are made from: the
    // folder of books beside the product file. A road that writes into a book it does not show
    // changes the household as much as one that writes into the open one.
    const QString recipes = QFileInfo(paths.first()).absolutePath() + QStringLiteral("/Recipes");
    QStringList books;
    QDirIterator it(recipes, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString book = QFileInfo(it.next()).absoluteFilePath();
        // The open recipe book is in `paths` already. Both sides are absolute paths, so it is
        // recognised and not dumped twice.
        if (!paths.contains(book))
            books << book;
    }
    // The iterator promises no order, so sorting keeps the dump's order the same from run to run.
    books.sort();
    for (const QString& book : books) {
        DumpedDatabase d = readFile(book);
        // Named by their place in the folder of books: two books may have files of one name.
        d.name = QStringLiteral("Recipes/") + QDir(recipes).relativeFilePath(book);
        dump.m_databases.push_back(std::move(d));
    }
    return dump;
}

// Reads the rows of all tables not read yet, which gives up the saving the hashes bring. Where one
// table is enough, table() is cheaper.
const std::vector<DumpedDatabase>& HouseholdDump::databases() const
{
    for (DumpedDatabase& d : m_databases)
        for (DumpedTable& t : d.tables)
            readRows(d, t);
    return m_databases;
}

// The name is matched with its case, and when several databases have such a table the first in
// dump order is given. Only that table's rows are read. The pointer lives as long as the dump.
const DumpedTable* HouseholdDump::table(const QString& name) const
{
    for (DumpedDatabase& d : m_databases)
        if (DumpedTable* t = findIn(&d, name)) {
            readRows(d, *t);
            return t;
        }
    return nullptr;
}

qint64 HouseholdDump::rowCount() const
{
    qint64 n = 0;
    for (const DumpedDatabase& d : databases())
        for (const DumpedTable& t : d.tables)
            n += t.rows.size();
    return n;
}

QString RowChange::value(const QString& column) const
{
    const int i = columns.indexOf(column);
    if (i < 0)
        return QString();
    // An empty `after` marks a removed row, whose last values are in `before`.
    return after.isEmpty() ? before.value(i) : after.value(i);
}

// Looks at `changed` alone, so on a row that unexpected has trimmed it answers for the columns
// left over. An added or removed row says yes to each of its columns.
bool RowChange::hasChanged(const QString& column) const
{
    return std::any_of(changed.begin(), changed.end(), [&](const ColumnChange& c) { return c.column == column; });
}

// An added or removed row is written out whole, a changed one with its changed columns only. Long
// values are cut, so this text is for reading and not for comparing.
QString RowChange::text() const
{
    QStringList key;
    for (int i = 0; i < keyColumns.size(); ++i)
        key << keyColumns[i] + QLatin1Char('=') + keyValues.value(i);
    QString head = QStringLiteral("%1 %2 [%3] ").arg(database, table, key.join(QStringLiteral(", ")));
    QStringList parts;
    switch (kind) {
    case Kind::Added:
    case Kind::Removed:
        for (int i = 0; i < columns.size(); ++i)
            parts << columns[i] + QLatin1Char('=') + shortened((kind == Kind::Added ? after : before).value(i));
        return head + (kind == Kind::Added ? QStringLiteral("added (") : QStringLiteral("removed (")) + parts.join(QStringLiteral(", "))
               + QLatin1Char(')');
    case Kind::Changed:
        for (const ColumnChange& c : changed)
            parts << QStringLiteral("%1: %2 -> %3").arg(c.column, shortened(c.before), shortened(c.after));
        return head + QStringLiteral("changed ") + parts.join(QStringLiteral("; "));
    }
    return head;
}

// Uses the stored databases directly and not databases(), which would read all rows and make the
// hashes useless. Databases come in the order of `before`, then those that only `after` has.
QList<RowChange> compare(const HouseholdDump& before, const HouseholdDump& after)
{
    QList<RowChange> out;
    QStringList databases;
    for (const DumpedDatabase& d : before.m_databases)
        databases << d.name;
    for (const DumpedDatabase& d : after.m_databases)
        if (!databases.contains(d.name))
            databases << d.name;
    for (const QString& name : databases) {
        DumpedDatabase* b = findDatabase(before.m_databases, name);
        DumpedDatabase* a = findDatabase(after.m_databases, name);
        QStringList tables;
        for (const DumpedDatabase* d : {b, a})
            if (d)
                for (const DumpedTable& t : d->tables)
                    if (!tables.contains(t.name))
                        tables << t.name;
        std::sort(tables.begin(), tables.end(), [](const QString& x, const QString& y) {
            const int c = x.compare(y, Qt::CaseInsensitive);
            // Names equal but for case fall back to the exact comparison, so their order is fixed.
            return c != 0 ? c < 0 : x < y;
        });
        for (const QString& table : tables)
            compareTables(name, b, findIn(b, table), a, findIn(a, table), out);
    }
    return out;
}

// Works on a copy of each change and strikes out the columns the rules allow; what remains is
// reported. A row goes altogether when a rule takes it whole or no column is left.
QList<RowChange> unexpected(const QList<RowChange>& changes, const std::vector<AllowedChange>& allowed)
{
    QList<RowChange> out;
    for (const RowChange& c : changes) {
        RowChange left = c;
        bool whole = false;
        // Twice over the rules: a rule about what is left of a row (say, only nulls written as
        // empty texts) sees the row once the other rules have taken their columns.
        for (int pass = 0; pass < 2 && !whole && !left.changed.isEmpty(); ++pass) {
            // An example of the second pass: a row changed Price and Note, the first rule takes
            // Note only if nothing else changed, and the second takes Price. In pass one the first
            // rule refuses and the second strikes Price; in pass two the first strikes Note.
            for (const AllowedChange& rule : allowed) {
                if (rule.table.compare(c.table, Qt::CaseInsensitive) != 0 || (rule.row && !rule.row(left)))
                    continue;
                // An added or removed row is allowed or refused as a whole; the rule's column list
                // plays no part in it.
                if (c.kind == RowChange::Kind::Added ? rule.added : c.kind == RowChange::Kind::Removed ? rule.removed : false) {
                    whole = true;
                    break;
                }
                if (c.kind != RowChange::Kind::Changed || !rule.changed)
                    continue;
                if (rule.columns.isEmpty()) {
                    whole = true;
                    break;
                }
                left.changed.removeIf([&](const ColumnChange& col) { return rule.columns.contains(col.column, Qt::CaseInsensitive); });
            }
        }
        if (!whole && !left.changed.isEmpty())
            out.append(left);
    }
    return out;
}

namespace {

// The row's values outside its key, which a row written again under a new key keeps.
QStringList heldValues(const RowChange& c, const QStringList& values)
{
    // A table keyed by rowid has no column of that name in its list as a rule, so all its values
    // then count as held.
    QStringList out;
    for (int i = 0; i < c.columns.size(); ++i)
        if (!c.keyColumns.contains(c.columns[i]))
            out << values.value(i);
    return out;
}

QStringList valuesOf(const RowChange& c, const QStringList& values, const QStringList& columns)
{
    QStringList out;
    // A column the row does not have gives index -1 and so an empty value, not an error.
    for (const QString& column : columns)
        out << values.value(c.columns.indexOf(column));
    return out;
}

} // namespace

// Pairs removed with added rows in two passes and puts what is left where the table's first such
// row stood, so other changes keep their order. `naturalKey` must name at least one column: with
// an empty list any two rows would agree in the second pass.
QList<RowChange> matchRewrittenRows(const QList<RowChange>& changes, const QString& table, const QStringList& naturalKey)
{
    QList<RowChange> removed, added, out;
    int at = -1;
    for (const RowChange& c : changes) {
        const bool mine = c.table.compare(table, Qt::CaseInsensitive) == 0 && c.kind != RowChange::Kind::Changed;
        if (mine && at < 0)
            at = int(out.size());
        if (mine)
            (c.kind == RowChange::Kind::Removed ? removed : added).append(c);
        else
            out.append(c);
    }
    // The table has no added or removed rows, so there is nothing to pair.
    if (at < 0)
        return changes;
    // First the rows written again as they were, then those whose natural key says which row they are.
    for (int pass = 0; pass < 2; ++pass) {
        // The exact pass runs over all rows before the looser one starts, so a row that came back
        // unchanged is not used up by another that merely shares its natural key.
        for (int a = 0; a < added.size(); ++a) {
            for (int r = 0; r < removed.size(); ++r) {
                const RowChange& was = removed[r];
                const RowChange& now = added[a];
                const bool same = pass == 0 ? heldValues(was, was.before) == heldValues(now, now.after)
                                            : valuesOf(was, was.before, naturalKey) == valuesOf(now, now.after, naturalKey);
                if (!same)
                    continue;
                if (pass == 1) {
                    // With the natural key Name, a removed row (ID 6, 'Milk', Qty 1) and an added
                    // one (ID 9, 'Milk', Qty 2) become one change, [Name='Milk'] Qty: 1 -> 2. The
                    // new ID is not listed, as key columns are skipped.
                    RowChange c = now;
                    c.kind = RowChange::Kind::Changed;
                    c.keyColumns = naturalKey;
                    c.keyValues = valuesOf(now, now.after, naturalKey);
                    c.before = was.before;
                    // The added row came with all its columns listed as changed from nothing, so
                    // the list is built anew.
                    c.changed.clear();
                    for (int i = 0; i < c.columns.size(); ++i)
                        if (!now.keyColumns.contains(c.columns[i]) && c.before.value(i) != c.after.value(i))
                            c.changed.append({c.columns[i], c.before.value(i), c.after.value(i)});
                    out.insert(at++, c);
                }
                // `was` and `now` refer into these lists, so the rows are taken out only after the
                // last use of them. Each row is thus paired once at most.
                removed.removeAt(r);
                // Stepping back makes the outer loop's ++a land on the row that has just slid into
                // this place.
                added.removeAt(a--);
                break;
            }
        }
    }
    // The unpaired rows follow the merged ones, removed before added, as compare orders them.
    for (const QList<RowChange>* left : {&removed, &added})
        for (const RowChange& c : *left)
            out.insert(at++, c);
    return out;
}

namespace {

QString keyText(const RowChange& c)
{
    QStringList key;
    for (int i = 0; i < c.keyColumns.size(); ++i)
        key << c.keyColumns[i] + QLatin1Char('=') + c.keyValues.value(i);
    return key.join(QStringLiteral(", "));
}

bool excepted(const QStringList& except, const QString& table)
{
    return except.contains(table, Qt::CaseInsensitive);
}

} // namespace

// Finds the pairs first and removes them at the end, so the indexes and references stay good
// during the search.
QStringList takeRowsWrittenAgain(QList<RowChange>& changes, const QStringList& except)
{
    QStringList lines;
    QList<qsizetype> gone;
    for (qsizetype r = 0; r < changes.size(); ++r) {
        const RowChange& was = changes[r];
        if (was.kind != RowChange::Kind::Removed || excepted(except, was.table))
            continue;
        for (qsizetype a = 0; a < changes.size(); ++a) {
            const RowChange& now = changes[a];
            // An added row already in `gone` belongs to an earlier removed row. Two equal rows
            // deleted and one added again therefore give one line, and the other removal stays in
            // `changes`.
            if (now.kind != RowChange::Kind::Added || gone.contains(a) || now.database != was.database
                || now.table != was.table || now.columns != was.columns
                || heldValues(was, was.before) != heldValues(now, now.after))
                continue;
            lines << QStringLiteral("%1 %2 [%3] written again under a new key [%4], nothing in it changed")
                         .arg(was.database, was.table, keyText(was), keyText(now));
            gone << r << a;
            break;
        }
    }
    std::sort(gone.begin(), gone.end());
    // Removed from the back, because each removal shifts the rows behind it: taking out 2 first
    // would move row 5 to 4.
    for (qsizetype i = gone.size() - 1; i >= 0; --i)
        changes.removeAt(gone[i]);
    return lines;
}

QStringList takeNullsWrittenEmpty(QList<RowChange>& changes, const QStringList& except)
{
    QStringList lines;
    // Goes from the end so that removing a row does not move those still to be looked at;
    // prepending the lines brings them back into the order of the changes.
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        RowChange& c = changes[i];
        if (c.kind != RowChange::Kind::Changed || excepted(except, c.table))
            continue;
        QStringList columns;
        c.changed.removeIf([&](const ColumnChange& col) {
            // The values are in quoted form, so a real Null is NULL while a text of those letters
            // is 'NULL' and is not mistaken for it.
            const bool empty = col.before == QLatin1String("NULL") && col.after == QLatin1String("''");
            if (empty)
                columns << col.column;
            return empty;
        });
        if (columns.isEmpty())
            continue;
        lines.prepend(QStringLiteral("%1 %2 [%3] wrote '' over Null in %4").arg(c.database, c.table, keyText(c), columns.join(QStringLiteral(", "))));
        // With no other column changed, nothing of the row is left to report.
        if (c.changed.isEmpty())
            changes.removeAt(i);
    }
    return lines;
}

QString describe(const QList<RowChange>& changes, int limit)
{
    QStringList lines;
    for (const RowChange& c : changes) {
        // Tested before a line is added: 40 changes at a limit of 40 give 40 lines, and 41 give 40
        // lines and "... and 1 more".
        if (lines.size() == limit) {
            lines << QStringLiteral("... and %1 more").arg(changes.size() - limit);
            break;
        }
        lines << c.text();
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList splitQuoted(const QString& row)
{
    // quote() writes NULL, a number, X'..' or '..' with inner quotes doubled: a comma outside
    // quotes ends a value.
    QStringList out;
    // An empty text means no values at all; without this the end of the function would return one
    // empty value.
    if (row.isEmpty())
        return out;
    QString value;
    bool inText = false;
    for (int i = 0; i < row.size(); ++i) {
        const QChar ch = row[i];
        if (ch == QLatin1Char('\'')) {
            // A doubled quote inside a text is one quote of its content and does not end it. Both
            // are kept, so values stay in quoted form: 6,'a,b','it''s' splits into 6 and 'a,b' and
            // 'it''s'.
            if (inText && i + 1 < row.size() && row[i + 1] == QLatin1Char('\'')) {
                value += QStringLiteral("''");
                ++i;
                continue;
            }
            inText = !inText;
        } else if (ch == QLatin1Char(',') && !inText) {
            out << value;
            value.clear();
            continue;
        }
        value += ch;
    }
    // No comma follows the last value, so it is added here.
    out << value;
    return out;
}

} // namespace cw::testdb
