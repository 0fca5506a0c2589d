#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Storing the list held in ShoppingListBuffer: the shopping items of its product and shop pairs
// (new pairs made, every pair repriced at its line's normal price), the ShoppingList row of its
// name and its ShoppingListItem lines, all in one transaction: a failure anywhere leaves every
// table as it was. Renaming and deleting stored lists, and the check that a list may be deleted.

namespace cw::mduShoppingListSave {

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

struct SaveResult {
    bool saved = false;
    qint32 listID = -1;                  // the stored list's key when saved
    QList<UnstoredLine> notStored;       // unstruck lines left out; they stay in the buffer
};

// Saves the buffer as the list `row.name` (found by name, else added). Struck lines ("S") are
// not stored as lines but their shopping items are still made and repriced. On any failure the
// transaction is rolled back and `saved` is false; the failure was shown by the data layer.
SaveResult SaveList(clsDatabase& product, const ListRow& row);

// Makes the missing shopping items of the buffer's known product and shop pairs and copies every
// line's normal price into its pair, as one transaction (the Purchase button hands the list over
// after it, so every line it hands has a shopping item).
bool StoreShoppingItems(clsDatabase& product);

// The unstruck buffer lines whose product or shop the catalogue lacks, in item order.
QList<UnstoredLine> LinesNotStored(clsDatabase& product);

// The stored list's Name becomes `newName`; false when the row could not be written.
bool RenameList(clsDatabase& product, qint32 listID, const QString& newName);

// Deletes the stored list, its lines and the buffer's rows in one transaction.
bool DeleteList(clsDatabase& product, qint32 listID);

// True when a list of that name is shown and no purchase was made from it.
bool IsListDeletable(clsDatabase& product, const QString& listName);

// "<folder>backup/shoppinglist<date><hhmmss>.txt": the date in the locale's short form with every
// "/" made "-" (a form with other separators is kept), the time straight after it.
QString BackupFilePath(const QString& shoppingListFolder, const QDateTime& now);

} // namespace cw::mduShoppingListSave
