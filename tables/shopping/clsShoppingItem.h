#pragma once

#include "tables/shopping/clsShoppingItemBase.h"

namespace cw {

// A product as sold at one shop, with its normal price there. The pair (ProductID, ShopID) is
// unique, so the pair names the row: a shopping item has no name of its own.
class clsShoppingItem : public clsShoppingItemBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit clsShoppingItem(QObject* parent = nullptr) : clsShoppingItemBase(parent) {}

    // The ShoppingItemID of the product at the shop, -1 when the pair has no row (not reported).
    // The row found stays current, so GetNormalPrice and the other Get members read it next; the
    // set is read-only, so a caller reopens the table (OpenRecordSet, type 1) before StartUpdate.
    Q_INVOKABLE qint32 GetIDByProductShopID(qint32 lProductID, qint32 lShopID);
};

} // namespace cw
