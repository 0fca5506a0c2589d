#include "tables/shopping/clsShoppingItem.h"

#include "lib/mduLibSql.h"

namespace cw {

qint32 clsShoppingItem::GetIDByProductShopID(qint32 lProductID, qint32 lShopID)
{
    // Both values are numbers the caller holds, written as signed number texts: nothing the user
    // typed reaches the statement.
    const QString condition = QStringLiteral("ProductID=") + Rec2StrValue(lProductID) + QStringLiteral(" and ") +
                              QStringLiteral("ShopID=") + Rec2StrValue(lShopID);
    if (!ExecuteSQL(mduLib::BuildSelectSql(TableLiteral(), QString(), condition, QString())))
        return -1;
    return GetShoppingItemID();
}

} // namespace cw
