#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Storing the list held in ShoppingListBuffer: the catalogue's products for its lines (a line
// holds its product by ID; a line without one takes the product of its item's name, and a name
// the catalogue lacks becomes a product; a known product learns what the person chose on its
// line), the shopping items of its product and shop pairs (new pairs made, a pair repriced at
// its line's normal price), the ShoppingList row of its name and its ShoppingListItem lines, all
// in one transaction: a failure anywhere, or a save not made, leaves every table as it was.
// Renaming and deleting stored lists, and the check that a list may be deleted.

namespace cw::mduShoppingListSave {

// What the person chose on a line, kept from the moment the line is left until the list is
// saved: a known product learns the category, quantity and unit chosen (unset: the product
// keeps its own), and a normal price typed reaches the line's shopping item even when it is 0.
// A lesson of a line no longer on the list teaches nothing.
struct LineLesson {
    QString item;
    QString shop;
    std::optional<QString> category;
    std::optional<QString> qty;    // in the user's number format
    std::optional<QString> unit;
    bool normalTyped = false;
    bool operator==(const LineLesson&) const = default;
};

struct ListRow {
    QString name;    // the list's name as typed (at most 50 characters, checked by the caller)
    QString notes;   // the notes box's rich text
    // The stored list saved over and renamed to `name` when no list has that name yet (the list
    // shown under a name typed over it); -1: the list of that name, else a new one.
    qint32 listID = -1;
};

// A line that saving cannot store: its product or its shop is not in the catalogue.
struct UnstoredLine {
    QString item;
    QString shop;
    bool operator==(const UnstoredLine&) const = default;
};

struct [[nodiscard]] SaveResult {
    bool saved = false;
    qint32 listID = -1;                  // the stored list's key when saved
    QList<UnstoredLine> notStored;       // unstruck lines left out; they stay in the buffer
    // Unstruck lines whose product was deleted from the catalogue while the list held them:
    // when there are any, nothing is saved (and no box was shown; the caller tells them).
    QList<UnstoredLine> ofDeletedProducts;
};

// Saves the buffer as the list `row.name` (found by name, else added). Struck lines ("S") are
// not stored as lines but their shopping items are still made and repriced. On any failure the
// transaction is rolled back and `saved` is false; the failure was shown by the data layer.
// A line whose product was deleted is never made a product again by its name: such lines are
// returned in `ofDeletedProducts` and the save stores nothing, so the person decides (delete
// the line, or type the item on a new line to make it again) and saves once more.
//
// A line's normal price reaches a known pair only when it is not 0 or was typed: a line
// completed with 0 because nothing was bought there yet keeps the price the catalogue holds.
SaveResult SaveList(clsDatabase& product, const ListRow& row, const QList<LineLesson>& lessons = {});

// Makes the products the buffer's lines name and the catalogue lacks, the missing shopping
// items of the buffer's product and shop pairs, and copies the lines' normal prices into their
// pairs as SaveList does, as one transaction (the Purchase button hands the list over after it,
// so every line it hands has a shopping item). Known products learn nothing here: their lessons
// wait for the list's save. A line whose product was deleted gets no product and is not handed.
[[nodiscard]] bool StoreShoppingItems(clsDatabase& product, const QList<LineLesson>& lessons = {});

// The unstruck buffer lines whose product (by ID) or shop the catalogue lacks, in item order.
QList<UnstoredLine> LinesNotStored(clsDatabase& product);

// A line as a list grid shows it, for the read-back after a save.
struct ShownLine {
    QString item;
    QString shop;
    QString unit;
    double qty = 0;
};

// The shown lines the stored list `listID` does not hold as shown (no stored line of that item at
// that shop in that unit, or another quantity), each named "Milk (Corner Grocer): Qty 7"; with
// `whole`, also the stored lines that no shown line is. Items, shops and units compare without
// regard to letter case, quantities as the list stores them (single precision), and lines of one
// item, shop and unit as their sum. One read of the stored lines. A list that cannot be read
// names itself, the data layer's box told why.
QStringList LinesNotAsShown(clsDatabase& product, qint32 listID, const QList<ShownLine>& shown, bool whole);

// The stored list's Name becomes `newName`; false when the row could not be written.
[[nodiscard]] bool RenameList(clsDatabase& product, qint32 listID, const QString& newName);

// Deletes the stored list, its lines and the buffer's rows in one transaction.
[[nodiscard]] bool DeleteList(clsDatabase& product, qint32 listID);

// True when a list of that name is shown and no purchase was made from it.
bool IsListDeletable(clsDatabase& product, const QString& listName);

// "<folder>backup/shoppinglist<date><hhmmss>.txt": the date in the locale's short form with every
// "/" made "-" (a form with other separators is kept), the time straight after it.
QString BackupFilePath(const QString& shoppingListFolder, const QDateTime& now);

} // namespace cw::mduShoppingListSave
