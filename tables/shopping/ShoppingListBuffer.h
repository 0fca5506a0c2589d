#pragma once

#include "data/RowValues.h"
#include "data/clsDatabase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The list being edited: the work table ShoppingListBuffer of the product database, one row per
// line of the shopping list window's grids. The grids are views of it; the purchase window reads
// its unstruck lines when a list is handed over; saving copies it into the stored tables
// (mduShoppingListSave). It holds one list at a time and no row names its list.
//
// The table keeps one row per line, a line being an item at a shop in a unit: a stored list may
// hold one product at two shops, or in two units (two cans and 400 g of tomatoes: quantities of
// different units are never added up), and those are two lines. A line is written by deleting
// every row of its item at its shop in its unit and inserting the line, so a rebuild that brought
// the same line twice leaves one row at its next write. Items, shops and units compare as the
// table compares texts, without regard to letter case.
// Qty, Normal, Special and Total are numbers: the grid's texts ("$2.50", "1,5" in a decimal-comma
// locale) are read before they are written, so Qty * Normal sums. A LineStatus other than "S",
// null included, is a normal line.
//
// A line holds its product by ID (ProductID): given with the line when the writer knows it (a
// line read back from the table, a stored list, a purchase, a generated list), else the product
// of the line's item name when the line is written, else none: a name the catalogue does not
// know yet, made when the list is saved. A product renamed elsewhere stays its lines' product,
// and a line whose product was deleted keeps the ID of a product that is gone, so the save tells
// it rather than making the product again.
// No is the line's place in the list, the order the grids show by default: a line written again,
// or written with the number of the line it takes the place of, keeps it; a new line comes after
// the last. A line is found by its item, not its place: the number never makes two lines one.

namespace cw {

// Grid columns of a list line; grid column c holds column c of BufferColumns(), the line's place
// in the grid shown in ColNo instead of its number in the table.
enum ListColumn {
    ColNo = 0,
    ColItem = 1,
    ColQty = 2,
    ColUnit = 3,
    ColShop = 4,
    ColLocation = 5,
    ColNormal = 6,
    ColSpecial = 7,
    ColTotal = 8,
    ColCategory = 9,
    ColStatus = 10,
    ColProductID = 11,     // hidden; empty for an item the catalogue does not know yet
    ListColumnCount = 12
};

// The buffer's columns in table order, which is grid order from column 0.
const QStringList& BufferColumns();
// The list grids' headers, columns 0 to 11; the last two are blank and hide their columns.
const QStringList& ListColumnHeaders();

// Texts that a blank unit or shop of a line becomes.
struct LineDefaults {
    QString unit;   // the default unit's name; blank when there is none
    QString shop;   // the default shop's name, else the first shop's; blank without shops
};

// The default of one cell of a line: Qty 1 unless it reads as a number not below 0, a blank unit
// or shop from `defaults`, a blank or unreadable price 0, a blank status "N"; any other column and
// any other value unchanged. "Blank" is the empty text: a text of blanks is kept.
QString DefaultCellValue(int column, const QString& value, const LineDefaults& defaults = {});

// The names a line's blank unit and shop take: the units and shops whose IDs the defaults file
// gives (0 or an unknown ID for none), a missing default shop replaced by the first shop.
LineDefaults ReadLineDefaults(clsDatabase& product, qint32 defaultUnitID, qint32 defaultShopID);

class ShoppingListBuffer {
public:
    explicit ShoppingListBuffer(clsDatabase& product);

    enum class WriteOutcome {
        Skipped,   // a blank item: nothing written
        Refused,   // the item-name check refused the name (its box was shown): nothing written
        Written,
        Failed     // the line could not be written: the buffer holds what it held before
    };
    struct [[nodiscard]] WriteResult {
        WriteOutcome outcome = WriteOutcome::Skipped;
        bool changed = false;   // the buffer row differs from before (always for a new item)
        bool joined = false;    // written to the line the list held (writeLines): cells show that line
        // The row of the line's item, shop and unit before and after a single write (writeLine,
        // writeNewLine); empty where there was none. A window tells by them whether a line
        // written again reads as it did when the list was shown.
        QVariantList before;
        QVariantList after;
    };
    // Whether two reads of a line's row are the same line as the person sees it (the rule that
    // sets WriteResult::changed): numbers as numbers, the total and the product left aside.
    static bool SameLine(const QVariantList& a, const QVariantList& b);

    // Writes one grid line (cells by ListColumn; missing cells read blank) over the rows of its
    // item at its shop in its unit; the item's lines at other shops or in other units stay. The item is trimmed, as the delete
    // trims it; a name holding both quote kinds or longer than 50 characters is
    // refused with the error box titled by `caller`. Qty, Normal and Special are completed in
    // `cells` first, so the grid shows what was written, and ColNo and ColProductID are set to
    // the line's number and product as written: a number or ID given is kept; without one the
    // line keeps the number its row had (else it comes after the last line) and takes the
    // product of its item's name. The rows of the item are replaced in one transaction, so a
    // failure leaves the buffer as it was and the grid line keeps its text.
    WriteResult writeLine(QStringList& cells, const QString& caller = QString());
    // A new line (given without a number) written as writeLine writes it, unless the list holds
    // its item, shop and unit already: then it is that line, joined as writeLines joins a batch
    // line. The held line keeps its number, product, prices and status, the quantity given is
    // added to its own (a blank one adds nothing), the result reads joined and `cells` show the
    // held line's number, product and summed quantity. One rule for every road that adds a line.
    WriteResult writeNewLine(QStringList& cells, const QString& caller = QString());

    // Several lines written as writeLine writes each, in one transaction: the same rows and
    // outcomes, in the order of `lines`, for the cost of a few statements rather than a commit and
    // three reads of the table per line (a generated list appends thousands). Lines naming the
    // same line replace each other in turn, as one-by-one writes would. When a write fails
    // nothing is kept and every line that was to be written reads Failed.
    // The lines of a batch are new lines (a generated list's): one given without a number whose
    // item, shop and unit the list holds already is that line, not its replacement. The line
    // keeps its number, product, prices and status, and the quantity given with the new line is
    // added to its own, as a pick adds to the line it finds (a blank quantity adds nothing); its
    // result reads joined and its cells show the line's number and summed quantity. A line given
    // with a number is written over its line, as writeLine writes it.
    QList<WriteResult> writeLines(QList<QStringList>& lines, const QString& caller = QString());

    // What a line's cells read as, once read: its quantity, its normal and special prices (money
    // to the cent; none: the cell was blank), its total (mduLineValues::LineTotal of them), its
    // product (none: not known).
    struct LineFigures {
        double qty = 0;
        std::optional<double> normal;
        std::optional<double> special;
        std::optional<double> total;
        std::optional<qint32> productID;
    };
    // The row a line is stored as, given to `values` in BufferColumns order: the texts of its
    // cells as the writers complete them (the item trimmed, Qty, Normal and Special given, a blank
    // status "N"; a blank text the empty text), `number` as its No (empty: none) and `figures`.
    // What every write stores of a line; the import, which has read its lines' figures already,
    // gives its rows to the table with it too.
    static void PutRow(RowValues& values, const QStringList& cells, const QString& number, const LineFigures& figures);

    enum class ReplaceEnd { Replaced, Cancelled, Failed };
    // The table replaced by `lines` (cells by ListColumn as the grid shows them, numbered in ColNo
    // 1 on and completed as PutRow takes them; their items distinct: an imported file's lines),
    // each stored with its `figures`, in one transaction. `written` is called with the lines
    // written so far; when it answers false, or a write fails (told in the error box titled by
    // `caller`), the transaction is rolled back and the table holds what it held.
    ReplaceEnd replaceLines(const QList<QStringList>& lines, const QList<LineFigures>& figures,
                            const std::function<bool(int written)>& written, const QString& caller = QString());

    // The rows of `item` (compared as the table compares texts) at every shop, deleted; how many.
    int deleteItem(const QString& item);
    // The rows of one line, `item` at `shop` in `unit` (a blank shop or unit: the rows without one;
    // no unit: in every unit), deleted; how many.
    int deleteLine(const QString& item, const QString& shop, const std::optional<QString>& unit = std::nullopt);
    // The product `productID` was renamed from `from` to `to`: its lines (at every shop) show the
    // new name, and so do the lines that name it by `from` without an ID (typed before it was
    // in the catalogue), which take its ID. How many lines; -1 when they could not be written.
    int renameProduct(qint32 productID, const QString& from, const QString& to);
    // The number (No) of the line holding `item` (trimmed) at `shop` in `unit`, compared as the
    // table compares texts, a blank shop or unit finding the line without one; empty when no line
    // does. One keyed read: the window asks it each time a row is left.
    QString lineNumberHolding(const QString& item, const QString& shop, const QString& unit);
    // Whether a line of the list, at any shop, holds `item`.
    bool holdsItem(const QString& item);
    // Whether a line of the list names `category` while the catalogue has no category of that
    // name: one an imported list brought, made when the list is saved.
    bool holdsNewCategory(const QString& category);
    bool deleteAll();
    // The number of rows; 0 for an empty table or a failed count.
    int countRows() const;

    // The buffer replaced by the lines of the stored list `listID`, each line's ItemLocation
    // taken from the place of its category in its shop, numbered in item order. False, the
    // buffer unchanged, on failure.
    bool rebuildFromList(qint32 listID);
    // The lines of the purchase being edited (the purchase window's work table, struck lines too)
    // added to the buffer, after emptying it when `replace`, numbered after the lines it holds in
    // item order. All or nothing.
    bool repick(bool replace);

    // The SELECT that fills a list grid: every row, or only those of `category` when a filter is
    // given, ordered by a buffer column; any other order text gives the lines' places (No, as a
    // number), so a refill shows every line in the row it stood in, whatever it is called now.
    static QString SelectSql(const std::optional<QString>& category, const QString& orderBy = QString());
    // The rows as grid cells (ListColumn order), as SelectSql selects them: numbers as plain texts,
    // the product's ID in ColProductID (empty without one).
    QList<QStringList> lines(const std::optional<QString>& category = std::nullopt, const QString& orderBy = QString());

    // The check of an item name typed on a line: false, after the error box titled by `caller`,
    // for a name holding both an apostrophe and a double quote, longer than 50 characters, or
    // holding no letter (only digits or punctuation).
    bool ValidateItemName(const QString& name, const QString& caller = QString());
    // Why the list cannot hold `name` as ValidateItemName words it, with no box; empty when it can.
    QString ItemNameRefusal(const QString& name) const;
    // Every line's row by its item, shop and unit (letter case folded), to compare with how the
    // lines read another time (SameLine); nothing when the table cannot be read.
    std::optional<QHash<QString, QVariantList>> linesByKey() const;
    // A line's key as linesByKey keys it: its item, shop and unit with letter case folded, as the
    // table compares them.
    static QString LineKey(const QString& item, const QString& shop, const QString& unit);

private:
    QVariantList rowValues(const QString& item, const QString& shop, const QString& unit);
    // The product named `item` (the first by ID when several share the name); null without one.
    QVariant productOfName(const QString& item);
    // The highest line number the table holds; 0 for none.
    int lastLineNumber();
    // Every row's values by its line (item, shop and unit, letter case folded), the first row of a
    // line kept.
    QHash<QString, QVariantList> rowsByLine() const;
    // A line's cells completed for writing and the values of its row; empty when the line is
    // skipped or refused (`outcome` says which).
    QVariantList prepareLine(QStringList& cells, const QString& caller, WriteOutcome& outcome);
    // writeLine's write; with `joinHeld`, a line without a number joins the line the table holds
    // as writeLines joins it.
    WriteResult writeOne(QStringList& cells, const QString& caller, bool joinHeld);

    clsDatabase& m_db;
};

} // namespace cw
