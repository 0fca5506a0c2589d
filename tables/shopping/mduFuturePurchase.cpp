/*
 * Saves and deletes planned purchases and builds the statements that read them. A save resolves
 * the product and shop names to IDs first, then writes the planned row and, for a pair without
 * one, a shopping item in the same transaction. Its result feeds RefusalText, which words the
 * refusal.
 */
#include "tables/shopping/mduFuturePurchase.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsShop.h"
#include "tables/shopping/clsFuturePurchaseItemList.h"
#include "tables/shopping/clsShoppingItem.h"

namespace cw::mduFuturePurchase {

SaveResult SavePlannedRow(clsDatabase& product, PlannedRow& row)
{
    clsProduct products;
    products.SetDatabase(&product);
    clsShop shops;
    shops.SetDatabase(&product);
    // A name no row has would store -1 and make a shopping item for it: the row is refused instead.
    const qint32 productId = products.GetIDByName(row.product.trimmed());
    if (productId == -1)
        return SaveResult::UnknownProduct;
    const qint32 shopId = shops.GetIDByName(row.shop.trimmed());
    if (shopId == -1)
        return SaveResult::UnknownShop;
    if (!row.date.isValid())
        return SaveResult::Failed;

    clsFuturePurchaseItemList planned;
    planned.SetDatabase(&product);
    clsShoppingItem items;
    items.SetDatabase(&product);
    try {
        // Every early return below leaves before commit, so a planned row is not kept when its
        // shopping item cannot be written.
        Transaction transaction({&product});
        if (!planned.OpenRecordSet(QStringLiteral("FuturePurchaseItemList"), 1) || !planned.StartUpdate(row.key))
            return SaveResult::Failed;
        if (!planned.PutProductID(productId) || !planned.PutPurchaseDate(row.date) || !planned.PutQty(row.qty)
            || !planned.PutShopID(mduLib::CNumberText(shopId)) || !planned.PutStatus(QString()) || !planned.Update())
            return SaveResult::Failed;
        // An added row gets its key from the table, so the object must stand on the row just
        // written before the key is read.
        planned.SetBookmarkToLastModified();
        const qint32 key = planned.GetFuturePurchaseItemListID();
        // An existing item is left untouched and keeps its price; a new one starts at 0.
        if (items.GetIDByProductShopID(productId, shopId) == -1) {
            if (!items.OpenRecordSet(QStringLiteral("ShoppingItem"), 1) || !items.StartUpdate(-1) || !items.PutProductID(productId)
                || !items.PutNormalPrice(0) || !items.PutNotes(QStringLiteral("Created by shopping list"))
                || !items.PutShopID(shopId) || !items.PutStatus(QString()) || !items.Update())
                return SaveResult::Failed;
        }
        if (!transaction.commit())
            return SaveResult::Failed;
        // Handed back only after the commit: a new row whose save fails keeps -1, so a retry adds
        // it again.
        row.key = key;
        return SaveResult::Saved;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveFutureRow"), QStringLiteral("FuturePurchaseItemList"));
        return SaveResult::Failed;
    }
}

QString RefusalText(SaveResult result, const PlannedRow& row)
{
    switch (result) {
    case SaveResult::UnknownProduct:
        return QStringLiteral("There is no product named \"%1\". The planned purchase was not saved.").arg(row.product);
    case SaveResult::UnknownShop:
        return QStringLiteral("There is no shop named \"%1\". The planned purchase was not saved.").arg(row.shop);
    case SaveResult::Failed:
        return QStringLiteral("The planned purchase of %1 was not saved.").arg(row.product);
    case SaveResult::Saved:
        break;
    }
    return QString();
}

bool DeletePlannedRow(clsDatabase& product, qint32 key)
{
    clsFuturePurchaseItemList planned;
    planned.SetDatabase(&product);
    // -1 marks a row that was never stored, so there is nothing to look up.
    if (key == -1)
        return false;
    // Delete takes no key and works on the current row, so this lookup has to come first.
    if (!planned.IDExists(key))
        return false;
    return planned.Delete();
}

QString PlannedRowsSql(qint32 productId)
{
    return mduLib::BuildSelectSql(QStringLiteral("qryFuturePurchaseItemList"), QString(),
                                  mduLib::SqlCondition(QStringLiteral("Product.ProductID"), productId, false),
                                  QStringLiteral("PurchaseDate"));
}

QString PlannedRowsReadBackSql()
{
    // Ends at the bare key column, so it cannot run as it stands: the caller appends a test such
    // as " in (3,5)".
    return QStringLiteral("select FuturePurchaseItemListID, FuturePurchaseItemList.Qty, PurchaseDate, Shop.Name from "
                          "qryFuturePurchaseItemList where FuturePurchaseItemListID");
}

} // namespace cw::mduFuturePurchase
