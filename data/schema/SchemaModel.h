#pragma once

#include <QDate>

#include <QString>
#include <QStringList>

#include <vector>

// The shape of the four household databases as data: tables with their columns in stored order,
// saved queries (views) and the rows a new household starts with. Everything here is turned into
// Jet SQL text and run through clsDatabase, so the dialect adapter is the only place that knows
// SQLite; this module never talks to the engine.

namespace cw::schema {

enum class DatabaseKind { Product, Bank, Ledger, Recipe };

// The DAO field types the table classes read back (FieldType) and validate against.
enum class ColType { Counter, Byte, Short, Long, Single, Double, Currency, Date, Text, Memo, Bit };

struct Column {
    const char* name;
    ColType type;
    int size = 0;                         // Text only: the Jet limit, enforced on write
    const char* defaultValue = nullptr;   // Jet literal; numbers default to 0 unless the table says otherwise
};

struct Index {
    const char* name;
    const char* columns;   // comma list
    bool unique = false;
};

struct Table {
    const char* name;
    std::vector<Column> columns;
    // Key column on the index "PrimaryKey": the first column unless named; "" for a table without key.
    const char* key = nullptr;
    std::vector<Index> indexes = {};
    // Work tables keep unset numbers null (the windows show them as empty cells); other tables
    // give unset numbers 0, as a Jet database made by the desktop tools did.
    bool workTable = false;

    QString keyColumn() const;
};

// One table of a saved query's FROM clause whose columns the query offers. Columns that occur in more
// than one part are offered under their qualified name ("Product.Name"), the others under their own
// name ("PurchaseDate"), which is how the engine we replace named the fields of a saved query.
struct ViewPart {
    const char* table;
    const char* columns = nullptr;   // comma list; nullptr offers every column of the table
    const char* alias = nullptr;     // SQL alias when one table is joined twice; names still use `table`
};

struct View {
    const char* name;
    std::vector<ViewPart> parts;
    const char* from;                      // FROM clause (joins) in Jet syntax, without the word FROM
    std::vector<const char*> extras = {};  // further select items, "expression AS Name"
    const char* tail = nullptr;            // WHERE / GROUP BY text, if any
    // True when the query reads tables that live in another database file: it can only exist once
    // that file is linked, so it is made as a temporary view after the link.
    bool linked = false;
};

// Rows a new database starts with; `values` are Jet literal lists in the order of `columns`.
struct Rows {
    const char* table;
    const char* columns;
    QStringList values;
};

struct DatabaseSchema {
    DatabaseKind kind;
    std::vector<Table> tables;
    std::vector<View> views;
};

const DatabaseSchema& productSchema();
const DatabaseSchema& bankSchema();
const DatabaseSchema& ledgerSchema();
const DatabaseSchema& recipeSchema();
const DatabaseSchema& schemaOf(DatabaseKind kind);

// The table of that name in any of the four databases (linked views read across files), or nullptr.
const Table* findTable(const QString& name);

// Jet DDL and query text.
QString jetTypeText(const Column& column);
QString createTableSql(const Table& table, bool withDefaults = true);
QStringList createIndexSql(const Table& table);
QStringList viewColumnNames(const View& view);
QString viewSelectSql(const View& view);
QString createViewSql(const View& view);
QStringList insertSql(const Rows& rows);

// Shipped rows per database, in insert order, for a household made on `madeOn`: its books are of
// that year, and the shipped bank account opens that day.
std::vector<Rows> shippedRows(DatabaseKind kind, const QDate& madeOn);

// Reference rows shared by several databases.
Rows messageRows();
Rows periodTypeRows();
Rows systemRows(int currentYear);
// The catalogue windows' summaries of version 1.01, and the statements that add the ones a product
// database of an earlier version lacks.
Rows catalogueWindowSummaries();
QStringList catalogueWindowSummaryUpdate();
// The shopping list window's summaries about the stored list shown, and the statements that add
// the ones a product database of an earlier version lacks.
Rows shoppingListSummaries();
QStringList shoppingListSummaryUpdate();
// The purchased item window's filter lists (history periods, required days), and the statements
// that add their rows where a product database of version 1.07 lacks them and select the window's
// summary by the product's name.
std::vector<Rows> purchasedItemFilterRows();
QStringList purchasedItemWindowUpdate();
// The product search's summaries over its finds, and the statements that add the ones a product
// database of an earlier version lacks.
Rows productSearchSummaries();
QStringList productSearchSummaryUpdate();
// The statements that move the ledger windows' summaries of a ledger of version 1.03 from the
// record's key to its name.
QStringList ledgerWindowSummaryUpdate();
// The meal organizer's summaries over the planned recipes' products, of version 1.06, and the
// statements that add the ones a product database of an earlier version lacks.
Rows mealWindowSummaries();
QStringList mealWindowSummaryUpdate();
// The statements that give a product database of version 1.07 the purchase window's summaries:
// the category one selecting by the purchase's ID, one more selecting by its name.
QStringList purchaseWindowSummaryUpdate();
// The statement that gives a database of version 1.07 the notice of an exported document no
// program opened (message 5), unless the number is taken.
QStringList documentMessageUpdate();
// The statement that gives a product database of version 1.15 the default message of the lists
// not purchased yet with its count and its database's word, where it still holds the text shipped
// before.
QStringList unpurchasedListsMessageUpdate();

} // namespace cw::schema
