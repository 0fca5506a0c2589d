#include "tables/shopping/clsShoppingItem.h"

qint32 clsShoppingItem::GetIDByProductShopID(qint32 lProductID, qint32 lShopID)
{
    // Both values are numbers the caller holds, written as signed number texts: nothing the user
    // typed reaches the statement.
    const QString sql = QStringLiteral("select  *  from ") + TableLiteral() + QStringLiteral(" where ProductID=") +
                        Rec2StrValue(lProductID) + QStringLiteral(" and ShopID=") + Rec2StrValue(lShopID);
    if (!ExecuteSQL(sql))
        return -1;
    return GetShoppingItemID();
}
