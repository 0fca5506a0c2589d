#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the category window stores and reads beside its widgets: the category row, the link of a
// sub group to its ledger account, the category's aisle location per shop, and the order and
// filters of its lists. Every write is one transaction that leaves nothing behind on failure.

namespace cw {
class clsCategory;
}

namespace cw::mduCategory {

struct CategoryFields {
    QString name;
    QString description;
    qint32 subGroupID = 0;
    QString notes;   // rich text
};

// Stores the category named `fields.name`: an existing one gets its name, sub group,
// description and notes and an empty status (removing a deletion mark); a new one is added
// under the key one below the lowest negative key (-2 for the first), with "Y" as its nutrition
// mark, `today` as LastModified, no use and no status. The category's key, or nothing when the
// name is blank or the write failed (nothing stored then).
std::optional<qint32> SaveCategory(clsDatabase& product, const CategoryFields& fields, const QDateTime& today);

// SaveCategory's fields put into the row `row` is adding (with `newKey`) or editing, for a caller
// that runs its own transaction.
bool PutCategoryFields(clsCategory& row, const CategoryFields& fields, std::optional<qint32> newKey,
                       const QDateTime& today);
// The key a new category gets: one below the lowest negative key, -2 for the first.
qint32 NewCategoryKey(clsDatabase& product);

// Links the sub group to the ledger account (one GLAccountToCategory row per sub group, written
// again when it exists). Both must be chosen (keys above 0); false otherwise or when the write failed.
bool SaveSubGroupAccountLink(clsDatabase& ledger, qint32 subGroupID, qint32 accountID);
// The account linked to the sub group, -1 when none.
qint32 SubGroupAccount(clsDatabase& ledger, qint32 subGroupID);

// True when no product names the category.
bool CategoryHasNoProducts(clsDatabase& product, qint32 categoryID);

enum class DeleteResult { Deleted, HasProducts, NotFound, Failed };
// Deletes the category together with its aisle locations (CategoryLocationShop rows), one
// transaction. A category that products still name is kept.
DeleteResult DeleteCategory(clsDatabase& product, qint32 categoryID);

// The aisle location of a category in one shop.
struct ShopLocation {
    QString location;   // the location's name; empty when none is stored
    qint32 shopID = -1;
};
// The location shown for a category: the one in `defaultShopID` when stored, else the first one
// in any shop (with that shop), else none in the default shop.
ShopLocation FindCategoryLocation(clsDatabase& product, qint32 categoryID, qint32 defaultShopID);
// The location stored for the category in that shop, nothing when none.
std::optional<QString> LocationInShop(clsDatabase& product, qint32 categoryID, qint32 shopID);

enum class LocationResult { Stored, NoLocation, NoShop, NoCategory, Failed };
// Stores `location` for the category in the shop named `shopName`, in one transaction: the
// location's name is added when new (key: highest + 1, 0 for the first), a shop of that name is
// added when none exists, and the category's row for the shop is updated or added. A blank
// location stores nothing (NoLocation) and a blank shop name is refused (NoShop): a location
// belongs to a shop. On Failed nothing was stored. `shopID` receives the shop's key when given.
LocationResult SaveCategoryLocation(clsDatabase& product, qint32 categoryID, const QString& location,
                                    const QString& shopName, qint32* shopID = nullptr);

// The ORDER BY of the name list from the "Name Sorted Order" setting: the part after its first
// comma (the whole value without one), accepted only as Category columns, each optionally
// followed by Asc or Desc and separated by commas; anything else orders by Name.
QString NameListOrder(const QString& setting);
// The name list's statement: all of Category, only purchased categories when asked, in that order.
QString NameListSql(bool purchasedOnly, const QString& sortSetting);

// The sub groups of one super group for the group tree, by name; in the filtered tree (no check
// boxes) only those the selection list names, each name bound as one literal; only purchased ones
// when asked.
QString SubGroupTreeSql(qint32 superGroupID, const QString& selectionList, bool filtered, bool purchasedOnly);
// The super groups at the group tree's root, by name; only purchased ones when asked.
QString SuperGroupTreeSql(bool purchasedOnly);

// The category grid: the categories of one sub group, only purchased ones when asked, or every
// category when no sub group is given; by name.
QString CategoryGridSql(std::optional<qint32> subGroupID, bool purchasedOnly);
// The products of one category, by name.
QString CategoryProductsSql(qint32 categoryID);

// The window's drop-down lists: the sub groups, the expense accounts of the chart a sub group can
// link to (in the ledger database), the shops and the aisle locations.
QString SubGroupListSql();
QString ExpenseAccountListSql();
QString ShopListSql();
QString LocationListSql();

} // namespace cw::mduCategory
