#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Every row of every table of a household's databases, read from the files as stored, and the
// comparison of two such dumps: which rows were added, removed or changed, named by database,
// table and key, with each changed column's value before and after. A test takes a dump before
// and after a person's work and holds the changes to the ones the work means to make, so a save
// that rewrites a row nobody touched names that row.
//
//     const HouseholdDump before = HouseholdDump::ofHousehold();
//     ... type, save ...
//     const QList<RowChange> changes = compare(before, HouseholdDump::ofHousehold());
//     EXPECT_EQ(describe(unexpected(changes, {{"ShoppingListItem", {"PurchaseQty"}}})), "");
//
// Values are compared as SQLite quotes them, so 3.1 and 3.10000000000000009 differ, as do the
// integer 3 and the text '3': byte for byte what the file holds. Tables are read in name order
// and rows in the order of their primary key (the row id where a table has none). The engine's
// own bookkeeping (sqlite_* tables: key counters, statistics) is left out; the program's tables
// beside the data (cw_*: table dates, saved queries, links, the password) are dumped as data.
//
// A household of years holds tens of thousands of rows and a test dumps it twice or more, while a
// save changes a few tables. So a dump keeps each file's bytes as they stood under the file's read
// lock, and a hash of each table: its definition and the pages that hold its rows. Rows are read,
// from those bytes, only where they are looked at or where two dumps' hashes of a table differ.

namespace cw::testdb {

struct DumpedTable {
    QString name;
    QStringList columns;
    QStringList keyColumns;       // {"rowid"} for a table without a primary key
    QStringList keys;             // each row's key values, quoted and joined by ","
    QStringList rows;             // each row's values, quoted and joined by ","
    QHash<QString, int> byKey;    // key -> index in keys and rows
    // The table's definition and its pages as stored, hashed: equal hashes hold equal rows. Empty
    // where the engine cannot tell which pages hold the table: its rows are then always compared.
    QByteArray hash;
    bool read = false;            // columns, keys and rows are read, on first need
};

struct DumpedFile;                // a file's bytes as dumped, which the rows are read from

struct DumpedDatabase {
    QString name;                 // the file's name: Cartwise.dat, Pennyroll.dat, ...
    std::vector<DumpedTable> tables;
    std::shared_ptr<DumpedFile> file;
};

struct RowChange;

class HouseholdDump {
public:
    // The files given, in that order; a file that cannot be read fails the running test.
    static HouseholdDump ofFiles(const QStringList& paths);
    // Every database of the program's household: product, bank, ledger, the open recipe book,
    // and every other file of the folder of recipe books (Databases/Recipes, beside the product
    // file), the template books are made from included; those are named "Recipes/<folder>/<file>".
    static HouseholdDump ofHousehold();

    const std::vector<DumpedDatabase>& databases() const;   // every table's rows read
    const DumpedTable* table(const QString& name) const;   // in any database; nullptr when none
    qint64 rowCount() const;

private:
    friend QList<RowChange> compare(const HouseholdDump& before, const HouseholdDump& after);
    // Rows are read where looked at, also through a const dump.
    mutable std::vector<DumpedDatabase> m_databases;
};

struct ColumnChange {
    QString column;
    QString before;               // quoted as stored; empty for an added row
    QString after;                // empty for a removed row
};

struct RowChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    QString database;
    QString table;
    QStringList keyColumns;
    QStringList keyValues;        // quoted: 6, 'Milk', -2.5
    QStringList columns;          // every column of the row, in stored order
    QStringList before;           // the row's quoted values before; empty when added
    QStringList after;            // after; empty when removed
    QList<ColumnChange> changed;  // the columns whose value differs (every column of an added or removed row)

    // The value of a column as quoted, after the change where the row is still there.
    QString value(const QString& column) const;
    // A key value as a number, for rules that name a row by its ID.
    qint64 id() const { return keyValues.value(0).toLongLong(); }
    bool hasChanged(const QString& column) const;
    // "Cartwise.dat ShoppingItem [ShoppingItemID=6] changed NormalPrice: 3.1 -> 0.0"
    QString text() const;
};

// The rows of `after` that differ from `before`: table by table in name order, rows in key order,
// removed and changed rows first, then added ones. A table new in `after` counts all its rows as
// added; a table gone counts all its rows as removed.
QList<RowChange> compare(const HouseholdDump& before, const HouseholdDump& after);

// A change a piece of work is allowed to make: a row of `table` (any database) whose change
// passes `row` (every row when empty), touching only `columns` (any column when empty), of the
// kinds allowed (a changed row only, unless added or removed rows are allowed).
struct AllowedChange {
    QString table;
    QStringList columns = {};
    std::function<bool(const RowChange&)> row = {};
    bool added = false;
    bool removed = false;
    bool changed = true;
};

// The changes that no rule allows. A changed row that a rule allows in some columns and not in
// others stays in the list with only the columns no rule allows; a rule's `row` sees the row with
// the columns the other rules took away.
QList<RowChange> unexpected(const QList<RowChange>& changes, const std::vector<AllowedChange>& allowed);

// The rows of `table` that a save deletes and adds again under new keys, compared by what they
// hold instead of by their key: a removed and an added row that agree in every column but the
// table's key vanish, and one that agrees with a removed row in `naturalKey` becomes one changed
// row of the columns that differ, named by that key. What is left is what the save really added
// or removed.
QList<RowChange> matchRewrittenRows(const QList<RowChange>& changes, const QString& table, const QStringList& naturalKey);

// What no save may do, taken out of `changes` and told one line each; tables named in `except`
// are left as they are. A row deleted and added again under a new key holding the same values
// (the save wrote rows nobody changed, and each lost its key):
QStringList takeRowsWrittenAgain(QList<RowChange>& changes, const QStringList& except = {});
// A column that held Null and now holds the empty text (the save wrote a row whole from its
// boxes, an empty box over a value never given); the rest of the row's change stays in `changes`:
QStringList takeNullsWrittenEmpty(QList<RowChange>& changes, const QStringList& except = {});

// One line per change, for a test's failure message; "" when there is none. At most `limit`
// lines, then how many more.
QString describe(const QList<RowChange>& changes, int limit = 40);

// The values of a row as SQLite's quote() writes them, joined by "," (the form a dump keeps a
// row in), split back into values.
QStringList splitQuoted(const QString& row);

} // namespace cw::testdb
