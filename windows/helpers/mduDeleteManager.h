#pragma once

#include "tables/common/mduCleanUp.h"

#include <QList>
#include <QString>

// What the Clean Up Manager lists and deletes. Files and folders come sorted by name; database
// rows are keyed "<text>:<ID>", the ID after the last ":". Every database delete is one
// transaction with the rows that depend on it, so a failure half-way changes nothing, and
// nothing in use is offered: a product bought or on a shopping list, the recipe book open, the
// first-installed databases the preferences window restores from.
namespace cw::mduDeleteManager {

enum class Kind {
    Files = 1,
    RecipeBooks = 2,
    UnusedProducts = 3,
    BankTransactions = 5,
    LedgerTransactions = 6,
    BudgetHistory = 7,
    BackupSets = 8,
};

// Database rows are listed by mduCleanUp, with the same keys.
using Item = mduCleanUp::Item;

// The files directly in the folder (no folders, no links).
QList<Item> FileItems(const QString& folder);
// The sub-folders of the folder, links and hidden folders aside; never one named "default",
// the open recipe book (kind 2) or the first-installed copies, "Original" (kind 8).
QList<Item> FolderItems(const QString& folder, Kind kind);

// The ID after the key's last ":"; 0 when there is none.
qint32 KeyID(const QString& key);

// Deletes one listed item of the kind. True when it is gone (also when it was gone already);
// false, with nothing changed, when a write failed or the item is in use by now. A bank
// transaction that is the bank side of a ledger posting goes only with its posting: it is
// refused, and `refusal` (when given) says where it goes.
[[nodiscard]] bool DeleteItem(Kind kind, const QString& key, QString* refusal = nullptr);

} // namespace cw::mduDeleteManager
