#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTreeWidget;

// What the shop window checks, stores and deletes: the shop row, the shop's shopping items, and
// the addresses it hands to the mail program and the browser.

namespace cw {
class clsShop;
class clsqryGeneral;
}

namespace cw::mduShop {

struct ShopFields {
    QString name;
    QString description;
    QString address;
    QString suburb;
    QString postcode;
    QString phoneNo;
    QString faxNo;
    QString website;
    QString emailAddress;
    QString notes;   // rich text
};

// The fields in the order the window checks them.
enum class Field { Name, Description, Website, EmailAddress, Address, Suburb, Postcode, PhoneNo, FaxNo };

// The shop's checks in that order: the name not blank and at most 30 characters, the others at
// most their column's length (Description 100, Website 200, e-mail 100, Postcode 10, the rest 30).
// The first field that fails (its error box shown, later fields not checked), or nothing.
std::optional<Field> FirstInvalidField(clsDatabase& product, const ShopFields& fields);

// Stores the shop named `fields.name`: its row updated when the name is stored, else added (the
// key from the database); every shown column written and LastModified stamped with `savedAt`.
// Checks the fields first (FirstInvalidField). The shop's key, or nothing when a check failed or
// the write failed (nothing stored then).
std::optional<qint32> SaveShop(clsDatabase& product, const ShopFields& fields, const QDateTime& savedAt);

// SaveShop's columns put into the row `row` is adding or editing, for a caller that runs its own
// transaction (the checks are not run here).
bool PutShopFields(clsShop& row, const ShopFields& fields, const QDateTime& savedAt);

enum class DeleteResult { Deleted, NotFound, InUse, Failed };
// Deletes the shop with its aisle locations, one transaction. A shop that shopping items,
// purchased-item lists, stock-taking or future-purchase rows still name is kept (InUse), with
// what names it in `usedBy` ("Shopping items" ...).
DeleteResult DeleteShop(clsDatabase& product, qint32 shopID, QStringList* usedBy = nullptr);

struct ItemDeletion {
    bool ok = true;           // false: nothing was deleted
    QList<qint32> deleted;    // shopping items removed
    QList<qint32> kept;       // in use by a purchase or a shopping list, left alone
};
// Deletes the shop's shopping items of these keys that no purchase line, purchase in progress
// or shopping-list line uses, in one transaction; the others are kept and reported. Keys of
// another shop are not touched.
ItemDeletion DeleteShoppingItems(clsDatabase& product, qint32 shopID, const QList<qint32>& itemIDs);

// The statement of the shop window's category tree: one row per category that shopping items of
// any shop belong to, with its sub group; unless every category is shown, only the categories and
// sub groups the selection list names (each name bound as one literal; an empty list shows all).
// Another saved query with the same category columns gives the tree of its own rows.
QString CategoryTreeSql(const QString& selectionList, bool showAll,
                        const QString& source = QStringLiteral("qryShoppingItemShop"));

// Fills a window's category tree from CategoryTreeSql's statement: sub groups over their
// categories, and on top a node of `allText` (its key the same text), chosen, when the tree has
// any row.
void FillCategoryTree(clsqryGeneral& query, QTreeWidget* tree, const QString& sql, const QString& allText);

// The condition a category node of that tree adds to the shop's items: " AND" and the category
// whose key ends the node's key (after its last ":").
QString CategoryCondition(const QString& nodeKey);
// The shopping items of one shop, with an added condition (CategoryCondition or empty), in the order given.
QString ShopItemsSql(qint32 shopID, const QString& condition, const QString& order);

// The address to open for a web-site text: trimmed, with "http://" put before a text that names
// no scheme ("www.shop.example" -> "http://www.shop.example"). Empty for a blank text.
QString WebAddress(const QString& text);

} // namespace cw::mduShop
