/*
 * Checks, stores and deletes shops and their shopping items, and builds the statements and tree
 * the shop window shows. A save runs the field checks, looks the name up, then opens a transaction
 * in which the row is started, filled and updated before the commit. The deletes first ask with
 * small selects what still uses a row, and open a transaction when there is something to remove.
 * For the display, CategoryTreeSql's statement feeds FillCategoryTree, a chosen node's key goes
 * through CategoryCondition, and the result narrows ShopItemsSql.
 */
#include "tables/catalogue/mduShop.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tables/catalogue/clsShop.h"
#include "data/clsDatabase.h"
#include "tables/common/TreeNodeKeys.h"
#include "tables/common/clsqryGeneral.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

namespace cw::mduShop {

namespace {

// The record set lives just for this call; what counts is the answer of OpenRecordSet, true when
// the statement gives at least one row. The selects passed in therefore name a single key column
// and no data is read from them.
bool hasRow(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    return db.OpenRecordSet(sql, rs, 4);
}

} // namespace

// The position of the failing check is cast straight to Field, so the list below and the enum must
// keep the same order. When name, description, website and e-mail pass and the address fails, i is
// 4, which is Field::Address. A check added or moved in one place has to be added or moved in the
// other.
std::optional<Field> FirstInvalidField(clsDatabase& product, const ShopFields& f)
{
    clsShop shop;
    shop.SetDatabase(&product);
    // Run one at a time: a failing check shows its own box, and only the first may speak.
    const std::function<bool()> checks[] = {
        [&] { return shop.IsValidName(f.name, QStringLiteral("Name"), false); },
        [&] { return shop.IsValidDescription(f.description, QStringLiteral("Description"), true); },
        [&] { return shop.IsValidWebsite(f.website, QStringLiteral("Website"), true); },
        [&] { return shop.IsValidemailaddress(f.emailAddress, QStringLiteral("emailaddress"), true); },
        [&] { return shop.IsValidAddress(f.address, QStringLiteral("Address"), true); },
        [&] { return shop.IsValidSuburb(f.suburb, QStringLiteral("Suburb"), true); },
        [&] { return shop.IsValidPostcode(f.postcode, QStringLiteral("Postcode"), true); },
        [&] { return shop.IsValidPhoneNo(f.phoneNo, QStringLiteral("PhoneNo"), true); },
        [&] { return shop.IsValidFaxNo(f.faxNo, QStringLiteral("FaxNo"), true); },
    };
    for (int i = 0; i < int(std::size(checks)); ++i)
        if (!checks[i]())
            return static_cast<Field>(i);
    return std::nullopt;
}

// Each call stands before "&& ok", so a column that fails does not keep the later ones from being
// put, yet one failure makes the result false. With "ok &&" in front, the calls after the first
// failure would be skipped. The row must already be started with StartUpdate, and nothing is
// stored until the caller runs Update.
bool PutShopFields(clsShop& shop, const ShopFields& f, const QDateTime& savedAt)
{
    bool ok = shop.PutName(f.name);
    ok = shop.PutDescription(f.description) && ok;
    ok = shop.PutAddress(f.address) && ok;
    ok = shop.PutSuburb(f.suburb) && ok;
    ok = shop.PutPostcode(f.postcode) && ok;
    ok = shop.PutPhoneNo(f.phoneNo) && ok;
    ok = shop.PutFaxNo(f.faxNo) && ok;
    ok = shop.PutWebsite(f.website) && ok;
    ok = shop.Putemailaddress(f.emailAddress) && ok;
    ok = shop.PutNotes(f.notes) && ok;
    ok = shop.PutLastModified(savedAt) && ok;
    return ok;
}

std::optional<qint32> SaveShop(clsDatabase& product, const ShopFields& f, const QDateTime& savedAt)
{
    // Checked before the transaction begins, so that no transaction stays open while an error box
    // waits for the user.
    if (FirstInvalidField(product, f))
        return std::nullopt;
    clsShop shop;
    shop.SetDatabase(&product);
    // The looked-up key decides between editing and adding: StartUpdate gets it unchanged below.
    // Saving under a changed name therefore does not rename the old shop; it writes to the row of
    // the new name or adds one.
    const qint32 found = shop.GetIDByName(f.name);
    Transaction transaction({&product}, Transaction::Report);
    // OpenRecordSet answers whether the table has rows; StartUpdate reports a set that did not open.
    shop.OpenRecordSet(QStringLiteral("Shop"), 1);
    if (!transaction.begun() || !shop.StartUpdate(found))
        return std::nullopt;
    const bool ok = PutShopFields(shop, f, savedAt);
    if (!ok || !shop.Update())
        return std::nullopt;
    // Read while the record set still stands on the row just written, because an added shop gets
    // its key from the database. It is handed out only once the commit has succeeded.
    const qint32 key = shop.GetShopID();
    if (!transaction.commit())
        return std::nullopt;
    return key;
}

// A shop that does not exist returns before `usedBy` is touched, so the caller's list keeps its
// old content then. Otherwise the list is replaced, with an empty one when nothing names the shop.
DeleteResult DeleteShop(clsDatabase& product, qint32 shopID, QStringList* usedBy)
{
    const QString id = mduLib::CNumberText(shopID);
    if (!hasRow(product, QStringLiteral("select ShopID from Shop where ShopID=") + id))
        return DeleteResult::NotFound;
    struct Use { const char* what; QString sql; };
    const Use uses[] = {
        {"Shopping items", QStringLiteral("select ShoppingItemID from ShoppingItem where ShopID=") + id},
        {"Purchased item lists", QStringLiteral("select PurchasedItemListID from PurchasedItemList where ShopID=") + id},
        {"Stock taking", QStringLiteral("select ProductID from PurchaseItemTaking where ShopID=") + id},
        // This table keeps the shop as text.
        {"Future purchases", QStringLiteral("select FuturePurchaseItemListID from FuturePurchaseItemList where ShopID='") +
                                 id + QStringLiteral("'")},
    };
    // The loop does not stop at the first hit: the caller gets every kind of use at once, in the
    // order of the table above.
    QStringList used;
    for (const Use& use : uses)
        if (hasRow(product, use.sql))
            used << QString::fromLatin1(use.what);
    if (usedBy)
        *usedBy = used;
    if (!used.isEmpty())
        return DeleteResult::InUse;

    Transaction transaction({&product}, Transaction::Report);
    if (!transaction.begun())
        return DeleteResult::Failed;
    // The chain stops at the first failure, so the commit is reached only when both deletes
    // succeeded. The aisle locations go before the shop row they refer to.
    const bool ok = product.Execute(QStringLiteral("delete from CategoryLocationShop where ShopID=") + id) &&
                    product.Execute(QStringLiteral("delete from Shop where ShopID=") + id) && transaction.commit();
    return ok ? DeleteResult::Deleted : DeleteResult::Failed;
}

// Sorts the keys first and deletes afterwards. With keys 5, 8 and 9, where 5 is on a shopping
// list, 8 belongs to another shop and 9 is unused, `kept` becomes {5}, `deleted` becomes {9}, and
// 8 appears in neither.
ItemDeletion DeleteShoppingItems(clsDatabase& product, qint32 shopID, const QList<qint32>& itemIDs)
{
    ItemDeletion result;
    QList<qint32> unused;
    for (qint32 item : itemIDs) {
        const QString id = mduLib::CNumberText(item);
        if (!hasRow(product, QStringLiteral("select ShoppingItemID from ShoppingItem where ShopID=%1 and ShoppingItemID=%2")
                                 .arg(mduLib::CNumberText(shopID), id)))
            continue;
        const bool used =
            hasRow(product, QStringLiteral("select PurchaseDetailID from PurchaseDetail where ShoppingItemID=") + id) ||
            hasRow(product, QStringLiteral("select PurchaseDetailID from PurchaseBuffer where ShoppingItemID=") + id) ||
            hasRow(product, QStringLiteral("select ShoppingListItemID from ShoppingListItem where ShoppingItemID=") + id);
        (used ? result.kept : unused).append(item);
    }
    // Nothing to delete counts as success: `ok` is still true, and `kept` tells which items were
    // in use.
    if (unused.isEmpty())
        return result;
    Transaction transaction({&product}, Transaction::Report);
    result.ok = transaction.begun();
    for (qint32 item : unused) {
        if (!result.ok)
            break;
        result.ok = product.Execute(QStringLiteral("delete from ShoppingItem where ShopID=%1 and ShoppingItemID=%2")
                                        .arg(mduLib::CNumberText(shopID), mduLib::CNumberText(item)));
    }
    // `deleted` is filled after the commit only, so on a failure it stays empty even if some of
    // the statements had run.
    result.ok = result.ok && transaction.commit();
    if (result.ok)
        result.deleted = unused;
    return result;
}

QString CategoryTreeSql(const QString& selectionList, bool showAll, const QString& source)
{
    QString condition;
    const QStringList listed = mduLib::ParseSelectionList(selectionList);
    // An empty list must not reach the "in (...)" text, which would have no names between its
    // brackets; the condition then stays empty and every row of the source counts. A listed name
    // is compared with both columns, so naming a sub group brings in all its categories.
    if (!showAll && !listed.isEmpty()) {
        const QString in = mduLib::SqlInList(listed);
        condition = QStringLiteral("Category.Name in (") + in + QStringLiteral(") or CategorySubGroup.Name in (") + in +
                    QStringLiteral(")");
    }
    // One row per category, not per shopping item: the tree is the same, and on a household of
    // thousands of shopping items reading them all took most of the Shopping Item tab's time.
    return mduLib::BuildSelectSql(source,
                                  QStringLiteral("distinct CategorySubGroup.CategorySubGroupID, CategorySubGroup.Name, "
                                                 "Category.CategoryID, Category.Name"),
                                  condition, QStringLiteral("CategorySubGroup.Name,Category.Name"));
}

QString WebAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty() || address.contains(QStringLiteral("://")))
        return address;
    return QStringLiteral("http://") + address;
}

// Clearing deletes the old nodes, so pointers to them must not be kept across this call.
void FillCategoryTree(clsqryGeneral& query, QTreeWidget* tree, const QString& sql, const QString& allText)
{
    tree->clear();
    query.FillTreeView(tree,
                       {QString(), QStringLiteral("CategorySubGroup.CategorySubGroupID"), QStringLiteral("Category.CategoryID")},
                       {QString(), QStringLiteral("CategorySubGroup.Name"), QStringLiteral("Category.Name")}, sql);
    if (tree->topLevelItemCount() == 0)
        return;
    // Added after the fill, so that the empty test above sees only nodes that came from rows. The
    // tree owns the node once it is inserted, and choosing it can set off the window's handlers
    // for a changed current item.
    auto* all = new QTreeWidgetItem(QStringList{allText});
    all->setData(0, kTreeNodeKeyRole, allText);
    tree->insertTopLevelItem(0, all);
    tree->setCurrentItem(all);
}

// Cuts after the last ":" because the name part may hold colons itself: "Tea: green:7" gives 7.
// Pass category nodes only; a sub group's key ends in a sub group ID, and the top node's key is
// plain text.
QString CategoryCondition(const QString& nodeKey)
{
    return QStringLiteral(" AND  Product.CategoryID=") + nodeKey.mid(nodeKey.lastIndexOf(u':') + 1);
}

// The condition is appended as it stands, so it must be empty or begin with AND. Shop 3 with the
// condition for category 12 compares Shop.ShopID with 3 and Product.CategoryID with 12.
QString ShopItemsSql(qint32 shopID, const QString& condition, const QString& order)
{
    return mduLib::BuildSelectSql(QStringLiteral("qryShoppingItemShop"), QString(),
                                  QStringLiteral("Shop.ShopID=") + mduLib::CNumberText(shopID) + u' ' + condition, order);
}

} // namespace cw::mduShop
